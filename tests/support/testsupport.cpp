#include "testsupport.h"

#include <utility>

namespace testsupport {

FakeUi &fakeUi()
{
    static FakeUi ui;
    return ui;
}

void resetFakeUi() { fakeUi() = FakeUi{}; }

void EndHeldSounds()
{
    const QList<std::function<void()>> ends = std::exchange(fakeUi().heldSoundEnds, {});
    for (const std::function<void()> &end : ends)
        end();
}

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
    h.startSound = [](const QString &name, std::function<void()> ended) {
        FakeUi &ui = fakeUi();
        ui.sounds.append(name);
        if (ui.holdSoundEnds)
            ui.heldSoundEnds.append(std::move(ended));
        else
            ended();
    };
    Fncts::SetUiHooks(std::move(h));
}

} // namespace testsupport
