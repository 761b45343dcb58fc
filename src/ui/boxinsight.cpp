#include "ui/boxinsight.h"

#include "ui/modalblock.h"
#include "ui/windowframe.h"

#include "common/fncts.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace Ui {

namespace {

// Whether a box is up and window is one it blocks.
bool BlockedBehindBox(const QWidget *window)
{
    return window && QApplication::activeModalWidget() && !LocalWait::active()
           && BlockedByBox(window);
}

// The program's window that the X window id is, or lies in.
QWidget *WindowOfX(xcb_window_t id)
{
    QWidget *w = QWidget::find(static_cast<WId>(id));
    return w ? w->window() : nullptr;
}

bool g_boxBackPending = false;

void BoxBack()
{
    QWidget *box = QApplication::activeModalWidget();
    if (!box || LocalWait::active())
        return;
    // The window the box belongs to first, back from minimised: the window manager shows a
    // dialog minimised with its window only with it. Not activated: the box is.
    if (QWidget *owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        owner && owner->isMinimized())
        BringToFront(*owner, FrontKeyboard::Left);
    BringToFront(*box);
}

// A button press of the XInput 2 extension, as Qt receives a click (it asks the X server for
// those rather than the core ones), as xcb hands it over: xcb puts the event's full sequence
// number (4 bytes) after its first 32 bytes, so what follows them on the wire comes 4 bytes later.
struct XiDeviceEvent
{
    uint8_t response_type;
    uint8_t extension;
    uint16_t sequence;
    uint32_t length;
    uint16_t event_type;
    uint16_t deviceid;
    uint32_t time;
    uint32_t detail; // the button
    uint32_t root;
    uint32_t event;
    uint32_t child;
    uint32_t full_sequence; // xcb's own
    int32_t root_x;
    int32_t root_y;
    int32_t event_x;
    int32_t event_y;
    uint16_t buttons_len;
    uint16_t valuators_len;
    uint16_t sourceid;
    uint16_t pad0;
    uint32_t flags;
};
constexpr uint16_t kXiButtonPress = 4;
// A press the X server makes up from a wheel's turn (a device that scrolls smoothly).
constexpr uint32_t kXiPointerEmulated = 1u << 16;

// Buttons 4 and 5 are a wheel's notches, up and down, 6 and 7 sideways: no click.
bool Roue(uint32_t bouton)
{
    return bouton >= 4 && bouton <= 7;
}

// Made once, a child of the application; the filter goes with it (QAbstractNativeEventFilter's
// own destructor removes it).
class Watch : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit Watch(xcb_connection_t *x)
        : QObject(qApp)
    {
        if (x) {
            static const char kNom[] = "XInputExtension";
            const auto cookie = xcb_query_extension(x, sizeof kNom - 1, kNom);
            const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reponse(
                xcb_query_extension_reply(x, cookie, nullptr), &std::free);
            if (reponse && reponse->present)
                m_xinput = reponse->major_opcode;
        }
        m_clavierDepuis.start();
        qApp->installNativeEventFilter(this);
    }

protected:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *e = static_cast<const xcb_generic_event_t *>(message);
        switch (e->response_type & 0x7f) {
        case XCB_BUTTON_PRESS: {
            // Qt drops a click on a blocked window without a word.
            const auto *b = reinterpret_cast<const xcb_button_press_event_t *>(e);
            if (!Roue(b->detail))
                Clic(b->event, b->time);
            return false;
        }
        case XCB_GE_GENERIC: {
            const auto *g = static_cast<const XiDeviceEvent *>(message);
            if (m_xinput && g->extension == m_xinput && g->event_type == kXiButtonPress
                && !Roue(g->detail) && !(g->flags & kXiPointerEmulated))
                Clic(g->event, g->time);
            return false;
        }
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT: {
            // Which window Qt hands the keys to, as it follows the X focus itself: the one that
            // got it, unless a box blocks it (Qt then asks for the box's activation instead), and
            // none once a window lost it. Focus that only follows the pointer is not the focus.
            const auto *f = reinterpret_cast<const xcb_focus_in_event_t *>(e);
            if (f->detail == XCB_NOTIFY_DETAIL_POINTER)
                return false;
            if ((e->response_type & 0x7f) == XCB_FOCUS_OUT)
                ClavierA(XCB_NONE);
            else if (!BlockedBehindBox(WindowOfX(f->event)))
                ClavierA(f->event);
            return false;
        }
        case XCB_KEY_PRESS:
            return Touche(*reinterpret_cast<const xcb_key_press_event_t *>(e));
        case XCB_KEY_RELEASE:
            return Relache(*reinterpret_cast<const xcb_key_release_event_t *>(e));
        default:
            return false;
        }
    }

public:
    void SetXInput(uint8_t opcode) { m_xinput = opcode; }

private:
    // A click: one refusal, whichever of the core and the extension's events tell of it.
    void Clic(xcb_window_t fenetre, xcb_timestamp_t quand)
    {
        if (quand != 0 && quand == m_dernierClic)
            return;
        if (Refuser(fenetre))
            m_dernierClic = quand;
    }

    // Qt hands the keys to the X window fenetre from now on (none: to the window each names).
    void ClavierA(xcb_window_t fenetre)
    {
        if (fenetre == m_clavier)
            return;
        m_clavier = fenetre;
        m_clavierChange = true;
        m_clavierDepuis.start();
    }

    // The window Qt hands a key to: the one with the keyboard, else the one the X server names.
    xcb_window_t Destination(xcb_window_t fenetre)
    {
        // A window gone with the keyboard (a box closed) hands Qt's on to none.
        if (m_clavier != XCB_NONE && !WindowOfX(m_clavier))
            ClavierA(XCB_NONE);
        return m_clavier != XCB_NONE ? m_clavier : fenetre;
    }

    // A key typed where Qt hands it to a blocked window (which drops it) is refused, with a
    // beep, and begins a burst: every key of it reaches nothing, press and release alike, not
    // the box it brings back either, until the keyboard has rested with the box in front (see
    // Repos). A key held down repeats as a release and a press with one time: the press keeps it
    // in the burst. A key Qt hands to the box, or to a window the box owns, outside a burst is
    // the user's answer to it; while a pop-up is up (a completer's list, a menu) every key is
    // Qt's.
    bool Touche(const xcb_key_press_event_t &k)
    {
        if (QApplication::activePopupWidget())
            return false;
        const xcb_window_t vers = Destination(k.event);
        if (m_boiteRafale && !Repos(k.time, vers)) {
            Garder(k.time, vers);
            m_enfoncees.insert(k.detail, k.time);
            return true;
        }
        m_boiteRafale = nullptr;
        if (!Refuser(vers)) {
            // Its release goes where its press went.
            m_enfoncees.remove(k.detail);
            return false;
        }
        m_boiteRafale = QApplication::activeModalWidget();
        Garder(k.time, vers);
        m_enfoncees.insert(k.detail, k.time);
        return true;
    }

    // The release of a key whose press reached nothing goes there too, wherever the focus is.
    // Any key let go during a burst keeps the keyboard from resting.
    bool Relache(const xcb_key_release_event_t &k)
    {
        if (m_boiteRafale)
            Garder(k.time, Destination(k.event));
        return m_enfoncees.remove(k.detail);
    }

    // A key of the burst, at the time quand, handed to the window vers.
    void Garder(xcb_timestamp_t quand, xcb_window_t vers)
    {
        m_derniere = quand;
        m_vers = vers;
        m_clavierChange = false;
    }

    // Whether the burst is over as a key comes at the time quand, for the window vers: its box
    // gone, or the keyboard rested (no key down, none pressed or let go for kReposMs) and, where
    // the key goes to the box, the box with the keyboard through the rest: the user has seen
    // what he answers. Where it goes to a blocked window the key is a new act.
    bool Repos(xcb_timestamp_t quand, xcb_window_t vers)
    {
        if (QApplication::activeModalWidget() != m_boiteRafale || LocalWait::active())
            return true;
        // A key down whose release went to another program (as the focus left) is let go.
        for (auto it = m_enfoncees.begin(); it != m_enfoncees.end();) {
            if (static_cast<xcb_timestamp_t>(quand - it.value()) >= kRepetitionMs)
                it = m_enfoncees.erase(it);
            else
                ++it;
        }
        if (!m_enfoncees.isEmpty() || static_cast<xcb_timestamp_t>(quand - m_derniere) < kReposMs)
            return false;
        if (BlockedBehindBox(WindowOfX(vers)))
            return true;
        return (!m_clavierChange && vers == m_vers) || m_clavierDepuis.elapsed() >= kReposMs;
    }

    // The user acted on the X window fenetre: when a box blocks it, one beep and the box back.
    // While a pop-up is up (a completer's list, a menu), Qt hands it every click and key.
    static bool Refuser(xcb_window_t fenetre)
    {
        if (QApplication::activePopupWidget() || !BlockedBehindBox(WindowOfX(fenetre)))
            return false;
        Fncts::Beep();
        BringBoxBack();
        return true;
    }

    // Longer than a key's delay before it repeats, and than the time between two repeats.
    static constexpr xcb_timestamp_t kRepetitionMs = 1500;
    // How long the keyboard rests, the box in front, before its keys answer it again.
    static constexpr xcb_timestamp_t kReposMs = 500;

    uint8_t m_xinput = 0;
    xcb_window_t m_clavier = XCB_NONE; // the window Qt hands the keys to, if any
    QElapsedTimer m_clavierDepuis;     // since the keys go to it
    bool m_clavierChange = false;      // since the burst's last key
    xcb_timestamp_t m_dernierClic = 0;

    // The burst of keys that began with a refusal: the box up as it began, while it lasts (a
    // refusal is made only while a box is up; the box gone, the burst is over).
    QPointer<QWidget> m_boiteRafale;
    xcb_timestamp_t m_derniere = 0;                    // the time of its last key
    xcb_window_t m_vers = XCB_NONE;                    // where Qt would have handed that key
    QHash<xcb_keycode_t, xcb_timestamp_t> m_enfoncees; // keycode, time of its last press
};

// Gone with the application.
QPointer<Watch> g_watch;

} // namespace

void KeepBoxesInSight()
{
    if (g_watch || !qApp)
        return;
    xcb_connection_t *x = nullptr;
    if (auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        x = x11->connection();
    g_watch = new Watch(x);
}

void SetXInputForTests(uint8_t opcode)
{
    KeepBoxesInSight();
    if (g_watch)
        g_watch->SetXInput(opcode);
}

void BringBoxBack()
{
    if (g_boxBackPending || !qApp)
        return;
    g_boxBackPending = true;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            g_boxBackPending = false;
            BoxBack();
        },
        Qt::QueuedConnection);
}

} // namespace Ui
