#include "ui/boxinsight.h"

#include "ui/modalblock.h"
#include "ui/windowframe.h"

#include "common/fncts.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace Ui {

namespace {

// Whether a box is up and window is one it blocks.
bool BlockedBehindBox(const QWidget *window)
{
    return window && QApplication::activeModalWidget() && !LocalWait::active()
           && BlockedByBox(window);
}

// The program's top-level window whose X window is id.
QWidget *WindowOfX(WId id)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->internalWinId() == id)
            return w;
    return nullptr;
}

// Made once, a child of the application; the filter goes with it (QAbstractNativeEventFilter's
// own destructor removes it).
class Watch : public QObject, public QAbstractNativeEventFilter
{
public:
    Watch()
        : QObject(qApp)
    {
        qApp->installNativeEventFilter(this);
        // Where the platform makes a blocked window the active one (the user's activation of it
        // with no window manager's rules, or a platform without X).
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *w) {
            QWidget *box = QApplication::activeModalWidget();
            if (box && w == box->windowHandle())
                m_beeped = false; // the box has the keyboard again: the next road is a new one
            else if (w)
                Later(WindowOfX(w->winId()));
        });
    }

    // The user went to window: once the event that says so has been handled, the box comes back
    // (the beep only once for one road: a click that also activates the window is one).
    void Later(const QWidget *window)
    {
        if (!BlockedBehindBox(window) || m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this, w = QPointer<const QWidget>(window)] {
                m_pending = false;
                if (!BlockedBehindBox(w))
                    return;
                BoxBack(!m_beeped);
                m_beeped = true;
            },
            Qt::QueuedConnection);
    }

    static void BoxBack(bool beep)
    {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        if (beep)
            Fncts::Beep();
        // The window the box belongs to first, back from minimised: the window manager shows a
        // dialog minimised with its window only with it. Not activated: the box is.
        if (QWidget *owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            owner && owner->isMinimized())
            BringToFront(*owner, FrontKeyboard::Left);
        BringToFront(*box);
    }

protected:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t" || !QApplication::activeModalWidget())
            return false;
        const auto *e = static_cast<const xcb_generic_event_t *>(message);
        switch (e->response_type & 0x7f) {
        case XCB_BUTTON_PRESS:
            // Qt drops a click on a blocked window without a word.
            Later(WindowOfX(reinterpret_cast<const xcb_button_press_event_t *>(e)->event));
            break;
        case XCB_FOCUS_IN: {
            // Qt hands the keyboard of a blocked window on to the box, which a window manager may
            // keep minimised or behind: the activation itself is the user's road to the window.
            const auto *f = reinterpret_cast<const xcb_focus_in_event_t *>(e);
            if (f->detail != XCB_NOTIFY_DETAIL_POINTER && f->mode == XCB_NOTIFY_MODE_NORMAL)
                Later(WindowOfX(f->event));
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    bool m_pending = false;
    bool m_beeped = false;
};

// Gone with the application.
QPointer<Watch> g_watch;

} // namespace

void KeepBoxesInSight()
{
    if (!g_watch && qApp)
        g_watch = new Watch;
}

} // namespace Ui
