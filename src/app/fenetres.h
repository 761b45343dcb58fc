#pragma once
// The windows beside the main window, plugged into it and into the session once at start-up:
// each installs how it opens, closes and comes to the front (WinMain::Autres) and what it does
// to the shared data (Session::Suivis). A window not installed leaves its button beeping.

class WinMain;
class Session;

void InstallerFenetres(WinMain &win, Session &session);
