#pragma once
// Small controls of the main window: the bevel button (a modifier button with a one-symbol
// caption and a pressed state set only by code), the progress wheel shown while background work
// runs and the search block's field check boxes; and the making of the search block's controls.

#include "ui/modifierbutton.h"

#include <QCheckBox>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

struct SearchBlockWidgets;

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

// One of the ten search-field check boxes; index k is the field it stands for (Recherche::Champ).
class CheckBoxRech : public QCheckBox
{
    Q_OBJECT
public:
    CheckBoxRech(int index, QWidget *parent = nullptr);
    int index() const { return m_index; }

private:
    int m_index;
};

// The search block's controls, made on parent with their designed state (names, captions, help
// tags, accessible names, text sizes, the rank pop-up's rows, the placeholder type segments, the
// brand pop-up's first row) and each at its designed place on the main window's content
// (WinMainLayout::Placements). The window lays them out and hands them to SearchControls.
SearchBlockWidgets CreateSearchBlock(QWidget *parent);
