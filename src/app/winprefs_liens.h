#pragma once
// The preferences window plugged into the main window, the record window and the session: what
// its OK does to them (WinPrefs::Liens), the Preferences command that opens it, and the hand-over
// of its task strings to the preference-change job with the main window's busy state.

class WinMain;
class Session;

void InstallerWinPrefs(WinMain &win, Session &session);
