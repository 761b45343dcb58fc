#include "app/fenetres.h"

#include "app/winchiaff_liens.h"

#include "mainwindow/winmain.h"
#include "session/session.h"
#include "windows/winevnts.h"

void InstallerFenetres(WinMain &win, Session &session)
{
    // One line per window, in the order of the Window menu.
    InstallerWinChiAff(win, session);
    InstallerWinEvnts(win, session);
}
