// While a box of the program is up, no control of another window acts, whichever way it is
// pressed: a click made by code, a screen reader's action (its press or its toggle of a button,
// which Qt's own description of buttons does whatever modal window is up), the program's own
// accessible actions (a pop-up list's, a menu title's). A refused press beeps once and leaves the
// control as it was; the box's own controls, and those of a window it owns, act.
#include "common/fncts.h"
#include "testsupport.h"
#include "ui/accessibilite.h"
#include "ui/dialogs.h"
#include "ui/flecheshautbas.h"
#include "ui/modalblock.h"
#include "ui/modifierbutton.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace tst_modalblock {

namespace {

// Where the control lies, and what is up meanwhile.
enum class Situation {
    Rien,           // nothing up
    BoiteAutre,     // a modal dialog up over another window
    DansBoite,      // the control on the modal dialog itself
    FenetreDeBoite, // the control on a window the modal dialog owns
    GardeSeule,     // a Fncts::ModalGuard with no box up (the quit's last moments)
    AttenteBoite,   // a local wait while the control's own box is up
};

// A way of pressing a control, and whether the press acted.
struct Presse
{
    const char *quoi;
    // Makes the control on parent; returns the press and the test of its effect.
    std::function<std::pair<std::function<void()>, std::function<bool()>>(QWidget *parent)> faire;
};

void Action(QObject *o, const QString &nom)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(o);
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    iface->actionInterface()->doAction(nom);
}

// A checkable button toggled by a screen reader (Qt's own toggle goes through neither its click
// nor its nextCheckState): it acted when it is checked now, and only then did it tell it was
// toggled and clicked, as a user's click does, so that what follows its click follows its state.
std::pair<std::function<void()>, std::function<bool()>> Bascule(QAbstractButton *b)
{
    auto basculee = std::make_shared<QSignalSpy>(b, &QAbstractButton::toggled);
    auto cliquee = std::make_shared<QSignalSpy>(b, &QAbstractButton::clicked);
    return {[b] { Action(b, QAccessibleActionInterface::toggleAction()); },
            [b, basculee, cliquee] {
                EXPECT_EQ(basculee->count(), b->isChecked() ? 1 : 0);
                EXPECT_EQ(cliquee->count(), b->isChecked() ? 1 : 0);
                return b->isChecked();
            }};
}

const Presse kPresses[] = {
    {"a button clicked by code",
     [](QWidget *parent) {
         auto *b = new ModifierButton(QStringLiteral("+"), parent);
         auto spy = std::make_shared<QSignalSpy>(b, &ModifierButton::Action);
         return std::pair{std::function<void()>([b] { b->click(); }),
                          std::function<bool()>([spy] { return spy->count() == 1; })};
     }},
    {"a button pressed by a screen reader",
     [](QWidget *parent) {
         auto *b = new SymbolButton(QStringLiteral("✍"), parent);
         auto spy = std::make_shared<QSignalSpy>(b, &ModifierButton::Action);
         return std::pair{
             std::function<void()>([b] { Action(b, QAccessibleActionInterface::pressAction()); }),
             std::function<bool()>([spy] { return spy->count() == 1; })};
     }},
    {"a checkable button clicked: its state stays when refused",
     [](QWidget *parent) {
         auto *b = new ModifierButton(QStringLiteral("✍"), parent);
         b->setCheckable(true);
         auto spy = std::make_shared<QSignalSpy>(b, &ModifierButton::Action);
         return std::pair{std::function<void()>([b] { b->click(); }),
                          std::function<bool()>([b, spy] {
                              EXPECT_EQ(b->isChecked(), spy->count() == 1);
                              return b->isChecked();
                          })};
     }},
    {"a checkable button toggled by a screen reader: its state stays when refused",
     [](QWidget *parent) {
         auto *b = new ModifierButton(QStringLiteral("⧲"), parent);
         b->setCheckable(true);
         return Bascule(b);
     }},
    {"a check box toggled by a screen reader",
     [](QWidget *parent) { return Bascule(new QCheckBox(QStringLiteral("Ville"), parent)); }},
    {"a push button pressed by a screen reader",
     [](QWidget *parent) {
         auto *b = new QPushButton(QStringLiteral("Ok"), parent);
         auto spy = std::make_shared<QSignalSpy>(b, &QPushButton::clicked);
         return std::pair{
             std::function<void()>([b] { Action(b, QAccessibleActionInterface::pressAction()); }),
             // Qt's press shows the button down for a moment, then clicks it.
             std::function<bool()>([b, spy] {
                 return b->isDown() && QTest::qWaitFor([spy] { return spy->count() == 1; });
             })};
     }},
    {"an arrow pressed by a screen reader",
     [](QWidget *parent) {
         auto *f = new Ui::FlechesHautBas(QStringLiteral("Fleches"), QStringLiteral("Plus"),
                                          QStringLiteral("Moins"), parent);
         auto spy = std::make_shared<QSignalSpy>(f, &Ui::FlechesHautBas::Up);
         return std::pair{std::function<void()>(
                              [f] { Action(f->Haut, QAccessibleActionInterface::pressAction()); }),
                          std::function<bool()>([spy] { return spy->count() == 1; })};
     }},
    {"a pop-up list opened by a screen reader",
     [](QWidget *parent) {
         auto *c = new QComboBox(parent);
         c->addItems({QStringLiteral("Un"), QStringLiteral("Deux")});
         return std::pair{std::function<void()>(
                              [c] { Action(c, QAccessibleActionInterface::showMenuAction()); }),
                          std::function<bool()>([c] {
                              const bool ouverte = c->view()->isVisible();
                              c->hidePopup();
                              return ouverte;
                          })};
     }},
    {"a menu title opened by a screen reader",
     [](QWidget *parent) {
         auto *w = new QMainWindow(parent, parent ? Qt::Widget : Qt::Window);
         auto *barre = new QMenuBar(w);
         barre->setNativeMenuBar(false);
         QMenu *menu = barre->addMenu(QStringLiteral("Fichier"));
         menu->addAction(QStringLiteral("Fermer"));
         w->setMenuBar(barre);
         w->show();
         return std::pair{
             std::function<void()>([barre] {
                 QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(barre);
                 ASSERT_NE(bar, nullptr);
                 QAccessibleInterface *titre = bar->child(0);
                 ASSERT_NE(titre, nullptr);
                 ASSERT_NE(titre->actionInterface(), nullptr);
                 titre->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
             }),
             // A refused menu closes as soon as it has opened.
             std::function<bool()>([menu] {
                 QCoreApplication::processEvents();
                 const bool ouvert = menu->isVisible();
                 menu->hide();
                 return ouvert;
             })};
     }},
};

class ModalBlockTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Ui::InstallerAccessibilite(); }
    void SetUp() override { testsupport::resetFakeUi(); }
};

} // namespace

TEST_F(ModalBlockTest, NoControlOfAnotherWindowActsWhileABoxIsUp)
{
    const struct
    {
        const char *quoi;
        Situation situation;
        bool agit;
    } cas[] = {
        {"nothing up", Situation::Rien, true},
        {"a box up over another window", Situation::BoiteAutre, false},
        {"on the box itself", Situation::DansBoite, true},
        {"on a window the box owns", Situation::FenetreDeBoite, true},
        {"a modal guard with no box up", Situation::GardeSeule, false},
        {"a local wait, on the box itself", Situation::AttenteBoite, false},
    };
    for (const auto &c : cas) {
        for (const Presse &p : kPresses) {
            SCOPED_TRACE(std::string(c.quoi) + ", " + p.quoi);
            auto fenetre = std::make_unique<QWidget>();
            fenetre->resize(300, 200);
            fenetre->show();
            auto boite = std::make_unique<QDialog>(fenetre.get());
            boite->resize(200, 100);
            boite->setModal(true);
            QWidget *possedee = new QWidget(boite.get(), Qt::Window);
            QWidget *parent = fenetre.get();
            if (c.situation == Situation::DansBoite || c.situation == Situation::AttenteBoite)
                parent = boite.get();
            else if (c.situation == Situation::FenetreDeBoite)
                parent = possedee;
            auto [presser, agi] = p.faire(parent);
            parent->show();
            const bool avecBoite =
                c.situation != Situation::Rien && c.situation != Situation::GardeSeule;
            if (avecBoite) {
                boite->show();
                ASSERT_EQ(QApplication::activeModalWidget(), boite.get());
            }
            std::optional<Fncts::ModalGuard> garde;
            std::optional<Ui::LocalWait> attente;
            if (c.situation == Situation::GardeSeule)
                garde.emplace();
            if (c.situation == Situation::AttenteBoite)
                attente.emplace();

            const int bips = Fncts::BeepCount();
            presser();
            EXPECT_EQ(agi(), c.agit);
            EXPECT_EQ(Fncts::BeepCount(), bips + (c.agit ? 0 : 1)) << "one beep for a refusal";
            attente.reset();
            garde.reset();
            boite->hide();
        }
    }
}

// Every local wait of the main thread holds one: no control acts in it, the box's own neither.
TEST_F(ModalBlockTest, ALocalWaitRefusesEveryControl)
{
    QDialog boite;
    boite.setModal(true);
    auto *b = new ModifierButton(QStringLiteral("Ok"), &boite);
    boite.show();
    EXPECT_FALSE(Ui::BlockedByBox(b));
    std::optional<bool> pendant;
    QTimer::singleShot(0, &boite, [&] { pendant = Ui::BlockedByBox(b); });
    Fncts::Pause(3);
    ASSERT_TRUE(pendant.has_value());
    EXPECT_TRUE(*pendant);
    EXPECT_FALSE(Ui::BlockedByBox(b));
}

} // namespace tst_modalblock
