#pragma once
// Small controls of the main window: the button whose action takes the modifier keys of its
// click, the bevel button (such a button with a one-symbol caption and a pressed state set only
// by code) and the progress wheel shown while background work runs.

#include <QTimer>
#include <QToolButton>
#include <QWidget>

// A button whose action changes with the modifier keys: every click emits Action with the keys
// of that click.
class ModifierButton : public QToolButton
{
    Q_OBJECT
public:
    explicit ModifierButton(const QString &caption, QWidget *parent = nullptr);

    // The modifier keys held when the last click was made: read from the mouse or key event that
    // made it, or, for a click made another way (accessibility, code), from the keyboard state
    // at that moment.
    Qt::KeyboardModifiers ClickModifiers() const { return m_mods; }

Q_SIGNALS:
    // Emitted for every click, with the modifiers held when it was made.
    void Action(Qt::KeyboardModifiers modifiers);

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    Qt::KeyboardModifiers m_mods;
    bool m_fromEvent = false; // a click is being made by the event under way
};

class BevelButton : public ModifierButton
{
    Q_OBJECT
public:
    explicit BevelButton(const QString &symbol, QWidget *parent = nullptr);

    // The pressed state. A click never changes it: for "✍", "€" and "⧲" it mirrors whether
    // their window is open, and only those windows set it.
    bool Value() const { return isChecked(); }
    void SetValue(bool down) { setChecked(down); }

protected:
    void nextCheckState() override {} // clicking does not latch
};

class ProgressWheel : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressWheel(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QTimer m_timer;
    int m_step = 0;
};
