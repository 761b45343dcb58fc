#pragma once
// The windows wired together, once at start-up: every hook by which a window reaches another
// is installed from InstallerFenetres, which reads as the list of the windows' connections:
// how each window opens, closes and comes to the front from the main window (WinMain::Autres),
// what it does to the shared data at the session's fixed points (Session::Suivis), and what it
// asks of the main window (WinFiche::Principale, WinChiAff::Liens, WinEvnts::Liens,
// WinPrefs::Liens, WinMarques::FairePopMarques). Every one of those hooks is then checked
// (LiensManquants): one left empty is named on the standard error, and stops a debug build or a
// test program (HookCheck).

#include <QStringList>

class WinMain;
class Session;

void InstallerFenetres(WinMain &win, Session &session);

// The hooks InstallerFenetres installs that are empty, by name ("WinChiAff::Liens::timerQuit").
QStringList LiensManquants(const WinMain &win, const Session &session);
