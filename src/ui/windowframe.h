#pragma once
// What every window of the program does the same way: one open window of a kind at a time, its
// controls placed from a table of designed places and edge locks, the accessible names of the
// controls that show no words of their own from a table, and the coming to the front. The close itself is the window base's (fenetre.h).

#include "ui/edgelocklayout.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <span>

namespace Ui {

// A control's designed place on its window's content and the edges it keeps.
struct ControlPlace
{
    const char *name; // the control's objectName
    QRect design;
    EdgeLocks locks;
};

// The accessible name of a control that shows no words of its own.
struct ControlName
{
    const char *name; // the control's objectName
    const char *text; // UTF-8
};

// Every control of the table found among content's direct children is added to the layout at its
// designed place; a name not found is passed over.
void PlaceControls(EdgeLockLayout &layout, QWidget *content, std::span<const ControlPlace> places);

// Every control of the table found among content's direct children gets its accessible name.
void NameControls(QWidget *content, std::span<const ControlName> names);

// Shows a window, puts it in front of the others and gives it the keyboard.
void BringToFront(QWidget &window);

// The one open window of a kind W (W derives from SingleWindow<W>): the window made registers
// itself, and is forgotten when it closes for good (Forget, from its close) or is destroyed, so
// that a new one can open while the old one is being deleted.
template<class W>
class SingleWindow
{
public:
    // The open window, or null.
    static W *Existing() { return static_cast<W *>(s_open); }

protected:
    // Kept as this base's own pointer: the window is made into a W only once it is whole.
    SingleWindow() { s_open = this; }
    ~SingleWindow() { Forget(); }
    SingleWindow(const SingleWindow &) = delete;
    SingleWindow &operator=(const SingleWindow &) = delete;
    // This window closed for good: the next one asked for is made afresh.
    void Forget()
    {
        if (s_open == this)
            s_open = nullptr;
    }

private:
    static inline SingleWindow *s_open = nullptr;
};

} // namespace Ui
