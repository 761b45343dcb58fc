// The Edit menu's text commands on the real windows, chosen as the user chooses them: Alt+D then
// the item's letter, or two clicks. Each acts on the control and the selection the user had when
// the menu opened (the main window's search field, a record window's one-line field, a list cell
// being edited), or is greyed; the keyboard shortcuts go on working in the fields.
#include "programme.h"

#include "recordwindow/ficheeditvue.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>

namespace tst_menusedition {

using namespace wmtest;

namespace {

enum class Facon { Clavier, Souris };

const QString kTexte = QStringLiteral("Dupont Durand");

class MenusEdition : public ProgrammeAcmeTest
{
protected:
    // Opens the Edit menu over window as the user does (Alt+D, or a click on its title), calls
    // pendant while it is up, then chooses the item nom (its letter, or a click), or with no
    // name closes the menu by Escape, and the bar by a second one.
    void Menu(QWidget *fenetre, Facon facon, const char *nom,
              const std::function<void(QMenu *)> &pendant = {})
    {
        QMenu *menu = Item("EditMenu", fenetre)->menu();
        ASSERT_NE(menu, nullptr);
        if (facon == Facon::Clavier) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
        } else {
            auto *barre = fenetre->findChild<QMenuBar *>(QStringLiteral("MenuBar1"));
            ASSERT_NE(barre, nullptr);
            QTest::mouseClick(barre, Qt::LeftButton, {},
                              barre->actionGeometry(menu->menuAction()).center());
        }
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000));
        const auto fermer = [menu] {
            const bool ferme = QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000);
            if (!ferme) // a greyed item: its letter and its click do nothing
                menu->close();
            return ferme;
        };
        if (pendant)
            pendant(menu);
        if (!nom) {
            QTest::keyClick(menu, Qt::Key_Escape);
            ASSERT_TRUE(fermer());
            if (QWidget *g = QApplication::focusWidget(); g && qobject_cast<QMenuBar *>(g))
                QTest::keyClick(g, Qt::Key_Escape);
            return;
        }
        QAction *item = Item(nom, fenetre);
        ASSERT_NE(item, nullptr);
        if (facon == Facon::Clavier)
            QTest::keyClick(menu, Qt::Key(Mnemonique(item->text())));
        else
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        ASSERT_TRUE(fermer()) << nom << " greyed";
    }

    // The field of window, holding kTexte with its first word selected, has the keyboard; the
    // clipboard holds "avant".
    static void Preparer(QWidget *fenetre, QLineEdit *champ)
    {
        ASSERT_TRUE(Activer(fenetre));
        champ->setText(kTexte);
        champ->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([champ] { return champ->hasFocus(); }));
        champ->setSelection(0, 6);
        ASSERT_EQ(champ->selectedText(), QStringLiteral("Dupont"));
        QApplication::clipboard()->setText(QStringLiteral("avant"));
    }
};

TEST_F(MenusEdition, CopierCouperEffacerByTheKeyboardActOnTheSelectionOfAOneLineField)
{
    WinMain &w = Lancer();
    WinFiche *f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    const struct
    {
        const char *item;
        const char *texte; // the field's text after it
        const char *pressePapiers;
    } cas[] = {
        {"EditCopy", "Dupont Durand", "Dupont"},
        {"EditCut", " Durand", "Dupont"},
        {"EditClear", " Durand", "avant"},
    };
    for (const auto &[fenetre, champ] :
         {std::pair<QWidget *, QLineEdit *>{&w, w.TextFieldCherch},
          std::pair<QWidget *, QLineEdit *>{f, f->TextFieldCodeClient}}) {
        for (const auto &c : cas) {
            SCOPED_TRACE(champ->objectName().toStdString() + " " + c.item);
            Preparer(fenetre, champ);
            Menu(fenetre, Facon::Clavier, c.item);
            EXPECT_EQ(champ->text(), QString::fromUtf8(c.texte));
            EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.pressePapiers));
            // The field has the keyboard again, and its selection when one is left.
            EXPECT_TRUE(QTest::qWaitFor([champ] { return champ->hasFocus(); }));
            if (qstrcmp(c.item, "EditCopy") == 0) {
                EXPECT_EQ(champ->selectedText(), QStringLiteral("Dupont"));
            }
        }
    }
}

TEST_F(MenusEdition, CollerPastesIntoTheListCellBeingEdited)
{
    WinMain &w = Lancer();
    WinFiche *f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    auto *delegue = static_cast<RecordWindow::CelluleDelegate *>(f->ListboxEts->itemDelegate());
    for (const Facon facon : {Facon::Clavier, Facon::Souris}) {
        SCOPED_TRACE(facon == Facon::Clavier ? "keyboard" : "mouse");
        ASSERT_TRUE(Activer(f));
        ASSERT_TRUE(delegue->Editer(0, 1));
        const QPointer<QLineEdit> editeur = qobject_cast<QLineEdit *>(delegue->EditeurOuvert());
        ASSERT_FALSE(editeur.isNull());
        ASSERT_TRUE(QTest::qWaitFor([editeur] { return editeur->hasFocus(); }));
        editeur->setText(QStringLiteral("12 "));
        QApplication::clipboard()->setText(QStringLiteral("rue Neuve"));
        Menu(f, facon, "EditPaste");
        // The edit is still open, with the pasted text; ended, the cell holds it.
        EXPECT_FALSE(editeur.isNull());
        EXPECT_EQ(delegue->EditeurOuvert(), editeur.data());
        EXPECT_TRUE(QTest::qWaitFor([editeur] { return editeur && editeur->hasFocus(); }));
        delegue->Finir();
        EXPECT_EQ(f->ListboxEts->item(0, 1)->text(), QStringLiteral("12 rue Neuve"));
        f->ListboxEts->item(0, 1)->setText(QString());
    }
}

// The bar keeps the cell's edit open only while it has the keyboard: given to another control
// (the bar left by Escape, a field clicked), the edit ends with what was typed.
TEST_F(MenusEdition, AnEditLeftForAnotherControlFromTheBarEnds)
{
    WinMain &w = Lancer();
    WinFiche *f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    auto *delegue = static_cast<RecordWindow::CelluleDelegate *>(f->ListboxEts->itemDelegate());
    ASSERT_TRUE(delegue->Editer(0, 1));
    const QPointer<QLineEdit> editeur = qobject_cast<QLineEdit *>(delegue->EditeurOuvert());
    ASSERT_FALSE(editeur.isNull());
    ASSERT_TRUE(QTest::qWaitFor([editeur] { return editeur && editeur->hasFocus(); }));
    editeur->setText(QStringLiteral("12 rue Neuve"));
    QMenu *menu = Item("EditMenu", f)->menu();
    QTest::keyClick(editeur, Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000));
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000));
    ASSERT_TRUE(qobject_cast<QMenuBar *>(QApplication::focusWidget()));
    QTest::mouseClick(f->TextFieldCodeClient, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([f] { return f->TextFieldCodeClient->hasFocus(); }));
    EXPECT_TRUE(QTest::qWaitFor([delegue] { return !delegue->EditeurOuvert(); }));
    EXPECT_EQ(f->ListboxEts->item(0, 1)->text(), QStringLiteral("12 rue Neuve"));
}

TEST_F(MenusEdition, AnItemThatCannotActIsGreyed)
{
    WinMain &w = Lancer();
    const struct
    {
        const char *what;
        bool selection;
        bool pressePapiers;
        bool annuler;       // a step to undo
        QStringList actifs; // the items enabled, of the six
    } cas[] = {
        {"a selection",
         true,
         true,
         false,
         {"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"}},
        {"no selection", false, true, false, {"EditPaste", "EditSelectAll"}},
        {"no selection, an empty clipboard", false, false, false, {"EditSelectAll"}},
        {"a letter typed", false, false, true, {"EditUndo", "EditSelectAll"}},
    };
    const char *const six[] = {"EditUndo",  "EditCut",   "EditCopy",
                               "EditPaste", "EditClear", "EditSelectAll"};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.what);
        Preparer(&w, w.TextFieldCherch);
        if (!c.selection)
            w.TextFieldCherch->end(false);
        if (!c.pressePapiers)
            QApplication::clipboard()->clear();
        if (c.annuler) {
            QTest::keyClick(w.TextFieldCherch, Qt::Key_X);
            ASSERT_EQ(w.TextFieldCherch->text(), kTexte + u'x');
        }
        QStringList actifs;
        Menu(&w, Facon::Clavier, nullptr, [&](QMenu *) {
            for (const char *nom : six)
                if (Item(nom)->isEnabled())
                    actifs << QString::fromLatin1(nom);
        });
        EXPECT_EQ(actifs, c.actifs);
    }
}

// Ctrl+C, Ctrl+X and Ctrl+V in a field with a selection act there, whatever the items show.
TEST_F(MenusEdition, TheShortcutsActInTheField)
{
    WinMain &w = Lancer();
    const struct
    {
        Qt::Key touche;
        const char *texte;
        const char *pressePapiers;
    } cas[] = {
        {Qt::Key_C, "Dupont Durand", "Dupont"},
        {Qt::Key_X, " Durand", "Dupont"},
        {Qt::Key_V, "avant Durand", "avant"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.texte);
        Preparer(&w, w.TextFieldCherch);
        QTest::keyClick(w.TextFieldCherch, c.touche, Qt::ControlModifier);
        EXPECT_EQ(w.TextFieldCherch->text(), QString::fromUtf8(c.texte));
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.pressePapiers));
    }
}

} // namespace

} // namespace tst_menusedition
