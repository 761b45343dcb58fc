#pragma once
// The windows' command interfaces over the real windows (session/autresfenetres.h for the record,
// turnover, events and about windows, windows/commandesprincipale.h for the main window),
// installed once by InstallerFenetres. They live as long as the main window they are made for.

class WinMain;
class Session;

// Makes the implementations for win (once: a second call finds them) and installs them in the
// session and as the main window's commands; the main window's going takes them back.
void InstallerCommandesFenetres(WinMain &win, Session &session);
