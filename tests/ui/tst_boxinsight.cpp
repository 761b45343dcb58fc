// A box of the program up never stays out of sight while it blocks the others: the user going to a
// window it blocks (the window system's activation of it, or a click in it, which Qt drops) hears
// one beep and finds the box in front again, active, its own window back from minimised. Focus
// that only follows the pointer, the box's own window events, a window the box owns, and any
// window once no box is up are left alone. The X events are handed to the watch as Qt hands them
// over from the X server.
#include "common/fncts.h"
#include "testsupport.h"
#include "ui/boxinsight.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <xcb/xcb.h>

#include <memory>

namespace tst_boxinsight {

namespace {

// The X events the watch reads, as the X server sends them about window.
enum class Evenement { Activation, ActivationPointeur, Clic };

void Envoyer(Evenement e, const QWidget &window)
{
    const auto id = static_cast<xcb_window_t>(window.internalWinId());
    qintptr resultat = 0;
    if (e == Evenement::Clic) {
        xcb_button_press_event_t clic{};
        clic.response_type = XCB_BUTTON_PRESS;
        clic.detail = 1;
        clic.event = id;
        QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &clic,
                                                                &resultat);
    } else {
        xcb_focus_in_event_t entree{};
        entree.response_type = XCB_FOCUS_IN;
        entree.event = id;
        entree.mode = XCB_NOTIFY_MODE_NORMAL;
        entree.detail =
            e == Evenement::Activation ? XCB_NOTIFY_DETAIL_NONLINEAR : XCB_NOTIFY_DETAIL_POINTER;
        QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &entree,
                                                                &resultat);
    }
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

TEST_F(BoxInSight, TheUserGoingToAWindowTheBoxBlocksBringsTheBoxBackWithItsWindowAndOneBeep)
{
    const struct
    {
        const char *quoi;
        bool minimisee; // the box minimised with its window first, as a window manager does
        Evenement evenement;
        bool fenetreDeBoite; // the event is about the box's own window, not another one
    } cas[] = {
        {"another window activated", false, Evenement::Activation, false},
        {"a click in another window", false, Evenement::Clic, false},
        {"the box's window minimised, another window activated", true, Evenement::Activation,
         false},
        {"the box's window minimised, then activated", true, Evenement::Activation, true},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        Ouvrir();
        Cacher(c.minimisee);
        const int bips = Fncts::BeepCount();
        Envoyer(c.evenement, c.fenetreDeBoite ? m_fenetre : m_autre);
        // A click that also activates the window is one road: one beep.
        if (c.evenement == Evenement::Clic)
            Envoyer(Evenement::Activation, m_autre);
        EXPECT_TRUE(QTest::qWaitFor([this] {
            return m_boite->isActiveWindow() && !m_boite->isMinimized() && !m_fenetre.isMinimized()
                   && m_fenetre.isVisible();
        }));
        Tourner();
        EXPECT_EQ(Fncts::BeepCount(), bips + 1);
        // Once the box has closed, the user's roads are his own.
        m_boite.reset();
        Envoyer(Evenement::Activation, m_autre);
        Envoyer(Evenement::Clic, m_autre);
        Tourner();
        EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    }
}

TEST_F(BoxInSight, FocusFollowingThePointerAndWindowsTheBoxOwnsAreLeftAlone)
{
    Ouvrir();
    QWidget propre(m_boite.get(), Qt::Window);
    propre.setGeometry(200, 300, 200, 80);
    propre.show();
    ASSERT_TRUE(QTest::qWaitFor([&propre] { return propre.isVisible(); }));
    const int bips = Fncts::BeepCount();
    Envoyer(Evenement::ActivationPointeur, m_autre);
    Envoyer(Evenement::Activation, propre);
    Envoyer(Evenement::Clic, propre);
    Envoyer(Evenement::Activation, *m_boite);
    Tourner();
    EXPECT_EQ(Fncts::BeepCount(), bips);
}

} // namespace tst_boxinsight
