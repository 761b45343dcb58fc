#pragma once
// Small controls of the main window: the bevel button (a modifier button with a one-symbol
// caption and a pressed state set only by code) and the progress wheel shown while background
// work runs.

#include "ui/modifierbutton.h"

#include <QTimer>
#include <QToolButton>
#include <QWidget>

class BevelButton : public ModifierButton
{
    Q_OBJECT
public:
    // A button that shows a state (a window's "✍", "€", "⧲") is checkable, and screen readers
    // announce it as a toggle; one that only acts ("+", "-", "@") is a plain push button, so that
    // no state it never holds is announced.
    enum class Genre { Commande, Etat };
    BevelButton(const QString &symbol, Genre genre, QWidget *parent = nullptr);

    // The pressed state. A click never changes it: for "✍", "€" and "⧲" it mirrors whether
    // their window is open, and only those windows set it; the other buttons have none.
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
