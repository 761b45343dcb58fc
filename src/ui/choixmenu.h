#pragma once
// The window a menu item is chosen in. Every window of the program shows the same menus and items
// in a menu bar of its own (MenuBar1): an item chosen in a window's bar acts on that window (its
// "Fermer" closes it, its editing items act on its control), even when another window is in front
// (a screen reader chooses an item of any window's bar; a click with no window manager activates
// nothing). An item chosen by its shortcut acts on the window in front. Main thread.

#include <QPointer>
#include <QWidget> // the QPointer<QWidget> member needs the whole class

#include <functional>

namespace Ui {

// The window whose bar the item being chosen lies in: the one a screen reader's press is made in
// (ChosenIn), else the one whose bar the menu up opened from (NoteMenuOpenedIn); null when none, or
// when that window has gone.
QWidget *WindowOfChoice();

// The window whose bar a menu opens from, kept until its choice has run; null once the menus are
// closed, and at a shortcut.
void NoteMenuOpenedIn(QWidget *window);

// For as long as it lives, items are chosen in window: a screen reader's press of an item of that
// window's bar. A press inside another's press is chosen in its own window, the outer one's after.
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

// What follows the window of choice as it changes (the editing items' states, read from its
// control); empty for nothing. Set by the owner of the menus (src/app).
void SetChoiceFollower(std::function<void()> follower);

} // namespace Ui
