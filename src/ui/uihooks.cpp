#include "uihooks.h"

#include "bureau.h"
#include "dialogs.h"
#include "sounds.h"

#include "common/fileitems.h"
#include "common/fncts.h"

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
    InstallShowUrlHook();
}

void InstallShowUrlHook()
{
    // Web sites, mailto: links, folders to reveal and files to open go to the desktop's own
    // programs; the user is told when none takes them.
    Fncts::SetShowUrlHook(
        [](const QString &url) { Bureau::OuvrirUrl(QUrl(url, QUrl::TolerantMode)); });
}

} // namespace Ui
