#include "testsupport.h"

namespace testsupport {

FakeUi &fakeUi()
{
    static FakeUi ui;
    return ui;
}

void resetFakeUi() { fakeUi() = FakeUi{}; }

void installFakeUi()
{
    Fncts::UiHooks h;
    h.dialogBox = [](const Fncts::DialogRequest &r) {
        FakeUi &ui = fakeUi();
        ui.dialogs.append(r);
        return ui.answers.isEmpty() ? 0 : ui.answers.takeFirst();
    };
    h.plainMessage = [](const QString &t) { fakeUi().messages.append(t); };
    h.beep = [] {};
    h.playSound = [](const QString &name, bool) { fakeUi().sounds.append(name); };
    Fncts::SetUiHooks(std::move(h));
}

} // namespace testsupport
