#pragma once
// The UI-blocking overlay that every window carries, and the covering of the windows behind a
// dialog.
//
// Each window holds a small array of LabBlockUI labels lying directly on it. Element 0
// ("LabBlockUI") is a hidden 16 x 16 marker in the top-left corner; its open handling adds
// element 1 ("LabBlockUI1"), the overlay proper. Covering stretches element 1 over its whole
// window, above every other control, locked to the four edges so that it follows resizing; a
// press on it only beeps. Uncovering hides it and shrinks it back to the marker.
//
// The program's own dialogs are application-modal and cover nothing; covering is kept for a
// dialog shown within its parent window, through BlockWindowsGuard.
//
// Every window calls Ui::InstallLabBlockUI(this) once, after its other controls are built.
// Main thread only.

#include "common/fncts.h"
#include "ui/edgelocklayout.h"

#include <QLabel>
#include <QPointer>

#include <memory>

class QMouseEvent;

namespace Ui {

class LabBlockUI : public QLabel
{
    Q_OBJECT
public:
    // An element of its window's "LabBlockUI" array, with the design values: hidden, 16 x 16 at
    // 0, 0, locked to the left and top edges, red centred text "UI", opaque.
    LabBlockUI(int index, QWidget *parent);
    ~LabBlockUI() override;

    int Index() const { return m_index; }

    // Edge locks: a control locked to an edge keeps its distance to that edge when its parent
    // is resized; locked to two opposite edges, it stretches. The distances are those of the
    // label's place when the locks are set.
    bool LockLeft() const { return m_place->locks(this).left; }
    bool LockTop() const { return m_place->locks(this).top; }
    bool LockRight() const { return m_place->locks(this).right; }
    bool LockBottom() const { return m_place->locks(this).bottom; }
    void SetLocks(bool left, bool top, bool right, bool bottom);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override; // one beep; the press is not claimed

private:
    int m_index;
    // The label's own edge-lock layout: the window it lies on has a layout of its own (a main
    // window's, or one placing the window's controls) that does not hold it, so this one
    // follows the window's resizing for the label alone.
    std::unique_ptr<EdgeLockLayout> m_place;
};

// The element of window's array with that index (searched among its controls at any depth, not
// on the dialogs or other windows it parents), or null.
LabBlockUI *LabBlockUIElement(QWidget *window, int index);

// Open handling of an element: adds element 1 beside element 0 when the window has none yet;
// reports an element 2, or an element 0 that does not lie directly on its window.
void LabBlockUI_Open(LabBlockUI *element);

// Places element 0 on window and opens it, which adds element 1. Returns element 0.
LabBlockUI *InstallLabBlockUI(QWidget *window);

// Covers the application's other visible windows while alive, for a dialog shown within
// parent, and holds the modal depth up, so every way out of the dialog uncovers them and gives
// the commands back.
class BlockWindowsGuard
{
public:
    explicit BlockWindowsGuard(QWidget *parent);
    ~BlockWindowsGuard();
    BlockWindowsGuard(const BlockWindowsGuard &) = delete;
    BlockWindowsGuard &operator=(const BlockWindowsGuard &) = delete;

private:
    Fncts::ModalGuard m_modal;
    QPointer<QWidget> m_parent;
};

} // namespace Ui

namespace Fncts {

// block true: covers every visible window but parent with its "LabBlockUI1"; returns true when
// parent exists and is visible, false (and changes nothing) otherwise. A window without
// overlay, with two, or with one not locked to the left and top edges is reported, and the
// covering goes on. block false: uncovers every visible window but parent (all of them when
// parent is null); returns false.
bool CtrlDsFenetrDiag(QWidget *parent, bool block);

} // namespace Fncts
