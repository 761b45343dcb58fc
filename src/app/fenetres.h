#pragma once
// The windows wired together, once at start-up: every hook by which a window reaches another
// is installed from InstallerFenetres, which reads as the list of the windows' connections:
// how each window opens, closes and comes to the front from the main window (WinMain::Autres),
// what the session reads of the record window (Session::Suivis), and what each window asks of
// the main window (WinFiche::Principale, WinChiAff::Liens, WinEvnts::Liens, WinPrefs::Liens).
// Every one of those hooks is then checked (LiensManquants): one left empty is named on the
// standard error, and stops a debug build or a test program (HookCheck). What changed in the
// shared data reaches the main window through the session's signals, connected here too; the
// other windows connect to them as they are made.

#include <QStringList>

class WinMain;
class Session;

void InstallerFenetres(WinMain &win, Session &session);

// Each window's hooks, both ways, installed by InstallerFenetres; tests install one window alone.
// The record window: the main window's record opening, the storing before the record shown is
// replaced, the user's close, the close without a question at the end of the desktop session,
// the bringing to the front, the record list's row after a store.
void InstallerFenetreFiche(WinMain &win, Session &session);
// The turnover window: how it opens, closes, comes to the front and keeps its table before the
// record changes, how it follows a deletion, and what it asks of the main window and the shell
// (the "€" button, the enabling pass, the record list's turnover cells).
void InstallerWinChiAff(WinMain &win, Session &session);
// The events window: what it asks of the main window (its "⧲" button, the enabling pass, the
// record list's selection, the record window, the quit timer) and what the main window and the
// session ask of it.
void InstallerWinEvnts(WinMain &win, Session &session);
// The preferences window: what its OK does to the other windows, the Preferences command that
// opens it, and the hand-over of its task strings to the preference-change job with the main
// window's busy state.
void InstallerWinPrefs(WinMain &win, Session &session);

// The hooks InstallerFenetres installs that are empty, by name ("WinChiAff::Liens::montrerMain").
QStringList LiensManquants(const WinMain &win, const Session &session);
