/*
 * Tests the preferences: App::PrefsCharger reads a text file of "key :@: value" lines into the App
 * and a PrefsWinMain, and App::PrefsSauver writes them back, exactly 32 LF-ended lines. Each
 * fixture test works in a private temporary folder, with a fixed current date and a main window
 * built by designWindow. Error dialogs and messages are read from the fake UI, and beeps are
 * counted against a baseline taken in SetUp. The loading tests cover defaults, unreadable files,
 * clamping of numbers, geometry checks and line parsing. The last tests cover CtrlDiffTypes'
 * cleaning of record type codes and the choice, and creation, of the preferences folder.
 */
#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/prefs.h"
#include "failingwriter.h"
#include "printers.h"
#include "testfiles.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>

namespace tst_prefs {

namespace {

// The user's configuration folder is a private temporary one, set before a test of this file asks
// QStandardPaths, so that none can touch the real one. Made by the first such test, not as the
// program starts: the other files' tests of this program, and the programs they start again as
// children and kill, would each leave one behind.
struct PrivateConfigHome
{
    // Removed with its contents when the static object is destroyed at program exit.
    QTemporaryDir dir;
    PrivateConfigHome()
    {
        // The configuration home becomes a subfolder of the temporary folder, so QStandardPaths
        // resolves inside it.
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
        QDir().mkpath(dir.path() + QStringLiteral("/config"));
    }
};
// A function-local static is built on the first call only, so only tests that call this create the
// folder.
PrivateConfigHome &configHome()
{
    static PrivateConfigHome h;
    return h;
}
// The five default record type codes. Every path that leaves no usable types falls back to them.
const QStringList kDefTypes = {QStringLiteral("Cl"), QStringLiteral("Pr"), QStringLiteral("Dp"),
                               QStringLiteral("Fr"), QStringLiteral("Au")};

// A main window as the loader sees it before loading: design geometry and a 1024 x 768 screen
// with no panel.
PrefsWinMain designWindow()
{
    // The window as the loader receives it, before any line of the file changes it.
    PrefsWinMain w;
    w.AreaRight = 1024;
    w.AreaBottom = 768;
    w.Bounds = {100, 100, 800, 500};
    // Eleven entries, one per column of the record list; a saved list with another count is
    // refused.
    w.ColumnWidths = QStringLiteral("30,30,3*,60,2*,60,70,70,30,0,0");
    for (const QString &t : kDefTypes)
        w.TypeSegments.append({t, false});
    return w;
}

class Prefs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before anything asks QStandardPaths for the configuration folder.
        configHome();
        ASSERT_TRUE(tmp.isValid());
        testsupport::resetFakeUi();
        app.DossierPref = tmp.path() + u'/';
        // The 450 milliseconds let tests check that the launch date taken from today keeps whole
        // seconds only.
        app.DateDuJour = QDateTime(QDate(2024, 5, 17), QTime(9, 30, 12, 450), Qt::UTC);
        win = designWindow();
        // BeepCount is shared across tests, so beeps are measured from this point.
        beeps0 = Fncts::BeepCount();
    }

    QString file() const { return tmp.path() + QStringLiteral("/Quellora Prefs.txt"); }
    void writeFile(const QString &text) { writeBytes(file(), text.toUtf8()); }
    // Loads a file made of these lines, each ending with LF.
    bool load(const QStringList &lines)
    {
        // Each line is ended with LF, including the last one.
        QString t;
        for (const QString &l : lines)
            t += l + u'\n';
        writeFile(t);
        // Returns PrefsCharger's result: true when the file was absent or unreadable, false when
        // it was read, even if it was empty.
        return app.PrefsCharger(win);
    }
    int beeps() const { return Fncts::BeepCount() - beeps0; }

    // A fresh application and main window that load a file holding these bytes.
    struct Loaded
    {
        App app;
        PrefsWinMain win;
        // Starts true and is replaced by the loader's result.
        bool missing = true;
    };
    // area: the far edges of the screen's available area.
    Loaded loadFresh(const QByteArray &content, QSize area = {1024, 768})
    {
        Loaded l;
        // Same folder and today as the fixture's app, so the file written below is the one read.
        l.app.DossierPref = app.DossierPref;
        l.app.DateDuJour = app.DateDuJour;
        l.win = designWindow();
        // Sets the far edges of the screen's available area used for the main window's geometry
        // check.
        l.win.AreaRight = area.width();
        l.win.AreaBottom = area.height();
        writeBytes(file(), content);
        l.missing = l.app.PrefsCharger(l.win);
        return l;
    }
    Loaded loadLine(const QString &line, QSize area = {1024, 768})
    {
        return loadFresh((line + u'\n').toUtf8(), area);
    }
    const QStringList &messages() const { return testsupport::fakeUi().messages; }

    QTemporaryDir tmp;
    App app;
    PrefsWinMain win;
    int beeps0 = 0;
};

// Every value the loader gives when no line sets it.
void expectDefaults(const App &a, const PrefsWinMain &w)
{
    // Today's date with its milliseconds dropped.
    EXPECT_EQ(a.DateDerLaunch, QDateTime(QDate(2024, 5, 17), QTime(9, 30, 12), Qt::UTC));
    EXPECT_TRUE(a.AffHelpTag);
    EXPECT_FALSE(a.AutoCheckUpdt);
    EXPECT_FALSE(a.CopPremEmail);
    EXPECT_TRUE(a.Sfx);
    // -5 is the events window left closed; a true "Aff F Evenements" line gives -4.
    EXPECT_EQ(w.ThrPn1, -5);
    EXPECT_TRUE(a.LargeColListChiAff.isEmpty() && a.LargeColListEts.isEmpty()
                && a.LargeColListPers.isEmpty() && a.LargeColListMarq.isEmpty());
    EXPECT_EQ(a.StTxtSepA, 192);
    EXPECT_EQ(a.StTxtSepB, 268);
    EXPECT_EQ(a.StTxtSepC, 330);
    EXPECT_TRUE(a.DossBdD.isEmpty());
    EXPECT_EQ(a.NoFormDate, 1); // the French catalogue's File menu is "Fichier"
    EXPECT_FALSE(a.FermCalClic);
    EXPECT_TRUE(a.FiltrChJocker);
    EXPECT_EQ(a.NbLignHtAcs, 3);
    EXPECT_EQ(a.PosTotChiAff, 1);
    EXPECT_TRUE(a.MasqValNul);
    EXPECT_FALSE(a.PasEspTel);
    EXPECT_EQ(a.DiffTypes, kDefTypes);
    // A zero rectangle stands for a window with no saved place.
    EXPECT_EQ(a.WficheCoord, (WinCoord{0, 0, 0, 0}));
    EXPECT_EQ(a.WchiaffCoord, (WinCoord{0, 0, 0, 0}));
    EXPECT_EQ(a.WmarqCoord, (WinCoord{0, 0, 0, 0}));
    EXPECT_EQ(a.WevntCoord, (WinCoord{0, 0, 0, 0}));
    EXPECT_TRUE(a.RechTypMarq[0].isEmpty() && a.RechTypMarq[1].isEmpty());
    // The standard main-window place, not the design bounds {100, 100, 800, 500}.
    EXPECT_EQ(w.Bounds, (WinCoord{20, 60, 860, 640}));
    // Column 2 is the default sort column.
    EXPECT_EQ(w.HeadingIndex, 2);
    EXPECT_TRUE(w.SortAscending);
}

// ---- loading without a usable file --------------------------------------------------------------

TEST_F(Prefs, NoFileGivesEveryDefaultAndAsksForTheAboutWindow)
{
    // Values unlike the defaults, so the test shows the loader overwrote them.
    app.Sfx = false;
    app.NbLignHtAcs = 50;
    EXPECT_TRUE(app.PrefsCharger(win));
    expectDefaults(app, win);
    EXPECT_EQ(win.ColumnWidths, designWindow().ColumnWidths);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(beeps(), 0);
}

// A save stopped by a crash may leave its temporary file beside the preferences: the next start
// removes it when the process that made it no longer runs.
TEST_F(Prefs, ATemporaryFileOfAStoppedSaveIsRemoved)
{
    // Names a leftover temporary file after a process that has ended, which makes it removable.
    const QString reste = QStringLiteral(".~quellora-%1-0.tmp").arg(testsupport::PidTermine());
    writeBytes(tmp.path() + u'/' + reste, "prefs");
    // An unrelated hidden file that must survive the clean-up.
    writeBytes(tmp.path() + QStringLiteral("/.autre"), "x");
    app.PrefsCharger(win);
    EXPECT_EQ(entries(tmp.path()), QStringList{QStringLiteral(".autre")});
}

TEST_F(Prefs, EmptyFileIsAFileWithoutLines)
{
    // A present but empty file returns false, like any file that was read, and still gives the
    // defaults.
    writeFile(QString());
    EXPECT_FALSE(app.PrefsCharger(win));
    expectDefaults(app, win);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Prefs, UnreadableFileIsReportedAndKeepsTheWindowAsDesigned)
{
    // One case per way of making the file path unreadable.
    struct Case
    {
        const char *what;
        std::function<void(const QString &path)> make;
    };
    const Case cases[] = {
        {"a folder in its place", [](const QString &p) { QDir().mkpath(p); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir d;
        App a;
        a.DossierPref = d.path();
        a.DateDuJour = app.DateDuJour;
        c.make(d.path() + QStringLiteral("/Quellora Prefs.txt"));
        PrefsWinMain w = designWindow();
        testsupport::resetFakeUi();
        const int b0 = Fncts::BeepCount();
        // An unreadable file is treated like a missing one in the result.
        EXPECT_TRUE(a.PrefsCharger(w));
        // A read failure beeps three times and shows one internal-error message.
        EXPECT_EQ(Fncts::BeepCount() - b0, 3);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(
            messages().at(0),
            QStringLiteral(
                "Error ! Please contact the authors.\nPrefsCharger, problem while reading file!"));
        // Unlike the no-file case, the window keeps its design bounds and has no sort column (-1).
        EXPECT_EQ(w.Bounds, designWindow().Bounds);
        EXPECT_EQ(w.HeadingIndex, -1);
        EXPECT_TRUE(a.Sfx);                // the defaults were given before the file was looked at
        EXPECT_EQ(a.DiffTypes, kDefTypes); // never left without record types
    }
}

TEST_F(Prefs, ABadByteSpoilsOnlyItsOwnValue)
{
    // A value saved by hand in Latin-1 among lines the program wrote.
    const Loaded l = loadFresh("Format Date :@: 4\n"
                               "Rech Texte :@: caf\xE9\n"
                               "Nb Lign HtAccess :@: 12\n"
                               "Rech Marques :@: Acm\xC3\xA9\n");
    EXPECT_FALSE(l.missing);
    EXPECT_EQ(l.app.NoFormDate, 4);
    // The invalid byte becomes U+FFFD in its own value only; the lines around it load normally.
    EXPECT_EQ(l.win.SearchText, QStringLiteral("caf\uFFFD"));
    EXPECT_EQ(l.app.NbLignHtAcs, 12);
    EXPECT_EQ(l.app.RechTypMarq[1], QStringLiteral("Acmé"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(beeps(), 0);
}

TEST_F(Prefs, NoPreferencesFolderIsAReadFailure)
{
    // With no folder there is no file to read, which counts as a read failure: three beeps and one
    // message.
    app.DossierPref.clear();
    EXPECT_TRUE(app.PrefsCharger(win));
    EXPECT_EQ(beeps(), 3);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(app.DiffTypes, kDefTypes);
}

// ---- saving -------------------------------------------------------------------------------------

TEST_F(Prefs, SaveWritesTheThirtyTwoLinesExactlyAndLoadsThemBack)
{
    // The database folder must exist to be saved; a missing one is saved empty.
    QDir(tmp.path()).mkdir(QStringLiteral("Base"));
    app.AutoCheckUpdt = true;
    app.AffHelpTag = false;
    app.Sfx = false;
    app.WficheCoord = {10, 20, 800, 600};
    app.WchiaffCoord = {1, 2, 3, 4};
    app.WmarqCoord = {5, 6, 7, 8};
    app.WevntCoord = {9, 10, 11, 12};
    app.LargeColListChiAff = QStringLiteral("40,2*");
    app.LargeColListEts = QStringLiteral("1*,50");
    app.LargeColListMarq = QStringLiteral("100");
    app.StTxtSepA = 200;
    app.StTxtSepB = 300;
    app.StTxtSepC = 400;
    app.DossBdD = tmp.path() + QStringLiteral("/Base");
    app.NoFormDate = 2;
    app.FermCalClic = true;
    app.DiffTypes = kDefTypes;
    app.FiltrChJocker = false;
    app.NbLignHtAcs = 7;
    app.PosTotChiAff = 0;
    app.MasqValNul = false;
    app.PasEspTel = true;
    app.CopPremEmail = true;
    win.Bounds = {30, 40, 900, 700};
    win.HeadingIndex = 4;
    win.SortAscending = false;
    // CR, LF and CRLF are stripped before saving, giving one line with no breaks.
    win.SearchText = QStringLiteral("Dupont\r\nParis\rNord\nEst");
    // Boxes 0, 3 and 9 become True at those positions of the tab-separated list.
    win.SearchBoxes[0] = win.SearchBoxes[3] = win.SearchBoxes[9] = true;
    // Selected segments 1 and 3 are saved as their type codes, "Pr" and "Fr".
    win.TypeSegments[1].Selected = win.TypeSegments[3].Selected = true;
    win.RankIndex = 5;
    win.BrandIndex = 2;
    win.BrandText = QStringLiteral("Acmé");

    // The first argument tells PrefsSauver the events window is open, which is saved as "Aff F
    // Evenements :@: True".
    ASSERT_EQ(app.PrefsSauver(true, win), PrefsSauvResult::Written);
    EXPECT_TRUE(messages().isEmpty());

    const QString expected =
        QStringLiteral(
            "Date Launch :@: 2024-05-17 09:30:12\n"
            "Auto Check Update :@: True\n"
            "Afficher HelpTag :@: False\n"
            "Effets sonores :@: False\n"
            "Fenetre WinMain :@: 30,40,900,700\n"
            "Fenetre WinFiche :@: 10,20,800,600\n"
            "Fenetre WinChiffrAff :@: 1,2,3,4\n"
            "Fenetre WinMarques :@: 5,6,7,8\n"
            "Fenetre WinEvnts :@: 9,10,11,12\n"
            "Aff F Evenements :@: True\n"
            "Largeur Col ListFicheCP :@: 30,30,3*,60,2*,60,70,70,30,0,0\n"
            "Largeur Col ListChiAff :@: 40,2*\n"
            "Largeur Col ListEts :@: 1*,50\n"
            "Largeur Col ListPersons :@: \n"
            "Largeur Col ListMarques :@: 100\n"
            "Tri Liste FichCP Col et Dir :@: 4\tFalse\n"
            "Rech Texte :@: DupontParisNordEst\n"
            "Rech CheckBoxs :@: True\tFalse\tFalse\tTrue\tFalse\tFalse\tFalse\tFalse\tFalse\tTrue\n"
            "Rech Types :@: Pr\tFr\n"
            "Rech Rang :@: 5\n"
            "Rech Marques :@: Acmé\n"
            "Separators A B C :@: 200\t300\t400\n"
            "Chemin DossBdD :@: %1/Base/\n"
            "Format Date :@: 2\n"
            "Ferme Calend Clic :@: True\n"
            "Diff Types :@: Cl\tPr\tDp\tFr\tAu\n"
            "FiltreCh Jocker :@: False\n"
            "Nb Lign HtAccess :@: 7\n"
            "Pos Total ChiAff :@: 0\n"
            "Masque Val nul :@: False\n"
            "N° Tel sans espace :@: True\n"
            "Copie Seulmnt 1er Email :@: True\n")
            .arg(tmp.path());
    const QByteArray bytes = readBytes(file());
    EXPECT_EQ(QString::fromUtf8(bytes), expected);
    // The file has no UTF-8 byte-order mark, has exactly 32 LF-ended lines, and holds no CR.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.count('\n'), 32);
    EXPECT_FALSE(bytes.contains('\r'));

    App b;
    b.DossierPref = app.DossierPref;
    // A later today, so the launch date read back can only come from the file.
    b.DateDuJour = QDateTime(QDate(2024, 6, 1), QTime(8, 0), Qt::UTC);
    PrefsWinMain w = designWindow();
    // Cleared, so the widths read back show the file's line was used.
    w.ColumnWidths.clear();
    EXPECT_FALSE(b.PrefsCharger(w));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(b.DateDerLaunch, QDateTime(QDate(2024, 5, 17), QTime(9, 30, 12), Qt::UTC));
    EXPECT_TRUE(b.AutoCheckUpdt);
    EXPECT_FALSE(b.AffHelpTag);
    EXPECT_FALSE(b.Sfx);
    EXPECT_EQ(w.Bounds, (WinCoord{30, 40, 900, 700}));
    EXPECT_EQ(b.WficheCoord, app.WficheCoord);
    EXPECT_EQ(b.WchiaffCoord, app.WchiaffCoord);
    EXPECT_EQ(b.WmarqCoord, app.WmarqCoord);
    EXPECT_EQ(b.WevntCoord, app.WevntCoord);
    // -4 because the saved "Aff F Evenements" line was True.
    EXPECT_EQ(w.ThrPn1, -4);
    EXPECT_EQ(w.ColumnWidths, designWindow().ColumnWidths);
    EXPECT_EQ(b.LargeColListChiAff, app.LargeColListChiAff);
    EXPECT_EQ(b.LargeColListEts, app.LargeColListEts);
    EXPECT_EQ(b.LargeColListPers, QString());
    EXPECT_EQ(b.LargeColListMarq, app.LargeColListMarq);
    EXPECT_EQ(w.HeadingIndex, 4);
    EXPECT_FALSE(w.SortAscending);
    EXPECT_EQ(w.SearchText, QStringLiteral("DupontParisNordEst"));
    EXPECT_EQ(w.SearchBoxes, win.SearchBoxes);
    // The saved type codes are kept as the tab-separated text in RechTypMarq[0].
    EXPECT_EQ(b.RechTypMarq[0], QStringLiteral("Pr\tFr"));
    EXPECT_EQ(w.RankIndex, 5);
    EXPECT_EQ(b.RechTypMarq[1], QStringLiteral("Acmé"));
    EXPECT_EQ(b.StTxtSepA, 200);
    EXPECT_EQ(b.StTxtSepB, 300);
    EXPECT_EQ(b.StTxtSepC, 400);
    // The folder path comes back with a trailing slash.
    EXPECT_EQ(b.DossBdD, tmp.path() + QStringLiteral("/Base/"));
    EXPECT_EQ(b.NoFormDate, 2);
    EXPECT_TRUE(b.FermCalClic);
    EXPECT_EQ(b.DiffTypes, kDefTypes);
    EXPECT_FALSE(b.FiltrChJocker);
    EXPECT_EQ(b.NbLignHtAcs, 7);
    EXPECT_EQ(b.PosTotChiAff, 0);
    EXPECT_FALSE(b.MasqValNul);
    EXPECT_TRUE(b.PasEspTel);
    EXPECT_TRUE(b.CopPremEmail);
}

// One line of the saved file, without its key and separator.
QString savedValue(const QString &path, const QString &key)
{
    // Reads the file as saved, split at LF, which is the only line end PrefsSauver writes.
    const QStringList lines = QString::fromUtf8(readBytes(path)).split(u'\n');
    for (const QString &l : lines)
        if (l.startsWith(key + QStringLiteral(" :@: ")))
            return l.mid(key.size() + 5);
    // Distinguishes a missing line from a line with an empty value.
    return QStringLiteral("<missing>");
}

TEST_F(Prefs, SavedValuesFollowTheWindowAndTheSettings)
{
    // A description, a change made before saving, the key to look at, and the value expected after
    // " :@: ".
    struct Case
    {
        const char *what;
        std::function<void(App &, PrefsWinMain &, bool &eventsOpen)> set;
        const char *key;
        QString value;
    };
    const Case cases[] = {
        {"list not sorted",
         [](App &, PrefsWinMain &w, bool &) {
             // An unsorted list is saved as -1 with True, whatever the direction.
             w.HeadingIndex = -1;
             w.SortAscending = false;
         },
         "Tri Liste FichCP Col et Dir", QStringLiteral("-1\tTrue")},
        {"sorted descending on column 2",
         [](App &, PrefsWinMain &w, bool &) {
             w.HeadingIndex = 2;
             w.SortAscending = false;
         },
         "Tri Liste FichCP Col et Dir", QStringLiteral("2\tFalse")},
        {"sort column past the last one",
         [](App &, PrefsWinMain &w, bool &) { w.HeadingIndex = 11; }, "Tri Liste FichCP Col et Dir",
         QStringLiteral("-1\tTrue")},
        {"events window closed", [](App &, PrefsWinMain &, bool &e) { e = false; },
         "Aff F Evenements", QStringLiteral("False")},
        {"events window open", [](App &, PrefsWinMain &, bool &e) { e = true; }, "Aff F Evenements",
         QStringLiteral("True")},
        {"no type selected", [](App &, PrefsWinMain &, bool &) {}, "Rech Types", QString()},
        {"brand filter on all brands",
         [](App &, PrefsWinMain &w, bool &) {
             w.BrandIndex = 0;
             // Index 0 stands for every brand, so no brand text is saved even though one is set.
             w.BrandText = QStringLiteral("Toutes");
         },
         "Rech Marques", QString()},
        {"database folder unset", [](App &a, PrefsWinMain &, bool &) { a.DossBdD.clear(); },
         "Chemin DossBdD", QString()},
        {"database folder gone",
         [](App &a, PrefsWinMain &, bool &) {
             // A database folder that does not exist is saved empty.
             a.DossBdD = QStringLiteral("/nonexistent/quellora/");
         },
         "Chemin DossBdD", QString()},
        {"window partly off the left edge",
         [](App &, PrefsWinMain &w, bool &) {
             // The place is saved as it is; the checks against the screen happen only on load.
             w.Bounds = {-120, 50, 860, 640};
         },
         "Fenetre WinMain", QStringLiteral("-120,50,860,640")},
        {"no record types",
         [](App &a, PrefsWinMain &w, bool &) {
             // With no types and no segments, the line is saved empty and nothing is reported.
             a.DiffTypes.clear();
             w.TypeSegments.clear();
         },
         "Diff Types", QString()},
        // Line ends never split a line: texts lose theirs, a folder path holding one is not saved.
        {"search text over three lines",
         [](App &, PrefsWinMain &w, bool &) { w.SearchText = QStringLiteral("a\r\nb\rc\n"); },
         "Rech Texte", QStringLiteral("abc")},
        {"brand name with a line end",
         [](App &, PrefsWinMain &w, bool &) {
             w.BrandIndex = 1;
             w.BrandText = QStringLiteral("Ac\nme");
         },
         "Rech Marques", QStringLiteral("Acme")},
        {"record list widths with a line end",
         [](App &, PrefsWinMain &w, bool &) { w.ColumnWidths = QStringLiteral("30,\r\n40"); },
         "Largeur Col ListFicheCP", QStringLiteral("30,40")},
        {"turnover list widths with a line end",
         [](App &a, PrefsWinMain &, bool &) { a.LargeColListChiAff = QStringLiteral("40\r"); },
         "Largeur Col ListChiAff", QStringLiteral("40")},
        {"establishments list widths with a line end",
         [](App &a, PrefsWinMain &, bool &) { a.LargeColListEts = QStringLiteral("\n1*"); },
         "Largeur Col ListEts", QStringLiteral("1*")},
        {"persons list widths with a line end",
         [](App &a, PrefsWinMain &, bool &) { a.LargeColListPers = QStringLiteral("1*\n,2*"); },
         "Largeur Col ListPersons", QStringLiteral("1*,2*")},
        {"brands list widths with a line end",
         [](App &a, PrefsWinMain &, bool &) { a.LargeColListMarq = QStringLiteral("100\r\n"); },
         "Largeur Col ListMarques", QStringLiteral("100")},
        {"type code with a line end",
         [](App &a, PrefsWinMain &w, bool &) {
             a.DiffTypes[0] = QStringLiteral("C\nl");
             // The segment's code changes with the type so that they stay in step and the case is
             // not reported.
             w.TypeSegments[0] = {a.DiffTypes[0], true};
         },
         "Rech Types", QStringLiteral("Cl")},
        {"database folder with a line feed in its name",
         [this](App &a, PrefsWinMain &, bool &) {
             a.DossBdD = tmp.path() + QStringLiteral("/Base\nclients/");
         },
         "Chemin DossBdD", QString()},
        {"database folder with a carriage return in its name",
         [this](App &a, PrefsWinMain &, bool &) {
             a.DossBdD = tmp.path() + QStringLiteral("/Base\rclients/");
         },
         "Chemin DossBdD", QString()},
    };
    // These folders exist, so the two cases below refuse a path for its line end, not because it
    // is missing.
    ASSERT_TRUE(QDir().mkpath(tmp.path() + QStringLiteral("/Base\nclients")));
    ASSERT_TRUE(QDir().mkpath(tmp.path() + QStringLiteral("/Base\rclients")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        App a;
        a.DossierPref = app.DossierPref;
        a.DiffTypes = kDefTypes;
        PrefsWinMain w = designWindow();
        bool eventsOpen = false;
        c.set(a, w, eventsOpen);
        testsupport::resetFakeUi();
        // Every case writes the full 32-line file without reporting anything.
        ASSERT_EQ(a.PrefsSauver(eventsOpen, w), PrefsSauvResult::Written);
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(savedValue(file(), QString::fromUtf8(c.key)), c.value);
        EXPECT_EQ(readBytes(file()).count('\n'), 32);
        EXPECT_FALSE(readBytes(file()).contains('\r'));
    }
}

TEST_F(Prefs, TypeSegmentsOutOfStepAreReportedAndTheFileIsStillWritten)
{
    struct Case
    {
        // Number of record types and of segments; segments 1 and 3 are then selected.
        int types;
        int segments;
        const char *message;
        QString saved;
    };
    // Segments 1 and 3 selected (Pr and Fr) in every case.
    const Case cases[] = {
        {5, 4, "Error ! Please contact the authors, PrefsSauver\n4 ≠ 3", QStringLiteral("Pr\tFr")},
        {4, 5, "Error ! Please contact the authors, PrefsSauver\n3 ≠ 4", QStringLiteral("Pr\tFr")},
        {2, 5, "Error ! Please contact the authors, PrefsSauver\n1 ≠ 4", QStringLiteral("Pr")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        App a;
        a.DossierPref = app.DossierPref;
        a.DiffTypes = kDefTypes.mid(0, c.types);
        PrefsWinMain w = designWindow();
        w.TypeSegments = w.TypeSegments.mid(0, c.segments);
        w.TypeSegments[1].Selected = w.TypeSegments[3].Selected = true;
        testsupport::resetFakeUi();
        const int b0 = Fncts::BeepCount();
        EXPECT_EQ(a.PrefsSauver(false, w), PrefsSauvResult::Written);
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        // The mismatch is reported in a message without a beep.
        EXPECT_EQ(Fncts::BeepCount(), b0);
        EXPECT_EQ(savedValue(file(), QStringLiteral("Rech Types")), c.saved);
    }
}

TEST_F(Prefs, AFailedWriteKeepsThePreviousFileAndNamesItWithTheReason)
{
    // A writer that stops short, as on a full disk.
    const FailingWriter fullDisk(FailingWriter::ShortWrite);
    const struct
    {
        const char *what;
        const SafeWriter *writer;
        bool fileIsAFolder;
        // An empty value here accepts any non-empty reason.
        QString reason; // empty: any reason, as long as there is one
    } cases[] = {
        {"the disk fills up", &fullDisk, false, QString()},
        {"a folder holds the file's name", nullptr, true, qt_error_string(EISDIR)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes both a file and a folder left by the previous case, whichever it was.
        QFile::remove(file());
        QDir(tmp.path()).rmdir(QStringLiteral("Quellora Prefs.txt"));
        const QByteArray before("Format Date :@: 4\n");
        if (c.fileIsAFolder)
            ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("Quellora Prefs.txt")));
        else
            writeBytes(file(), before);
        app.DiffTypes = kDefTypes;
        testsupport::resetFakeUi();
        beeps0 = Fncts::BeepCount();

        // nullptr passes no writer for the folder case.
        EXPECT_EQ(app.PrefsSauver(false, win, c.writer), PrefsSauvResult::Failed);

        if (!c.fileIsAFolder) {
            // The earlier content survives the failed save.
            EXPECT_EQ(readBytes(file()), before);
        }
        // Only the file's name remains, so no temporary file is left beside it.
        EXPECT_EQ(
            QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Quellora Prefs.txt")});
        EXPECT_EQ(beeps(), 3);
        // A failed write shows a dialog to the user, not the internal-error message.
        EXPECT_TRUE(messages().isEmpty()) << "no internal-error box";
        const auto &dialogs = testsupport::fakeUi().dialogs;
        ASSERT_EQ(dialogs.size(), 1);
        // The dialog names the full file path, then gives the reason on the next line.
        const QString head = QStringLiteral("Le fichier “") + file()
                             + QStringLiteral("” n'a pas pu être enregistré.\n");
        EXPECT_TRUE(dialogs[0].message.startsWith(head)) << qPrintable(dialogs[0].message);
        const QString reason = dialogs[0].message.mid(head.size());
        EXPECT_FALSE(reason.isEmpty());
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(reason, c.reason);
        }
        EXPECT_FALSE(dialogs[0].message.contains(QStringLiteral("Please contact")));
        EXPECT_EQ(dialogs[0].actionCaption, QStringLiteral("Ok"));
    }
}

TEST_F(Prefs, APreferencesFolderThatVanishedWritesNothingAndShowsNothing)
{
    QTemporaryDir gone;
    const QString folder = gone.path() + QStringLiteral("/prefs/");
    ASSERT_TRUE(QDir().mkpath(folder));
    app.DossierPref = folder;
    app.DiffTypes = kDefTypes;
    // The folder is deleted after being set, so PrefsSauver meets a path that no longer exists.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // NoFolder, with no file written, no folder recreated, no beep and no message.
    EXPECT_EQ(app.PrefsSauver(true, win), PrefsSauvResult::NoFolder);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(beeps(), 0);

    // An empty folder path is handled the same way.
    app.DossierPref.clear();
    EXPECT_EQ(app.PrefsSauver(true, win), PrefsSauvResult::NoFolder);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(beeps(), 0);
}

// ---- loading values -------------------------------------------------------------------------------

TEST_F(Prefs, NumbersAreClampedThenCut)
{
    // A line, a getter for the value it sets, and the value expected.
    struct Case
    {
        QString line;
        std::function<int(const App &, const PrefsWinMain &)> get;
        int expected;
    };
    const auto formDate = [](const App &a, const PrefsWinMain &) { return a.NoFormDate; };
    const auto htAcs = [](const App &a, const PrefsWinMain &) { return a.NbLignHtAcs; };
    const auto posTot = [](const App &a, const PrefsWinMain &) { return a.PosTotChiAff; };
    const auto rang = [](const App &, const PrefsWinMain &w) { return w.RankIndex; };
    const auto sepA = [](const App &a, const PrefsWinMain &) { return a.StTxtSepA; };
    const auto sepC = [](const App &a, const PrefsWinMain &) { return a.StTxtSepC; };
    const auto fiche0 = [](const App &a, const PrefsWinMain &) { return a.WficheCoord[0]; };
    const auto fiche3 = [](const App &a, const PrefsWinMain &) { return a.WficheCoord[3]; };
    // Rule: the leading number is read, clamped to its range, then cut toward zero. Format Date
    // runs 0 to 5, Nb Lign HtAccess 0 to 99, Pos Total ChiAff 0 to 2 and Rech Rang 0 to 13. Text
    // with no leading number gives 0.
    const Case cases[] = {
        {QStringLiteral("Format Date :@: 9"), formDate, 5},
        {QStringLiteral("Format Date :@: 2.9"), formDate, 2},
        {QStringLiteral("Format Date :@: -1"), formDate, 0},
        {QStringLiteral("Format Date :@: 3abc"), formDate, 3},
        {QStringLiteral("Format Date :@: abc"), formDate, 0},
        {QStringLiteral("Format Date :@: "), formDate, 0},
        {QStringLiteral("Nb Lign HtAccess :@: 150"), htAcs, 99},
        {QStringLiteral("Nb Lign HtAccess :@: -4"), htAcs, 0},
        {QStringLiteral("Nb Lign HtAccess :@: 1e400"), htAcs, 99},
        {QStringLiteral("Nb Lign HtAccess :@: -1e400"), htAcs, 0},
        {QStringLiteral("Nb Lign HtAccess :@: 5e-400"), htAcs, 0},
        {QStringLiteral("Nb Lign HtAccess :@: 1.5e1x"), htAcs, 15},
        {QStringLiteral("Pos Total ChiAff :@: 7"), posTot, 2},
        {QStringLiteral("Rech Rang :@: 99"), rang, 13},
        {QStringLiteral("Rech Rang :@: -3"), rang, 0},
        {QStringLiteral("Separators A B C :@: 150\t250"), sepA, 150},
        {QStringLiteral("Separators A B C :@: 150\t250"), sepC, 0},
        {QStringLiteral("Separators A B C :@: -7.8"), sepA, -7},
        {QStringLiteral("Fenetre WinFiche :@: -12,5"), fiche0, -12},
        {QStringLiteral("Fenetre WinFiche :@: -12,5"), fiche3, 0},
        {QStringLiteral("Fenetre WinFiche :@: 99999999999,0,0,-99999999999"), fiche0, INT_MAX},
        {QStringLiteral("Fenetre WinFiche :@: 99999999999,0,0,-99999999999"), fiche3, INT_MIN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const Loaded l = loadLine(c.line);
        EXPECT_FALSE(l.missing);
        EXPECT_EQ(c.get(l.app, l.win), c.expected);
    }
}

// The main window's saved place must lie within the screen's available area, as every other
// window's must: a top just under the screen's edge is kept where no panel is there.
TEST_F(Prefs, MainWindowGeometryMustFitTheAvailableArea)
{
    // A saved value, the bounds expected after loading, and the available area.
    struct Case
    {
        QString value;
        WinCoord expected;
        QSize area = {1024, 768};
    };
    // The place used when the saved one is refused.
    const WinCoord standard{20, 60, 860, 640};
    // Rules read from the cases: left and top must be 0 or more, the size at least 660 x 300, and
    // left + width and top + height at most the area's far edges. With 1024 x 768: 364 + 660 =
    // 1024 and 468 + 300 = 768 are accepted; one more pixel is refused.
    const Case cases[] = {
        {QStringLiteral("100,37,900,700"), {100, 37, 900, 700}}, // near the top, no panel there
        {QStringLiteral("100,10,900,700"), {100, 10, 900, 700}},
        {QStringLiteral("100,0,900,700"), {100, 0, 900, 700}},
        {QStringLiteral("100,-1,900,700"), standard},        // above the screen
        {QStringLiteral("0,38,660,300"), {0, 38, 660, 300}}, // the smallest that fits
        {QStringLiteral("0,38,659,300"), standard},          // narrower than designed
        {QStringLiteral("0,38,660,299"), standard},
        {QStringLiteral("365,38,660,300"), standard},              // one pixel past the right edge
        {QStringLiteral("364,468,660,300"), {364, 468, 660, 300}}, // touching both far edges
        {QStringLiteral("364,469,660,300"), standard},
        // A panel along the bottom: the area ends above the screen's edge.
        {QStringLiteral("364,440,660,300"), {364, 440, 660, 300}, {1024, 740}},
        {QStringLiteral("364,441,660,300"), standard, {1024, 740}},
        {QStringLiteral("-1,60,860,640"), standard},
        {QStringLiteral("2147483000,60,2147483000,640"),
         standard}, // sums that would wrap in 32 bits
        {QStringLiteral("20,60"), standard},
        {QStringLiteral("100,100,800,500"), standard, {0, 0}}, // no screen
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(loadLine(QStringLiteral("Fenetre WinMain :@: ") + c.value, c.area).win.Bounds,
                  c.expected);
    }
}

TEST_F(Prefs, SortColumnAndDirection)
{
    struct Case
    {
        QString value;
        int column;
        bool ascending;
    };
    // An out-of-range column gives the default column 2. The direction is true only for "true" in
    // any letter case; any other word, or no direction at all, is false. 7.9 is cut to 7.
    const Case cases[] = {
        {QStringLiteral("-1\tTrue"), 2, true},
        {QStringLiteral("11\tTrue"), 2, true}, // the list has 11 columns, 0 to 10
        {QStringLiteral("10\tTrue"), 10, true},
        {QStringLiteral("3\tfalse"), 3, false},
        {QStringLiteral("3\tTRUE"), 3, true},
        {QStringLiteral("3\tYes"), 3, false},
        {QStringLiteral("3"), 3, false},
        {QStringLiteral("7.9\tTrue"), 7, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const Loaded l = loadLine(QStringLiteral("Tri Liste FichCP Col et Dir :@: ") + c.value);
        EXPECT_EQ(l.win.HeadingIndex, c.column);
        EXPECT_EQ(l.win.SortAscending, c.ascending);
    }
}

TEST_F(Prefs, LinesAreSplitAtTheFirstSeparatorAndKeysIgnoreCase)
{
    // The file holds at least one line, so load returns false.
    EXPECT_FALSE(load({
        QStringLiteral("Rech Texte :@: a :@: b"),
        QStringLiteral("auto check update :@: true"),
        QStringLiteral("Effets sonores:@:False"), // blanks missing: not a setting
        QStringLiteral("Masque Val nul :@:False"),
        QStringLiteral("Copie Seulmnt 1er Email"),
        QStringLiteral(" :@: True"),
        QStringLiteral("Unknown Key :@: 12"),
        QStringLiteral("n° tel SANS espace :@: True"),
        QStringLiteral("Format Date :@: 4"),
        QStringLiteral("Format Date :@: 3"), // a later line wins
        QStringLiteral("Rech Marques :@: Acme\tCorp"),
    }));
    // Only the first " :@: " splits the line; the rest belongs to the value.
    EXPECT_EQ(win.SearchText, QStringLiteral("a :@: b"));
    EXPECT_TRUE(app.AutoCheckUpdt);
    // The key there lacks the blanks around the separator, so the default stays.
    EXPECT_TRUE(app.Sfx);
    // Without the blank after the separator the line is not read, so the default true stays.
    EXPECT_TRUE(app.MasqValNul);
    // A line with no separator is ignored.
    EXPECT_FALSE(app.CopPremEmail);
    // Keys are matched without regard to letter case, including the non-ASCII "°".
    EXPECT_TRUE(app.PasEspTel);
    // With the same key twice, the later line's value is kept.
    EXPECT_EQ(app.NoFormDate, 3);
    // A tab inside a value is kept as it is.
    EXPECT_EQ(app.RechTypMarq[1], QStringLiteral("Acme\tCorp"));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Prefs, EveryLineEndIsAccepted)
{
    // LF, CRLF and CR each end a line.
    const char *ends[] = {"\n", "\r\n", "\r"};
    for (const char *e : ends) {
        // The line end is traced in hex, since it is not printable.
        SCOPED_TRACE(QByteArray(e).toHex().toStdString());
        const QByteArray le(e);
        const Loaded l = loadFresh("Format Date :@: 4" + le + "Nb Lign HtAccess :@: 12" + le
                                   + "Rech Texte :@: x" + le);
        EXPECT_FALSE(l.missing);
        EXPECT_EQ(l.app.NoFormDate, 4);
        EXPECT_EQ(l.app.NbLignHtAcs, 12);
        EXPECT_EQ(l.win.SearchText, QStringLiteral("x"));
    }
}

TEST_F(Prefs, EventsWindowIsOpenedOnlyAfterATrueLine)
{
    struct Case
    {
        QStringList lines;
        int thrPn1;
    };
    // A False line after a True one does not close the window again: the value stays -4.
    const Case cases[] = {
        {{}, -5},
        {{QStringLiteral("Aff F Evenements :@: False")}, -5},
        {{QStringLiteral("Aff F Evenements :@: true")}, -4},
        {{QStringLiteral("Aff F Evenements :@: True"),
          QStringLiteral("Aff F Evenements :@: False")},
         -4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.join(u'|').toStdString());
        // Set to something other than both outcomes, so the load is seen to write it.
        win.ThrPn1 = -1;
        EXPECT_FALSE(load(c.lines));
        EXPECT_EQ(win.ThrPn1, c.thrPn1);
    }
}

TEST_F(Prefs, ColumnWidthsNeedOneEntryPerColumn)
{
    const QString design = designWindow().ColumnWidths;
    struct Case
    {
        QString value;
        QString expected;
    };
    // Exactly eleven entries are accepted; ten, twelve or none keep the design widths.
    const Case cases[] = {
        {QStringLiteral("10,20,30,40,50,60,70,80,90,100,110"),
         QStringLiteral("10,20,30,40,50,60,70,80,90,100,110")},
        {QStringLiteral("10,20,30,40,50,60,70,80,90,100"), design},
        {QStringLiteral("10,20,30,40,50,60,70,80,90,100,110,120"), design},
        {QString(), design},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // Reset, since an accepted case would otherwise leave its widths for the next one.
        win = designWindow();
        EXPECT_FALSE(load({QStringLiteral("Largeur Col ListFicheCP :@: ") + c.value}));
        EXPECT_EQ(win.ColumnWidths, c.expected);
    }
}

TEST_F(Prefs, SearchBoxesTakeTheirFieldsAndMissingOnesAreUnticked)
{
    // Every box is ticked first, so the unticked missing fields show the loader cleared them.
    win.SearchBoxes.fill(true);
    EXPECT_FALSE(load({QStringLiteral("Rech CheckBoxs :@: True\tfalse\tTRUE")}));
    const std::array<bool, 10> expected{true,  false, true,  false, false,
                                        false, false, false, false, false};
    // Fields are read in order, "true" in any case ticks a box, and fields past the third leave
    // their boxes unticked.
    EXPECT_EQ(win.SearchBoxes, expected);
}

TEST_F(Prefs, LaunchDateIsKeptOnlyWhenItIsADate)
{
    // Today without its milliseconds: the value kept when the saved date is refused.
    const QDateTime today(QDate(2024, 5, 17), QTime(9, 30, 12), Qt::UTC);
    struct Case
    {
        QString value;
        QDateTime expected;
    };
    // Accepted forms are "yyyy-MM-dd HH:mm:ss" and a date alone at midnight, read as UTC. An
    // impossible date or hour, other text, or an empty value gives today.
    const Case cases[] = {
        {QStringLiteral("2023-12-31 23:59:58"),
         QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58), Qt::UTC)},
        // A wall-clock time that a daylight-saving change skips is still that time.
        {QStringLiteral("2024-03-31 02:30:00"),
         QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::UTC)},
        {QStringLiteral("2023-02-01"), QDateTime(QDate(2023, 2, 1), QTime(0, 0), Qt::UTC)},
        {QStringLiteral("2023-02-30 10:00:00"), today},
        {QStringLiteral("2023-02-01 25:00:00"), today},
        {QStringLiteral("hier"), today},
        {QString(), today},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_FALSE(load({QStringLiteral("Date Launch :@: ") + c.value}));
        EXPECT_EQ(app.DateDerLaunch, c.expected);
        // A refused date is silent: no message and no beep.
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(beeps(), 0);
    }
}

TEST_F(Prefs, RecordTypesFromTheFile)
{
    struct Case
    {
        QString value;
        QStringList expected;
    };
    // A list of codes that differ only by letter case, or of more than five codes, is refused
    // whole, and the defaults are kept.
    const Case cases[] = {
        {QStringLiteral("A\tBc\tDef"),
         {QStringLiteral("A"), QStringLiteral("Bc"), QStringLiteral("Def")}},
        {QStringLiteral("Cl\tcl"), kDefTypes},           // equal when letter case is ignored
        {QStringLiteral("A\tB\tC\tD\tE\tF"), kDefTypes}, // six codes: refused whole
        {QString(), kDefTypes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(loadLine(QStringLiteral("Diff Types :@: ") + c.value).app.DiffTypes, c.expected);
    }
}

TEST_F(Prefs, DatabaseFolderPathIsResolved)
{
    QDir(tmp.path()).mkdir(QStringLiteral("Base"));
    const QString base = tmp.path() + QStringLiteral("/Base/");
    struct Case
    {
        QString value;
        QString expected;
    };
    // A path gets a trailing slash if it lacks one; a relative path is dropped, and an empty one
    // stays empty.
    const Case cases[] = {
        {base, base},
        {base.chopped(1), base},
        {QString(), QString()},
        {QStringLiteral("relative/path/"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_FALSE(load({QStringLiteral("Chemin DossBdD :@: ") + c.value}));
        EXPECT_EQ(app.DossBdD, c.expected);
    }
}

TEST_F(Prefs, HelpTagLineReportsWindowsOpenedTooEarly)
{
    // With only this window open, the help-tag line reports nothing.
    win.OpenWindowTitles = {QStringLiteral("Quellora")};
    EXPECT_FALSE(load({QStringLiteral("Afficher HelpTag :@: False")}));
    EXPECT_FALSE(app.AffHelpTag);
    EXPECT_TRUE(messages().isEmpty());

    // With two windows open, the report lists each title.
    win.OpenWindowTitles = {QStringLiteral("Fiche"), QStringLiteral("Quellora")};
    EXPECT_FALSE(
        load({QStringLiteral("Afficher HelpTag :@: True"), QStringLiteral("Format Date :@: 4")}));
    EXPECT_TRUE(app.AffHelpTag);
    // The report does not stop the read: the following line is still loaded.
    EXPECT_EQ(app.NoFormDate, 4); // the read went on
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral(
                  "Error ! Please contact the authors, PrefsCharger, Windows launched before read "
                  "AffHelpTag !\n \n2 windows :\n • 'Fiche'\n • 'Quellora'")});
}

// ---- record types ---------------------------------------------------------------------------------

TEST(CtrlDiffTypes, CleansCodesAndRefusesInvalidLists)
{
    struct Case
    {
        QString text;
        QStringList expected;
    };
    // Rules shown: fields are split at tabs; blanks, line ends and NUL are removed inside a code;
    // codes are cut to three characters; empty fields are dropped. Codes equal when letter case is
    // ignored, or more than five codes, refuse the whole list. "Client\tClients" gives "Cli"
    // twice, so it is refused.
    const Case cases[] = {
        {QStringLiteral("Cl\tPr\tDp\tFr\tAu"), kDefTypes},
        {QString(), {}},
        {QStringLiteral("\t \t\r\n\t "), {}},
        {QStringLiteral("Clients\tProspects"), {QStringLiteral("Cli"), QStringLiteral("Pro")}},
        {QStringLiteral(" C l \t\tPr"), {QStringLiteral("Cl"), QStringLiteral("Pr")}},
        {QStringLiteral("Cl\tcl"), {}},
        {QStringLiteral("Client\tClients"), {}},
        {QStringLiteral("A\r\nB"), {QStringLiteral("AB")}},
        {QStringLiteral("\tB\t\tD\t"), {QStringLiteral("B"), QStringLiteral("D")}},
        {QStringLiteral("A\tB\tC\tD\tE\tF"), {}},
        {QStringLiteral("É\té"), {}},
        {QString::fromUtf16(u"A\0B", 3), {QStringLiteral("AB")}},
    };
    const App a;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(a.CtrlDiffTypes(c.text), c.expected);
    }
}

// ---- preferences folder -----------------------------------------------------------------------------

// The owner's, the group's and the others' rights (not those of whoever runs the test).
constexpr QFileDevice::Permissions kModeBits =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
    | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The configuration folder first, made (0700) when only it is missing; the folder beside the
// program when the configuration folder cannot be had; neither, and nothing made, when both fail.
TEST(PrefsFolder, IsTheUserConfigFolderMadeWhenMissingElseOneBesideTheProgram)
{
    // How a path is prepared: nothing, a folder with rights 0750, a file, a link to a folder, or a
    // link to nothing.
    enum Prep { Rien, Dossier, Fichier, LienDossier, LienCasse };
    // Which folder should be chosen: the configuration folder, the one beside the program, or
    // none.
    enum Choix { Config, Local, Aucun };
    struct Case
    {
        const char *what;
        const char *config; // relative to the temporary root
        Prep configPrep;
        const char *local;
        Prep localPrep;
        Choix expected;
    };
    const Case cases[] = {
        {"no .config in the home: made, private", "home/.config", Rien, "prog/QuelloraPrefs", Rien,
         Config},
        {"configuration folder there", "home/.config", Dossier, "prog/QuelloraPrefs", Rien, Config},
        {"configuration folder a link to a folder", "home/.config", LienDossier,
         "prog/QuelloraPrefs", Rien, Config},
        {"configuration folder a file", "home/.config", Fichier, "prog/QuelloraPrefs", Rien, Local},
        {"configuration folder a broken link", "home/.config", LienCasse, "prog/QuelloraPrefs",
         Rien, Local},
        {"no home: nothing made above the configuration folder", "nohome/.config", Rien,
         "prog/QuelloraPrefs", Rien, Local},
        {"folder beside the program there already", "nohome/.config", Rien, "prog/QuelloraPrefs",
         Dossier, Local},
        {"neither can be had", "nohome/.config", Rien, "noprog/QuelloraPrefs", Rien, Aucun},
        {"beside the program a file", "home/.config", Fichier, "prog/QuelloraPrefs", Fichier,
         Aucun},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir t;
        ASSERT_TRUE(t.isValid());
        ASSERT_TRUE(QDir().mkpath(t.path() + QStringLiteral("/home")));
        ASSERT_TRUE(QDir().mkpath(t.path() + QStringLiteral("/prog")));
        ASSERT_TRUE(QDir().mkpath(t.path() + QStringLiteral("/cible")));
        const QString config = t.path() + u'/' + QString::fromLatin1(c.config);
        const QString local = t.path() + u'/' + QString::fromLatin1(c.local);
        // ASSERT inside the lambda only leaves the lambda, so a failed preparation still lets the
        // case run on and report its own failures.
        const auto prepare = [&t](const QString &path, Prep prep) {
            switch (prep) {
            case Rien:
                break;
            case Dossier:
                ASSERT_TRUE(QDir().mkdir(path));
                ASSERT_TRUE(QFile::setPermissions(
                    path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
                break;
            case Fichier:
                writeBytes(path, "x");
                break;
            case LienDossier:
                ASSERT_TRUE(QFile::link(t.path() + QStringLiteral("/cible"), path));
                break;
            case LienCasse:
                ASSERT_TRUE(QFile::link(t.path() + QStringLiteral("/absent"), path));
                break;
            }
        };
        prepare(config, c.configPrep);
        prepare(local, c.localPrep);
        // Rights taken before the call, to show the call leaves an existing folder's rights
        // unchanged.
        const QFileDevice::Permissions permsAvant = QFileInfo(config).permissions();

        const PrefsDossier r = PrefsDossierChercher(config, local);

        // Both candidate paths are returned with a trailing slash, whichever one is chosen.
        EXPECT_EQ(r.Config, config + u'/');
        EXPECT_EQ(r.Local, local + u'/');
        switch (c.expected) {
        case Config:
            EXPECT_EQ(r.Dossier, config + u'/');
            break;
        case Local:
            EXPECT_EQ(r.Dossier, local + u'/');
            break;
        case Aucun:
            EXPECT_EQ(r.Dossier, QString());
            break;
        }
        // A folder the call made gets owner-only rights.
        if (c.configPrep == Rien && c.expected == Config) {
            EXPECT_EQ(QFileInfo(config).permissions() & kModeBits,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        } else if (c.configPrep == Dossier) {
            EXPECT_EQ(QFileInfo(config).permissions(),
                      permsAvant); // an existing folder is left as it is
        }
        // The folder beside the program is made only when it is used; no missing parent is made.
        EXPECT_EQ(QFileInfo(local).isDir(), c.expected == Local || c.localPrep == Dossier);
        // Neither missing parent is ever made.
        EXPECT_FALSE(QFileInfo::exists(t.path() + QStringLiteral("/nohome")));
        EXPECT_FALSE(QFileInfo::exists(t.path() + QStringLiteral("/noprog")));
    }
}

// An account that has never run a desktop session: HOME without ".config". The folder is made,
// private, and the preferences are written and read back there.
TEST(PrefsFolder, AHomeWithoutConfigGetsItsConfigFolder)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray homeAvant = qgetenv("HOME");
    const QByteArray configAvant = qgetenv("XDG_CONFIG_HOME");
    // Without XDG_CONFIG_HOME, the configuration folder is derived from HOME.
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());

    const PrefsDossier r = PrefsDossierTrouver();
    App a;
    a.DossierPref = r.Dossier;
    a.DossBdD = home.path() + u'/';
    a.DateDuJour = QDateTime(QDate(2024, 5, 17), QTime(9, 30, 12), Qt::UTC);
    // Saved while HOME still points at the temporary home, before the environment is restored
    // below.
    const PrefsSauvResult ecrit = a.PrefsSauver(false, designWindow());

    qputenv("HOME", homeAvant);
    qputenv("XDG_CONFIG_HOME", configAvant);

    const QString config = home.path() + QStringLiteral("/.config");
    EXPECT_EQ(r.Dossier, config + u'/');
    EXPECT_EQ(r.Config, config + u'/');
    ASSERT_TRUE(QFileInfo(config).isDir());
    // The .config folder that was made is private to its owner.
    EXPECT_EQ(QFileInfo(config).permissions() & kModeBits,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ecrit, PrefsSauvResult::Written);
    ASSERT_TRUE(QFileInfo::exists(config + QStringLiteral("/Quellora Prefs.txt")));
    App b;
    b.DossierPref = r.Dossier;
    PrefsWinMain w = designWindow();
    // The file written above is found, so the load returns false, and the saved database folder,
    // which exists, is read back.
    EXPECT_FALSE(b.PrefsCharger(w));
    EXPECT_EQ(b.DossBdD, home.path() + u'/');
}

} // namespace

} // namespace tst_prefs
