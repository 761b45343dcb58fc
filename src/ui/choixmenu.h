#pragma once
// The window a menu item is chosen in. Every window of the program with a menu bar builds its own
// menus and items on it (MenuBar1): an item chosen there acts on that window (its "Fermer" closes
// it, its editing items act on its control), even when another window is in front (a screen
// reader presses an item of any window's bar; a click with no window manager activates nothing).
// An item chosen by its shortcut acts on the window in front. Main thread.

#include <QPointer>
#include <QWidget> // the QPointer<QWidget> member needs the whole class

namespace Ui {

// The window whose bar the item being chosen lies in (ChosenIn); null when none, or when that
// window has gone.
QWidget *WindowOfChoice();

// For as long as it lives, items are chosen in window: the choice of an item of that window's bar.
// A choice inside another's is made in its own window, the outer one's after.
class ChosenIn
{
public:
    explicit ChosenIn(QWidget *window);
    ~ChosenIn();
    ChosenIn(const ChosenIn &) = delete;
    ChosenIn &operator=(const ChosenIn &) = delete;

private:
    QPointer<QWidget> m_before;
};

} // namespace Ui
