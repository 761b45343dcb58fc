#pragma once
// The turnover window plugged into the main window and the session at start-up: how it opens,
// closes, comes to the front and keeps its table before the record changes (WinMain::Autres),
// how it follows a deletion (Session::Suivis), and what it asks of the main window and the shell
// (WinChiAff::Liens: the "€" button, the enabling pass, the record list's turnover cells).

class WinMain;
class Session;

void InstallerWinChiAff(WinMain &win, Session &session);
