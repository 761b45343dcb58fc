#pragma once
// Two small controls of the main window: the bevel button (a one-symbol push button that
// carries a pressed state set only by code, and remembers the modifier keys of its click) and
// the progress wheel shown while background work runs.

#include <QTimer>
#include <QToolButton>
#include <QWidget>

class BevelButton : public QToolButton
{
    Q_OBJECT
public:
    explicit BevelButton(const QString &symbol, QWidget *parent = nullptr);

    // The pressed state. A click never changes it: for "✍", "€" and "⧲" it mirrors whether
    // their window is open, and only those windows set it.
    bool Value() const { return isChecked(); }
    void SetValue(bool down) { setChecked(down); }

    // The modifier keys held when the last click was made: read from the mouse event itself,
    // or, for a click made another way (keyboard, accessibility, code), from the keyboard state
    // at that moment.
    Qt::KeyboardModifiers ClickModifiers() const { return m_mods; }

Q_SIGNALS:
    // Emitted for every click, with the modifiers held when it was made.
    void Action(Qt::KeyboardModifiers modifiers);

protected:
    void nextCheckState() override {} // clicking does not latch
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    Qt::KeyboardModifiers m_mods;
    bool m_fromMouse = false;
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
