#pragma once
// Installs the GUI implementations of the core's user-interface services (dialogs, beep, sounds).
// This is the one place where they are installed: call it once on the main thread, after the
// QApplication exists and before any worker starts.
namespace Ui {
void InstallUiHooks();
// The part of InstallUiHooks behind Fncts::ShowURL: the desktop's programs (ui/bureau.h).
void InstallShowUrlHook();
} // namespace Ui
