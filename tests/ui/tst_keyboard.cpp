// The keyboard watch of a window's pending timer (Ui::ChoixClavier): a control of that window
// the user gives the keyboard to stops the timer; the program's own focus moves and the other
// windows' do not, and the watch ends with the timer.
#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <iterator>

namespace tst_keyboard {

namespace {

// A focus given to w for that reason, as Qt delivers it: through the application's filters.
void DonnerFocus(QWidget *w, Qt::FocusReason raison)
{
    QFocusEvent e(QEvent::FocusIn, raison);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

TEST(ChoixClavier, TheUsersChoiceOfAControlOfTheWindowStopsThePendingTimer)
{
    const struct
    {
        const char *cas;
        Qt::FocusReason raison;
        bool autreFenetre;
        bool arrete;
    } cas[] = {
        {"a click", Qt::MouseFocusReason, false, true},
        {"Tab", Qt::TabFocusReason, false, true},
        {"Shift+Tab", Qt::BacktabFocusReason, false, true},
        {"a shortcut", Qt::ShortcutFocusReason, false, true},
        {"the program's setFocus", Qt::OtherFocusReason, false, false},
        {"the window's activation", Qt::ActiveWindowFocusReason, false, false},
        {"a click in another window", Qt::MouseFocusReason, true, false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        QWidget fenetre;
        auto *champ = new QLineEdit(&fenetre);
        QWidget autre;
        auto *champAutre = new QLineEdit(&autre);
        QTimer minuterie;
        minuterie.setSingleShot(true);
        minuterie.setInterval(60'000);
        auto *choix = new Ui::ChoixClavier(&fenetre, &minuterie);
        EXPECT_EQ(choix->parent(), &fenetre);
        choix->Demarrer();
        ASSERT_TRUE(minuterie.isActive());
        DonnerFocus(c.autreFenetre ? champAutre : champ, c.raison);
        EXPECT_EQ(minuterie.isActive(), !c.arrete);
    }
}

TEST(ChoixClavier, TheWatchEndsWhenTheTimerFires)
{
    QWidget fenetre;
    auto *champ = new QLineEdit(&fenetre);
    QTimer minuterie;
    minuterie.setSingleShot(true);
    minuterie.setInterval(0);
    int coups = 0;
    QObject::connect(&minuterie, &QTimer::timeout, [&coups] { ++coups; });
    auto *choix = new Ui::ChoixClavier(&fenetre, &minuterie);
    choix->Demarrer();
    ASSERT_TRUE(QTest::qWaitFor([&coups] { return coups == 1; }, 10'000));
    // Started again without the watch, the timer is no longer stopped by a click.
    minuterie.setInterval(60'000);
    minuterie.start();
    DonnerFocus(champ, Qt::MouseFocusReason);
    EXPECT_TRUE(minuterie.isActive());
    // Started with it, it is.
    choix->Demarrer();
    DonnerFocus(champ, Qt::MouseFocusReason);
    EXPECT_FALSE(minuterie.isActive());
}

} // namespace tst_keyboard
