// A box of the program up never stays out of sight while it blocks the others: each act of the
// user on a window it blocks (a click in it, which Qt drops, a key typed there, a screen reader's
// press) is refused with one beep of its own, and the box comes in front again, active, its own
// window back from minimised; a key so refused reaches nothing, nor does it as it repeats or is
// let go, nor do the keys typed on after it, until the keyboard has rested with the box in front.
// A change of focus is no act (an activation by the window manager, focus following the pointer),
// nor is the wheel turned: they bring nothing and ring nothing, so a window minimised with its box
// stays so. The box's own windows, the windows it owns, and any window once no box is up are left
// alone. The X events are handed to the watch as Qt hands them over from the X server.
#include "common/fncts.h"
#include "testsupport.h"
#include "ui/boxinsight.h"
#include "ui/modalblock.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace tst_boxinsight {

namespace {

// The X events the watch reads, as the X server sends them about window.
enum class Evenement { Activation, ActivationPointeur, PerteFocus, Clic, Touche, Relache };

// Hands the event to the watch at the X server's time quand; returns whether it was kept from Qt.
bool Envoyer(Evenement e, const QWidget &window, xcb_timestamp_t quand = 0,
             xcb_keycode_t touche = 36)
{
    static xcb_timestamp_t horloge = 1000;
    quand = quand ? quand : (horloge += 10000);
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    qintptr resultat = 0;
    const auto filtrer = [&resultat](void *evenement) {
        return QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t",
                                                                       evenement, &resultat);
    };
    switch (e) {
    case Evenement::Clic: {
        xcb_button_press_event_t clic{};
        clic.response_type = XCB_BUTTON_PRESS;
        clic.detail = 1;
        clic.event = id;
        clic.time = quand;
        return filtrer(&clic);
    }
    case Evenement::Touche:
    case Evenement::Relache: {
        xcb_key_press_event_t touche_{};
        touche_.response_type = e == Evenement::Touche ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        touche_.detail = touche;
        touche_.event = id;
        touche_.time = quand;
        return filtrer(&touche_);
    }
    case Evenement::Activation:
    case Evenement::ActivationPointeur:
    case Evenement::PerteFocus: {
        xcb_focus_in_event_t entree{};
        entree.response_type = e == Evenement::PerteFocus ? XCB_FOCUS_OUT : XCB_FOCUS_IN;
        entree.event = id;
        entree.mode = XCB_NOTIFY_MODE_NORMAL;
        entree.detail = e == Evenement::ActivationPointeur ? XCB_NOTIFY_DETAIL_POINTER
                                                           : XCB_NOTIFY_DETAIL_NONLINEAR;
        return filtrer(&entree);
    }
    }
    return false;
}

// A button pressed (a wheel's notch: 4 to 7) over window at the X server's time quand, as the X
// server tells Qt of it: a core event, or one of the XInput 2 extension's (with xcb's layout,
// the full sequence number put after the first 32 bytes), made up from a smooth scroll when
// emulee. Returns whether it was kept from Qt.
constexpr uint8_t kXInput = 131;
bool Bouton(const QWidget &window, uint32_t bouton, xcb_timestamp_t quand, bool xi2,
            bool emulee = false)
{
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    qintptr resultat = 0;
    auto *dispatcher = QAbstractEventDispatcher::instance();
    if (!xi2) {
        xcb_button_press_event_t clic{};
        clic.response_type = XCB_BUTTON_PRESS;
        clic.detail = static_cast<xcb_button_t>(bouton);
        clic.event = id;
        clic.time = quand;
        return dispatcher->filterNativeEvent("xcb_generic_event_t", &clic, &resultat);
    }
    uint8_t e[96] = {};
    const auto mettre = [&e](size_t ou, auto valeur) {
        std::memcpy(e + ou, &valeur, sizeof valeur);
    };
    mettre(0, uint8_t{XCB_GE_GENERIC});
    mettre(1, kXInput);
    mettre(4, uint32_t{(sizeof e - 36) / 4});
    mettre(8, uint16_t{4}); // XI_ButtonPress
    mettre(10, uint16_t{2});
    mettre(12, quand);
    mettre(16, bouton);
    mettre(24, id);
    mettre(56, uint16_t{6});                      // the device the press came from
    mettre(60, uint32_t{emulee ? 1u << 16 : 0u}); // XIPointerEmulated
    return dispatcher->filterNativeEvent("xcb_generic_event_t", e, &resultat);
}

// Turns the event loop: what the watch queued has run.
void Tourner()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

class BoxInSight : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::resetFakeUi();
        Ui::KeepBoxesInSight();
        Ui::SetXInputForTests(kXInput);
        m_fenetre.setGeometry(100, 100, 300, 120);
        m_autre.setGeometry(450, 100, 300, 120);
        new QLineEdit(&m_autre);
        m_fenetre.show();
        m_autre.show();
        m_autre.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_autre.isActiveWindow(); }));
    }

    // A modal box up over the window, active.
    void Ouvrir()
    {
        m_boite = std::make_unique<QDialog>(&m_fenetre);
        m_boite->setWindowModality(Qt::ApplicationModal);
        m_boite->show();
        m_boite->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_boite->isActiveWindow(); }));
        Tourner();
    }

    // The box put out of sight: minimised with its window, or another window active over it.
    void Cacher(bool minimisee)
    {
        if (minimisee) {
            m_fenetre.showMinimized();
            m_boite->showMinimized();
            ASSERT_TRUE(QTest::qWaitFor([this] { return m_fenetre.isMinimized(); }));
        } else {
            m_autre.raise();
        }
    }

    QWidget m_fenetre;
    QWidget m_autre;
    std::unique_ptr<QDialog> m_boite;
};

} // namespace

TEST_F(BoxInSight, EachActOnAWindowTheBoxBlocksBeepsOnceAndBringsTheBoxBackWithItsWindow)
{
    const struct
    {
        const char *quoi;
        bool minimisee; // the box minimised with its window first, as a window manager does
        Evenement evenement;
    } cas[] = {
        {"a click in another window", false, Evenement::Clic},
        {"a key typed in another window", false, Evenement::Touche},
        {"the box's window minimised, a click in another window", true, Evenement::Clic},
        {"the box's window minimised, a key typed in another window", true, Evenement::Touche},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        Ouvrir();
        Cacher(c.minimisee);
        const int bips = Fncts::BeepCount();
        // A key refused reaches nothing (the box it brings back would take it); a click Qt drops.
        EXPECT_EQ(Envoyer(c.evenement, m_autre), c.evenement == Evenement::Touche);
        EXPECT_TRUE(QTest::qWaitFor([this] {
            return m_boite->isActiveWindow() && !m_boite->isMinimized() && !m_fenetre.isMinimized()
                   && m_fenetre.isVisible();
        }));
        Tourner();
        EXPECT_EQ(Fncts::BeepCount(), bips + 1);
        const bool touche = c.evenement == Evenement::Touche;
        EXPECT_EQ(Envoyer(Evenement::Relache, m_autre), touche);
        // Each act is refused with a beep of its own.
        Envoyer(c.evenement, m_autre);
        Tourner();
        EXPECT_EQ(Fncts::BeepCount(), bips + 2);
        Envoyer(Evenement::Relache, m_autre);
        // Once the box has closed, the user's acts are his own.
        m_boite.reset();
        EXPECT_FALSE(Envoyer(Evenement::Clic, m_autre));
        EXPECT_FALSE(Envoyer(Evenement::Touche, m_autre));
        EXPECT_FALSE(Envoyer(Evenement::Relache, m_autre));
        Tourner();
        EXPECT_EQ(Fncts::BeepCount(), bips + 2);
    }
}

TEST_F(BoxInSight, AKeyRefusedReachesNothingAsItRepeatsAndIsLetGoWhereverTheFocusIs)
{
    Ouvrir();
    Cacher(false);
    const int bips = Fncts::BeepCount();
    ASSERT_TRUE(Envoyer(Evenement::Touche, m_autre, 500000));
    // Held down, it repeats as the X server sends it: a release and a press with one time. Its
    // repeats go to the box once it is back, and are kept from it too, the releases included
    // (Qt would take the press after a release it never saw for a new one).
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_boite->isActiveWindow(); }));
    for (xcb_timestamp_t t = 500660; t <= 501300; t += 40) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(Envoyer(Evenement::Relache, *m_boite, t));
        EXPECT_TRUE(Envoyer(Evenement::Touche, *m_boite, t));
    }
    // Let go at last: a release no press of its own time follows.
    EXPECT_TRUE(Envoyer(Evenement::Relache, *m_boite, 501330));
    Tourner();
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    // The keyboard rested, the box with it all along: the key is the user's again in the box.
    EXPECT_FALSE(Envoyer(Evenement::Touche, *m_boite, 501900));
    EXPECT_FALSE(Envoyer(Evenement::Relache, *m_boite, 502000));
    // A key whose release went to another program is refused again at its next press, long
    // after: a new act, with its own beep.
    ASSERT_TRUE(Envoyer(Evenement::Touche, m_autre, 600000));
    EXPECT_TRUE(Envoyer(Evenement::Touche, m_autre, 700000));
    Tourner();
    EXPECT_EQ(Fncts::BeepCount(), bips + 3);
}

TEST_F(BoxInSight, KeysTypedOnAfterARefusalReachNothingUntilTheKeyboardRestsWithTheBoxInFront)
{
    // "la poste" typed in a blocked window, each key let go before the next: the first one is
    // refused and brings the box back, the keyboard with it; the others go to the box.
    const xcb_keycode_t laPoste[] = {46, 38, 65, 33, 32, 39, 28, 26};
    Ouvrir();
    Cacher(false);
    Envoyer(Evenement::PerteFocus, *m_boite);
    Envoyer(Evenement::Activation, m_autre);
    const int bips = Fncts::BeepCount();
    xcb_timestamp_t t = 800000;
    ASSERT_TRUE(Envoyer(Evenement::Touche, m_autre, t, laPoste[0]));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_boite->isActiveWindow(); }));
    Envoyer(Evenement::PerteFocus, m_autre);
    Envoyer(Evenement::Activation, *m_boite);
    EXPECT_TRUE(Envoyer(Evenement::Relache, *m_boite, t += 20, laPoste[0]));
    for (const xcb_keycode_t touche : laPoste) {
        if (touche == laPoste[0])
            continue;
        SCOPED_TRACE(touche);
        EXPECT_TRUE(Envoyer(Evenement::Touche, *m_boite, t += 60, touche));
        EXPECT_TRUE(Envoyer(Evenement::Relache, *m_boite, t += 20, touche));
    }
    // Nor does a key pressed before the keyboard rests, though the one before it is let go.
    EXPECT_TRUE(Envoyer(Evenement::Touche, *m_boite, t += 400));
    EXPECT_TRUE(Envoyer(Evenement::Relache, *m_boite, t += 20));
    Tourner();
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    // Once it has rested, the box with the keyboard all along, a key answers the box.
    EXPECT_FALSE(Envoyer(Evenement::Touche, *m_boite, t += 600));
    EXPECT_FALSE(Envoyer(Evenement::Relache, *m_boite, t += 20));

    // A key refused, the box given the keyboard only after it: the user who has not seen the
    // box yet answers nothing, though his keyboard rested (for the X server's clock) ...
    Cacher(false);
    Envoyer(Evenement::PerteFocus, *m_boite);
    Envoyer(Evenement::Activation, m_autre);
    ASSERT_TRUE(Envoyer(Evenement::Touche, m_autre, t += 5000, laPoste[0]));
    EXPECT_TRUE(Envoyer(Evenement::Relache, m_autre, t += 20, laPoste[0]));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_boite->isActiveWindow(); }));
    Envoyer(Evenement::PerteFocus, m_autre);
    Envoyer(Evenement::Activation, *m_boite);
    EXPECT_TRUE(Envoyer(Evenement::Touche, *m_boite, t += 600));
    EXPECT_TRUE(Envoyer(Evenement::Relache, *m_boite, t += 20));
    Tourner();
    EXPECT_EQ(Fncts::BeepCount(), bips + 2);
    // ... until the box has had the keyboard for as long as the keyboard must rest: the passing
    // of that time is what is tested here, nothing else can be waited for.
    QTest::qWait(700);
    EXPECT_FALSE(Envoyer(Evenement::Touche, *m_boite, t += 600));
    EXPECT_FALSE(Envoyer(Evenement::Relache, *m_boite, t += 20));
    Tourner();
    EXPECT_EQ(Fncts::BeepCount(), bips + 2);
}

TEST_F(BoxInSight, TheWheelTurnedOverABlockedWindowIsNoClick)
{
    Ouvrir();
    Cacher(true);
    const int bips = Fncts::BeepCount();
    xcb_timestamp_t t = 900000;
    // Each notch as Qt gets it: the core press and the extension's, with one time.
    for (const uint32_t bouton : {4u, 5u, 6u, 7u}) {
        SCOPED_TRACE(bouton);
        t += 100;
        EXPECT_FALSE(Bouton(m_autre, bouton, t, false));
        EXPECT_FALSE(Bouton(m_autre, bouton, t, true));
    }
    // A smooth scroll's notches, made up by the X server.
    EXPECT_FALSE(Bouton(m_autre, 4, t += 100, true, true));
    EXPECT_FALSE(Bouton(m_autre, 5, t += 100, true, true));
    Tourner();
    EXPECT_EQ(Fncts::BeepCount(), bips);
    EXPECT_TRUE(m_fenetre.isMinimized());
    // A click is refused, whatever its button, the wheel's aside: one beep each.
    int clics = 0;
    for (const uint32_t bouton : {1u, 3u, 8u}) {
        SCOPED_TRACE(bouton);
        t += 100;
        Bouton(m_autre, bouton, t, false);
        Bouton(m_autre, bouton, t, true);
        ++clics;
        Tourner();
        EXPECT_EQ(Fncts::BeepCount(), bips + clics);
    }
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_fenetre.isMinimized(); }));
}

TEST_F(BoxInSight, KeysQtHandsToTheBoxAndActsWhileAPopUpIsUpAreTheUsers)
{
    Ouvrir();
    Cacher(false);
    const int bips = Fncts::BeepCount();
    // Qt hands the keys to the window that last got the X focus, the box, even where the X server
    // tells them of another window (the keyboard going to the window under the pointer).
    Envoyer(Evenement::Activation, *m_boite);
    EXPECT_FALSE(Envoyer(Evenement::Touche, m_autre));
    EXPECT_FALSE(Envoyer(Evenement::Relache, m_autre));
    // The box lost it, a blocked window got it: Qt would drop the key there.
    Envoyer(Evenement::PerteFocus, *m_boite);
    Envoyer(Evenement::Activation, m_autre);
    EXPECT_TRUE(Envoyer(Evenement::Touche, m_autre));
    EXPECT_TRUE(Envoyer(Evenement::Relache, m_autre));
    Tourner();
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    // A pop-up up (a completer's list has no owner) takes every click and key.
    QWidget popup(nullptr, Qt::Popup);
    popup.setGeometry(450, 300, 100, 100);
    popup.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    EXPECT_FALSE(Envoyer(Evenement::Clic, popup));
    EXPECT_FALSE(Envoyer(Evenement::Touche, popup));
    EXPECT_FALSE(Envoyer(Evenement::Relache, popup));
    EXPECT_FALSE(Envoyer(Evenement::Clic, m_autre));
    popup.close();
    Tourner();
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
}

TEST_F(BoxInSight, AScreenReadersPressRefusedBringsTheBoxBack)
{
    for (const bool minimisee : {false, true}) {
        SCOPED_TRACE(minimisee ? "minimised with its window" : "behind another window");
        Ouvrir();
        Cacher(minimisee);
        const int bips = Fncts::BeepCount();
        EXPECT_TRUE(Ui::RefusedByBox(&m_autre));
        EXPECT_TRUE(QTest::qWaitFor([this] {
            return m_boite->isActiveWindow() && !m_boite->isMinimized() && !m_fenetre.isMinimized();
        }));
        EXPECT_EQ(Fncts::BeepCount(), bips + 1);
        m_boite.reset();
    }
}

TEST_F(BoxInSight, AChangeOfFocusIsNoActAndWindowsTheBoxOwnsAreLeftAlone)
{
    const struct
    {
        const char *quoi;
        bool minimisee;
        Evenement evenement;
        bool fenetreDeBoite; // the event is about the box's own window, not another one
    } cas[] = {
        {"another window activated", false, Evenement::Activation, false},
        {"another window focused as the pointer goes", false, Evenement::ActivationPointeur, false},
        {"the box's window minimised, another window activated", true, Evenement::Activation,
         false},
        {"the box's window minimised, then activated", true, Evenement::Activation, true},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        Ouvrir();
        Cacher(c.minimisee);
        const int bips = Fncts::BeepCount();
        EXPECT_FALSE(Envoyer(c.evenement, c.fenetreDeBoite ? m_fenetre : m_autre));
        Tourner();
        EXPECT_EQ(Fncts::BeepCount(), bips);
        EXPECT_EQ(m_fenetre.isMinimized(), c.minimisee);
        m_boite.reset();
    }
    Ouvrir();
    QWidget propre(m_boite.get(), Qt::Window);
    propre.setGeometry(200, 300, 200, 80);
    propre.show();
    ASSERT_TRUE(QTest::qWaitFor([&propre] { return propre.isVisible(); }));
    const int bips = Fncts::BeepCount();
    EXPECT_FALSE(Envoyer(Evenement::Clic, propre));
    EXPECT_FALSE(Envoyer(Evenement::Touche, propre));
    EXPECT_FALSE(Envoyer(Evenement::Relache, propre));
    EXPECT_FALSE(Envoyer(Evenement::Clic, *m_boite));
    EXPECT_FALSE(Envoyer(Evenement::Touche, *m_boite));
    EXPECT_FALSE(Envoyer(Evenement::Relache, *m_boite));
    Tourner();
    EXPECT_EQ(Fncts::BeepCount(), bips);
}

} // namespace tst_boxinsight
