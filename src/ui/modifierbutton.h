#pragma once
// The button of every window whose action changes with the modifier keys held at its click.

#include <QToolButton>

// A button whose action changes with the modifier keys: every click emits Action with the keys
// of that click. It is reached by Tab but a mouse click leaves the focus where it was; Space or
// Return clicks it from the keyboard, with the keys held with that key. A click while a box of
// the program is up over its window (a screen reader's, or code's) beeps and does nothing
// (Ui::RefusedByBox).
class ModifierButton : public QToolButton
{
    Q_OBJECT
public:
    explicit ModifierButton(const QString &caption, QWidget *parent = nullptr);

    // The modifier keys held when the last click was made: read from the mouse or key event that
    // made it, or, for a click made another way (accessibility, code), asked of the window system
    // at that moment (Ui::TouchesTenues).
    Qt::KeyboardModifiers ClickModifiers() const { return m_mods; }

    // Clicks the button as a click with these keys held would (nothing while it is disabled).
    void ClickWith(Qt::KeyboardModifiers modifiers);

Q_SIGNALS:
    // Emitted for every click, with the modifiers held when it was made.
    void Action(Qt::KeyboardModifiers modifiers);

protected:
    void nextCheckState() override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    Qt::KeyboardModifiers m_mods;
    bool m_fromEvent = false; // a click is being made by the event under way
};

// A one-symbol button of a window ("+", "-", "€", "⎈"...): text only.
class SymbolButton : public ModifierButton
{
    Q_OBJECT
public:
    SymbolButton(const QString &symbol, QWidget *parent);

    // A button named `name` (its objectName) on parent, with its help tag, its symbol drawn at
    // `points` (0: the style's size).
    static SymbolButton *Make(QWidget *parent, const char *name, const QString &symbol, int points,
                              const QString &tip);
};
