// The enabling pass and the keyboard, over a window of plain fields: Qt gives the keyboard on from
// a control the pass turns off. When the commands are refused, that control has it again once a
// pass turns it back on with the commands, unless the user clicked another control meanwhile;
// while the commands are allowed, the keyboard stays where Qt put it.

#include "mainwindow/enabling_apply.h"

#include "common/fncts.h"
#include "ui/keyboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace tst_enabling_apply {

namespace {

class EnablingKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override { Fncts::SetStartupDone(true); }
    void TearDown() override
    {
        Fncts::SetJobRunning(false);
        Fncts::SetStartupDone(false);
    }
};

// A shown, active window of three fields, ChampA to ChampC, the first with the keyboard.
struct TroisChamps
{
    QWidget fenetre;
    QLineEdit *champs[3];

    TroisChamps()
    {
        for (int i = 0; i < 3; ++i) {
            champs[i] = new QLineEdit(&fenetre);
            champs[i]->setObjectName(QStringLiteral("Champ") + QChar(u'A' + i));
            champs[i]->move(0, 40 * i);
        }
    }

    bool Pret()
    {
        fenetre.show();
        fenetre.activateWindow();
        if (!QTest::qWaitForWindowActive(&fenetre))
            return false;
        champs[0]->setFocus(Qt::MouseFocusReason);
        return QTest::qWaitFor([this] { return champs[0]->hasFocus(); });
    }
};

TEST_F(EnablingKeyboardTest, TheControlTurnedOffWhileTheCommandsAreRefusedHasTheKeyboardAgain)
{
    const struct
    {
        const char *what;
        bool refusees; // the commands refused while the control is off (a job runs)
        bool clic;     // the user clicks another field meanwhile
        const char *attendu;
    } cases[] = {
        {"a job, nothing meanwhile", true, false, "ChampA"},
        {"a job, another field clicked meanwhile", true, true, "ChampC"},
        {"the commands allowed", false, false, "ChampB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TroisChamps t;
        ASSERT_TRUE(t.Pret());
        QWidget &fenetre = t.fenetre;
        QLineEdit *const *champs = t.champs;

        Fncts::SetJobRunning(c.refusees);
        Enabling::AppliquerParNom(&fenetre, {{QStringLiteral("ChampA"), false}});
        ASSERT_EQ(QApplication::focusWidget(), champs[1]); // Qt's move, as by Tab
        if (c.clic) {
            QTest::mouseClick(champs[2], Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&champs] { return champs[2]->hasFocus(); }));
        }
        Fncts::SetJobRunning(false);
        Enabling::AppliquerParNom(&fenetre, {{QStringLiteral("ChampA"), true}});
        // The watch over the window's keyboard is over once it has made its choice.
        EXPECT_TRUE(QTest::qWaitFor([&fenetre] {
            return !fenetre.findChild<QObject *>(QStringLiteral("KeyboardReturn"));
        }));
        EXPECT_EQ(QApplication::focusWidget(),
                  fenetre.findChild<QWidget *>(QString::fromLatin1(c.attendu)))
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : std::string("nothing"));
    }
}

// A window already waiting to give the keyboard back to a control (a dialog closed during a job)
// keeps that wish when a pass turns off the control Qt moved the keyboard to meanwhile.
TEST_F(EnablingKeyboardTest, APassKeepsTheControlAWindowAlreadyWaitsFor)
{
    TroisChamps t;
    ASSERT_TRUE(t.Pret());
    QWidget &fenetre = t.fenetre;
    QLineEdit *const *champs = t.champs;

    Fncts::SetJobRunning(true);
    Enabling::AppliquerParNom(&fenetre, {{QStringLiteral("ChampA"), false}});
    ASSERT_EQ(QApplication::focusWidget(), champs[1]);
    // The dialog's close asks for ChampA; then the next pass turns off ChampB, which Qt gave the
    // keyboard to.
    Ui::GiveKeyboard(&fenetre, champs[0]);
    Enabling::AppliquerParNom(
        &fenetre, {{QStringLiteral("ChampA"), false}, {QStringLiteral("ChampB"), false}});
    ASSERT_EQ(QApplication::focusWidget(), champs[2]);
    Fncts::SetJobRunning(false);
    Enabling::AppliquerParNom(&fenetre,
                              {{QStringLiteral("ChampA"), true}, {QStringLiteral("ChampB"), true}});
    EXPECT_TRUE(QTest::qWaitFor([&champs] { return champs[0]->hasFocus(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : std::string("nothing"));
}

} // namespace

} // namespace tst_enabling_apply
