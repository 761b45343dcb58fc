#include "uihooks.h"

#include "dialogs.h"
#include "sounds.h"

#include "common/fncts.h"

namespace Ui {

void InstallUiHooks()
{
    Fncts::UiHooks h;
    h.dialogBox = &ShowDialogBox;
    h.plainMessage = &ShowPlainMessage;
    h.beep = &SystemBeep;
    h.playSound = &PlaySoundNamed;
    Fncts::SetUiHooks(std::move(h));
}

} // namespace Ui
