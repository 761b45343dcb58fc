#pragma once
// The windows wired together, once at start-up, from InstallerFenetres, which reads as the list
// of the windows' connections: each window's command interface (how it opens, stores, closes,
// comes to the front, whether it is open: Session::Fenetres, CommandesPrincipale; made in
// fenetresreelles.cpp), the main window's following of the session's signals (what changed in
// the shared data) and of each window kind's notifier (Ui::AvisFenetre: opened, closed, changed),
// and the start of the quit sequence every window's close may ask for
// (Ui::FenetreBase::LancerQuit). The other windows connect to the session's signals as they are
// made. Every interface is then checked (LiensManquants): one left out is named on the standard
// error, and stops a debug build or a test program (HookCheck).

#include <QStringList>

class WinMain;
class Session;

void InstallerFenetres(WinMain &win, Session &session);

// Each window's part of the wiring, run by InstallerFenetres; tests install one window alone,
// each installer putting the command interfaces in place first.
// The record window: the record list's row follows a stored record, the "✍" button and the
// enabling pass follow the window (and the shell learns what the enabling reads of it).
void InstallerFenetreFiche(WinMain &win, Session &session);
// The turnover window: the "€" button and the enabling pass follow it, the record list's
// turnover cells follow a stored table.
void InstallerWinChiAff(WinMain &win, Session &session);
// The events window: the "⧲" button and the enabling pass follow it.
void InstallerWinEvnts(WinMain &win, Session &session);
// The preferences window: the type filter and every window's help tags follow its OK.
void InstallerWinPrefs(WinMain &win, Session &session);

// What InstallerFenetres installs that is missing, by name ("Session::Fenetres.chiAff").
QStringList LiensManquants(const WinMain &win, const Session &session);
