// Each window's own menu bar acts on that window. Each bar has its own menus and items, and an item
// can be chosen in a window that is not in front: by a screen reader, which presses an item under
// any window's bar, or by two clicks in a bar with no window manager, where a click activates no
// window. Chosen so in the record window's bar, "Fermer" closes the record window alone, never the
// main window nor the program; in the main window's bar it starts the quit; the editing items act
// on the control of the window whose bar they are chosen in, and are offered for it. Chosen by its
// shortcut, an item acts on the window in front, whatever menu was opened before and where.
#include "programme.h"

#include "common/app.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>

namespace tst_menusfenetre {

using namespace wmtest;

namespace {

// How an item of a window's own bar is chosen while another window is in front.
enum class Facon {
    Lecteur, // a screen reader's press of the item under that bar, its menu closed
    Souris   // a click on the menu's title in that bar, then one on the item
};

std::string Nom(Facon f)
{
    return f == Facon::Lecteur ? "pressed by a screen reader" : "clicked";
}

QMenuBar *BarreDe(QWidget *fenetre)
{
    return fenetre->findChild<QMenuBar *>(QStringLiteral("MenuBar1"));
}

class MenusFenetre : public ProgrammeAcmeTest
{
protected:
    // Chooses the item nom of the menu titre in fenetre's own bar.
    void Choisir(QWidget *fenetre, Facon facon, const char *titre, const char *nom)
    {
        QMenuBar *barre = BarreDe(fenetre);
        ASSERT_NE(barre, nullptr);
        QAction *t = Item(titre, fenetre);
        QAction *item = Item(nom, fenetre);
        ASSERT_TRUE(t && t->menu() && item);
        QMenu *menu = t->menu();
        if (facon == Facon::Lecteur) {
            // Reached as a screen reader reaches it: the bar, its title, its menu, the item.
            QAccessibleInterface *b = QAccessible::queryAccessibleInterface(barre);
            QAccessibleInterface *m = b ? b->child(int(barre->actions().indexOf(t))) : nullptr;
            m = m ? m->child(0) : nullptr;
            QAccessibleInterface *i = m ? m->child(int(menu->actions().indexOf(item))) : nullptr;
            ASSERT_TRUE(i && i->actionInterface()) << nom;
            ASSERT_EQ(i->text(QAccessible::Name), QString(item->text()).remove(u'&'));
            i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            return;
        }
        QTest::mouseClick(barre, Qt::LeftButton, {}, barre->actionGeometry(t).center());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000));
        ASSERT_TRUE(item->isEnabled()) << nom << " greyed";
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000));
    }

    // The record window of Acme, its client code field holding texte with selection selected
    // (a word or nothing), left behind the main window, whose search field has the keyboard,
    // holding texte with selectionPrincipale selected.
    WinFiche *Preparer(WinMain &w, const QString &texte, int selection = 0,
                       int selectionPrincipale = 0)
    {
        WinFiche *f = WinFiche::Existing() ? WinFiche::Existing() : OuvrirAcme(w);
        // A record shown puts the window's focus off every field a moment later: only then is the
        // field given it.
        if (!f || !Activer(f) || !QTest::qWaitFor([f] { return !f->TimerFocus.isActive(); }))
            return nullptr;
        f->move(w.frameGeometry().right() + 40, w.y() + 30);
        const auto remplir = [&texte](QLineEdit *champ, int n) {
            champ->setFocus(Qt::MouseFocusReason);
            champ->setText(texte);
            champ->setSelection(0, n);
        };
        remplir(f->TextFieldCodeClient, selection);
        if (!Activer(&w))
            return nullptr;
        remplir(w.TextFieldCherch, selectionPrincipale);
        QApplication::clipboard()->setText(QStringLiteral("avant"));
        return f;
    }

    // The accessible item nom of the menu titre in fenetre's bar, reached as a screen reader
    // reaches it (the bar, its title, its menu, the item), its menu open or not.
    QAccessibleInterface *ItemLu(QWidget *fenetre, const char *titre, const char *nom = nullptr)
    {
        QMenuBar *barre = BarreDe(fenetre);
        QAction *t = Item(titre, fenetre);
        if (!barre || !t || !t->menu())
            return nullptr;
        QAccessibleInterface *b = QAccessible::queryAccessibleInterface(barre);
        QAccessibleInterface *i = b ? b->child(int(barre->actions().indexOf(t))) : nullptr;
        if (!nom || !i)
            return i;
        i = i->child(0);
        return i ? i->child(int(t->menu()->actions().indexOf(Item(nom, fenetre)))) : nullptr;
    }

    // A screen reader opens the menu titre of fenetre's bar; its menu, once open.
    QMenu *OuvrirAuLecteur(QWidget *fenetre, const char *titre)
    {
        QAccessibleInterface *t = ItemLu(fenetre, titre);
        QMenu *menu = Item(titre, fenetre) ? Item(titre, fenetre)->menu() : nullptr;
        if (!t || !t->actionInterface() || !menu)
            return nullptr;
        t->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        return QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000) ? menu : nullptr;
    }

    bool QuitCommence(const WinMain &w) const
    {
        return theApp().DrapOkQuit || w.TimerQuit.isActive() || m_quits > 0;
    }
};

const QString kTexte = QStringLiteral("Dupont Durand");

} // namespace

TEST_F(MenusFenetre, FermerInTheRecordWindowsOwnBarClosesItAloneWhateverWindowIsInFront)
{
    WinMain &w = Lancer();
    for (const Facon facon : {Facon::Lecteur, Facon::Souris}) {
        SCOPED_TRACE(Nom(facon));
        WinFiche *f = Preparer(w, kTexte);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(QApplication::activeWindow(), &w);
        const QPointer<WinFiche> fiche(f);
        Choisir(f, facon, "FichMenu", "FichierFermer");
        ASSERT_TRUE(QTest::qWaitFor([&fiche] { return !fiche || !fiche->isVisible(); }, 3000))
            << "the record window still open";
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(QuitCommence(w)) << "the quit begun";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A menu opened in one window's bar, and closed or chosen from, leaves nothing behind: Ctrl+W
// pressed next in the record window, in front, closes it, not the window whose bar was used.
TEST_F(MenusFenetre, AShortcutActsOnTheWindowInFrontWhateverMenuWasOpenedBefore)
{
    WinMain &w = Lancer();
    const struct
    {
        const char *quoi;
        Facon facon;
        const char *item; // none: the menu opened, then closed by Escape
    } cas[] = {
        {"the main window's Fichier menu opened and closed by Escape", Facon::Souris, nullptr},
        {"Copier clicked in the main window's bar", Facon::Souris, "EditCopy"},
        {"Copier pressed by a screen reader under the main window's bar", Facon::Lecteur,
         "EditCopy"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        WinFiche *f = Preparer(w, kTexte, 0, 6);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(Activer(f));
        if (c.item) {
            Choisir(&w, c.facon, "EditMenu", c.item);
        } else {
            QMenuBar *barre = BarreDe(&w);
            QMenu *menu = Item("FichMenu")->menu();
            QTest::mouseClick(barre, Qt::LeftButton, {},
                              barre->actionGeometry(menu->menuAction()).center());
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000));
            QTest::keyClick(menu, Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000));
        }
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(Activer(f));
        const QPointer<WinFiche> fiche(f);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([&fiche] { return !fiche || !fiche->isVisible(); }, 3000))
            << "the record window still open";
        EXPECT_FALSE(QuitCommence(w)) << "the quit begun";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MenusFenetre, EditingItemsInAWindowsOwnBarActOnThatWindowsControl)
{
    WinMain &w = Lancer();
    enum class Barre { Fiche, Principale };
    const struct
    {
        const char *item;
        Barre barre;           // whose bar it is chosen in; the other window is in front
        const char *champ;     // the text left in the field of the bar's window
        const char *selection; // the text selected there after it
        const char *pressePapiers;
    } cas[] = {
        // The control in front has nothing selected: only the bar's window's control can be cut.
        {"EditCut", Barre::Fiche, " Durand", "", "Dupont"},
        {"EditCopy", Barre::Fiche, "Dupont Durand", "Dupont", "Dupont"},
        {"EditPaste", Barre::Fiche, "avant Durand", "", "avant"},
        {"EditClear", Barre::Fiche, " Durand", "", "avant"},
        {"EditSelectAll", Barre::Fiche, "Dupont Durand", "Dupont Durand", "avant"},
        {"EditCut", Barre::Principale, " Durand", "", "Dupont"},
    };
    for (const Facon facon : {Facon::Lecteur, Facon::Souris}) {
        for (const auto &c : cas) {
            const bool fiche = c.barre == Barre::Fiche;
            SCOPED_TRACE(std::string(c.item)
                         + (fiche ? " in the record window's bar, " : " in the main window's bar, ")
                         + Nom(facon));
            // The word selected in the bar's window's field alone.
            WinFiche *f = Preparer(w, kTexte, fiche ? 6 : 0, fiche ? 0 : 6);
            ASSERT_NE(f, nullptr);
            QWidget *devant = fiche ? static_cast<QWidget *>(&w) : f;
            QWidget *fenetre = fiche ? static_cast<QWidget *>(f) : &w;
            QLineEdit *champ = fiche ? f->TextFieldCodeClient : w.TextFieldCherch;
            QLineEdit *autre = fiche ? w.TextFieldCherch : f->TextFieldCodeClient;
            ASSERT_TRUE(Activer(devant));
            ASSERT_EQ(QApplication::focusWidget(), autre);
            ASSERT_EQ(fenetre->focusWidget(), champ);
            ASSERT_EQ(champ->selectedText(), QStringLiteral("Dupont"));
            Choisir(fenetre, facon, "EditMenu", c.item);
            EXPECT_EQ(champ->text(), QString::fromUtf8(c.champ));
            EXPECT_EQ(champ->selectedText(), QString::fromUtf8(c.selection));
            EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.pressePapiers));
            EXPECT_EQ(autre->text(), kTexte) << "the control in front changed";
            // Each bar's items read what its own window's control can do.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return Item("EditCut", fenetre)->isEnabled() == champ->hasSelectedText()
                           && Item("EditCut", devant)->isEnabled() == autre->hasSelectedText();
                },
                3000));
        }
    }
}

// A menu a screen reader opens in the record window's bar is that bar's, whatever title the main
// window's bar shows highlighted (the pointer resting on it): an item chosen in it by the keys acts
// on the record window.
TEST_F(MenusFenetre, KeysInAMenuOpenedByAScreenReaderActOnItsOwnBarsWindow)
{
    WinMain &w = Lancer();
    const struct
    {
        const char *titre;
        const char *item;
    } cas[] = {{"FichMenu", "FichierFermer"}, {"EditMenu", "EditCopy"}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.item);
        // "Dupont" selected in the record window, the whole text in the main window's field.
        WinFiche *f = Preparer(w, kTexte, 6, int(kTexte.size()));
        ASSERT_NE(f, nullptr);
        const QPointer<WinFiche> fiche(f);
        QMenuBar *principale = BarreDe(&w);
        const QPoint sur = principale->actionGeometry(Item(c.titre)).center();
        QMouseEvent survol(QEvent::MouseMove, sur, principale->mapToGlobal(sur), Qt::NoButton,
                           Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(principale, &survol);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return principale->activeAction() == Item(c.titre); }, 3000))
            << "the main bar's title not highlighted";
        QMenu *menu = OuvrirAuLecteur(f, c.titre);
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(Item(c.titre)->menu()->isVisible()) << "the main window's menu opened";
        QAction *item = Item(c.item, f);
        for (int n = 0; menu->activeAction() != item && n < menu->actions().size(); ++n)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_EQ(menu->activeAction(), item);
        QTest::keyClick(menu, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000));
        if (qstrcmp(c.item, "FichierFermer") == 0) {
            ASSERT_TRUE(QTest::qWaitFor([&fiche] { return !fiche || !fiche->isVisible(); }, 3000))
                << "the record window still open";
            EXPECT_TRUE(w.isVisible());
            EXPECT_FALSE(QuitCommence(w)) << "the quit begun";
        } else {
            EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Dupont"));
            EXPECT_EQ(f->TextFieldCodeClient->text(), kTexte);
        }
        // The pointer leaves the bar.
        QEvent depart(QEvent::Leave);
        QApplication::sendEvent(principale, &depart);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A screen reader opens the record window's Edit menu behind the main window and closes it by
// Escape: the record bar's items still act on, and read, the record window's control, which the bar
// took the keyboard from.
TEST_F(MenusFenetre, AfterEscapeTheRecordBarsEditingItemsStillActOnItsControl)
{
    WinMain &w = Lancer();
    WinFiche *f = Preparer(w, kTexte, 6, 0);
    ASSERT_NE(f, nullptr);
    QMenu *menu = OuvrirAuLecteur(f, "EditMenu");
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000));
    QAccessibleInterface *copier = ItemLu(f, "EditMenu", "EditCopy");
    ASSERT_TRUE(copier && copier->actionInterface());
    EXPECT_FALSE(copier->state().disabled);
    copier->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Dupont"));
    EXPECT_EQ(QApplication::activeWindow(), &w);
}

// Each bar's editing items read, to a screen reader, the state their press acts with: what their
// own window's control can do, whichever window is in front.
TEST_F(MenusFenetre, EachBarsEditingItemsReadTheirOwnWindowsControl)
{
    WinMain &w = Lancer();
    for (const bool dansFiche : {true, false}) {
        SCOPED_TRACE(dansFiche ? "a word selected in the record window"
                               : "a word selected in the main window");
        WinFiche *f = Preparer(w, kTexte, dansFiche ? 6 : 0, dansFiche ? 0 : 6);
        ASSERT_NE(f, nullptr);
        for (const char *nom : {"EditCut", "EditCopy", "EditClear"}) {
            SCOPED_TRACE(nom);
            QAccessibleInterface *fiche = ItemLu(f, "EditMenu", nom);
            QAccessibleInterface *principale = ItemLu(&w, "EditMenu", nom);
            ASSERT_TRUE(fiche && principale);
            EXPECT_EQ(fiche->state().disabled, !dansFiche);
            EXPECT_EQ(principale->state().disabled, dansFiche);
        }
    }
}

// The main window's own "Fermer", chosen while the record window is in front, is the quit: the
// record window closes with it, and the program ends.
class FermerPrincipale : public MenusFenetre, public ::testing::WithParamInterface<Facon>
{};

TEST_P(FermerPrincipale, FermerInTheMainWindowsOwnBarQuitsWithTheRecordWindowInFront)
{
    WinMain &w = Lancer();
    WinFiche *f = Preparer(w, kTexte);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Activer(f));
    const QPointer<WinFiche> fiche(f);
    Choisir(&w, GetParam(), "FichMenu", "FichierFermer");
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_quits == 1; }, 10000)) << "no quit";
    EXPECT_TRUE(!fiche || !fiche->isVisible());
}

INSTANTIATE_TEST_SUITE_P(MenusFenetre, FermerPrincipale,
                         ::testing::Values(Facon::Lecteur, Facon::Souris), [](const auto &info) {
                             return info.param == Facon::Lecteur ? std::string("Lecteur")
                                                                 : std::string("Souris");
                         });

} // namespace tst_menusfenetre
