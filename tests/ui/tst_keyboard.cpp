// The keyboard watch of a window's pending timer (Ui::ChoixClavier): a control of that window
// the user gives the keyboard to, or works in, stops the timer; the program's own focus moves and
// the other windows' do not, and the watch ends with the timer.
#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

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

// A window whose first control has the keyboard, a button beside it and a shortcut, and another
// window.
struct Poste
{
    QWidget fenetre;
    QLineEdit *champ = new QLineEdit(&fenetre);
    QPushButton *bouton = new QPushButton(QStringLiteral("+"), &fenetre);
    QAction *aide = new QAction(&fenetre);
    QWidget autre;
    QLineEdit *champAutre = new QLineEdit(&autre);
    int aides = 0;
};

// The window's activation gives its first control the keyboard before the timer fires: a click
// or a key there is the user working in it, though no focus moves.
TEST(ChoixClavier, TheUserWorkingInTheControlThatHasTheKeyboardStopsThePendingTimer)
{
    const struct
    {
        const char *cas;
        std::function<void(Poste &)> agir;
        bool arrete;
        int aides; // the shortcut's command run (its key never reaches the field)
    } cas[] = {
        {"a click", [](Poste &p) { QTest::mouseClick(p.champ, Qt::LeftButton); }, true, 0},
        {"a key", [](Poste &p) { QTest::keyClick(p.champ, Qt::Key_A); }, true, 0},
        {"a shortcut's key", [](Poste &p) { QTest::keyClick(p.champ, Qt::Key_F1); }, true, 1},
        {"a click on a button, which takes no keyboard",
         [](Poste &p) { QTest::mouseClick(p.bouton, Qt::LeftButton); }, false, 0},
        {"a key in another window", [](Poste &p) { QTest::keyClick(p.champAutre, Qt::Key_A); },
         false, 0},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        Poste p;
        p.bouton->setFocusPolicy(Qt::TabFocus);
        p.bouton->move(0, 40);
        p.aide->setShortcut(Qt::Key_F1);
        p.fenetre.addAction(p.aide);
        QObject::connect(p.aide, &QAction::triggered, [&p] { ++p.aides; });
        p.fenetre.show();
        p.fenetre.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&p.fenetre));
        p.champ->setFocus(Qt::ActiveWindowFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&p] { return p.champ->hasFocus(); }));
        QTimer minuterie;
        minuterie.setSingleShot(true);
        minuterie.setInterval(60'000);
        auto *choix = new Ui::ChoixClavier(&p.fenetre, &minuterie);
        choix->Demarrer();
        c.agir(p);
        EXPECT_EQ(minuterie.isActive(), !c.arrete);
        EXPECT_TRUE(p.champ->hasFocus());
        EXPECT_EQ(p.aides, c.aides);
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
