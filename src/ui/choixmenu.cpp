#include "ui/choixmenu.h"

#include <QPointer>
#include <QWidget>

namespace Ui {

namespace {

struct Choice
{
    QPointer<QWidget> pressedIn; // a screen reader's press (ChosenIn)
    QPointer<QWidget> menuFrom;  // the bar the menu up opened from
    std::function<void()> follower;
};

Choice &State()
{
    static Choice c;
    return c;
}

// Sets one of the two notes; the follower hears of a change of the window of choice.
void Set(QPointer<QWidget> &note, QWidget *window)
{
    QWidget *before = WindowOfChoice();
    note = window;
    if (WindowOfChoice() != before && State().follower)
        State().follower();
}

} // namespace

QWidget *WindowOfChoice()
{
    const Choice &c = State();
    return c.pressedIn ? c.pressedIn.data() : c.menuFrom.data();
}

void NoteMenuOpenedIn(QWidget *window)
{
    Set(State().menuFrom, window);
}

ChosenIn::ChosenIn(QWidget *window)
    : m_before(State().pressedIn.data())
{
    Set(State().pressedIn, window);
}

ChosenIn::~ChosenIn()
{
    Set(State().pressedIn, m_before);
}

void SetChoiceFollower(std::function<void()> follower)
{
    State().follower = std::move(follower);
}

} // namespace Ui
