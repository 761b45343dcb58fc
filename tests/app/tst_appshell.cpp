// The application shell over a stand-in main window: the menu bar as the user sees it, the
// enabling applied to the buttons and menus, the commands reached by their shortcuts, the Window
// menu's check mark with windows closed in between, and the help and about windows.
#include "fakemain.h"

#include "app/appshell.h"
#include "app/menubar.h"
#include "app/wininfos.h"
#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/typecompil.h"
#include "modalhelper.h"
#include "sansbureau.h"
#include "startedfixture.h"
#include "testsupport.h"
#include "ui/uihooks.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include <memory>

namespace tst_appshell {

namespace {

class Shell : public StartedProgramTest
{
protected:
    // Runs the base fixture's setup first, then redirects the show-URL hook into the urls list so
    // tests can check which addresses were asked for. The shell is built on the main window only
    // after that. The window is then shown and made active, so every test starts with the main
    // window in front and focused.
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        // The lambda captures this, so TearDown must clear the hook before the fixture and its
        // urls list are destroyed.
        Fncts::SetShowUrlHook([this](const QString &url) { urls << url; });
        shell = std::make_unique<AppShell>(main);
        main.win.show();
        activate(&main.win);
    }

    // Undoes SetUp in reverse order. The shell goes first while main still exists. The hook is
    // reset to empty so nothing appends to a destroyed list. The base teardown runs last.
    void TearDown() override
    {
        shell.reset();
        Fncts::SetShowUrlHook({});
        StartedProgramTest::TearDown();
    }

    // Shows and activates the widget, then waits until the desktop reports it active. A failed
    // wait records a fatal failure but returns only from this helper, so the calling test carries
    // on.
    static void activate(QWidget *w)
    {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    // Looks the action up by object name through the shell. on() and checked() dereference the
    // result, so they need a name the shell knows; unknown names such as the import items give
    // nullptr.
    QAction *item(const char *name) const { return shell->Item(QString::fromLatin1(name)); }
    bool on(const char *name) const { return item(name)->isEnabled(); }
    bool checked(const char *name) const { return item(name)->isChecked(); }
    // Names of the four window items that carry a check mark, in menu order. Tests compare the
    // result with a one-element list to prove that exactly one mark is set.
    QStringList checkedWindowItems() const
    {
        QStringList out;
        for (const char *n : {"WinProgMenu", "WinFicheMenu", "WinChiAffsMenu", "WinEvntMenu"})
            if (checked(n))
                out << QString::fromLatin1(n);
        return out;
    }

    // The main window the shell is built on. Tests drive it through setRows, toggle and its flags,
    // and read the commands it received from calls.
    FakeMain main;
    // Held by pointer so TearDown can destroy it before the hook is cleared and the base teardown
    // runs.
    std::unique_ptr<AppShell> shell;
    // Addresses received by the hook, in the order they were requested.
    QStringList urls;
};

// ---- the menu bar ------------------------------------------------------------------------------

struct ItemCase
{
    // Object name that Item() looks the action up by.
    const char *name;
    const char *text;     // with its mnemonic marked; empty for a separator, which has no text
    const char *shortcut; // portable text, empty for none
};

// Expected File menu, top to bottom. Separators are listed because menu->actions() returns them,
// and counts and positions are compared exactly.
const ItemCase kFichier[] = {
    {"FichierNouvFiche", "&Nouvelle Fiche", "Ctrl+N"},
    {"FichierOuvrFiche", "&Ouvrir Fiche", "Ctrl+O"},
    {"FichierSuppFiche", "&Supprimer Fiche…", "Ctrl+Backspace"},
    {"UntitledSeparator2", "", ""},
    {"FichierCreerHtAccess", "&Créer HtAccess", ""},
    {"UntitledSeparator5", "", ""},
    {"FichierFermer", "&Fermer", "Ctrl+W"},
    {"UntitledSeparator1", "", ""},
    {"FichierQuitter", "&Quitter", "Ctrl+Q"},
};
// Expected Edit menu, ending with the update check and preferences entries after their separators.
const ItemCase kEdition[] = {
    {"EditUndo", "&Annuler", "Ctrl+Z"},
    {"EditSeparator1", "", ""},
    {"EditCut", "Co&uper", "Ctrl+X"},
    {"EditCopy", "&Copier", "Ctrl+C"},
    {"EditPaste", "C&oller", "Ctrl+V"},
    {"EditClear", "&Effacer", ""},
    {"EditSelectAll", "&Tout sélectionner", "Ctrl+A"},
    {"UntitledSeparator3", "", ""},
    {"EditValidChps", "&Valider champ", "Ctrl+Return"},
    {"UntitledSeparator", "", ""},
    {"AppleVMaJ", "Vérifier les &mises à jour…", ""},
    {"UntitledSeparator0", "", ""},
    {"ApplePrefs", "&Préférences…", ""},
};
// Window menu. The four items after the separator are the ones checkedWindowItems reads.
const ItemCase kFenetre[] = {
    {"WinTteFenPplan", "&Tout ramener au premier plan", ""},
    {"UntitledSeparator4", "", ""},
    {"WinProgMenu", "&Quellora", ""},
    {"WinFicheMenu", "&Fiche", ""},
    {"WinChiAffsMenu", "&Chiffre d'affaires", ""},
    {"WinEvntMenu", "É&vénements", ""},
};
// "Ctrl+?" is the portable text of the help shortcut, which later tests press as Control with
// Key_Question.
const ItemCase kAide[] = {
    {"AideAide", "&Aide Quellora", "Ctrl+?"},
    {"UntitledSeparator6", "", ""},
    {"AppleApropos", "À &propos de Quellora", ""},
};

// One menu title with a pointer to its item table and that table's length. The length comes from
// std::size, so adding a row needs no count change.
struct MenuCase
{
    const char *name;
    const char *text;
    const ItemCase *items;
    int count;
};

// Reads the bar actually installed on the main window rather than the shell's tables, so it checks
// what the user sees. It checks menu order, texts with mnemonics, separators, portable shortcuts
// and visibility. It also checks that Item() returns the very same action object.
TEST_F(Shell, MenuBarShowsEveryMenuItemTextAndShortcut)
{
    const MenuCase menus[] = {
        {"FichMenu", "&Fichier", kFichier, int(std::size(kFichier))},
        {"EditMenu", "É&dition", kEdition, int(std::size(kEdition))},
        {"WinMenu", "Fe&nêtre", kFenetre, int(std::size(kFenetre))},
        {"AideMenu", "&Aide", kAide, int(std::size(kAide))},
    };
    // What the window shows: its own menu bar, read item by item.
    QMenuBar *bar = main.win.menuBar();
    const QList<QAction *> titles = bar->actions();
    // ASSERT rather than EXPECT, because the loop indexes menus[m] by the bar's count and a
    // mismatch would read past the array.
    ASSERT_EQ(titles.size(), int(std::size(menus)));
    for (int m = 0; m < titles.size(); ++m) {
        const MenuCase &mc = menus[m];
        QMenu *menu = titles[m]->menu();
        ASSERT_TRUE(menu) << mc.name;
        EXPECT_EQ(menu->objectName(), QString::fromLatin1(mc.name));
        EXPECT_EQ(titles[m]->text(), QString::fromUtf8(mc.text));
        const QList<QAction *> acts = menu->actions();
        // Same reason: mc.items[i] is indexed by the number of actions.
        ASSERT_EQ(acts.size(), mc.count) << mc.name;
        for (int i = 0; i < mc.count; ++i) {
            const ItemCase &ic = mc.items[i];
            QAction *a = acts[i];
            EXPECT_EQ(a->objectName(), QString::fromLatin1(ic.name)) << mc.name << " #" << i;
            // A separator is marked in the table by an empty text; *ic.text == 0 tests its first
            // character.
            EXPECT_EQ(a->isSeparator(), *ic.text == 0) << ic.name;
            EXPECT_EQ(a->text(), QString::fromUtf8(ic.text)) << ic.name;
            // PortableText spells keys the same on every platform, e.g. "Ctrl+Backspace", so the
            // table does not depend on the desktop's key names.
            EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText),
                      QString::fromLatin1(ic.shortcut))
                << ic.name;
            EXPECT_TRUE(a->isVisible()) << ic.name;
            EXPECT_EQ(shell->Item(QString::fromLatin1(ic.name)), a)
                << "lookup by name: " << ic.name;
        }
    }
    // The imports read another desktop's address book: not offered here.
    EXPECT_EQ(shell->Item(QStringLiteral("FichierImpFiches")), nullptr);
    EXPECT_EQ(shell->Item(QStringLiteral("FichierImpSitesWeb")), nullptr);
}

// Every other window's bar has menus and items of its own, read as the main window's are, which
// follow the program's state of each item.
TEST_F(Shell, EveryOtherBarHasItsOwnItemsFollowingTheProgramsState)
{
    // A second window gets its own bar through InstallOn. Each menu and action on it must be a
    // separate object with the same name, text, shortcuts and separator flag. MenuBar().Item with
    // that window must find it.
    QMainWindow other;
    QMenuBar *second = shell->MenuBar().InstallOn(&other);
    const QList<QAction *> titres = main.win.menuBar()->actions();
    ASSERT_EQ(second->actions().size(), titres.size());
    for (int m = 0; m < titres.size(); ++m) {
        QMenu *menu = second->actions()[m]->menu();
        QMenu *principal = titres[m]->menu();
        ASSERT_TRUE(menu && principal);
        EXPECT_NE(menu, principal);
        EXPECT_EQ(second->actions()[m]->text(), titres[m]->text());
        ASSERT_EQ(menu->actions().size(), principal->actions().size());
        for (int i = 0; i < menu->actions().size(); ++i) {
            const QAction *a = menu->actions()[i];
            const QAction *p = principal->actions()[i];
            SCOPED_TRACE(p->objectName().toStdString());
            EXPECT_NE(a, p);
            EXPECT_EQ(a->objectName(), p->objectName());
            EXPECT_EQ(a->text(), p->text());
            EXPECT_EQ(a->shortcuts(), p->shortcuts());
            EXPECT_EQ(a->isSeparator(), p->isSeparator());
            EXPECT_EQ(shell->MenuBar().Item(p->objectName(), &other), a);
        }
    }
    // State set on the main bar's item must reach the copy. Checking WinFicheMenu shows on the
    // other window's action, and enabling follows in both directions.
    QAction *fiche = shell->MenuBar().Item(QStringLiteral("WinFicheMenu"), &other);
    ASSERT_NE(fiche, nullptr);
    item("WinFicheMenu")->setChecked(true);
    EXPECT_TRUE(fiche->isCheckable());
    EXPECT_TRUE(fiche->isChecked());
    item("WinFicheMenu")->setEnabled(false);
    EXPECT_FALSE(fiche->isEnabled());
    item("WinFicheMenu")->setEnabled(true);
    EXPECT_TRUE(fiche->isEnabled());
}

// ---- enabling applied ---------------------------------------------------------------------------

TEST_F(Shell, EnablingPassReachesTheButtonsAndThenTheMenus)
{
    // With no rows, only adding and searching stay usable. Delete, edit and open are off, and so
    // is EditValidChps, since no window toggle is down.
    main.setRows(0);
    shell->EnableMenuBoutons(false);
    EXPECT_TRUE(main.ctrl("BevButtAddFichCP")->isEnabled());
    EXPECT_FALSE(main.ctrl("BevButtDelFichCP")->isEnabled());
    EXPECT_FALSE(main.ctrl("BevButtEditFichCP")->isEnabled());
    EXPECT_TRUE(main.ctrl("ChBoxRech7")->isEnabled());
    EXPECT_TRUE(on("FichierNouvFiche"));
    EXPECT_FALSE(on("FichierOuvrFiche"));
    EXPECT_FALSE(on("FichierSuppFiche"));
    EXPECT_FALSE(on("EditValidChps"));

    // Three rows switch delete and open on. The same call with the same flag shows that each pass
    // reads the row count again.
    main.setRows(3);
    shell->EnableMenuBoutons(false);
    EXPECT_TRUE(main.ctrl("BevButtDelFichCP")->isEnabled());
    EXPECT_TRUE(on("FichierOuvrFiche"));
    EXPECT_TRUE(on("FichierSuppFiche"));

    // A filtered build starts: only the filter button (to stop it) stays usable.
    Fncts::SetJobRunning(true);
    // Both the global job flag and the main window's process flag are set before the pass is run
    // with true.
    main.processEnCours = true;
    shell->EnableMenuBoutons(true);
    for (const char *name : {"ListboxFichCP", "BevButtAddFichCP", "TextFieldCherch", "ChBoxRech0",
                             "ChBoxRech9", "PopMenuMarques", "SegCtrlChType"})
        EXPECT_FALSE(main.ctrl(name)->isEnabled()) << name;
    EXPECT_TRUE(main.ctrl("PushButtFiltr")->isEnabled());
    // The menus are set after the buttons; even the about, window and help items are refused while
    // the job runs.
    for (const char *name :
         {"FichierNouvFiche", "FichierOuvrFiche", "AppleApropos", "WinProgMenu", "AideAide"})
        EXPECT_FALSE(on(name)) << name;
}

// The toggle, not the window's visibility, decides whether a window is treated as open. The record
// window is never shown, yet its button is enabled once the toggle goes down.
TEST_F(Shell, ClosedWindowsAreNotTouched)
{
    // A record window whose toggle is up (its interface says closed): its controls keep what
    // they have.
    QWidget fiche;
    // Found by its object name inside the widget given as main.fiche.widget. It is owned by fiche,
    // so it is deleted with it.
    auto *b = new QToolButton(&fiche);
    b->setObjectName(QStringLiteral("BevButtAddEts"));
    b->setEnabled(false);
    main.fiche.widget = &fiche;
    shell->EnableMenuBoutons(false);
    EXPECT_FALSE(b->isEnabled());
    main.toggle("BevButtEditFichCP")->setChecked(true);
    shell->EnableMenuBoutons(false);
    EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(on("EditValidChps"));
}

// ---- commands through their shortcuts -----------------------------------------------------------

struct KeyCase
{
    // Key pressed with Control, and the single entry expected in main.calls afterwards.
    Qt::Key key;
    const char *expected;
};

TEST_F(Shell, ShortcutsReachTheirCommandsOnlyWhileAllowed)
{
    // Ctrl+N and Ctrl+O both reach OuvrFiche but with different first arguments. With no row
    // selected, Ctrl+O passes -1.
    const KeyCase keys[] = {
        {Qt::Key_N, "OuvrFiche(-2,-1,-1)"},
        {Qt::Key_O, "OuvrFiche(-1,0,-1)"}, // no row selected: the main window beeps
        {Qt::Key_Backspace, "SuppLignCP"},
        {Qt::Key_W, "close main window"},
        {Qt::Key_Q, "DemanderQuitter"},
    };
    main.setRows(3);
    shell->EnableMenuBoutons(false);
    // Focus goes to the list, not the search field, because the field keeps Ctrl+Backspace for
    // itself (next test).
    main.list->setFocus();
    for (const KeyCase &k : keys) {
        main.calls.clear();
        // calls was cleared just before, so each case expects exactly one call.
        QTest::keyClick(main.list, k.key, Qt::ControlModifier);
        EXPECT_EQ(main.calls, QStringList{QString::fromLatin1(k.expected)}) << k.expected;
    }

    // A job starts: commands are refused and the shortcuts do nothing (the quit request goes
    // to the main window, which refuses it itself while work runs).
    Fncts::SetJobRunning(true);
    // The pass runs again after the job flag is set, so the actions reflect the running job before
    // any key is sent.
    shell->EnableMenuBoutons(false);
    main.calls.clear();
    for (const KeyCase &k : keys)
        if (k.key != Qt::Key_Q)
            QTest::keyClick(main.list, k.key, Qt::ControlModifier);
    // Ctrl+? is also tried; the empty dialog list shows that help did not open.
    QTest::keyClick(main.list, Qt::Key_Question, Qt::ControlModifier);
    EXPECT_TRUE(main.calls.isEmpty()) << main.calls.join(u',').toStdString();
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
}

// With the cursor at the end, Ctrl+Backspace removes the last word and leaves the first word and
// its trailing space. Cut and Paste from the Edit menu then empty the field and restore it, so
// they act on the focused widget.
TEST_F(Shell, TextFieldKeepsItsOwnEditingKeys)
{
    main.setRows(3);
    shell->EnableMenuBoutons(false);
    main.search->setText(QStringLiteral("Dupont Durand"));
    main.search->setFocus();
    // Moves the cursor to the end without selecting, so the word deletion removes the last word.
    main.search->end(false);
    // Ctrl+Backspace deletes a word in the field; it never deletes records from there.
    QTest::keyClick(main.search, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(main.search->text(), QStringLiteral("Dupont "));
    EXPECT_FALSE(main.calls.contains(QStringLiteral("SuppLignCP")));
    // The Edit menu's commands act on the focused field.
    main.search->selectAll();
    // Cut goes through the clipboard, so the Paste that follows restores exactly the text that was
    // cut.
    item("EditCut")->trigger();
    EXPECT_TRUE(main.search->text().isEmpty());
    item("EditPaste")->trigger();
    EXPECT_EQ(main.search->text(), QStringLiteral("Dupont "));
}

TEST_F(Shell, HelpDialogOffersTheAboutWindowAndTheFaq)
{
    // The fake UI answers dialogs in order. Answer 3 selects the alternate button, which the urls
    // check below shows to be the FAQ.
    testsupport::fakeUi().answers = {3};
    QTest::keyClick(&main.win, Qt::Key_Question, Qt::ControlModifier);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    const Fncts::DialogRequest &d = testsupport::fakeUi().dialogs.first();
    // \r separates the lines. The message ends with the build description from TypeCompil and a
    // period.
    EXPECT_EQ(
        d.message,
        QStringLiteral(
            "L'aide n'est pas disponible pour Quellora.\rVeuillez lire “À propos de Quellora”.\r \r"
            "Cette version a été compilée pour ")
            + Fncts::TypeCompil() + QLatin1Char('.'));
#if defined(Q_OS_LINUX) && QT_POINTER_SIZE == 8
    // On 64-bit Linux the build description is also checked literally, including the Qt version
    // the test was built against.
    EXPECT_TRUE(
        d.message.endsWith(QStringLiteral("compilée pour Linux 64-bit (Qt " QT_VERSION_STR ").")))
        << d.message.toStdString();
#endif
    EXPECT_EQ(d.actionCaption, QStringLiteral("Lire À propos"));
    EXPECT_EQ(d.cancelCaption, QStringLiteral("Fermer"));
    EXPECT_EQ(d.alternateCaption, QStringLiteral("FAQ"));
    EXPECT_EQ(urls, QStringList{AppShell::AdrFAQ()});
    EXPECT_TRUE(AppShell::AdrFAQ().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(AppShell::AdrFAQ().endsWith(QStringLiteral("/Quellora_FAQ.html")));

    // "Lire À propos" opens the about window; "Fermer" does nothing.
    testsupport::fakeUi().answers = {1, 2};
    bool aboutShown = false;
    // Records that the about window appeared and clicks Ok to close it.
    uitest::whenShown<WinInfos>([&](WinInfos *w) {
        aboutShown = true;
        w->BoutonOk->click();
    });
    shell->AideAide_Action();
    EXPECT_TRUE(aboutShown);
    // The second answer, 2, is Fermer: no about window opens, and urls keeps only the single FAQ
    // address from the first part.
    shell->AideAide_Action();
    EXPECT_EQ(urls.size(), 1);
}

// With no browser on the desktop, the FAQ is not opened without a word: a message box names it.
TEST_F(Shell, AFaqNoBrowserOpensIsSaid)
{
    // Puts the program's own show-URL hook in place of the fixture's capture. For the lifetime of
    // sansBureau no desktop browser is available. The FAQ answer then gives one message, made of
    // the localised no-browser text split around the address.
    Ui::InstallShowUrlHook();
    SansBureau sansBureau;
    testsupport::fakeUi().answers = {3};
    QTest::keyClick(&main.win, Qt::Key_Question, Qt::ControlModifier);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    const QString t = Localisation::Txt_PasDeNavigateur();
    // FracTexte(t, 1) and FracTexte(t, 2) are the two pieces of the template; the FAQ address goes
    // between them.
    EXPECT_EQ(testsupport::fakeUi().messages,
              QStringList{Fncts::FracTexte(t, 1) + AppShell::AdrFAQ() + Fncts::FracTexte(t, 2)});
}

TEST_F(Shell, CreateAccessFilesSoundsOnlyWhenAFileWasWritten)
{
    // Sounds are switched on. The fake UI is reset each round, so only the sounds of that call are
    // compared: none when nothing was written, one "Msg" when a file was.
    theApp().Sfx = true;
    for (bool written : {false, true}) {
        testsupport::resetFakeUi();
        main.htAccessWritten = written;
        shell->FichierCreerHtAccess_Action();
        EXPECT_EQ(testsupport::fakeUi().sounds,
                  written ? QStringList{QStringLiteral("Msg")} : QStringList{});
    }
}

// ---- Window menu and commands on the other windows ----------------------------------------------

TEST_F(Shell, OpenRecordAndTurnoverFollowTheOpenWindows)
{
    // Each case sets which windows are open, through their toggles, and the selected row. With
    // neither window open, both commands pass the row, or -1 when nothing is selected. If either
    // window is open, both commands bring windows forward instead.
    struct Case
    {
        bool fiche, chiAff;
        int row;
        const char *ouvrFiche; // Open record / Window > Fiche
        const char *chiAffCmd; // Window > Chiffre d'affaires
    };
    const Case cases[] = {
        {false, false, -1, "OuvrFiche(-1,0,-1)", "OuvrChiAff(-1,0)"},
        {false, false, 1, "OuvrFiche(1,0,-1)", "OuvrChiAff(1,0)"},
        {true, false, 1, "AvantPlanFiche", "AvantPlanChiAff"},
        {false, true, 1, "AvantPlanFiche", "AvantPlanChiAff"},
    };
    main.setRows(3);
    for (const Case &c : cases) {
        main.toggle("BevButtEditFichCP")->setChecked(c.fiche);
        main.toggle("BevButtChiAff")->setChecked(c.chiAff);
        // Clears the selection each round so a row chosen in an earlier case does not carry over.
        main.list->clearSelection();
        if (c.row >= 0)
            main.list->selectRow(c.row);
        // The enabling pass runs for the new toggles and selection before the handlers are called
        // directly.
        shell->EnableMenuBoutons(false);
        main.calls.clear();
        shell->FichierOuvrFiche_Action();
        shell->WinFicheMenu_Action();
        shell->WinChiAffsMenu_Action();
        shell->WinEvntMenu_Action();
        const QString o = QString::fromLatin1(c.ouvrFiche);
        // FichierOuvrFiche and WinFicheMenu give the same call, so o appears twice. The events
        // item always brings its window forward here.
        EXPECT_EQ(main.calls, (QStringList{o, o, QString::fromLatin1(c.chiAffCmd),
                                           QStringLiteral("AvantPlanEvnts")}));
    }
}

TEST_F(Shell, ValidateFieldEndsTheEditOfEveryOpenWindow)
{
    // The record window's edit is a report's or a field's: the window's own command tells them
    // apart (tst_fenetreouverte.cpp).
    struct Case
    {
        bool fiche, chiAff, evnts;
        QStringList expected;
    };
    // Each open window's edit ends with its own call, in the order record, turnover, events. With
    // none open, the action still returns true, and nothing is called or said.
    const Case cases[] = {
        {true, false, false, {QStringLiteral("FinEditionFiche")}},
        {false,
         true,
         true,
         {QStringLiteral("FinEditionChiAff"), QStringLiteral("FinEditionEvnts")}},
        {false, false, false, {}}, // disabled: nothing, no message
    };
    for (const Case &c : cases) {
        main.toggle("BevButtEditFichCP")->setChecked(c.fiche);
        main.toggle("BevButtChiAff")->setChecked(c.chiAff);
        main.toggle("BevButtEvnt")->setChecked(c.evnts);
        main.calls.clear();
        testsupport::resetFakeUi();
        // Called directly rather than through the menu, so it runs even in the last case.
        EXPECT_TRUE(shell->EditValidChps_Action());
        EXPECT_EQ(main.calls, c.expected);
        EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
    }
}

TEST_F(Shell, WindowItemsDoNothingWhileCommandsAreRefused)
{
    // With a job running, RunHandler reports each name as handled, but nothing reaches the main
    // window. Each item reads as disabled afterwards.
    Fncts::SetJobRunning(true);
    for (const char *name :
         {"WinTteFenPplan", "WinProgMenu", "WinFicheMenu", "WinChiAffsMenu", "WinEvntMenu",
          "FichierFermer", "AppleVMaJ", "ApplePrefs", "FichierCreerHtAccess"}) {
        EXPECT_TRUE(shell->RunHandler(QString::fromLatin1(name))) << name;
        EXPECT_FALSE(on(name)) << name;
    }
    EXPECT_TRUE(main.calls.isEmpty()) << main.calls.join(u',').toStdString();
}

TEST_F(Shell, CheckMarkFollowsTheFrontWindowAndLeavesAClosedOne)
{
    QMainWindow fiche;
    // Object name of the record window; only after activating main is the program item the one
    // checked.
    fiche.setObjectName(QStringLiteral("WinFiche"));
    main.fiche.widget = &fiche;
    activate(&main.win);
    EXPECT_EQ(checkedWindowItems(), QStringList{QStringLiteral("WinProgMenu")});

    // The record window opens (its toggle goes down) and comes to the front.
    main.toggle("BevButtEditFichCP")->setChecked(true);
    // Only once its toggle is down does activating it make it the front window and move the mark
    // to WinFicheMenu.
    activate(&fiche);
    EXPECT_EQ(shell->FenetrFront(), &fiche);
    EXPECT_EQ(checkedWindowItems(), QStringList{QStringLiteral("WinFicheMenu")});

    // It closes: the mark and the Close command go back to the main window at once.
    main.toggle("BevButtEditFichCP")->setChecked(false);
    // Toggle up first, then close. The front window falls back to main at once, no mismatch
    // message appears, and Close acts on the main window.
    fiche.close();
    EXPECT_EQ(shell->FenetrFront(), &main.win);
    EXPECT_EQ(checkedWindowItems(), QStringList{QStringLiteral("WinProgMenu")});
    main.calls.clear();
    shell->FichierFermer_Action();
    EXPECT_EQ(main.calls, QStringList{QStringLiteral("close main window")});
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty())
        << testsupport::fakeUi().messages.join(u'\n').toStdString();

    // Choosing an item does not move the mark by itself.
    item("WinFicheMenu")->trigger();
    EXPECT_EQ(checkedWindowItems(), QStringList{QStringLiteral("WinProgMenu")});
}

TEST_F(Shell, BringAllToFrontKeepsTheStackingOrder)
{
    // Windows made in one order and activated in another; one of them is then closed and one
    // deleted, a dialog stays hidden.
    QWidget fiche, chiAff, evnts, prefs;
    // Heap-allocated so it can be deleted mid-test; the shell's window list must not return it
    // afterwards.
    auto *passagere = new QWidget;
    QDialog cachee;
    // Activation order is evnts, passagere, fiche, prefs, main, chiAff. Dropping the closed prefs,
    // the deleted passagere and the hidden dialog leaves the expected back-to-front order.
    const QList<QWidget *> fenetres = {&fiche, &chiAff, &evnts, &prefs, passagere};
    for (QWidget *w : fenetres)
        w->resize(200, 100);
    for (QWidget *w :
         {&evnts, passagere, &fiche, &prefs, static_cast<QWidget *>(&main.win), &chiAff})
        activate(w);
    cachee.show();
    cachee.hide();
    prefs.close();
    delete passagere;

    // What each raise reaches, in order.
    struct Journal : QObject
    {
        QList<QWidget *> ordre;
        // Returns false so every event still reaches its target; it only records top-level windows
        // whose stacking changed.
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::ZOrderChange && o->isWidgetType()
                && static_cast<QWidget *>(o)->isWindow())
                ordre << static_cast<QWidget *>(o);
            return false;
        }
    } journal;
    // Installed on the application so every window's events pass through it, and removed straight
    // after the action.
    qApp->installEventFilter(&journal);
    EXPECT_TRUE(shell->WinTteFenPplan_Action());
    qApp->removeEventFilter(&journal);

    const QList<QWidget *> attendu = {&evnts, &fiche, &main.win, &chiAff};
    EXPECT_EQ(shell->FenetresDeDerriereADevant(), attendu);
    // The raises happen in the same back-to-front order, so chiAff, raised last, ends in front and
    // active.
    EXPECT_EQ(journal.ordre, attendu);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&chiAff));
    EXPECT_FALSE(cachee.isVisible());
    EXPECT_FALSE(prefs.isVisible());
}

TEST_F(Shell, BringAllToFrontBringsMinimisedWindowsBackAsTheyWere)
{
    // The events window minimised while maximised, the main window minimised, the record window in
    // front: each comes back as it was before, in the order they stood in, the front one active.
    QWidget fiche, evnts;
    for (QWidget *w : {&fiche, &evnts})
        w->resize(200, 100);
    for (QWidget *w : {&evnts, static_cast<QWidget *>(&main.win), &fiche})
        activate(w);
    // evnts is minimised while maximised and main is simply minimised. Afterwards evnts must come
    // back maximised and main normal. WindowActive is masked out because activation is checked
    // separately.
    evnts.setWindowState(Qt::WindowMinimized | Qt::WindowMaximized);
    main.win.setWindowState(Qt::WindowMinimized);
    // Lets the state changes be delivered before the ASSERT reads them.
    QCoreApplication::processEvents(); // as the desktop reports them
    ASSERT_TRUE(evnts.isMinimized() && evnts.isMaximized() && main.win.isMinimized());

    EXPECT_TRUE(shell->WinTteFenPplan_Action());

    EXPECT_EQ(evnts.windowState() & ~Qt::WindowActive, Qt::WindowMaximized);
    EXPECT_EQ(main.win.windowState() & ~Qt::WindowActive, Qt::WindowNoState);
    EXPECT_EQ(shell->FenetresDeDerriereADevant(), (QList<QWidget *>{&evnts, &main.win, &fiche}));
    EXPECT_TRUE(QTest::qWaitForWindowActive(&fiche));
}

TEST_F(Shell, TheMainWindowItemBringsTheMinimisedMainWindowBackAsItWas)
{
    const struct
    {
        Qt::WindowStates before, after;
    } cases[] = {
        {Qt::WindowMinimized, Qt::WindowNoState},
        {Qt::WindowMinimized | Qt::WindowMaximized, Qt::WindowMaximized},
        {Qt::WindowMinimized | Qt::WindowFullScreen, Qt::WindowFullScreen},
    };
    // A state set as the desktop reports it, once the reports of the states before have come.
    const auto etat = [this](Qt::WindowStates s) {
        main.win.setWindowState(s);
        QCoreApplication::processEvents();
        return main.win.windowState() & ~Qt::WindowActive;
    };
    QWidget evnts;
    evnts.resize(200, 100);
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.before));
        ASSERT_EQ(etat(c.before), c.before);
        // Another window is brought forward, so WinProgMenu has to raise and activate main rather
        // than find it already active.
        activate(&evnts);
        EXPECT_TRUE(shell->WinProgMenu_Action());
        // The minimised flag is dropped and any maximised or full-screen flag is kept.
        EXPECT_EQ(main.win.windowState() & ~Qt::WindowActive, c.after);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main.win));
        ASSERT_EQ(etat(Qt::WindowNoState), Qt::WindowNoState);
    }
}

TEST_F(Shell, DeletedFrontWindowIsNeverUsed)
{
    // Deleted while it is the front window. Comparing against the old pointer value only compares
    // addresses and never dereferences it.
    auto *fiche = new QMainWindow;
    main.fiche.widget = fiche;
    main.toggle("BevButtEditFichCP")->setChecked(true);
    activate(fiche);
    ASSERT_EQ(shell->FenetrFront(), fiche);
    main.toggle("BevButtEditFichCP")->setChecked(false);
    delete fiche;
    EXPECT_NE(shell->FenetrFront(), fiche);
    // With the record window gone, the front window falls back to main and Close acts on it.
    EXPECT_EQ(shell->FenetreDevant(), &main.win);
    main.calls.clear();
    shell->FichierFermer_Action();
    EXPECT_EQ(main.calls, QStringList{QStringLiteral("close main window")});
    shell->EnableMenuBoutons(false); // no window left to enable
}

TEST_F(Shell, MarksWaitForTheEndOfStartUp)
{
    // Before start-up is done, activation still records the front window but leaves the marks
    // alone. WinFicheMenu is unchecked first so that a wrongly set mark would show.
    Fncts::SetStartupDone(false);
    item("WinFicheMenu")->setChecked(false);
    QMainWindow fiche;
    main.fiche.widget = &fiche;
    main.toggle("BevButtEditFichCP")->setChecked(true);
    shell->Event_Activate(&fiche);
    EXPECT_EQ(shell->FenetrFront(), &fiche);
    EXPECT_FALSE(checked("WinFicheMenu"));
}

TEST_F(Shell, MismatchReportIsThrottled)
{
    // A record window activated while its toggle says it is closed is reported, at most once
    // for activations less than 5 seconds (300 ticks) after the last such pass.
    qint64 now = 0;
    // The shell's clock is replaced by one the test moves. The lambda captures now by reference,
    // so assigning now is enough.
    shell->Ticks = [&now] { return now; };
    QMainWindow fiche;
    main.fiche.widget = &fiche;
    struct Step
    {
        qint64 at;
        QWidget *window;
        int messages; // total so far
    };
    // Each activation counts as a pass, even when nothing is reported. At 1000 the first report
    // appears. At 1120, 120 ticks later, there is none. At 1480, 360 after 1120, the second report
    // appears. The main window at 1700 resets the pass, so at 1800 there is none.
    const Step steps[] = {
        {1000, &fiche, 1},       {1120, &fiche, 1}, // 2 s later
        {1120 + 360, &fiche, 2},                    // 6 s after the last pass
        {1700, &main.win, 2}, // the main window: no report, but it counts as a pass
        {1800, &fiche, 2},
    };
    testsupport::resetFakeUi();
    for (const Step &s : steps) {
        now = s.at;
        shell->Event_Activate(s.window);
        EXPECT_EQ(testsupport::fakeUi().messages.size(), s.messages) << s.at;
        // The record window never counts as open here, so the mark stays on the program item
        // throughout.
        EXPECT_EQ(checkedWindowItems(), QStringList{QStringLiteral("WinProgMenu")}) << s.at;
    }
}

// ---- about window -------------------------------------------------------------------------------

TEST_F(Shell, AboutWindowRefusesCommandsAndEveryWayOutGivesThemBack)
{
    // Ok, Escape and the close box are the three ways out. Commands must be refused and the about
    // item disabled while the window is up. After each way out, commands are allowed again, the
    // modal depth is 0 and no instance remains.
    enum Sortie { Ok, Echap, CaseFermeture };
    for (Sortie sortie : {Ok, Echap, CaseFermeture}) {
        bool shown = false;
        bool allowedWhileUp = true;
        uitest::whenShown<WinInfos>([&](WinInfos *w) {
            shown = true;
            // Read inside the callback, while the window is on screen.
            allowedWhileUp = Fncts::DrapMenu();
            EXPECT_EQ(w->windowTitle(), QStringLiteral("À propos de Quellora"));
            EXPECT_EQ(w->StaticTextVersion->text(), AppShell::ShortVersion());
            EXPECT_EQ(w->StaticTextNomProg->text(), QStringLiteral("Quellora"));
            EXPECT_EQ(w->BoutonOk->text(), QStringLiteral("Ok"));
            EXPECT_TRUE(w->BoutonOk->isDefault());
            EXPECT_EQ(w->size(), QSize(430, 480));
            EXPECT_TRUE(w->TexteInfo->isReadOnly());
            EXPECT_TRUE(w->TexteInfo->toPlainText().startsWith(
                QStringLiteral("Cette application est un petit logiciel de GRC")));
            EXPECT_TRUE(
                w->StTextCopRight->text().endsWith(QStringLiteral(". Tous droits réservés.")));
            // Web1 and Email1 stay hidden; the links test uses Web2 and Email2.
            EXPECT_FALSE(w->Web1->isVisible());
            EXPECT_FALSE(w->Email1->isVisible());
            EXPECT_FALSE(w->CanvIcon->pixmap().isNull());
            EXPECT_FALSE(on("AppleApropos"));
            switch (sortie) {
            case Ok:
                w->BoutonOk->click();
                break;
            case Echap:
                QTest::keyClick(w, Qt::Key_Escape);
                break;
            case CaseFermeture:
                w->close();
                break;
            }
        });
        EXPECT_TRUE(shell->AppleApropos_Action());
        EXPECT_TRUE(shown) << sortie;
        EXPECT_FALSE(allowedWhileUp) << sortie;
        EXPECT_TRUE(Fncts::DrapMenu()) << sortie;
        EXPECT_EQ(Fncts::ModalDepth(), 0) << sortie;
        EXPECT_EQ(WinInfos::Existing(), nullptr) << sortie;
        EXPECT_TRUE(on("AppleApropos")) << sortie;
    }
}

TEST_F(Shell, AboutWindowLeavesRefusedCommandsRefused)
{
    // Commands were already refused by a running job, so closing the about window must not switch
    // them back on; the modal depth still returns to 0.
    Fncts::SetJobRunning(true);
    uitest::whenShown<WinInfos>([](WinInfos *w) { QTest::keyClick(w, Qt::Key_Escape); });
    WinInfos::Montrer(&main.win);
    EXPECT_FALSE(Fncts::DrapMenu());
    EXPECT_EQ(Fncts::ModalDepth(), 0);
}

TEST_F(Shell, AboutLinksOpenOnlyOnAReleaseInside)
{
    WinInfos w(&main.win);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    struct Case
    {
        QLabel *ctrl;
        QPoint release; // relative to the control; (-9, -9) for its size
        bool opens;
    };
    // Replaced at run time by the label's own width and height, which are known only after layout.
    const QPoint corner(-9, -9);
    const Case cases[] = {
        {w.Web2, QPoint(3, 3), true},
        {w.Web2, corner, true}, // right and bottom edges count as inside
        {w.Web2, QPoint(-1, 0), false},
        {w.Web2, QPoint(w.Web2->width() + 5, 3), false},
        {w.Email2, QPoint(3, 3), true},
        {w.CanvDevLogo, QPoint(3, 3), true},
    };
    for (const Case &c : cases) {
        urls.clear();
        const QPoint at =
            c.release == corner ? QPoint(c.ctrl->width(), c.ctrl->height()) : c.release;
        // The press is always at (2, 2) inside the label; only the release point decides whether
        // the link opens.
        QTest::mousePress(c.ctrl, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseRelease(c.ctrl, Qt::LeftButton, {}, at);
        EXPECT_EQ(urls.size(), c.opens ? 1 : 0)
            << c.ctrl->objectName().toStdString() << " " << at.x() << "," << at.y();
        // The cursor over each link stays the plain arrow.
        EXPECT_EQ(c.ctrl->cursor().shape(), Qt::ArrowCursor);
    }
    // Opens the three links once more, in order, so the addresses can be compared one by one.
    urls.clear();
    QTest::mousePress(w.Web2, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(w.Web2, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mousePress(w.Email2, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(w.Email2, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mousePress(w.CanvDevLogo, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(w.CanvDevLogo, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(urls.size(), 3);
    // Each link label's text is the address it opens.
    EXPECT_EQ(urls[0], w.Web2->text());
    EXPECT_TRUE(urls[0].startsWith(QStringLiteral("https://")));
    EXPECT_EQ(urls[1], WinInfos::Mailto(w.Email2->text()));
    EXPECT_EQ(urls[2], WinInfos::AdrDevSite());
    w.close();
}

TEST(WinInfosTexts, MailtoEncodesTheAddressAndTheSubjectSeparately)
{
    // The address and the subject are encoded separately. The address's + and @ become %2B and
    // %40, so + is not read as a space. The subject goes through QUrl::toPercentEncoding, which
    // turns spaces into %20.
    const QString url = WinInfos::Mailto(QStringLiteral("jean+test@exemple.fr"));
    const QString subject = QStringLiteral("A propos de Quellora ") + AppShell::ShortVersion()
                            + QLatin1Char(' ') + Fncts::TypeCompil();
    EXPECT_EQ(url, QStringLiteral("mailto:jean%2Btest%40exemple.fr?Subject=")
                       + QString::fromLatin1(QUrl::toPercentEncoding(subject)));
    EXPECT_TRUE(url.contains(QStringLiteral("A%20propos%20de%20Quellora%20")
                             + AppShell::ShortVersion() + QStringLiteral("%20")));
#if defined(Q_OS_LINUX) && QT_POINTER_SIZE == 8
    // On 64-bit Linux the subject ends with the build description, its parentheses encoded as %28
    // and %29.
    EXPECT_TRUE(url.endsWith(QStringLiteral("%20Linux%2064-bit%20%28Qt%20" QT_VERSION_STR "%29")))
        << url.toStdString();
#endif
}

} // namespace

} // namespace tst_appshell
