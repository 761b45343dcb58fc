#pragma once
// The commands refused by a modal window of the program for as long as it is up, and the menus
// that follow them.

#include "common/fncts.h"

#include <functional>
#include <optional>

class QWidget;

namespace Ui {

// Held by a modal window that refuses the commands from its first show until it really hides (the
// about and preferences windows): minimised, it is still up (the window system's hide leaves it
// visible to Qt) and keeps them refused. Each time the refusal is taken or given back, the menus
// are asked for their states at once (MenusSuivent): behind every such window a screen reader
// reads them alike, greyed where a choice would be refused with a beep, and as they were once it
// has closed. Main thread.
class RefusCommandes
{
public:
    // At each show; true the first time, when the window opens. A show the window system sends
    // late, once the window has hidden (its minimise undone just before it closed), takes nothing:
    // the commands would stay refused behind a window that is gone.
    bool Prendre(const QWidget &window);
    // At each hide: the commands come back once the window is no longer visible.
    void Rendre(const QWidget &window);

    // Asks the menus for their states again. The menus are the shell's (src/app), which installs
    // it while it lives; empty where there is no shell.
    static inline std::function<void()> MenusSuivent;

private:
    static void Suivre();

    std::optional<Fncts::ModalGuard> m_garde;
};

} // namespace Ui
