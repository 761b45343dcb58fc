// The modifier keys a press acts with: a press that comes with no input event of its own (a screen
// reader's) reads the keys held at that moment, asked of the window system, not the keys of the
// last input event the program saw, which stay held there once a key is let go in another
// program's window; a click keeps the keys of its own event; and a question's answer reads the
// keys held once it has closed. The window system is stood for by Ui::TouchesDuSysteme: offscreen,
// Qt has no one to ask and answers with the last keys it saw.
#include "ui/fenetre.h"
#include "ui/modifierbutton.h"
#include "ui/uihelpers.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace tst_touchestenues {

namespace {

struct Cas
{
    const char *quoi;
    Qt::KeyboardModifiers vu;      // held with the last key the program saw pressed
    Qt::KeyboardModifiers systeme; // held now, as the window system answers
};

// The program saw Alt (or Ctrl) and Shift held in its window, and never saw them let go in
// another program's window; or saw no key, and Shift was pressed there.
const Cas kCas[] = {
    {"Alt let go elsewhere", Qt::AltModifier | Qt::ShiftModifier, Qt::NoModifier},
    {"Ctrl let go elsewhere", Qt::ControlModifier | Qt::ShiftModifier, Qt::NoModifier},
    {"Shift pressed elsewhere", Qt::NoModifier, Qt::ShiftModifier},
    {"Alt still held", Qt::AltModifier | Qt::ShiftModifier, Qt::AltModifier},
};

class TouchesTenues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *l = new QVBoxLayout(&fenetre);
        champ = new QLineEdit(&fenetre);
        bouton = new ModifierButton(QStringLiteral("X"), &fenetre);
        l->addWidget(champ);
        l->addWidget(bouton);
        fenetre.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    }
    void TearDown() override
    {
        Ui::TouchesDuSysteme = nullptr;
        // The keys the program saw last, let go: no later test starts with them.
        QTest::keyClick(champ, Qt::Key_A);
    }

    // The program sees a key pressed in the window with the keys vu, then the window system
    // answers systeme.
    void Preparer(const Cas &c)
    {
        QTest::keyPress(champ, Qt::Key_A, c.vu);
        ASSERT_EQ(QGuiApplication::keyboardModifiers(), c.vu) << "the keys Qt saw last";
        const Qt::KeyboardModifiers systeme = c.systeme;
        Ui::TouchesDuSysteme = [systeme] { return systeme; };
    }

    QWidget fenetre;
    QLineEdit *champ = nullptr;
    ModifierButton *bouton = nullptr;
};

} // namespace

TEST_F(TouchesTenues, APressWithNoEventOfItsOwnActsWithTheKeysHeldNow)
{
    for (const Cas &c : kCas) {
        SCOPED_TRACE(c.quoi);
        Preparer(c);
        EXPECT_EQ(Ui::TouchesTenues(), c.systeme);

        // A screen reader's press of the button.
        QSignalSpy actions(bouton, &ModifierButton::Action);
        QAccessibleInterface *acc = QAccessible::queryAccessibleInterface(bouton);
        ASSERT_TRUE(acc && acc->actionInterface());
        acc->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions.at(0).at(0).value<Qt::KeyboardModifiers>(), c.systeme);
        EXPECT_EQ(bouton->ClickModifiers(), c.systeme);

        // A question the window asked, answered by a screen reader's press: the keys held once
        // it has closed.
        ASSERT_FALSE(Ui::FenetreBase::ModifiersAtDialogClose);
        EXPECT_EQ(Ui::FenetreBase::TouchesFinQuestion(), c.systeme);
    }
}

// A click, by the mouse or by a key, carries the keys of its own event, whatever the window system
// answers a moment later.
TEST_F(TouchesTenues, AClickKeepsTheKeysOfItsOwnEvent)
{
    Ui::TouchesDuSysteme = [] { return Qt::KeyboardModifiers(Qt::AltModifier); };
    const struct
    {
        const char *quoi;
        std::function<void()> cliquer;
        Qt::KeyboardModifiers attendu;
    } clics[] = {
        {"mouse, Shift", [this] { QTest::mouseClick(bouton, Qt::LeftButton, Qt::ShiftModifier); },
         Qt::ShiftModifier},
        {"mouse, no key", [this] { QTest::mouseClick(bouton, Qt::LeftButton); }, Qt::NoModifier},
        {"Return, Ctrl",
         [this] {
             bouton->setFocus();
             QTest::keyClick(bouton, Qt::Key_Return, Qt::ControlModifier);
         },
         Qt::ControlModifier},
    };
    for (const auto &c : clics) {
        SCOPED_TRACE(c.quoi);
        QSignalSpy actions(bouton, &ModifierButton::Action);
        c.cliquer();
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions.at(0).at(0).value<Qt::KeyboardModifiers>(), c.attendu);
    }
}

} // namespace tst_touchestenues
