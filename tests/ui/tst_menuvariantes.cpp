// The context menu of a control whose click reads the modifier keys: a right-click, the Menu key
// and Shift+F10 open it, it lists the control's variants, and each item runs the control's own
// click with that variant's keys, as the modified click does. And the label clicked by a press
// and a release on it.
#include "common/localisation.h"
#include "ui/labelcliquable.h"
#include "ui/menuvariantes.h"
#include "ui/modifierbutton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace tst_menuvariantes {

namespace {

enum class Voie { ClicDroit, ToucheMenu, MajF10 };
const Voie kVoies[] = {Voie::ClicDroit, Voie::ToucheMenu, Voie::MajF10};

const char *NomVoie(Voie v)
{
    switch (v) {
    case Voie::ClicDroit:
        return "right-click";
    case Voie::ToucheMenu:
        return "Menu key";
    default:
        return "Shift+F10";
    }
}

QMenu *MenuOuvert()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QStringList Libelles(const QMenu *m)
{
    QStringList l;
    for (const QAction *a : m->actions())
        l << a->text();
    return l;
}

// The point of control `c` at `ou` (an item view's: in its viewport), through the window as the
// platform delivers a click: the press makes the context menu event.
void ClicDroit(QWidget *surface, QPoint ou)
{
    QWidget *fenetre = surface->window();
    QTest::mouseClick(fenetre->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      surface->mapTo(fenetre, ou));
}

// Opens the menu one way; the menu open, or null.
QMenu *Ouvrir(QWidget *control, QWidget *surface, QPoint ou, Voie voie)
{
    switch (voie) {
    case Voie::ClicDroit:
        ClicDroit(surface, ou);
        break;
    case Voie::ToucheMenu:
        QTest::keyClick(control, Qt::Key_Menu);
        break;
    case Voie::MajF10:
        QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
        break;
    }
    QMenu *m = nullptr;
    return QTest::qWaitFor([&m] { return (m = MenuOuvert()) != nullptr; }, 5000) ? m : nullptr;
}

bool Fermer(QMenu *m)
{
    QTest::keyClick(m, Qt::Key_Escape);
    return QTest::qWaitFor([] { return MenuOuvert() == nullptr; }, 5000);
}

// Chooses item k of a menu opened from the keyboard (its first item active) with the arrows and
// Return.
bool Choisir(QMenu *m, int k)
{
    if (m->activeAction() != m->actions().constFirst())
        return false;
    for (int i = 0; i < k; ++i)
        QTest::keyClick(m, Qt::Key_Down);
    if (m->activeAction() != m->actions().value(k))
        return false;
    QTest::keyClick(m, Qt::Key_Return);
    return QTest::qWaitFor([] { return MenuOuvert() == nullptr; }, 5000);
}

const QList<Ui::Variante> kVariantes = {
    {QStringLiteral("Simple"), Qt::NoModifier},
    {QStringLiteral("Alt"), Qt::AltModifier},
    {QStringLiteral("Ctrl et Alt"), Qt::ControlModifier | Qt::AltModifier},
    {QStringLiteral("Maj"), Qt::ShiftModifier},
};

class MenuVariantesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fenetre = std::make_unique<QWidget>();
        auto *l = new QVBoxLayout(fenetre.get());
        bouton = new ModifierButton(QStringLiteral("+"), fenetre.get());
        label = new Ui::LabelCliquable(QStringLiteral("Types :"), fenetre.get());
        vue = new QTableView(fenetre.get());
        modele = new QStandardItemModel(3, 2, vue);
        vue->setModel(modele);
        l->addWidget(bouton);
        l->addWidget(label);
        l->addWidget(vue);
        fenetre->resize(300, 300);
        fenetre->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre.get()));
        fenetre->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
    }
    void TearDown() override
    {
        if (QMenu *m = MenuOuvert())
            m->hide();
        fenetre.reset();
    }

    std::unique_ptr<QWidget> fenetre;
    ModifierButton *bouton = nullptr;
    Ui::LabelCliquable *label = nullptr;
    QTableView *vue = nullptr;
    QStandardItemModel *modele = nullptr;
};

// Each item of a button's menu clicks it with the item's keys: the button's action receives
// what a click with those keys held gives it.
TEST_F(MenuVariantesTest, EachWayListsTheVariantsAndEachItemClicksTheButtonWithItsKeys)
{
    Ui::MenuVariantes(bouton, kVariantes);
    QSignalSpy actions(bouton, &ModifierButton::Action);
    for (Voie voie : kVoies) {
        SCOPED_TRACE(NomVoie(voie));
        QMenu *m = Ouvrir(bouton, bouton, bouton->rect().center(), voie);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Libelles(m), (QStringList{"Simple", "Alt", "Ctrl et Alt", "Maj"}));
        ASSERT_TRUE(Fermer(m));
    }
    EXPECT_EQ(actions.count(), 0);
    for (int k = 0; k < kVariantes.size(); ++k) {
        const Qt::KeyboardModifiers touches = kVariantes.at(k).touches;
        SCOPED_TRACE(kVariantes.at(k).libelle.toStdString());
        QTest::mouseClick(bouton, Qt::LeftButton, touches);
        ASSERT_EQ(actions.count(), 1);
        const auto parClic = actions.takeFirst().at(0).value<Qt::KeyboardModifiers>();
        QMenu *m = Ouvrir(bouton, bouton, {}, k % 2 ? Voie::MajF10 : Voie::ToucheMenu);
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(Choisir(m, k));
        ASSERT_TRUE(QTest::qWaitFor([&] { return actions.count() == 1; }, 5000));
        EXPECT_EQ(actions.takeFirst().at(0).value<Qt::KeyboardModifiers>(), parClic);
        EXPECT_EQ(parClic, touches);
    }
}

TEST_F(MenuVariantesTest, EachItemClicksTheLabelWithItsKeys)
{
    Ui::MenuVariantes(label, kVariantes);
    label->setFocusPolicy(Qt::TabFocus);
    QSignalSpy clics(label, &Ui::LabelCliquable::clic);
    for (int k = 0; k < kVariantes.size(); ++k) {
        SCOPED_TRACE(k);
        QTest::mouseClick(label, Qt::LeftButton, kVariantes.at(k).touches, QPoint(3, 3));
        ASSERT_EQ(clics.count(), 1);
        const auto parClic = clics.takeFirst().at(0).value<Qt::KeyboardModifiers>();
        QMenu *m = Ouvrir(label, label, {}, Voie::ToucheMenu);
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(Choisir(m, k));
        ASSERT_TRUE(QTest::qWaitFor([&] { return clics.count() == 1; }, 5000));
        EXPECT_EQ(clics.takeFirst().at(0).value<Qt::KeyboardModifiers>(), parClic);
    }
    // A right-click opens the menu and clicks nothing.
    QMenu *m = Ouvrir(label, label, QPoint(3, 3), Voie::ClicDroit);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(Fermer(m));
    EXPECT_EQ(clics.count(), 0);
}

// An item view's menu is the cell's: offered where the table says, run on the cell it was asked
// for (the current cell from the keyboard).
TEST_F(MenuVariantesTest, AnItemViewsMenuActsOnTheCellItWasAskedFor)
{
    QList<QPair<QModelIndex, Qt::KeyboardModifiers>> faits;
    Ui::MenuVariantes(
        vue,
        [this](QPoint ou) {
            return vue->indexAt(ou).column() == 1 ? QList<Ui::Variante>{{"Date", Qt::AltModifier}}
                                                  : QList<Ui::Variante>{};
        },
        [&](Qt::KeyboardModifiers t, QPoint ou) {
            faits.append({vue->indexAt(ou), t});
        });
    const QModelIndex b2 = modele->index(2, 1);
    const QModelIndex a1 = modele->index(1, 0);
    // Right-click on a cell of column 0: no menu.
    ClicDroit(vue->viewport(), vue->visualRect(a1).center());
    QTest::qWait(0);
    EXPECT_EQ(MenuOuvert(), nullptr);
    // Right-click on row 2's cell of column 1, then the Menu key on the current cell.
    QMenu *m = Ouvrir(vue, vue->viewport(), vue->visualRect(b2).center(), Voie::ClicDroit);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Libelles(m), QStringList{"Date"});
    QTest::keyClick(m, Qt::Key_Down);
    QTest::keyClick(m, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return faits.size() == 1; }, 5000));
    EXPECT_EQ(faits.at(0).first, b2);
    EXPECT_EQ(faits.at(0).second, Qt::KeyboardModifiers(Qt::AltModifier));
    vue->setCurrentIndex(modele->index(0, 1));
    m = Ouvrir(vue, vue->viewport(), {}, Voie::MajF10);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(Choisir(m, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return faits.size() == 2; }, 5000));
    EXPECT_EQ(faits.at(1).first, modele->index(0, 1));
}

// A disabled control offers nothing; the context event the X11 platform sends with the Menu key
// opens nothing by itself (the key that follows does), so the menu never opens twice.
TEST_F(MenuVariantesTest, NoMenuForADisabledControlNorTwiceForOneMenuKey)
{
    Ui::MenuVariantes(bouton, kVariantes);
    const QPoint centre = bouton->rect().center();
    QContextMenuEvent clavier(QContextMenuEvent::Keyboard, centre, bouton->mapToGlobal(centre));
    QApplication::sendEvent(bouton, &clavier);
    QTest::qWait(0);
    EXPECT_EQ(MenuOuvert(), nullptr);
    bouton->setEnabled(false);
    QTest::keyClick(bouton, Qt::Key_Menu);
    QTest::qWait(0);
    EXPECT_EQ(MenuOuvert(), nullptr);
}

TEST(MenuVariantesHelpTag, TheHelpTagKeepsItsTextAndNamesTheMenuOnALineOfItsOwn)
{
    const QString tag = Localisation::Btn_EditFich_HT();
    EXPECT_EQ(Ui::AvecMenuVariantes(tag),
              tag
                  + QStringLiteral("\nAussi par le menu contextuel (clic droit, touche Menu ou "
                                   "Maj+F10)."));
}

// The label is clicked by a press of its button on it and the release within it, its right and
// bottom edges included, with the keys of the release; another button, or a release outside, does
// nothing.
TEST(LabelCliquable, APressAndAReleaseWithinItClickIt)
{
    QWidget fenetre;
    auto *gauche = new Ui::LabelCliquable(QStringLiteral("Gauche"), &fenetre);
    auto *tous = new Ui::LabelCliquable(QStringLiteral("Tous"), &fenetre, Qt::AllButtons);
    gauche->setGeometry(0, 0, 60, 20);
    tous->setGeometry(0, 30, 60, 20);
    const struct
    {
        const char *cas;
        Ui::LabelCliquable *label;
        Qt::MouseButton bouton;
        QPoint relache;
        Qt::KeyboardModifiers touches;
        bool clic;
    } cas[] = {
        {"inside", gauche, Qt::LeftButton, {30, 10}, Qt::NoModifier, true},
        {"with Alt", gauche, Qt::LeftButton, {30, 10}, Qt::AltModifier, true},
        {"right and bottom edges", gauche, Qt::LeftButton, {60, 20}, Qt::NoModifier, true},
        {"outside", gauche, Qt::LeftButton, {61, 10}, Qt::NoModifier, false},
        {"above", gauche, Qt::LeftButton, {30, -1}, Qt::NoModifier, false},
        {"right button, left only", gauche, Qt::RightButton, {30, 10}, Qt::NoModifier, false},
        {"right button, any", tous, Qt::RightButton, {30, 10}, Qt::ShiftModifier, true},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        QSignalSpy clics(c.label, &Ui::LabelCliquable::clic);
        QTest::mousePress(c.label, c.bouton, Qt::NoModifier, QPoint(5, 5));
        QTest::mouseRelease(c.label, c.bouton, c.touches, c.relache);
        ASSERT_EQ(clics.count(), c.clic ? 1 : 0);
        if (c.clic) {
            EXPECT_EQ(clics.at(0).at(0).value<Qt::KeyboardModifiers>(), c.touches);
        }
        EXPECT_FALSE(c.label->Presse());
    }
}

} // namespace

} // namespace tst_menuvariantes
