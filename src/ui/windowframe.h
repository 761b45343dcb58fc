#pragma once
// What every window of the program does the same way: one open window of a kind at a time, its
// controls placed from a table of designed places and edge locks, the accessible names of the
// controls that show no words of their own from a table, the coming to the front, the place of a
// window on its screen and the window a dialog belongs to. The close itself is the window base's
// (fenetre.h).

#include "ui/edgelocklayout.h"

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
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
    const char *name;                     // the control's objectName
    QString (*text)(const QString &lang); // its name's entry in the catalogue (Localisation)
};

// Every control of the table found among content's direct children is added to the layout at its
// designed place; a name not found is passed over.
void PlaceControls(EdgeLockLayout &layout, QWidget *content, std::span<const ControlPlace> places);

// Every control of the table found among content's direct children gets its accessible name.
void NameControls(QWidget *content, std::span<const ControlName> names);

// How BringToFront treats the keyboard: given to the window, or left where it is.
enum class FrontKeyboard { Given, Left };

// Shows a window and puts it in front of the others; every way the program brings one of its
// windows forward comes here. A minimised window comes back as it was before it was minimised
// (maximised or full screen still). Given, the keyboard goes to the window, activated, and there
// to its control that had it last; Left, it stays where it is, though a window manager gives it to
// a window it maps again as it comes back from minimised. While a WithoutActivation lives the
// window is neither activated nor brought back from minimised.
void BringToFront(QWidget &window, FrontKeyboard keyboard = FrontKeyboard::Given);

// While one lives, the program's windows shown or brought to the front are not activated (nor,
// shown by the window base, offered to the desktop's activation: Qt::WA_ShowWithoutActivating):
// a window shown again behind the one the user is in leaves the keyboard there. Main thread.
class WithoutActivation
{
public:
    WithoutActivation() { ++s_count; }
    ~WithoutActivation() { --s_count; }
    WithoutActivation(const WithoutActivation &) = delete;
    WithoutActivation &operator=(const WithoutActivation &) = delete;
    static bool active() { return s_count > 0; }

private:
    static inline int s_count = 0;
};

// Where a window goes on its screen. wanted is the window without its frame (its content, menu
// bar included), frame the frame's margins around it, area the screen's available area (the
// screen less its panels). A window that fits with its frame keeps its place; one that sticks out
// is moved in; one larger than the area is shrunk to it, but never below smallest. A window that
// still cannot fit keeps its top left corner, and so its title bar, inside the area.
QRect PlaceInArea(const QRect &wanted, const QMargins &frame, const QRect &area,
                  QSize smallest = {});

// The margins of a window's frame: its own once the desktop has framed it, else those of another
// window of the program already framed, else an estimate of a usual title bar and border.
QMargins FrameMargins(const QWidget &window);

// The width a window needs for its title bar to show its whole title: the title in the desktop's
// title font (bold, as window managers draw it, and never smaller than the program's text), with
// room beside it for the window's icon and three buttons, which the window manager draws as
// squares of the title bar's height (FrameMargins).
int WidthForTitle(const QWidget &window, const QString &title);

// The far edges of the main screen's available area, as a size from the screen's origin: what a
// saved place must lie within; none when there is no screen.
QSize AvailableExtent(QSize none);

// How a window's place was given: for its frame (move(), pos()), or for its content
// (setGeometry(), geometry()).
enum class PlaceOf { Frame, Content };

// Moves and, when it is too large, shrinks a top-level window so that it lies with its frame
// within the available area of its screen (PlaceInArea). Only the size is changed for a window
// that was never placed: the desktop (or Qt, for a dialog over its window) places it then.
void FitOnScreen(QWidget &window, PlaceOf given = PlaceOf::Frame);

// The window a dialog belongs to: asking's window when it is given, else the modal dialog up,
// else the active window (or, while none is, the shown window where a control last took the
// keyboard), else fallback, else a shown main window of the program.
QWidget *OwnerWindow(QWidget *asking = nullptr, QWidget *fallback = nullptr);

// A dialog that closed gives its window the keyboard back: until the desktop's activation of it
// arrives, a dialog asked next belongs to that window too.
void ReturnedTo(QWidget *window);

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
