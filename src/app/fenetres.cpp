#include "app/fenetres.h"

#include "app/fenetrefiche.h"

#include "mainwindow/winmain.h"
#include "session/session.h"

void InstallerFenetres(WinMain &win, Session &session)
{
    // One line per window, in the order of the Window menu.
    InstallerFenetreFiche(win, session);
}
