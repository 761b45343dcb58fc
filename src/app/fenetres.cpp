#include "app/fenetres.h"

#include "mainwindow/winmain.h"
#include "session/session.h"
#include "windows/winmarques.h"

void InstallerFenetres(WinMain &win, Session &session)
{
    // One line per window, in the order of the Window menu.
    WinMarques::FairePopMarques = [&win](const QString &marque) { win.FairePopMarques(marque); };
    (void)win;
    (void)session;
}
