/*
 * Tests the turnover-table window (WinChiAff) through a fixture that fixes the clock at the last
 * second of 2031, points the database and preferences folders at temporary directories, and
 * records the main window's button state, its enabling passes and the record numbers whose table
 * was signalled saved. Each test fills Bd().Fiches with records built by fiche(), opens the window
 * on one with Ouvrir, enters cells through Saisir and reads them back from the table data with
 * Cell. The tests cover opening and layout, how typed sums are read, row and year-column editing,
 * and saving: what lands in the @@_ChiAff folder, what is stored back in the record, and the marks
 * and messages when a read or a write fails. TearDown closes any window still open and restores
 * the settings saved in SetUp, so the next test sees neither this one's window nor its settings.
 */
#include "chiaffsaisie.h"
#include "donnees.h"
#include "headerdrag.h"
#include "testsupport.h"
#include "windows/winchiaff.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/prefs.h"
#include "failingwriter.h"
#include "fenetresfactices.h"
#include "fichetest.h"
#include "session/session.h"
#include "session/winmain_textes.h"
#include "store/chiaffcodec.h"
#include "store/fiche.h"
#include "suiviavis.h"
#include "ui/columnwidths.h"

#include <gtest/gtest.h>

#include <optional>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace tst_winchiaff {

using namespace TurnoverWindow;

namespace {

// The current year of every test: the clock stops on its last second, where a table read just
// before midnight and written just after would otherwise change years.
const int Y = 2031;
const QDateTime kMaintenant(QDate(Y, 12, 31), QTime(23, 59, 59));

// Header of the first amount column: the tables are read as starting at the current year, so a
// text beginning "2031-" fills its first amount column under this year.
QString Y0()
{
    return QString::number(Y);
}
// The year before the current one, which a year column added by BevButtAddCol gets (2030 here).
QString Y1()
{
    return QString::number(Y - 1);
}

// A missing or unreadable file gives "<missing>", which differs from any expected content, so the
// comparison fails rather than matching an empty file.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A record as the load gives it: a table text was read from its turnover file.
Fiche fiche(const QString &nom, const QString &chiAff = {})
{
    // An empty text leaves ChiAffLu false, as for a record whose turnover file was never read.
    Fiche f;
    f.setCP_NomFich(nom);
    f.setCP_ChiAff(chiAff);
    f.ChiAffLu = !chiAff.isEmpty();
    return f;
}

// Holds the main window's "€" button state, the count of enabling passes, the record numbers
// announced as saved and the modifiers the deletion questions report; these public fields are what
// the tests read and set.
class WinChiAffTest : public ::testing::Test
{
protected:
    // The clock is fixed before anything reads the date, and the settings are copied before any is
    // changed so that TearDown can put them back.
    void SetUp() override
    {
        testsupport::resetFakeUi();
        Fncts::SetClock(kMaintenant);
        m_saved = static_cast<AppSettings &>(theApp());
        Fncts::SetStartupDone(true);
        ASSERT_TRUE(m_dir.isValid());
        App &app = theApp();
        app.DossBdD = m_dir.path() + u'/';
        ASSERT_TRUE(m_prefs.isValid());
        app.DossierPref = m_prefs.path() + u'/';
        app.WchiaffCoord = {};
        app.LargeColListChiAff.clear();
        app.PosTotChiAff = 1;
        app.MasqValNul = true;
        app.Sfx = false;
        app.DrapOkQuit = false;
        // A session made elsewhere is reused and left alone: m_session stays null, and the delete
        // in TearDown does nothing.
        m_session = Session::Existing() ? nullptr : new Session(app);
        Bd().ReInitTout();
        // The fake record and main windows are built on the session, so they come after it exists
        // and after the data is reset.
        fenetres.emplace(Session::Instance());

        // The main window's "€" button follows the window; its closing and its changes each call
        // for an enabling pass.
        m_avis = std::make_unique<testsupport::SuiviAvis>(WinChiAff::Avis(), bouton, passes);
        // Lets a test decide which modifiers a deletion question reports as held when its dialog
        // closes; ShiftOnNePasSupprimerStopsTheRun sets Shift here.
        WinChiAff::ModifiersAtDialogClose = [this] { return modsQuestion; };
        // m_suivi is the connection's context object, so the lambda, which captures this, cannot
        // run once the fixture is gone.
        QObject::connect(&Session::Instance().Avis(), &AvisSession::chiAffEnregistre, &m_suivi,
                         [this](int no) { lignesMajees.append(no); });
    }

    // Undoes SetUp in reverse: the window goes first, while the hooks and session it uses still
    // exist, then the tracker, the hooks, the data, the fake windows and the session.
    void TearDown() override
    {
        if (WinChiAff *w = WinChiAff::Existing()) {
            Fncts::SetStartupDone(true);
            w->FermerSansQuestion();
            delete WinChiAff::Existing();
        }
        // A window closed with close() is deleted only when deferred deletions run; flushing them
        // here keeps its destruction from happening after the session is deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_avis.reset();
        WinChiAff::ModifiersAtDialogClose = nullptr;
        WinChiAff::Ecrivain = nullptr;
        Bd().ReInitTout();
        fenetres.reset();
        delete m_session;
        // Puts back every setting copied in SetUp, undoing the folders, geometry, widths and flags
        // the test changed.
        static_cast<AppSettings &>(theApp()) = m_saved;
        testsupport::resetFakeUi();
    }

    BaseDonnees &Bd() { return testsupport::Donnees(Session::Instance()); }
    // What the window is given of the test's session.
    static LiensSession Liens() { return Session::Instance().Liens(); }
    QString Dossier() const { return m_dir.path() + u'/'; }
    // With a folder "/tmp/x/" and the name "Acme" this gives "/tmp/x/@@_ChiAff/Acme_$.txt".
    QString FichierCA(const QString &nom) const
    {
        return Dossier() + QStringLiteral("@@_ChiAff/") + nom + QStringLiteral("_$.txt");
    }

    // The record number is set before Instance so the window loads that record's table.
    WinChiAff &Ouvrir(int no)
    {
        Bd().NoFiche = no;
        return WinChiAff::Instance(Liens());
    }

    static void Saisir(WinChiAff &w, int row, int col, const QString &text)
    {
        testsupport::SaisirChiAff(w, row, col, text);
    }

    // Reads the table behind the model, not its display; value() gives an empty string for a row
    // or column out of range, so a missing cell compares as "" instead of failing.
    static QString Cell(const WinChiAff &w, int row, int col)
    {
        return w.Table().Lignes.value(row).value(col);
    }

    bool bouton = false;
    std::optional<testsupport::FenetresFactices> fenetres;
    int passes = 0;
    QList<int> lignesMajees;
    Qt::KeyboardModifiers modsQuestion = Qt::NoModifier;

private:
    AppSettings m_saved;
    std::unique_ptr<testsupport::SuiviAvis> m_avis;
    QTemporaryDir m_dir;
    QTemporaryDir m_prefs;
    Session *m_session = nullptr;
    QObject m_suivi; // the connections end with the test
};

// ---- opening --------------------------------------------------------------------------------------

TEST_F(WinChiAffTest, OpensOnTheRecordWithItsTableTitleAndDefaultGeometry)
{
    // The header "2031-1" puts the total row at index 1 holding 13 700 and 950; "Entretien"
    // becomes row 0 and "Pièces" row 2, whose last amount is empty. The columns read Désignation,
    // 2031, 2030.
    Bd().Fiches = {fiche("Autre"),
                   fiche("Boulangerie du Port",
                         Y0() + "-1\t13 700\t950\rEntretien\t1 200\t950\rPièces\t12 500\t")};
    WinChiAff &w = Ouvrir(1);

    EXPECT_TRUE(bouton);
    EXPECT_EQ(w.windowTitle(), Localisation::Txt_ChiAffTitr() + "Boulangerie du Port");
    // SetUp cleared the saved geometry, so the window takes its default place and size and writes
    // them back to the settings.
    EXPECT_EQ(theApp().WchiaffCoord, (WinCoord{300, 200, 400, 140}));
    EXPECT_EQ(w.pos(), QPoint(300, 200));
    ASSERT_EQ(w.Modele().rowCount(), 3);
    ASSERT_EQ(w.Modele().columnCount(), 3);
    EXPECT_EQ(w.LignDuTotal(), 1);
    EXPECT_EQ(Cell(w, 0, 0), "Entretien");
    EXPECT_EQ(Cell(w, 1, 1), "13 700");
    EXPECT_EQ(Cell(w, 1, 2), "950");
    EXPECT_EQ(w.Modele().headerData(0, Qt::Horizontal).toString(), "Désignation");
    EXPECT_EQ(w.Modele().headerData(1, Qt::Horizontal).toString(), Y0());
    EXPECT_EQ(w.Modele().headerData(2, Qt::Horizontal).toString(), Y1());
    // The total row's mark does not show.
    EXPECT_EQ(w.Modele().data(w.Modele().index(1, 0)).toString(), "Total");
    // The total row's amount cells carry their own background colour.
    EXPECT_EQ(w.Modele().data(w.Modele().index(1, 2), Qt::BackgroundRole).value<QColor>(),
              QColor(0xE0, 0xF6, 0xFA));
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 0);
    // One width per column while the window is open.
    EXPECT_EQ(theApp().LargeColListChiAff, "100, 80, 80");

    // Every control carries its name, and those without words an accessible name; the focus
    // sink, kept from screen readers, has none.
    for (const char *name :
         {"BevButtAddChiAff", "BevButtAddCol", "BevButtDelChiAff", "CanvFocus", "ListboxChiAff",
          "PushButtDebug", "BevButtChFichCP", "BevButtRevelFich", "BevButtChAfWM"}) {
        // The loop checks a name on each control; PushButtDebug is skipped for the accessible
        // name, and for the others the name is empty only on CanvFocus.
        QWidget *c = w.findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(c, nullptr) << name;
        if (qstrcmp(name, "PushButtDebug") != 0) {
            EXPECT_EQ(c->accessibleName().isEmpty(), qstrcmp(name, "CanvFocus") == 0) << name;
        }
    }
}

TEST_F(WinChiAffTest, ControlsLieAtTheirDesignedPlacesAndFollowTheirEdges)
{
    // Each control's designed rectangle at 360 by 108, and how it follows a resize to 460 by 208.
    // BevButtAddChiAff keeps its size and moves from (320, 69) to (420, 169); ListboxChiAff stays
    // at (20, 14) and grows from 320 by 49 to 420 by 149.
    struct Place
    {
        const char *name;
        QRect dessin;
        QPoint decalage; // moved by a content 100 wider and 100 higher
        QSize agrandi;   // grown by it
    } places[] = {
        {"BevButtAddChiAff", {320, 69, 20, 19}, {100, 100}, {0, 0}},
        {"BevButtAddCol", {46, 69, 20, 19}, {0, 100}, {0, 0}},
        {"BevButtDelChiAff", {294, 69, 20, 19}, {100, 100}, {0, 0}},
        {"CanvFocus", {340, 0, 20, 20}, {100, 0}, {0, 0}},
        {"ListboxChiAff", {20, 14, 320, 49}, {0, 0}, {100, 100}},
        {"BevButtChFichCP", {268, 69, 20, 19}, {100, 100}, {0, 0}},
        {"BevButtRevelFich", {20, 69, 20, 19}, {0, 100}, {0, 0}},
        {"BevButtChAfWM", {242, 69, 20, 19}, {100, 100}, {0, 0}},
    };
    // A saved geometry at the designed size, which passes the check and is kept unchanged.
    theApp().WchiaffCoord = {10, 40, 360, 108};
    Bd().Fiches = {fiche("Acme")};
    WinChiAff &w = Ouvrir(0);
    EXPECT_EQ(theApp().WchiaffCoord, (WinCoord{10, 40, 360, 108}));
    for (const Place &p : places)
        EXPECT_EQ(w.findChild<QWidget *>(QLatin1String(p.name))->geometry(), p.dessin) << p.name;
    w.resize(460, 208);
    for (const Place &p : places) {
        const QRect attendu(p.dessin.topLeft() + p.decalage, p.dessin.size() + p.agrandi);
        EXPECT_EQ(w.findChild<QWidget *>(QLatin1String(p.name))->geometry(), attendu) << p.name;
    }
    // The debug button exists but does not show.
    EXPECT_FALSE(w.findChild<QWidget *>("PushButtDebug")->isVisible());
}

TEST_F(WinChiAffTest, SavedGeometryIsCheckedBeforeUse)
{
    // Each saved place is checked against a 1024 by 768 screen: a negative left or top, a left of
    // 30000 past the screen, a width of 359 or a height of 107 are refused, while 360 by 108 at
    // the top edge is kept.
    struct Cas
    {
        WinCoord coord;
        bool garde;
    } cas[] = {
        {{10, 0, 360, 108}, true},   {{10, -1, 360, 108}, false}, {{10, 40, 359, 108}, false},
        {{-1, 40, 400, 140}, false}, {{10, 40, 400, 107}, false}, {{30000, 40, 400, 140}, false},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(CoordChiAffValide(c.coord, QSize(1024, 768)), c.garde)
            << c.coord[0] << "," << c.coord[1];
    // The sums do not wrap into an accepted place.
    EXPECT_FALSE(CoordChiAffValide({2147483000, 40, 2000, 140}, QSize(1024, 768)));
}

TEST_F(WinChiAffTest, ANewRecordGetsAnEmptyTableTheWarningAndNothingWritten)
{
    Bd().Fiches = {fiche("Acme")};
    const int bips = Fncts::BeepCount();
    // Record -1 has nothing stored; the window opens anyway, with one beep and the warning that
    // the table will not be kept.
    WinChiAff &w = Ouvrir(-1);

    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().dialogs[0].message, Localisation::Txt_ChiAffNonSauv());
    EXPECT_EQ(w.windowTitle(),
              Localisation::Txt_ChiAffTitr() + "\\" + Localisation::Txt_NouvFiche() + "\\");
    ASSERT_EQ(w.Modele().rowCount(), 1);

    // The cell takes the amount even though closing will throw it away.
    Saisir(w, 0, 1, "500");
    EXPECT_EQ(Cell(w, 0, 1), "500");
    // "✍" with no record window: there is no record to show.
    const int avant = Fncts::BeepCount();
    w.BevButtChFichCP_Action(Qt::NoModifier);
    EXPECT_EQ(Fncts::BeepCount(), avant + 1);
    EXPECT_TRUE(fenetres->appels.isEmpty());

    const int avantFermeture = Fncts::BeepCount();
    w.close();
    EXPECT_FALSE(bouton);
    // Closing with entered amounts beeps once; no folder is created and the record's text stays
    // empty.
    EXPECT_EQ(Fncts::BeepCount(), avantFermeture + 1); // the table is not kept
    EXPECT_FALSE(QDir(Dossier() + "@@_ChiAff").exists());
    EXPECT_TRUE(Bd().Fiches[0].CP_ChiAff().isEmpty());
}

TEST_F(WinChiAffTest, ARecordNumberInsideADeletionIsNeverRead)
{
    // The record's own text "2031-0\t5" must not show: the window opens on record -2 with a single
    // empty row.
    Bd().Fiches = {fiche("Acme", Y0() + "-0\t5")};
    WinChiAff &w = Ouvrir(-2);
    EXPECT_EQ(w.Modele().rowCount(), 1);
    EXPECT_TRUE(Cell(w, 0, 1).isEmpty());
    Saisir(w, 0, 1, "7");
    // Closing after an entry leaves the record's text as it was and creates no folder.
    w.FermChiAff();
    EXPECT_EQ(Bd().Fiches[0].CP_ChiAff().toString(), Y0() + "-0\t5");
    EXPECT_FALSE(QDir(Dossier() + "@@_ChiAff").exists());
}

TEST_F(WinChiAffTest, AHeaderYearWithoutDigitsIsTheListsYearWithABeep)
{
    // The header year "abc" has no digits: one beep on opening, and the amounts are read under the
    // current year, giving one designation column and one year column.
    Bd().Fiches = {fiche("Acme", "abc-0\t5\rVente\t5")};
    const int bips = Fncts::BeepCount();
    WinChiAff &w = Ouvrir(0);
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    EXPECT_EQ(w.Modele().columnCount(), 2);
    EXPECT_EQ(Cell(w, 0, 1), "5");
}

// ---- editing --------------------------------------------------------------------------------------

TEST_F(WinChiAffTest, AmountsAreReadAsSumsHeldAt18Digits)
{
    // Each entry into Vente's 2031 cell, with what the cell shows and how many beeps come. "1
    // 000+250+" adds to 1 250 with blanks and a trailing plus ignored; "12a+3" gives 15 with a
    // beep; "-5" gives 5 with a beep. Nineteen digits, or the cap plus 1, stay at the cap of
    // eighteen nines with a beep; an empty entry clears the cell without one.
    struct Cas
    {
        const char *saisie;
        const char *montre;
        int bips;
    } cas[] = {
        {"5000000000", "5 000 000 000", 0},
        {"1 000+250+", "1 250", 0},
        {"12a+3", "15", 1},
        {"-5", "5", 1},
        {"1234567890123456789", "999 999 999 999 999 999", 1},
        {"999999999999999999+1", "999 999 999 999 999 999", 1},
        {"", "", 0},
    };
    // The header's "-0" puts the total row first; Autre already holds the cap, so the total is at
    // the cap whatever Vente holds.
    Bd().Fiches = {fiche("Acme", Y0() + "-0\t0\rVente\t0\rAutre\t999 999 999 999 999 999")};
    WinChiAff &w = Ouvrir(0);
    ASSERT_EQ(w.LignDuTotal(), 0);
    for (const Cas &c : cas) {
        const int bips = Fncts::BeepCount();
        Saisir(w, 1, 1, QString::fromUtf8(c.saisie));
        EXPECT_EQ(Cell(w, 1, 1), QString::fromUtf8(c.montre)) << c.saisie;
        EXPECT_EQ(Fncts::BeepCount() - bips, c.bips) << c.saisie;
        // The total never wraps: it stays at the cap.
        EXPECT_EQ(Cell(w, 0, 1), "999 999 999 999 999 999") << c.saisie;
    }
    // Tab from the last column went on to the designation of the row after.
    EXPECT_EQ(w.LBchiaffLign, 2);
    EXPECT_EQ(w.LBchiaffCol, 0);
}

TEST_F(WinChiAffTest, ReturnStartsTheEditOnTheFirstDesignationRow)
{
    struct Cas
    {
        int posTot;
        int ligne;
    } cas[] = {{0, 1}, {2, 0}};
    // With PosTotChiAff at 0 the edit starts on row 1, and at 2 on row 0, in column 1 both times.
    for (const Cas &c : cas) {
        theApp().PosTotChiAff = c.posTot;
        Bd().Fiches = {fiche("Acme", Y0() + "-0\t3\rA\t1\rB\t2")};
        WinChiAff &w = Ouvrir(0);
        QTest::keyClick(w.ListboxChiAff, Qt::Key_Return);
        EXPECT_EQ(w.LBchiaffLign, c.ligne) << c.posTot;
        EXPECT_EQ(w.LBchiaffCol, 1) << c.posTot;
        EXPECT_TRUE(w.ListboxChiAff->EnEdition());
        // Each pass closes and deletes its window, so the next pass's Ouvrir loads the table anew
        // under its own PosTotChiAff.
        w.FermerSansQuestion();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WinChiAffTest, ReturnInAnEditMovesDownSkippingTheTotalRow)
{
    // "-1" puts the total row between the two designations: A at 0, the total at 1, B at 2.
    Bd().Fiches = {fiche("Acme", Y0() + "-1\t3\rA\t1\rB\t2")};
    WinChiAff &w = Ouvrir(0); // A, total row, B
    ASSERT_EQ(w.LignDuTotal(), 1);
    w.LBchiaffLign = 0;
    w.LBchiaffCol = 1;
    w.ListboxChiAff->EditerCellule(0, 1);
    QWidget *ed = w.ListboxChiAff->Editeur();
    ASSERT_NE(ed, nullptr);
    QTest::keyClick(ed, Qt::Key_Return);
    // QTRY_COMPARE retries while processing events, so a move made through a queued step is still
    // seen; from row 0 the move skips the total at row 1 and lands on row 2.
    QTRY_COMPARE(w.LBchiaffLign, 2);
    EXPECT_EQ(w.LBchiaffCol, 1);
    EXPECT_TRUE(w.ListboxChiAff->EnEdition());
}

// ---- rows and year columns ------------------------------------------------------------------------

TEST_F(WinChiAffTest, RowsAndYearColumnsAreAddedAndDeletedTheTotalRowNever)
{
    // The total of 30 comes first, then A and B, giving three rows.
    Bd().Fiches = {fiche("Acme", Y0() + "-0\t30\rA\t10\rB\t20")};
    WinChiAff &w = Ouvrir(0); // total row first
    ASSERT_EQ(w.Modele().rowCount(), 3);

    // The new row goes at the end (row 3) and its editing starts at once.
    w.BevButtAddChiAff_Action(Qt::NoModifier);
    ASSERT_EQ(w.Modele().rowCount(), 4);
    EXPECT_EQ(w.LBchiaffLign, 3);
    EXPECT_TRUE(w.ListboxChiAff->EnEdition());

    w.BevButtAddCol_Action(Qt::NoModifier);
    ASSERT_EQ(w.Modele().columnCount(), 3);
    EXPECT_EQ(w.Modele().headerData(2, Qt::Horizontal).toString(), Y1());
    EXPECT_EQ(ColumnWidths::Current(w.ListboxChiAff->horizontalHeader()).split(u',').size(), 3);
    // Columns are added up to 50, the window's limit; the next add beeps and leaves 50.
    while (w.Modele().columnCount() < 50)
        w.BevButtAddCol_Action(Qt::NoModifier);
    const int bips = Fncts::BeepCount();
    w.BevButtAddCol_Action(Qt::NoModifier);
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    EXPECT_EQ(w.Modele().columnCount(), 50);

    // Rows 0 (total), 1 (A) and 3 (new) selected: the new row is asked first (Supprimer), then
    // A (Ne pas supprimer), then the total row's message (Continuer).
    w.ListboxChiAff->selectionModel()->clear();
    for (int r : {0, 1, 3})
        w.ListboxChiAff->selectionModel()->select(
            w.Modele().index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Answer 1 deletes the new row, answer 2 keeps A, and the last 1 dismisses the total row's
    // message, leaving the total, A and B.
    testsupport::fakeUi().answers = {1, 2, 1};
    w.BevButtDelChiAff_Action(Qt::NoModifier);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 3);
    EXPECT_EQ(testsupport::fakeUi().dialogs[2].message, Localisation::Txt_PasSuppLignTot());
    ASSERT_EQ(w.Modele().rowCount(), 3);
    EXPECT_TRUE(w.Table().EstTotal(0));
    EXPECT_EQ(Cell(w, 0, 1), "30");

    // Supprimer tous at the first question: B and A go, the total keeps its last sums.
    testsupport::resetFakeUi();
    w.ListboxChiAff->selectAll();
    // Answer 3 deletes every remaining row without further questions; the 1 dismisses the total
    // row's message.
    testsupport::fakeUi().answers = {3, 1};
    w.BevButtDelChiAff_Action(Qt::NoModifier);
    ASSERT_EQ(w.Modele().rowCount(), 1);
    EXPECT_TRUE(w.Table().EstTotal(0));
    EXPECT_EQ(Cell(w, 0, 1), "30");
}

TEST_F(WinChiAffTest, ShiftOnNePasSupprimerStopsTheRun)
{
    // The total of 6 first, then A, B and C; all four rows are selected.
    Bd().Fiches = {fiche("Acme", Y0() + "-0\t6\rA\t1\rB\t2\rC\t3")};
    WinChiAff &w = Ouvrir(0);
    w.ListboxChiAff->selectAll();
    modsQuestion = Qt::ShiftModifier;
    // The questions run from the last row up: 1 deletes C, then 2 with Shift held keeps B and asks
    // nothing about A.
    testsupport::fakeUi().answers = {1, 2};
    w.BevButtDelChiAff_Action(Qt::NoModifier);
    // C deleted, B kept and the run stopped before A; the total row's message still comes.
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 3);
    ASSERT_EQ(w.Modele().rowCount(), 3);
    // C's 3 gone, A's 1 and B's 2 give the total of 3 in place of 6.
    EXPECT_EQ(Cell(w, 0, 1), "3");
}

TEST_F(WinChiAffTest, AltControlPlusRestoresTheDesignedWidths)
{
    Bd().Fiches = {fiche("Acme", Y0() + "-0\t3\t4\rA\t3\t4")};
    WinChiAff &w = Ouvrir(0);
    // Column 0 is widened from 100 to 150 by a drag on its edge.
    uitest::dragColumnEdge(w.ListboxChiAff->horizontalHeader(), 0, 150);
    // With Alt and Control held the button adds no row, still two, and puts the widths back to
    // 100, 80, 80.
    w.BevButtAddChiAff_Action(Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(w.Modele().rowCount(), 2);
    EXPECT_EQ(ColumnWidths::Current(w.ListboxChiAff->horizontalHeader()), "100,80,80");
}

TEST_F(WinChiAffTest, ARowDraggedByItsHeaderMovesInTheTableAndTheTotalRowIsFoundAgain)
{
    Bd().Fiches = {fiche("Acme", Y0() + "-0\t3\rA\t1\rB\t2")};
    WinChiAff &w = Ouvrir(0); // total row, A, B
    // Moving the total row's header section from place 0 to place 2 moves the row in the table
    // data itself, and the header is reset so its sections are back in order.
    w.ListboxChiAff->verticalHeader()->moveSection(0, 2);
    EXPECT_EQ(w.ListboxChiAff->verticalHeader()->visualIndex(0), 0);
    EXPECT_EQ(Cell(w, 0, 0), "A");
    EXPECT_EQ(Cell(w, 1, 0), "B");
    EXPECT_TRUE(w.Table().EstTotal(2));
    // Right after the move the window no longer knows where the total row is (-1); the next entry
    // finds it at row 2 and sums A's 5 and B's 2 into 7.
    EXPECT_EQ(w.LignDuTotal(), -1);
    Saisir(w, 0, 1, "5");
    EXPECT_EQ(w.LignDuTotal(), 2);
    EXPECT_EQ(Cell(w, 2, 1), "7");
    // Saved where the user put it: two designation lines above the total row.
    w.FermChiAff();
    // The header's "-2" records the total row's new position.
    EXPECT_EQ(Bd().Fiches[0].CP_ChiAff().toString(), Y0() + "-2\t7\rA\t5\rB\t2");
}

TEST_F(WinChiAffTest, TheButtonsThatLeadOutOfTheWindow)
{
    QStringList urls;
    // Catches the URLs the window asks to show instead of opening them.
    Fncts::SetShowUrlHook([&urls](const QString &u) { urls.append(u); });
    Bd().Fiches = {fiche("Acme", Y0() + "-0\t5\rVente\t5")};
    WinChiAff &w = Ouvrir(0);

    // No turnover file yet: a beep, and the sub-folder is not made.
    int bips = Fncts::BeepCount();
    // No file exists yet: a beep, and revealing must not create the folder.
    w.BevButtRevelFich_Action(Qt::NoModifier);
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    EXPECT_FALSE(QDir(Dossier() + "@@_ChiAff").exists());

    ASSERT_TRUE(QDir(Dossier()).mkdir("@@_ChiAff"));
    QFile f(FichierCA("Acme"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Once the file exists the hook receives its local file URL.
    w.BevButtRevelFich_Action(Qt::AltModifier);
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls[0], QUrl::fromLocalFile(FichierCA("Acme")).toString());

    // A stored record: "✍" opens the record window on it, or brings the open one forward; not
    // while the commands are refused (a question up in the record window): it beeps.
    {
        const Fncts::ModalGuard question;
        bips = Fncts::BeepCount();
        w.BevButtChFichCP_Action(Qt::NoModifier);
        EXPECT_EQ(Fncts::BeepCount(), bips + 1);
        EXPECT_TRUE(fenetres->appels.isEmpty());
    }
    w.BevButtChFichCP_Action(Qt::NoModifier);
    w.BevButtChFichCP_Action(Qt::NoModifier);
    // The first press opens the record window on the record, the second only brings it forward.
    EXPECT_EQ(fenetres->appels, (QStringList{"fiche.Ouvrir -1,0,0", "fiche.AvantPlan"}));
    Fncts::SetShowUrlHook(nullptr);
}

// ---- saving ---------------------------------------------------------------------------------------

TEST_F(WinChiAffTest, CloseWritesTheTurnoverFileAndTheWindowState)
{
    Bd().Fiches = {fiche("Boulangerie du Port")};
    WinChiAff &w = Ouvrir(0);
    // The empty record opens with only the total row; the added row becomes row 1.
    w.BevButtAddChiAff_Action(Qt::NoModifier);
    Saisir(w, 1, 0, "Entretien");
    // 1 200 + 5 000 000 000 is entered as 5 000 001 200, and the total row follows it.
    Saisir(w, 1, 1, "1200+5000000000");
    w.BevButtAddCol_Action(Qt::NoModifier);
    Saisir(w, 1, 2, "950");
    uitest::dragColumnEdge(w.ListboxChiAff->horizontalHeader(), 0, 120);

    QPointer<WinChiAff> p(&w);
    w.close();
    // Closing deletes the window once deferred deletions run; the QPointer turns null then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
    EXPECT_FALSE(bouton);
    // The file ends each line with "\r\n", while the record's text joins lines with "\r" and has
    // no trailing separator; the header "-0" keeps the total row first.
    EXPECT_EQ(readBytes(FichierCA("Boulangerie du Port")),
              (Y0() + "-0\t5 000 001 200\t950\r\nEntretien\t5 000 001 200\t950\r\n").toUtf8());
    EXPECT_EQ(Bd().Fiches[0].CP_ChiAff().toString(),
              Y0() + "-0\t5 000 001 200\t950\rEntretien\t5 000 001 200\t950");
    EXPECT_FALSE(Bd().Fiches[0].ChiAffEcritureEchouee);
    // The save is announced once, for record 0.
    EXPECT_EQ(lignesMajees, QList<int>{0});
    EXPECT_EQ(theApp().LargeColListChiAff, "120, 80");
    EXPECT_EQ(theApp().WchiaffCoord[2], 400);
}

TEST_F(WinChiAffTest, ATableLeftUnchangedWritesNothing)
{
    Bd().Fiches = {fiche("Acme"), fiche("Bcme", Y0() + "-0\t5\rVente\t5")};
    // Acme is opened and closed untouched, then the window reloads on Bcme, which is closed
    // untouched too.
    WinChiAff &w = Ouvrir(0);
    w.FermChiAff();
    Bd().NoFiche = 1;
    w.FaireListeChiAff(true, false);
    w.close();
    // Neither table changed, so no folder is created and no save is announced.
    EXPECT_FALSE(QDir(Dossier() + "@@_ChiAff").exists());
    EXPECT_TRUE(lignesMajees.isEmpty());
}

// What reading alone changes never makes a table worth writing: years dropped (a file from a
// later year, or one whose header year is far back), zero amounts and totals written under the
// other zero-values setting, a designation an earlier cleaning left with two blanks.
TEST_F(WinChiAffTest, ATableOpenedAndClosedUntouchedIsNeverRewritten)
{
    // Texts whose reading alone changes them: a year two ahead, a header year of 9, an empty
    // amount, a zero amount, and a designation with double and edge blanks under last year's
    // header.
    const QStringList textes = {
        QString::number(Y + 2) + "-1\t1\t2\t3\rVente\t1\t2\t3",
        "9-1\t5\rVente\t5",
        Y0() + "-1\t\t5\rVente\t\t5",
        Y0() + "-1\t0\t5\rVente\t0\t5",
        Y1() + "-1\t5\r a  b \t5",
    };
    // Each text is opened and closed under both zero-value settings, ten openings in all.
    for (const bool masq : {false, true}) {
        for (const QString &texte : textes) {
            SCOPED_TRACE(testing::Message() << texte.toStdString() << " masq " << masq);
            theApp().MasqValNul = masq;
            Bd().Fiches = {fiche("Acme", texte)};
            WinChiAff &w = Ouvrir(0);
            EXPECT_LE(w.Modele().columnCount(), Store::NbColMaxChiAff);
            w.FermChiAff();
            EXPECT_FALSE(QDir(Dossier() + "@@_ChiAff").exists());
            EXPECT_TRUE(lignesMajees.isEmpty());
            // The stored text must match the original exactly, not only avoid a file.
            EXPECT_EQ(Bd().Fiches[0].CP_ChiAff().toString(), texte);
            w.close();
        }
    }
}

// A header year far back opens with the window's 50 columns at most: the older amounts are
// dropped with a warning naming the oldest year kept, and only a change writes the table.
TEST_F(WinChiAffTest, AmountsOlderThanTheTableAreDroppedWithAWarning)
{
    // The header year 9 would need far more than the window's columns; the amounts beyond the
    // limit are dropped.
    Bd().Fiches = {fiche("Acme", "9-1\t5\rVente\t5\t7")};
    const int bips = Fncts::BeepCount();
    WinChiAff &w = Ouvrir(0);
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    // 2031 - 48 = 1983: the 49 year columns from 2031 down to 1983, plus the designation, fill the
    // 50 columns.
    EXPECT_EQ(testsupport::fakeUi().dialogs[0].message, "Les chiffres d'affaires antérieurs à "
                                                            + QString::number(Y - 48)
                                                            + " seront perdus !");
    EXPECT_EQ(w.Modele().columnCount(), Store::NbColMaxChiAff);
    // Opening dropped amounts, but nothing was entered, so this close still writes nothing.
    w.FermChiAff();
    EXPECT_FALSE(QDir(Dossier() + "@@_ChiAff").exists());

    // "-1" puts the total row after Vente, so row 0 is Vente; entering 3 there makes the table
    // worth writing.
    Saisir(w, 0, 1, "3");
    w.FermChiAff();
    const QList<QByteArray> lignes = readBytes(FichierCA("Acme")).split('\n');
    ASSERT_GE(lignes.size(), 2);
    // Each written line holds 49 tabs, so 50 fields, one per column.
    EXPECT_EQ(lignes[0].count('\t'), Store::NbColMaxChiAff - 1);
    EXPECT_TRUE(lignes[1].startsWith("Vente\t3\t"));
    EXPECT_EQ(lignes[1].count('\t'), Store::NbColMaxChiAff - 1);
}

TEST_F(WinChiAffTest, ACloseIsRefusedWhileCommandsAreNotAllowed)
{
    Bd().Fiches = {fiche("Acme")};
    WinChiAff &w = Ouvrir(0);
    {
        // While the guard lives, commands are refused: the close fails with a beep and the button
        // stays on.
        Fncts::ModalGuard modal;
        const int bips = Fncts::BeepCount();
        EXPECT_FALSE(w.close());
        EXPECT_EQ(Fncts::BeepCount(), bips + 1);
        EXPECT_TRUE(bouton);
    }
    // The guard gone, the same close goes through.
    EXPECT_TRUE(w.close());
}

// The title names the record as its file does: a record's first write under a name, then a
// rename of its file, each give the title the new name.
TEST_F(WinChiAffTest, TheTitleFollowsTheRecordsNameOnceItsFileBearsIt)
{
    Bd().Fiches = {fiche("Atelier Roux")};
    // Gives the record a name and state under which its file can be written and renamed by
    // EcrireFiche.
    testsupport::unEtablissement(Bd().Fiches[0], QStringLiteral("Atelier Roux"));
    WinChiAff &w = Ouvrir(0);
    EXPECT_EQ(w.windowTitle(), Localisation::Txt_ChiAffTitr() + "Atelier Roux");
    for (const QString &nom : {QStringLiteral("Atelier Roux et Fils"), QStringLiteral("Roux SA")}) {
        SCOPED_TRACE(nom.toStdString());
        // Each write under a new name is expected to rename the record's file, and the title must
        // follow.
        ASSERT_EQ(Session::Instance().Donnees().EcrireFiche(0, nom),
                  DonneesSession::Ecriture::EcriteRenommee);
        EXPECT_EQ(w.windowTitle(), Localisation::Txt_ChiAffTitr() + nom);
    }
}

TEST_F(WinChiAffTest, MovingToAnotherRowSavesTheTableForItsOwnRecord)
{
    Bd().Fiches = {fiche("Acme"), fiche("Bcme")};
    // Opens the window on record 0 through the entry used for row changes, then the second call
    // moves it to record 1.
    WinChiAff::OuvrChiAff(Liens(), 0, 0, false);
    WinChiAff *w = WinChiAff::Existing();
    ASSERT_NE(w, nullptr);
    Saisir(*w, 0, 1, "42");
    WinChiAff::OuvrChiAff(Liens(), 1, 1, true);
    EXPECT_EQ(Bd().NoFiche, 1);
    // Acme's entry is written to Acme's file on the move; Bcme's untouched table writes nothing.
    EXPECT_EQ(readBytes(FichierCA("Acme")), (Y0() + "-0\t42\r\n").toUtf8());
    EXPECT_FALSE(QFile::exists(FichierCA("Bcme")));
    EXPECT_EQ(w->windowTitle(), Localisation::Txt_ChiAffTitr() + "Bcme");

    const int bips = Fncts::BeepCount();
    // Moving to -1 beeps and leaves the window on record 1.
    WinChiAff::OuvrChiAff(Liens(), -1, -1, true);
    EXPECT_EQ(Fncts::BeepCount(), bips + 1);
    EXPECT_EQ(Bd().NoFiche, 1);
}

TEST_F(WinChiAffTest, AFileThatCouldNotBeReadIsNeverRewritten)
{
    for (int cas = 0; cas < 2; ++cas) {
        testsupport::resetFakeUi();
        Fiche f = fiche("Acme", Y0() + "-0\t5\rVente\t5");
        (cas == 0 ? f.ChiAffLectureEchouee : f.ChiAffAutreFiche) = true;
        Bd().Fiches = {f};
        WinChiAff &w = Ouvrir(0);
        Saisir(w, 1, 1, "9");
        w.FermChiAff();
        // In both cases the record keeps its original text, one message names the file, and no
        // folder is made.
        EXPECT_EQ(Bd().Fiches[0].CP_ChiAff().toString(), Y0() + "-0\t5\rVente\t5") << cas;
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1) << cas;
        EXPECT_TRUE(testsupport::fakeUi().dialogs[0].message.contains("Acme_$.txt")) << cas;
        EXPECT_FALSE(QDir(Dossier() + "@@_ChiAff").exists()) << cas;
        w.FermerSansQuestion();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WinChiAffTest, AFailedWriteMarksTheRecordAndTheNextSaveAndTheQuitWriteItAgain)
{
    // A file where the turnover folder belongs: the folder cannot be had.
    {
        // A plain file of the folder's name stands where the folder must go, so the folder cannot
        // be created.
        QFile bloc(Dossier() + "@@_ChiAff");
        ASSERT_TRUE(bloc.open(QIODevice::WriteOnly));
    }
    Bd().Fiches = {fiche("Acme")};
    WinChiAff &w = Ouvrir(0);
    Saisir(w, 0, 1, "42");
    w.FermChiAff();
    Fiche &f = Bd().Fiches[0];
    EXPECT_TRUE(f.ChiAffEcritureEchouee);
    // The write failed, yet the record's text already holds the entered table, and the record is
    // marked for another try.
    EXPECT_EQ(f.CP_ChiAff().toString(), Y0() + "-0\t42");
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().dialogs[0].message, Localisation::Txt_DossBdDerr());
    EXPECT_TRUE(testsupport::fakeUi().dialogs[0].explanation.contains("@@_ChiAff"));

    // Unchanged and still failing: tried again at the next save, still marked.
    w.FaireListeChiAff(true, false);
    w.FermChiAff();
    EXPECT_TRUE(f.ChiAffEcritureEchouee);
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 2);

    // The quit names the file it could not write.
    PrefsWinMain pw;
    // Saving for the quit returns the texts of what it could not save; the file is named among
    // them.
    QStringList echecs = Session::Instance().Sauvegardes().SauverPourQuitter(false, pw);
    EXPECT_TRUE(echecs.contains(WinMainTextes::NonSauveChiAff("Acme_$.txt")))
        << echecs.join(u'|').toStdString();

    // The folder usable again: the quit writes the file.
    ASSERT_TRUE(QFile::remove(Dossier() + "@@_ChiAff"));
    echecs = Session::Instance().Sauvegardes().SauverPourQuitter(false, pw);
    EXPECT_FALSE(echecs.contains(WinMainTextes::NonSauveChiAff("Acme_$.txt")));
    // Looked up again: the quit's access-file step keeps a shared copy of the index, so the
    // index's next write gave it an array of its own.
    EXPECT_FALSE(Bd().Fiches.at(0).ChiAffEcritureEchouee);
    EXPECT_EQ(readBytes(FichierCA("Acme")), (Y0() + "-0\t42\r\n").toUtf8());
}

// The database folder gone while the window is open: the message speaks of the database folder
// and names it, not its turnover folder.
TEST_F(WinChiAffTest, AnUnreachableDatabaseFolderIsTheFolderNamed)
{
    Bd().Fiches = {fiche("Acme")};
    WinChiAff &w = Ouvrir(0);
    Saisir(w, 0, 1, "42");
    // A database folder that does not exist, set after the entry was made.
    const QString parti = Dossier() + "parti/";
    theApp().DossBdD = parti;
    w.FermChiAff();
    EXPECT_TRUE(Bd().Fiches[0].ChiAffEcritureEchouee);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().dialogs[0].message, Localisation::Txt_DossBdDerr());
    EXPECT_EQ(testsupport::fakeUi().dialogs[0].explanation, parti);
    // Reporting the failure must not create the missing folder.
    EXPECT_FALSE(QDir(parti).exists());
}

TEST_F(WinChiAffTest, AFullDiskKeepsThePreviousFileAndTheRecordMarked)
{
    ASSERT_TRUE(QDir(Dossier()).mkdir("@@_ChiAff"));
    {
        // The previous file, with Vente at 5, which a failed write must leave as it is.
        QFile old(FichierCA("Acme"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write((Y0() + "-0\t5\r\nVente\t5\r\n").toUtf8());
    }
    // Each mode makes the writer fail in its own way, once as a short write and once on flush.
    for (FailingWriter::Mode mode : {FailingWriter::ShortWrite, FailingWriter::FlushError}) {
        testsupport::resetFakeUi();
        FailingWriter disquePlein(mode);
        WinChiAff::Ecrivain = &disquePlein;
        Bd().Fiches = {fiche("Acme", Y0() + "-0\t5\rVente\t5")};
        WinChiAff &w = Ouvrir(0);
        Saisir(w, 1, 1, "6");
        w.FermChiAff();
        EXPECT_TRUE(Bd().Fiches[0].ChiAffEcritureEchouee) << mode;
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1) << mode;
        EXPECT_TRUE(testsupport::fakeUi().dialogs[0].message.contains(FichierCA("Acme"))) << mode;
        EXPECT_EQ(readBytes(FichierCA("Acme")), (Y0() + "-0\t5\r\nVente\t5\r\n").toUtf8()) << mode;
        // Only the previous file remains, hidden files included, so no partly written file is left
        // next to it.
        EXPECT_EQ(QDir(Dossier() + "@@_ChiAff").entryList(QDir::Files | QDir::Hidden),
                  QStringList{"Acme_$.txt"});
        w.FermerSansQuestion();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // disquePlein ends with this pass, so the hook is cleared before the pointer could outlive
        // it.
        WinChiAff::Ecrivain = nullptr;
    }
}

// DISABLED_ keeps Google Test from running this test on its own; it needs root and the folder
// given in the environment.
TEST_F(WinChiAffTest, DISABLED_ReadOnlyFolderChild)
{
    // Run as root in a private mount namespace: the turnover folder is made read-only by a bind
    // mount, which dies with this child.
    const QString base = qEnvironmentVariable("QUELLORA_CA_DIR");
    ASSERT_FALSE(base.isEmpty());
    theApp().DossBdD = base + u'/';
    const QByteArray ca = QFile::encodeName(base + "/@@_ChiAff");
    // A bind mount of the folder on itself, then a read-only remount of that bind; on failure the
    // marker is printed and the test skipped.
    if (::mount(ca.constData(), ca.constData(), nullptr, MS_BIND, nullptr) != 0
        || ::mount(nullptr, ca.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr)
               != 0) {
        std::printf("CHILD-CANNOT-MOUNT\n");
        GTEST_SKIP();
    }
    Bd().Fiches = {fiche("Acme", Y0() + "-0\t5\rVente\t5")};
    WinChiAff &w = Ouvrir(0);
    Saisir(w, 1, 1, "7");
    w.close();
    Fiche &f = Bd().Fiches[0];
    EXPECT_TRUE(f.ChiAffEcritureEchouee);
    // The record's text takes the new 7 even though the file keeps the old 5.
    EXPECT_EQ(f.CP_ChiAff().toString(), Y0() + "-0\t7\rVente\t7");
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().dialogs[0].message.contains("Acme_$.txt"));
    EXPECT_EQ(readBytes(base + "/@@_ChiAff/Acme_$.txt"), (Y0() + "-0\t5\r\nVente\t5\r\n").toUtf8());

    PrefsWinMain pw;
    EXPECT_TRUE(Session::Instance().Sauvegardes().SauverPourQuitter(false, pw).contains(
        WinMainTextes::NonSauveChiAff("Acme_$.txt")));
    // MNT_DETACH lifts the read-only mount so the next quit can write the file.
    ASSERT_EQ(::umount2(ca.constData(), MNT_DETACH), 0);
    EXPECT_FALSE(Session::Instance().Sauvegardes().SauverPourQuitter(false, pw).contains(
        WinMainTextes::NonSauveChiAff("Acme_$.txt")));
    // Looked up again: the quit's access-file step keeps a shared copy of the index, so the
    // index's next write gave it an array of its own.
    EXPECT_FALSE(Bd().Fiches.at(0).ChiAffEcritureEchouee);
    EXPECT_EQ(readBytes(base + "/@@_ChiAff/Acme_$.txt"), (Y0() + "-0\t7\r\nVente\t7\r\n").toUtf8());
}

TEST_F(WinChiAffTest, AReadOnlyTurnoverFolderKeepsTheRecordMarkedUntilTheQuitWritesIt)
{
    // The read-only mount needs root; other users skip.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a read-only mount needs root and unshare";
    ASSERT_TRUE(QDir(Dossier()).mkdir("@@_ChiAff"));
    QFile old(FichierCA("Acme"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write((Y0() + "-0\t5\r\nVente\t5\r\n").toUtf8());
    old.close();
    // The child test runs with the folder path without its trailing slash; a non-empty returned
    // reason makes this test skip with it.
    const QString why =
        testsupport::RunInPrivateMount(QStringLiteral("WinChiAffTest.DISABLED_ReadOnlyFolderChild"),
                                       {{QStringLiteral("QUELLORA_CA_DIR"), Dossier().chopped(1)}});
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}

} // namespace

} // namespace tst_winchiaff
