#include "app/fenetres.h"

#include "app/fenetrefiche.h"
#include "app/winprefs_liens.h"
#include "app/winchiaff_liens.h"

#include "mainwindow/winmain.h"
#include "session/session.h"
#include "windows/winevnts.h"
#include "windows/winmarques.h"

void InstallerFenetres(WinMain &win, Session &session)
{
    // One line per window, in the order of the Window menu.
    InstallerFenetreFiche(win, session);
    InstallerWinChiAff(win, session);
    InstallerWinEvnts(win, session);
    WinMarques::FairePopMarques = [&win](const QString &marque) { win.FairePopMarques(marque); };
    InstallerWinPrefs(win, session);
}
