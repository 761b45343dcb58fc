// The record window inside the whole program, as main() puts it together: its buttons follow
// the record shown whatever way it came, it carries the main window's menu bar, a change of the
// date order made while it shows a record, and the access files that cannot be used.
#include "donnees.h"
#include "programme.h"

#include "common/localisation.h"
#include "modalhelper.h"
#include "store/dates.h"
#include "store/rapports.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace tst_programme_fiche {

using namespace wmtest;

namespace {

// A record with one person and two reports, dated in date order 1 (day/month/year).
Fiche FicheAvecRapports(const QString &nom)
{
    Fiche f = FicheDe(nom, {QStringLiteral("ana@exemple.fr")});
    const QList<DateHeure> dates = {DateHeure(QDate(2024, 3, 5), QTime(9, 30)),
                                    DateHeure(QDate(2023, 11, 20), QTime(14, 0))};
    f.setCP_Rapport(
        Store::CreerTxtRapp(dates, {QStringLiteral("Visite"), QStringLiteral("Appel")}, -2, 1, 1));
    return f;
}

class ProgrammeFiche : public ProgrammeTest
{
protected:
    void SetUp() override
    {
        ProgrammeTest::SetUp();
        EcrireFiche(Base(), FicheAvecRapports(QStringLiteral("Acme")));
        EcrireFiche(Base(), FicheDe(QStringLiteral("Bravo")));
        EcrireFiche(Base(), FicheAvecRapports(QStringLiteral("Cobalt")));
    }

    QPoint Centre(int row) const
    {
        const FicheListView *l = m_win->ListboxFichCP;
        return l->visualRect(l->model()->index(row, 2)).center();
    }
    void Cliquer(const QString &nom)
    {
        QTest::mouseClick(m_win->ListboxFichCP->viewport(), Qt::LeftButton, Qt::NoModifier,
                          Centre(Ligne(nom)));
    }
    void DoubleCliquer(const QString &nom)
    {
        QTest::mouseDClick(m_win->ListboxFichCP->viewport(), Qt::LeftButton, Qt::NoModifier,
                           Centre(Ligne(nom)));
    }

    // The persons "-", the reports "✍" and the reports "-" of the record window, all enabled or
    // all disabled, as the record shown has persons and reports or none.
    static testing::AssertionResult Boutons(bool actifs)
    {
        const WinFiche *f = WinFiche::Existing();
        if (!f)
            return testing::AssertionFailure() << "no record window";
        const bool ok = QTest::qWaitFor(
            [f, actifs] {
                return f->BevButtDelPers->isEnabled() == actifs
                       && f->BevButtEditRapp->isEnabled() == actifs
                       && f->BevButtDelRapp->isEnabled() == actifs;
            },
            5000);
        if (ok)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "persons -: " << f->BevButtDelPers->isEnabled()
                                           << ", reports ✍: " << f->BevButtEditRapp->isEnabled()
                                           << ", reports -: " << f->BevButtDelRapp->isEnabled();
    }
};

} // namespace

// ---- the buttons follow the record shown -------------------------------------------------------

TEST_F(ProgrammeFiche, TheButtonsFollowEveryWayTheShownRecordChanges)
{
    WinMain &w = Lancer();
    ASSERT_EQ(Lignes(), 3);

    w.OuvrFiche(Ligne("Bravo"), -1, -1);
    ASSERT_EQ(NomMontre(), QStringLiteral("Bravo"));
    EXPECT_TRUE(Boutons(false));

    // A click on a row: the window follows it.
    Cliquer("Acme");
    ASSERT_EQ(NomMontre(), QStringLiteral("Acme"));
    EXPECT_TRUE(Boutons(true));
    // And back.
    Cliquer("Bravo");
    ASSERT_EQ(NomMontre(), QStringLiteral("Bravo"));
    EXPECT_TRUE(Boutons(false));
    // A double click.
    DoubleCliquer("Cobalt");
    ASSERT_EQ(NomMontre(), QStringLiteral("Cobalt"));
    EXPECT_TRUE(Boutons(true));
    // "+": a new record, with nothing to delete.
    w.BevButtAddFichCP_Action(Qt::NoModifier);
    ASSERT_EQ(WinFiche::Existing()->NoFiche, -1);
    EXPECT_TRUE(Boutons(false));

    // Ctrl+O opens the window on the selected row.
    WinFiche::Existing()->close();
    ASSERT_EQ(WinFiche::Existing(), nullptr);
    w.ListboxFichCP->selectOnly(Ligne("Acme"));
    ASSERT_TRUE(Activer(&w));
    QTest::keyClick(w.ListboxFichCP, Qt::Key_O, Qt::ControlModifier);
    ASSERT_NE(WinFiche::Existing(), nullptr);
    ASSERT_EQ(NomMontre(), QStringLiteral("Acme"));
    EXPECT_TRUE(Boutons(true));

    // A deletion that refills the window: the shown record goes, the window shows the record of
    // the row selected next.
    Cliquer("Bravo");
    ASSERT_EQ(NomMontre(), QStringLiteral("Bravo"));
    ASSERT_TRUE(Boutons(false));
    w.ListboxFichCP->selectOnly(Ligne("Bravo"));
    testsupport::fakeUi().answers = {1};
    w.SuppLignCP();
    ASSERT_TRUE(QTest::qWaitFor([] { return NomMontre() == QStringLiteral("Cobalt"); }, 10000))
        << NomMontre().toStdString();
    EXPECT_TRUE(Boutons(true));
}

// ---- the keyboard once a record is shown -------------------------------------------------------

TEST_F(ProgrammeFiche, AControlGivenTheKeyboardBeforeTheWindowSettlesKeepsIt)
{
    WinMain &w = Lancer();
    w.OuvrFiche(Ligne("Acme"), -1, -1);
    WinFiche *f = WinFiche::Existing();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Activer(f));
    // Left alone, the window gives the keyboard to its focus area once settled.
    ASSERT_TRUE(QTest::qWaitFor([f] { return !f->TimerFocus.isActive(); }));
    EXPECT_EQ(QApplication::focusWidget(), f->CanvFocus);

    // Another record shown, and a field clicked or reached by Tab before the window's turn came,
    // as on a busy machine: the field keeps the keyboard.
    for (const Qt::FocusReason raison : {Qt::MouseFocusReason, Qt::TabFocusReason}) {
        SCOPED_TRACE(int(raison));
        w.OuvrFiche(Ligne(raison == Qt::MouseFocusReason ? "Bravo" : "Cobalt"), -1, -1);
        ASSERT_TRUE(f->isActiveWindow());
        f->TextFieldSiteWeb->setFocus(raison);
        ASSERT_EQ(QApplication::focusWidget(), f->TextFieldSiteWeb);
        // Stopped, or come and gone.
        ASSERT_TRUE(QTest::qWaitFor([f] { return !f->TimerFocus.isActive(); }));
        EXPECT_EQ(QApplication::focusWidget(), f->TextFieldSiteWeb)
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : std::string("nothing"));
    }
}

// ---- the menu bar ----------------------------------------------------------------------------

TEST_F(ProgrammeFiche, TheRecordWindowShowsTheMainWindowsMenuBar)
{
    WinMain &w = Lancer();
    theApp().WficheCoord = {10, 40, 700, 455};
    w.OuvrFiche(Ligne("Acme"), -1, -1);
    QPointer<WinFiche> f = WinFiche::Existing();
    ASSERT_TRUE(f);

    // Its own bar, with menus and items of its own: the same items, shortcuts, enabling and marks.
    auto *barre = qobject_cast<QMenuBar *>(f->menuWidget());
    auto *barreMain = qobject_cast<QMenuBar *>(w.menuWidget());
    ASSERT_NE(barre, nullptr);
    ASSERT_NE(barreMain, nullptr);
    EXPECT_NE(barre, barreMain);
    EXPECT_FALSE(barre->isNativeMenuBar());
    EXPECT_TRUE(barre->isVisible());
    ASSERT_EQ(barre->actions().size(), 4);
    for (const char *menu : {"FichMenu", "EditMenu", "WinMenu", "AideMenu"}) {
        EXPECT_TRUE(barre->actions().contains(Item(menu, f))) << menu;
        EXPECT_FALSE(barre->actions().contains(Item(menu))) << menu;
    }

    // The Window menu's mark follows the window in front, in both bars.
    const auto coches = [this, &f](const char *nom) {
        return Item(nom)->isChecked() && Item(nom, f)->isChecked();
    };
    const auto sansCoche = [this, &f](const char *nom) {
        return !Item(nom)->isChecked() && !Item(nom, f)->isChecked();
    };
    ASSERT_TRUE(Activer(f));
    EXPECT_TRUE(QTest::qWaitFor([&] { return coches("WinFicheMenu"); }, 5000));
    EXPECT_TRUE(sansCoche("WinProgMenu"));
    ASSERT_TRUE(Activer(&w));
    EXPECT_TRUE(QTest::qWaitFor([&] { return coches("WinProgMenu"); }, 5000));
    EXPECT_TRUE(sansCoche("WinFicheMenu"));

    // The content keeps the saved size; the bar takes its height above it.
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f->Contenu()->size() == QSize(700, 455); }, 5000))
        << f->Contenu()->width() << "x" << f->Contenu()->height();
    EXPECT_EQ(f->height(), 455 + barre->height());
    EXPECT_GT(barre->height(), 0);
    EXPECT_EQ(f->Contenu()->y(), barre->height());
    EXPECT_EQ(f->ListboxEts->parentWidget(), f->Contenu());

    // The shortcuts typed in the record window do what they do in the main window, each once
    // (a shortcut claimed twice would do nothing and warn "Ambiguous shortcut").
    static QStringList avertissements;
    avertissements.clear();
    const QtMessageHandler avant = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &m) { avertissements << m; });
    ASSERT_TRUE(Activer(f));
    f->CanvFocus->setFocus();
    // Ctrl+N: a new record in the window.
    QTest::keyClick(f->CanvFocus, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(f->NoFiche, -1);
    EXPECT_TRUE(f->windowTitle().contains(Localisation::Txt_NouvFiche()));
    // Ctrl+W: the front window closes (the blank new record is dropped).
    ASSERT_TRUE(Activer(f));
    f->CanvFocus->setFocus();
    QTest::keyClick(f->CanvFocus, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.isNull(); }, 5000));
    EXPECT_FALSE(w.BevButtEditFichCP->Value());
    // Ctrl+O from the main window opens it again; Ctrl+O typed in it keeps it in front.
    w.ListboxFichCP->selectOnly(Ligne("Acme"));
    ASSERT_TRUE(Activer(&w));
    QTest::keyClick(w.ListboxFichCP, Qt::Key_O, Qt::ControlModifier);
    f = WinFiche::Existing();
    ASSERT_TRUE(f);
    ASSERT_TRUE(Activer(f));
    f->CanvFocus->setFocus();
    QTest::keyClick(f->CanvFocus, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(WinFiche::Existing(), f.data());
    EXPECT_EQ(QApplication::activeWindow(), f.data());
    // Ctrl+Q: the quit, which closes the record window first.
    QTest::keyClick(f->CanvFocus, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_quits == 1; }, 10000));
    EXPECT_TRUE(f.isNull());
    qInstallMessageHandler(avant);
    for (const QString &m : std::as_const(avertissements))
        EXPECT_FALSE(m.contains(QLatin1String("mbiguous"))) << m.toStdString();

    // The size saved is the content's.
    EXPECT_EQ(theApp().WficheCoord[2], 700);
    EXPECT_EQ(theApp().WficheCoord[3], 455);
}

// ---- a change of the date order while a record is shown ------------------------------------------

TEST_F(ProgrammeFiche, ANewDateOrderShowsTheRecordsDatesAtOnceAndTheStoreWritesItInTheNewOrder)
{
    // The preference job converts every record but the one shown; the window shows that one's
    // dates in the new order at once, and its store takes the new order with the date format's
    // correction note, as it does for any record stored in another order.
    Fiche autre = FicheAvecRapports(QStringLiteral("Delta"));
    autre.CP_NoFormDate = 0;
    EcrireFiche(Base(), autre);

    WinMain &w = Lancer();
    ASSERT_EQ(theApp().NoFormDate, 1);
    w.OuvrFiche(Ligne("Acme"), -1, -1);
    WinFiche *f = WinFiche::Existing();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->TexteRapports().contains(QStringLiteral("5/03/2024 09:30")))
        << f->TexteRapports().toStdString();

    // Preferences, the third date order, OK; the job converts the other records.
    uitest::whenShown<WinPrefs>([](WinPrefs *p) {
        p->PopupFDate->setCurrentIndex(2);
        p->PushButtOk->click();
    });
    ASSERT_TRUE(Item("ApplePrefs")->isEnabled());
    Item("ApplePrefs")->trigger();
    Attendre();
    EXPECT_EQ(theApp().NoFormDate, 2);
    EXPECT_TRUE(f->TexteRapports().contains(QStringLiteral("2024/03/5 09:30")))
        << f->TexteRapports().toStdString();
    EXPECT_TRUE(Lire(Base() + QStringLiteral("Cobalt.txt")).contains("Format date : \t 2\r\n"));
    // The record shown was left to its window: still stored in the old order until it is stored.
    EXPECT_EQ(w.Bd().Fiches.at(No("Acme")).CP_NoFormDate, 1);
    EXPECT_TRUE(Lire(Base() + QStringLiteral("Acme.txt")).contains("Format date : \t 1\r\n"));

    // Closed untouched: the store notes the date format it changed and writes the record in the
    // new order, dates included.
    testsupport::resetFakeUi();
    f->close();
    ASSERT_EQ(WinFiche::Existing(), nullptr);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.at(0).message.endsWith(
        QStringLiteral("\n - ") + Localisation::Pref_StTextFormatDate()))
        << testsupport::fakeUi().dialogs.at(0).message.toStdString();
    const QByteArray acme = Lire(Base() + QStringLiteral("Acme.txt"));
    EXPECT_TRUE(acme.contains("Format date : \t 2\r\n")) << acme.constData();
    EXPECT_TRUE(acme.contains("\t2024/03/5 09:30\r\n")) << acme.constData();
    EXPECT_EQ(w.Bd().Fiches.at(No("Acme")).CP_NoFormDate, 2);

    // A record kept in yet another order (0, untouched by the job) is noted the same way.
    testsupport::resetFakeUi();
    w.OuvrFiche(Ligne("Delta"), -1, -1);
    ASSERT_NE(WinFiche::Existing(), nullptr);
    WinFiche::Existing()->close();
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.at(0).message.endsWith(
        QStringLiteral("\n - ") + Localisation::Pref_StTextFormatDate()))
        << testsupport::fakeUi().dialogs.at(0).message.toStdString();
    EXPECT_TRUE(Lire(Base() + QStringLiteral("Delta.txt")).contains("Format date : \t 2\r\n"));
}

// ---- access files that cannot be used ------------------------------------------------------------

TEST_F(ProgrammeFiche, AnUnusableAccessFileIsToldOnceUntilItOrItsPathChanges)
{
    WinMain &w = Lancer();
    const QString notes = Base() + QStringLiteral("www/notes.txt");
    const QString autres = Base() + QStringLiteral("www/autres.txt");
    const QString illisible = Base() + QStringLiteral("www/.htaccess");
    ASSERT_TRUE(EcrireFichier(notes, "notes\r\n"));
    ASSERT_TRUE(EcrireFichier(autres, "autres\r\n"));
    ASSERT_TRUE(EcrireFichier(illisible, "AuthName \xff\r\n"));
    BaseDonnees &bd = testsupport::Donnees(w.Sess());
    bd.TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("Ford"), QStringLiteral("Opel")};
    bd.TabMarqFich = {QString(), notes, illisible};

    const auto creer = [this] {
        testsupport::resetFakeUi();
        EXPECT_TRUE(Item("FichierCreerHtAccess")->isEnabled());
        Item("FichierCreerHtAccess")->trigger();
        return testsupport::fakeUi().messages;
    };
    const auto nomme = [](const QStringList &messages, const QString &chemin) {
        return std::count_if(messages.cbegin(), messages.cend(),
                             [&chemin](const QString &m) { return m.contains(chemin); });
    };

    QStringList m = creer();
    EXPECT_EQ(m.size(), 2) << m.join(u'|').toStdString();
    EXPECT_EQ(nomme(m, notes), 1);
    EXPECT_EQ(nomme(m, illisible), 1);
    // Told: not again.
    EXPECT_TRUE(creer().isEmpty());
    // The unreadable file changes: told again, alone.
    ASSERT_TRUE(EcrireFichier(illisible, "AuthName \xff\xfe encore\r\n"));
    m = creer();
    EXPECT_EQ(m.size(), 1);
    EXPECT_EQ(nomme(m, illisible), 1);
    // The brand's path changes to another file, and back: each is told.
    bd.TabMarqFich[1] = autres;
    m = creer();
    EXPECT_EQ(m.size(), 1);
    EXPECT_EQ(nomme(m, autres), 1);
    bd.TabMarqFich[1] = notes;
    m = creer();
    EXPECT_EQ(m.size(), 1);
    EXPECT_EQ(nomme(m, notes), 1);

    // The quit rewrites the access files: nothing new to tell.
    testsupport::resetFakeUi();
    w.DemanderQuitter();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_quits == 1; }, 10000));
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty())
        << testsupport::fakeUi().messages.join(u'|').toStdString();
    EXPECT_EQ(Lire(illisible), QByteArray("AuthName \xff\xfe encore\r\n"));
}

} // namespace tst_programme_fiche
