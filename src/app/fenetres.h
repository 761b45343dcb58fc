#pragma once
// The windows wired together, once at start-up, from InstallerFenetres, which reads as the list
// of the windows' connections: each window's command interface (how it opens, stores, closes,
// comes to the front, whether it is open: Session::Fenetres, CommandesPrincipale; made in
// fenetresreelles.cpp), and the main window's following of the session's signals (what changed
// in the shared data) and of each window kind's opening and closing (Ui::AvisFenetre). The other
// windows connect to the session's signals as they are made. The hooks that remain (the windows'
// Liens, Ui::FenetreBase::LancerQuit) and every interface are then checked (LiensManquants): one
// left out is named on the standard error, and stops a debug build or a test program (HookCheck).

#include <QStringList>

class WinMain;
class Session;

void InstallerFenetres(WinMain &win, Session &session);

// Each window's hooks, installed by InstallerFenetres; tests install one window alone, each
// installer putting the command interfaces in place first.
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
