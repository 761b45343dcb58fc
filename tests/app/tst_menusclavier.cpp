// The menus and the message boxes from the keyboard, by real key events on the real windows:
// Alt and a menu's letter open that menu, F1 runs the help command, and the keyboard goes back
// to the control that had it when a message box closes.
#include "programme.h"

#include "common/localisation.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>

#include <iterator>

namespace tst_menusclavier {

using namespace wmtest;

namespace {

class MenusClavier : public ProgrammeAcmeTest
{
protected:
    // The real message boxes instead of the fake ones, for as long as the test runs.
    void VraisDialogues()
    {
        m_avant = Fncts::CurrentUiHooks();
        Fncts::UiHooks h = m_avant;
        h.dialogBox = &Ui::ShowDialogBox;
        h.plainMessage = &Ui::ShowPlainMessage;
        Fncts::SetUiHooks(h);
        m_remettre = true;
    }

    void TearDown() override
    {
        if (m_remettre)
            Fncts::SetUiHooks(m_avant);
        ProgrammeAcmeTest::TearDown();
    }

    Fncts::UiHooks m_avant;
    bool m_remettre = false;
};

TEST_F(MenusClavier, EachMenuHasItsOwnLetterAndNoTwoItemsOfAMenuShareOne)
{
    WinMain &w = Lancer();
    QMenuBar *barre = w.menuBar();
    QList<int> lettres;
    for (QAction *titre : barre->actions()) {
        const int l = Mnemonique(titre->text());
        EXPECT_NE(l, 0) << titre->objectName().toStdString();
        EXPECT_FALSE(lettres.contains(l)) << titre->text().toStdString();
        lettres << l;
        QList<int> items;
        for (QAction *a : titre->menu()->actions()) {
            if (a->isSeparator())
                continue;
            const int i = Mnemonique(a->text());
            EXPECT_NE(i, 0) << a->objectName().toStdString();
            EXPECT_FALSE(items.contains(i)) << a->text().toStdString();
            items << i;
        }
    }
    EXPECT_EQ(lettres, (QList<int>{Qt::Key_F, Qt::Key_D, Qt::Key_N, Qt::Key_A}));
}

TEST_F(MenusClavier, AltAndAMenusLetterOpenThatMenuInTheMainAndTheRecordWindows)
{
    WinMain &w = Lancer();
    WinFiche *f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    const struct
    {
        Qt::Key lettre;
        const char *menu;
    } cas[] = {
        {Qt::Key_F, "FichMenu"},
        {Qt::Key_D, "EditMenu"},
        {Qt::Key_N, "WinMenu"},
        {Qt::Key_A, "AideMenu"},
    };
    for (QWidget *fenetre : {static_cast<QWidget *>(&w), static_cast<QWidget *>(f)}) {
        for (const auto &c : cas) {
            SCOPED_TRACE(fenetre->objectName().toStdString() + " " + c.menu);
            ASSERT_TRUE(Activer(fenetre));
            QMenu *menu = Item(c.menu, fenetre)->menu();
            ASSERT_NE(menu, nullptr);
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : fenetre, c.lettre, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000));
            EXPECT_EQ(menu->window()->parentWidget() ? menu->window()->parentWidget()->window()
                                                     : fenetre,
                      fenetre);
            QTest::keyClick(menu, Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000));
            // The bar keeps the keyboard after a menu closes by Escape: Escape again gives it
            // back to the window.
            if (QWidget *g = QApplication::focusWidget(); g && qobject_cast<QMenuBar *>(g))
                QTest::keyClick(g, Qt::Key_Escape);
        }
    }
}

// In the program itself: Alt+F, then N, opens a new record.
TEST_F(MenusClavier, AltFThenNOpensANewRecord)
{
    WinMain &w = Lancer();
    ASSERT_TRUE(Activer(&w));
    ASSERT_EQ(WinFiche::Existing(), nullptr);
    w.TextFieldCherch->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&w] { return w.TextFieldCherch->hasFocus(); }, 3000));
    QMenu *menu = Item("FichMenu")->menu();
    QTest::keyClick(w.TextFieldCherch, Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000));
    QTest::keyClick(menu, Qt::Key_N);
    EXPECT_TRUE(QTest::qWaitFor([] { return WinFiche::Existing() != nullptr; }, 5000));
    EXPECT_FALSE(menu->isVisible());
}

// Every item of the four menus by the keyboard alone: Alt and the menu's letter open it, the
// item's letter chooses it. The bar over a window whose multi-line field holds a typed text, all
// of it selected, and a text on the clipboard, so that the editing items are enabled; every item
// only says that it was chosen.
TEST(MenusClavierItems, AltAndTheMenusLetterThenTheItemsLetterChooseTheItem)
{
    MenuBar1 barre(nullptr);
    QMainWindow fenetre;
    barre.InstallOn(&fenetre);
    auto *champ = new QPlainTextEdit(&fenetre);
    fenetre.setCentralWidget(champ);
    fenetre.show();
    fenetre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));
    const struct
    {
        Qt::Key menu;
        Qt::Key item;
        const char *nom;
    } cas[] = {
        {Qt::Key_F, Qt::Key_N, "FichierNouvFiche"}, {Qt::Key_F, Qt::Key_O, "FichierOuvrFiche"},
        {Qt::Key_F, Qt::Key_S, "FichierSuppFiche"}, {Qt::Key_F, Qt::Key_C, "FichierCreerHtAccess"},
        {Qt::Key_F, Qt::Key_F, "FichierFermer"},    {Qt::Key_F, Qt::Key_Q, "FichierQuitter"},
        {Qt::Key_D, Qt::Key_A, "EditUndo"},         {Qt::Key_D, Qt::Key_U, "EditCut"},
        {Qt::Key_D, Qt::Key_C, "EditCopy"},         {Qt::Key_D, Qt::Key_O, "EditPaste"},
        {Qt::Key_D, Qt::Key_E, "EditClear"},        {Qt::Key_D, Qt::Key_T, "EditSelectAll"},
        {Qt::Key_D, Qt::Key_V, "EditValidChps"},    {Qt::Key_D, Qt::Key_M, "AppleVMaJ"},
        {Qt::Key_D, Qt::Key_P, "ApplePrefs"},       {Qt::Key_N, Qt::Key_T, "WinTteFenPplan"},
        {Qt::Key_N, Qt::Key_Q, "WinProgMenu"},      {Qt::Key_N, Qt::Key_F, "WinFicheMenu"},
        {Qt::Key_N, Qt::Key_C, "WinChiAffsMenu"},   {Qt::Key_N, Qt::Key_V, "WinEvntMenu"},
        {Qt::Key_A, Qt::Key_A, "AideAide"},         {Qt::Key_A, Qt::Key_P, "AppleApropos"},
    };
    // The table holds every item of the bar.
    int nbItems = 0;
    for (QMenu *menu : barre.Menus())
        for (const QAction *a : menu->actions())
            nbItems += a->isSeparator() ? 0 : 1;
    EXPECT_EQ(nbItems, int(std::size(cas)));

    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        champ->setPlainText(QString());
        champ->insertPlainText(QStringLiteral("abc")); // a step to undo
        champ->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("abc"));
        champ->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([champ] { return champ->hasFocus(); }, 3000));
        QAction *item = barre.Item(QString::fromLatin1(c.nom));
        ASSERT_NE(item, nullptr);
        QMenu *menu = nullptr;
        for (QMenu *m : barre.Menus())
            if (m->actions().contains(item))
                menu = m;
        ASSERT_NE(menu, nullptr);
        QSignalSpy choisi(item, &QAction::triggered);
        QTest::keyClick(champ, c.menu, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000));
        EXPECT_TRUE(item->isEnabled());
        QTest::keyClick(menu, c.item);
        EXPECT_TRUE(QTest::qWaitFor([&choisi] { return choisi.count() == 1; }, 3000));
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000));
        if (menu->isVisible())
            menu->close();
    }
}

TEST_F(MenusClavier, F1RunsTheHelpCommandFromEveryWindow)
{
    WinMain &w = Lancer();
    WinFiche *f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    for (QWidget *fenetre : {static_cast<QWidget *>(f), static_cast<QWidget *>(&w)}) {
        SCOPED_TRACE(fenetre->objectName().toStdString());
        ASSERT_TRUE(Activer(fenetre));
        testsupport::resetFakeUi();
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : fenetre, Qt::Key_F1);
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
        EXPECT_TRUE(testsupport::fakeUi().dialogs.first().message.startsWith(
            QStringLiteral("L'aide n'est pas disponible pour Quellora.")));
        EXPECT_EQ(testsupport::fakeUi().dialogs.first().alternateCaption, Localisation::Btn_FAQ());
    }
}

TEST_F(MenusClavier, TheKeyboardGoesBackToTheControlThatHadItWhenAMessageBoxCloses)
{
    WinMain &w = Lancer();
    WinFiche *f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    VraisDialogues();
    const struct
    {
        const char *what;
        std::function<void()> ouvrir; // from the field, by the keyboard or by the program
        Qt::Key fermer;
    } cas[] = {
        {"the help's question, closed by Escape",
         [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1); }, Qt::Key_Escape},
        {"a plain message, closed by Return", [] { Fncts::MsgBox(QStringLiteral("Un message")); },
         Qt::Key_Return},
    };
    for (QWidget *fenetre : {static_cast<QWidget *>(f), static_cast<QWidget *>(&w)}) {
        QLineEdit *champ = fenetre == f ? f->TextFieldCodeClient : w.TextFieldCherch;
        for (const auto &c : cas) {
            SCOPED_TRACE(fenetre->objectName().toStdString() + ": " + c.what);
            ASSERT_TRUE(Activer(fenetre));
            champ->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([champ] { return champ->hasFocus(); }));
            bool vue = false;
            uitest::whenShown<QMessageBox>([&](QMessageBox *b) {
                vue = true;
                QTest::keyClick(b, c.fermer);
            });
            c.ouvrir();
            EXPECT_TRUE(vue);
            EXPECT_TRUE(
                QTest::qWaitFor([champ] { return QApplication::focusWidget() == champ; }, 3000))
                << "focus on "
                << (QApplication::focusWidget()
                        ? QApplication::focusWidget()->objectName().toStdString()
                        : std::string("nothing"));
            EXPECT_EQ(QApplication::activeWindow(), fenetre);
        }
    }
}

// A message that comes while the bar has the keyboard (Alt, or Alt+D and its menu open: an opener
// that fails a moment after the click) gives the keyboard back, once answered, to the field the
// user was in, and not to the window's first field. That field was told it lost the keyboard to
// another window, so it has not cleaned its text: it does once the user leaves it.
TEST_F(MenusClavier, AMessageThatComesWhileTheBarHasTheKeyboardGivesItBackToTheField)
{
    WinMain &w = Lancer();
    WinFiche *f = OuvrirAcme(w);
    ASSERT_NE(f, nullptr);
    VraisDialogues();
    QLineEdit *champ = f->TextFieldSiteWeb;
    const struct
    {
        const char *what;
        Qt::Key touche; // with Alt: Alt alone, or a menu's letter
    } cas[] = {{"Alt", Qt::Key_Alt}, {"Alt+D, the menu open", Qt::Key_D}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Activer(f));
        champ->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([champ] { return champ->hasFocus(); }));
        champ->setText(QStringLiteral("www.acme.fr\t"));
        testsupport::resetFakeUi();
        if (c.touche == Qt::Key_Alt) {
            QTest::keyPress(champ, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(champ, Qt::Key_Alt, Qt::NoModifier);
        } else {
            QTest::keyClick(champ, c.touche, Qt::AltModifier);
            QMenu *menu = Item("EditMenu", f)->menu();
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000));
        }
        ASSERT_TRUE(qobject_cast<QMenuBar *>(QApplication::focusWidget())
                    || qobject_cast<QMenu *>(QApplication::focusWidget()))
            << "the bar has the keyboard";
        bool vue = false;
        uitest::whenShown<QMessageBox>([&](QMessageBox *b) {
            vue = true;
            QTest::keyClick(b, Qt::Key_Return);
        });
        QTimer::singleShot(0, f, [] { Fncts::MsgBox(QStringLiteral("Un message")); });
        ASSERT_TRUE(QTest::qWaitFor([&vue] { return vue; }, 3000));
        EXPECT_TRUE(QTest::qWaitFor([champ] { return QApplication::focusWidget() == champ; }, 3000))
            << "focus on "
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : std::string("nothing"));
        EXPECT_EQ(QApplication::activeWindow(), f);
        // Still in the field: its text as typed; left, cleaned.
        EXPECT_EQ(champ->text(), QStringLiteral("www.acme.fr\t"));
        QTest::mouseClick(f->TextFieldCodeClient, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([f] { return f->TextFieldCodeClient->hasFocus(); }));
        EXPECT_EQ(champ->text(), QStringLiteral("www.acme.fr"));
    }
}

// Ctrl+W with a menu of the record window's bar open closes the window and the menu: one left open
// would stay drawn over the main window.
TEST_F(MenusClavier, CtrlWWithAMenuOpenClosesTheWindowAndItsMenu)
{
    WinMain &w = Lancer();
    for (const bool souris : {false, true}) {
        SCOPED_TRACE(souris ? "the menu opened by a click" : "the menu opened by Alt+D");
        WinFiche *f = OuvrirAcme(w);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(Activer(f));
        const QPointer<WinFiche> fiche = f;
        QMenu *menu = Item("EditMenu", f)->menu();
        if (souris) {
            QMenuBar *barre = f->menuBar();
            QTest::mouseClick(barre, Qt::LeftButton, {},
                              barre->actionGeometry(menu->menuAction()).center());
        } else {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : f, Qt::Key_D, Qt::AltModifier);
        }
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000));
        QTest::keyClick(menu, Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([fiche] { return !fiche || !fiche->isVisible(); }, 3000));
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000));
        if (menu->isVisible())
            menu->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

} // namespace tst_menusclavier
