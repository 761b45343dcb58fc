#pragma once
// Installs the GUI implementations of the core's user-interface services (dialogs, beep, sounds).
namespace Ui {
void InstallUiHooks();
}
