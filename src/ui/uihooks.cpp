#include "uihooks.h"

#include "dialogs.h"
#include "sounds.h"

#include "common/fileitems.h"
#include "common/fncts.h"

#include <QDesktopServices>
#include <QUrl>

namespace Ui {

void InstallUiHooks()
{
    Fncts::UiHooks h;
    h.dialogBox = &ShowDialogBox;
    h.plainMessage = &ShowPlainMessage;
    h.beep = &SystemBeep;
    h.playSound = &PlaySoundNamed;
    h.startSound = &StartSoundNamed;
    Fncts::SetUiHooks(std::move(h));
    // Web sites, mailto: links and folders to reveal go to the desktop's own programs.
    Fncts::SetShowUrlHook(
        [](const QString &url) { QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode)); });
}

} // namespace Ui
