#pragma once
// Keyboard travel that every window shares: each window's focus order given as one table in
// reading order, buttons reached by Tab and worked with Space or Enter without taking the focus
// from a click, multi-line fields that Tab leaves, and the keyboard given back to a window or kept
// where the user put it.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <Qt>

#include <functional>

class QAbstractButton;
class QAbstractScrollArea;
class QKeyEvent;
class QWidget;

namespace Ui {

// Chains the focus order of a window's controls as listed: Tab goes from each to the next,
// Shift+Tab back. A control made of several (a segmented control) is listed by its parts.
void ChainTabOrder(const QList<QWidget *> &order);

// Every button under root (push, tool, check and radio buttons) is reached by Tab but is not
// focused by a click, so that a click leaves the focus in the field where the user types; a push
// or tool button that has the focus is clicked by Return or Enter as by Space.
void KeyboardButtons(QWidget *root);
void KeyboardButton(QAbstractButton *button);

// Tab and Shift+Tab leave a multi-line field (a QPlainTextEdit or QTextEdit) rather than typing a
// TAB into it, and so do Ctrl+Tab and Ctrl+Shift+Tab: no field keeps the keyboard.
void LeaveOnTab(QAbstractScrollArea *zone);

// Whether e is Ctrl+Tab (forward set) or Ctrl+Shift+Tab (forward cleared).
bool IsCtrlTab(const QKeyEvent *e, bool &forward);

// Gives the keyboard to a control of window: want when it can take it (there, shown, enabled),
// else the window's own focus widget, else its first control in the focus order; a control whose
// own child has the keyboard (a list's cell editor) keeps it there. While the
// commands are refused (a dialog up, a job running, the start-up under way) the window keeps
// watching: each time controls of it are enabled again the choice is made anew, and once the
// commands are back a control has the keyboard, want first. A control the user gives the
// keyboard to meanwhile (not one Qt gives it to as the control that had it goes off), or the
// window hidden, ends the watch; a later call for the same window replaces want (when it gives
// one). The window is not activated.
void GiveKeyboard(QWidget *window, QWidget *want = nullptr);
// The control that has the keyboard goes off while the commands are refused: GiveKeyboard to it,
// unless its window already waits to give the keyboard back (that wish is kept, since the
// control may hold the keyboard only because Qt moved it there).
void KeyboardBackTo(QWidget *control);

// The control the user is in: the one that has the keyboard, or while a menu bar or one of its
// menus has it, the control the bar took it from (as the bar's owner tells, SetControlBehindBar),
// which the keyboard goes back to when the bar lets it go.
QWidget *UserControl();
// Tells UserControl the control a menu bar took the keyboard from; empty for none. Set by the
// owner of the program's bar (MenuBar1), which alone knows it.
void SetControlBehindBar(std::function<QWidget *()> avant);

// Whether a control got the keyboard by the user's own act: a click, Tab or Shift+Tab, a shortcut
// (not the window's activation nor the program's setFocus).
bool FocusByUser(Qt::FocusReason reason);

// A control the user chooses while a window's timer is pending keeps the keyboard: once
// Demarrer() has started the timer, the whole application is watched, and a control of window
// that the user gives the keyboard to (FocusByUser), or clicks or presses a key in (a shortcut's
// too) while it has it, stops the timer, so that what the timer would do with the focus is not
// done. On a busy machine the timer can come long after the click, and the keys typed since would
// go elsewhere. The watch ends when the timer fires or is stopped so. A child of window.
class ChoixClavier final : public QObject
{
public:
    ChoixClavier(QWidget *window, QTimer *timer);
    // Starts the timer, watched.
    void Demarrer();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QWidget *m_fenetre;
    QPointer<QTimer> m_minuterie;
};

// Moves the focus on from w, or back, as Tab or Shift+Tab does on a control that keeps neither
// key for itself.
void TabFrom(QWidget *w, bool forward);

} // namespace Ui
