#pragma once
// Whether a control of the program may act now, whichever way it is pressed.
//
// While one of the program's boxes is up (a message, a question, a modal window), the mouse and
// the keys reach no other window; but a screen reader's action does (it presses any enabled
// button and chooses any menu item, whatever modal window is up), and so does code that clicks.
// So every way the program's controls act asks here first: the click of the program's buttons
// (ModifierButton and the push, tool and check buttons of the windows that are not modal), the
// program's own accessible actions (a button's press and toggle, a pop-up list's, a menu title's),
// and the choice of a menu item (MenuBar1, and the main window's own Quit item).
// The other windows' controls are not disabled meanwhile: that would move the keyboard out of
// the control the user was in and grey every window. Main thread.

#include <functional>

class QAction;
class QObject;
class QWidget;

namespace Ui {

// True while control may not act: a box of the program is up and control's window is neither
// that box nor one of the windows it owns; or the main thread waits locally (a LocalWait lives:
// a sound's end, Fncts::Pause), or a Fncts::ModalGuard lives with no box up (the last moments
// of the quit), when no control acts at all.
bool BlockedByBox(const QWidget *control);

// BlockedByBox, with one beep when it is: the handler of a press then does nothing. The box up
// comes in front again (Ui::BringBoxBack), should another window hide it.
bool RefusedByBox(const QWidget *control);

// Runs f, in context, at each choice of the menu item (its triggered signal), but while any box
// of the program is up (BlockedByBox(nullptr): a command is the program's, whichever window's bar
// it is chosen in, and a screen reader chooses an item whatever box is up): then the choice
// beeps once, a checkable item's mark, which QAction flips before it tells of the choice, is put
// back as it was, and f is not run.
void OnItemChosen(QAction *item, const QObject *context, std::function<void()> f);

// While one lives, the main thread waits locally (Ui::ExecWaitLoop): no control acts, not even
// one of the box up, whose own sequence waits.
class LocalWait
{
public:
    LocalWait() { ++s_count; }
    ~LocalWait() { --s_count; }
    LocalWait(const LocalWait &) = delete;
    LocalWait &operator=(const LocalWait &) = delete;
    static bool active() { return s_count > 0; }

private:
    static inline int s_count = 0;
};

} // namespace Ui
