// The preference-change job: report dates rewritten in a new order, record types renamed, files
// written (and failed writes never counted as saved), the database folder changed through the
// main thread.

#include "common/app.h"
#include "common/localisation.h"
#include "faketarget.h"
#include "session/prefsthread.h"
#include "startedfixture.h"
#include "store/fichefile.h"
#include "store/load.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace tst_prefsthread {

namespace {

// The separator line between report blocks is fifty dashes. Blocks() follows it with a CR.
const QString kSep(50, u'-');

// A report block opens with a TAB, then has its date, a CR, its text and a closing CR. For
// example, Block("31/12/2020", "vu") gives "\t31/12/2020\rvu\r".
QString Block(const QString &date, const QString &text)
{
    return u'\t' + date + u'\r' + text + u'\r';
}

// The separator and its CR are put only between blocks, so each later block's TAB comes right
// after that CR.
QString Blocks(const QStringList &blocks)
{
    return blocks.join(kSep + u'\r');
}

} // namespace

// Only the date right after a block's opening TAB is rewritten. From order 1 to 2, "31/12/2020"
// becomes "2020/12/31 12:00", so a missing time becomes noon and seconds are kept. From 1 to 0,
// "5/03/2024" becomes "03/5/2024". With 1 to 2, "5/3/24" becomes "2024/03/5 12:00". A TAB inside a
// report's text, a block that is not a date and an unclosed last block are left as they are.
TEST(ReportDates, RewrittenOnlyWhereABlockOpens)
{
    const struct
    {
        const char *what;
        int from, to;
        QString before, after;
    } cases[] = {
        {"date and minutes", 1, 2, Block("31/12/2020 14:05", "vu"),
         Block("2020/12/31 14:05", "vu")},
        {"no time: noon", 1, 2, Block("31/12/2020", "vu"), Block("2020/12/31 12:00", "vu")},
        {"seconds kept", 1, 2, Block("31/12/2020 14:05:30", "vu"),
         Block("2020/12/31 14:05:30", "vu")},
        {"month first", 1, 0, Block("5/03/2024 09:07", "vu"), Block("03/5/2024 09:07", "vu")},
        {"not a date: left alone", 1, 2, Block("pas une date", "vu"), Block("pas une date", "vu")},
        {"a date after a TAB inside a report is the user's text", 1, 2,
         Block("31/12/2020 14:05", "vu\t01/02/2021 10:00\rsuite"),
         Block("2020/12/31 14:05", "vu\t01/02/2021 10:00\rsuite")},
        {"every block, the text growing on the way", 1, 2,
         Blocks({Block("5/3/24", "a"), Block("6/3/24 10:00", "b\tc"), Block("7/3/24 11:00", "")}),
         Blocks({Block("2024/03/5 12:00", "a"), Block("2024/03/6 10:00", "b\tc"),
                 Block("2024/03/7 11:00", "")})},
        {"a block that is not a date does not stop the next", 1, 2,
         Blocks({Block("x", "a"), Block("31/12/2020 14:05", "b")}),
         Blocks({Block("x", "a"), Block("2020/12/31 14:05", "b")})},
        {"a TAB no CR closes ends the rewriting", 1, 2,
         Blocks({Block("31/12/2020 14:05", "a"), QStringLiteral("\t1/01/2021 10:00")}),
         Blocks({Block("2020/12/31 14:05", "a"), QStringLiteral("\t1/01/2021 10:00")})},
        {"empty text", 1, 2, QString(), QString()},
    };
    // Each case is checked on its own, so one wrong rewrite does not hide the others.
    for (const auto &c : cases)
        EXPECT_EQ(ChgtPrefs::ReecrireDatesRapports(c.before, c.from, c.to), c.after) << c.what;
}

// In these cases the old string carries the old types, then the old date order, then a restart
// word. The new string carries the new types, an empty field, then the folder. "\t1\t" against
// "\t\t" reads as a date change from order 1. A restart word with a path reads as a folder change.
// Strings with too few fields, or with counts that do not match, give a report and nothing else.
TEST(PrefsTasks, ReadFromTheTwoTaskStrings)
{
    const struct
    {
        QString old, neu;
        QStringList oldTypes, newTypes;
        bool dateChange;
        int oldFormat;
        bool folderChange;
        QString folder;
        bool report;
    } cases[] = {
        {"\t1\t", "\t\t", {}, {}, true, 1, false, "", false},
        {"Cl\tPr\t\t", "Cli\tPro\t\t", {"Cl", "Pr"}, {"Cli", "Pro"}, false, 0, false, "", false},
        {"\t\ttout-relancer", "\t\t/tmp/base/", {}, {}, false, 0, true, "/tmp/base/", false},
        {"\t", "\t", {}, {}, false, 0, false, "", true},
        {"\t\t\t", "\t\t", {}, {}, false, 0, false, "", true},
    };
    for (const auto &c : cases) {
        const TachesPrefs t = ChgtPrefs::LireTaches(c.old, c.neu);
        // Failures are tagged with the old task string, since it differs in every case.
        EXPECT_EQ(t.anciensTypes, c.oldTypes) << qPrintable(c.old);
        EXPECT_EQ(t.nouveauxTypes, c.newTypes) << qPrintable(c.old);
        EXPECT_EQ(t.dateChange, c.dateChange) << qPrintable(c.old);
        EXPECT_EQ(t.ancienFormat, c.oldFormat) << qPrintable(c.old);
        EXPECT_EQ(t.dossierChange, c.folderChange) << qPrintable(c.old);
        EXPECT_EQ(t.nouveauDossier, c.folder) << qPrintable(c.old);
        EXPECT_EQ(!t.rapport.isEmpty(), c.report) << qPrintable(c.old);
    }
    // "\t" splits into two empty fields, so both upper bounds in the report read 1.
    EXPECT_EQ(ChgtPrefs::LireTaches("\t", "\t").rapport,
              QStringLiteral("Error ! Please contact the authors, ThreadChgtPrefs\n"
                             "UBound(TampTabA) = 1\nUBound(TampTabB) = 1"));
}

// The tasks rename Cl to Cli and Pr to Pro and give old order 1. AppliquerTaches is called with
// the program's order 2, and it changes the record in place.
TEST(PrefsTasks, AppliedToOneRecord)
{
    const TachesPrefs t = ChgtPrefs::LireTaches("Cl\tPr\t1\t", "Cli\tPro\t\t");
    const struct
    {
        QString type;
        int format;
        QString newType;
        int newFormat;
        bool changed;
    } cases[] = {
        {"cl", 1, "Cli", 2, true}, // another letter case is the same code
        {"Pr", 0, "Pro", 0, true}, // another date order keeps its order
        {"Au", 1, "Au", 2, true},  // the date order alone changes the file
        {"Au", 2, "Au", 2, false},
    };
    // Each record starts from MakeFiche with the case's type and date order. The return value
    // tells whether anything changed, and so whether the record needs writing.
    for (const auto &c : cases) {
        Fiche f = MakeFiche("X", c.type);
        f.CP_NoFormDate = c.format;
        EXPECT_EQ(ChgtPrefs::AppliquerTaches(f, t, 2), c.changed) << qPrintable(c.type);
        // Only a record in the old order 1 moves to 2. One in order 0 keeps it, and one already in
        // order 2 with an unrenamed type is left unchanged and returns false.
        EXPECT_EQ(f.CP_Type().toString(), c.newType);
        EXPECT_EQ(f.CP_NoFormDate, c.newFormat);
    }
}

namespace {

// Each test gets an empty temporary folder as the database folder, date order 2, Sfx off and
// current year 2024. The folder is checked before the started-program setup runs, so a failed
// folder stops the test at once.
class PrefsJob : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        StartedProgramTest::SetUp();
        // The trailing slash matters because paths are built by appending a file name to DossBdD,
        // as the expected paths in the failed-write test are.
        app.DossBdD = dir.path() + u'/';
        app.NoFormDate = 2;
        app.Sfx = false;
        app.AnneeCour = 2024;
    }

    // The record's disk name is nom.txt, so a write by the job lands on that file in the test
    // folder. No file exists until the job writes one.
    Fiche Record(const QString &nom, int format, const QString &rapport = {})
    {
        Fiche f = MakeFiche(nom);
        f.setNomFichDisque(nom + QStringLiteral(".txt"));
        f.CP_NoFormDate = format;
        f.setCP_Rapport(rapport);
        return f;
    }
    // The file is read back through the store's reader, so the test sees the text as the program
    // would load it.
    QString FileText(const QString &name) const { return Store::LireTxt(dir.filePath(name)).texte; }
    // The target serves as both executor targets and follows the executor. StartPrefsChange must
    // accept the job, then RunUntilIdle drives every request to the end. With noFiche -1 no record
    // is in the record window. Otherwise it is the index of the record the job leaves alone.
    void Run(const QString &old, const QString &neu, int noFiche = -1)
    {
        RequestExecutor exec(target, target, app);
        target.Suivre(exec);
        ASSERT_TRUE(exec.StartPrefsChange(old, neu, noFiche));
        RunUntilIdle(exec);
    }

    // The temporary folder is removed with the fixture, so no test sees another's files.
    QTemporaryDir dir;
    App app;
    FakeTarget target;
};

} // namespace

// Old order 1 with no type tasks and record window on C (index 2) gives this outcome. A is in
// order 1 with a report, so it is rewritten and written. B is in order 0, C is the window's
// record, and D's read failed, so these three are left with no file and their orders unchanged.
TEST_F(PrefsJob, NewDateOrderRewritesTheRecordsOfTheOldOrderOnly)
{
    const DateHeure old = MakeFiche("x").CP_DateModif;
    target.bd.Fiches = {Record("A", 1, Block("31/12/2020 14:05", "vu")), Record("B", 0),
                        Record("C", 1), Record("D", 1)};
    target.bd.Fiches[3].LectureEchouee = true; // never written back

    Run("\t1\t", "\t\t", /*noFiche*/ 2);

    EXPECT_TRUE(FileText("A.txt").contains(QStringLiteral("2020/12/31 14:05")));
    for (const char *name : {"B.txt", "C.txt", "D.txt"})
        EXPECT_FALSE(QFile::exists(dir.filePath(name))) << name;
    const Fiche &a = target.bd.Fiches.at(0);
    EXPECT_EQ(a.CP_NoFormDate, 2);
    EXPECT_EQ(a.CP_Rapport().toString(), Block("2020/12/31 14:05", "vu"));
    // Writing A moves its modification date on from the one MakeFiche gives.
    EXPECT_NE(a.CP_DateModif, old);
    EXPECT_FALSE(a.EcritureEchouee);
    EXPECT_EQ(target.bd.Fiches.at(1).CP_NoFormDate, 0);
    EXPECT_EQ(target.bd.Fiches.at(2).CP_NoFormDate, 1);
    EXPECT_EQ(target.bd.Fiches.at(3).CP_NoFormDate, 1);

    // "InitFiltr-RefaireListe": the list is rebuilt with the records as changed.
    EXPECT_EQ(target.fills, 1);
    // The rebuilt list holds all four records, including those the job left alone.
    EXPECT_EQ(target.rows.size(), 4);
    EXPECT_FALSE(Fncts::JobRunning());
    // A run where every write succeeds shows no message.
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// A folder standing in Acme.txt's place fails that write alone, with the system's EISDIR text.
// Removing the whole database folder fails both writes, with the folder error text.
TEST_F(PrefsJob, FailedWriteIsReportedAndNotCountedAsSaved)
{
    const struct
    {
        const char *what;
        std::function<void(QTemporaryDir &)> spoil;
        QStringList notWritten;
        QString reason;
    } cases[] = {
        {"record file replaced by a folder",
         [](QTemporaryDir &d) { QDir(d.path()).mkdir(QStringLiteral("Acme.txt")); },
         {"Acme.txt"},
         qt_error_string(EISDIR)},
        {"database folder gone",
         [](QTemporaryDir &d) { d.remove(); },
         {"Acme.txt", "Bon.txt"},
         Localisation::Txt_DossBdDerr()},
    };
    // Each case uses its own folder, user interface and target, because the spoiling cannot be
    // undone and the target is replaced.
    for (const auto &c : cases) {
        QTemporaryDir local;
        app.DossBdD = local.path() + u'/';
        c.spoil(local);
        testsupport::resetFakeUi();
        target = FakeTarget();
        const DateHeure old = MakeFiche("x").CP_DateModif;
        target.bd.Fiches = {Record("Acme", 1), Record("Bon", 1)};

        // The records from MakeFiche carry type Cl here, so both are renamed to Cli and both are
        // due for writing.
        Run("Cl\t\t", "Cli\t\t");

        for (const Fiche &f : target.bd.Fiches) {
            // A record counts as failed when its write name is among the case's unwritten files.
            const bool failed = c.notWritten.contains(f.NomFichEcriture());
            EXPECT_EQ(f.CP_Type().toString(), QStringLiteral("Cli"))
                << c.what; // memory keeps the change
            EXPECT_EQ(f.EcritureEchouee, failed) << c.what;
            // The modification date moves on only for records whose write succeeded. A failed one
            // keeps the old date.
            EXPECT_EQ(f.CP_DateModif == old, failed) << c.what;
        }
        // The expected message is built with the same text function, from full paths (folder plus
        // file name) and the one reason.
        QStringList chemins;
        for (const QString &n : c.notWritten)
            chemins << app.DossBdD + n;
        EXPECT_EQ(testsupport::fakeUi().messages,
                  QStringList{ChgtPrefs::TexteFichsNonEcrits(chemins, {c.reason})})
            << c.what;
        // The reason stands on a line of its own within the message.
        EXPECT_TRUE(testsupport::fakeUi().messages.value(0).contains(u'\n' + c.reason + u'\n'))
            << c.what;
        // The list is rebuilt once even when writes fail.
        EXPECT_EQ(target.fills, 1) << c.what;
    }
}

// A record whose first write failed (closed while the disk was full) has no file yet: the job
// changes it in memory only and leaves its file to the quit, which makes it under its name. No
// message is shown for it.
TEST_F(PrefsJob, ARecordNeverWrittenIsLeftToTheQuit)
{
    // The case is run both without a record name and with one, since the rule must not depend on
    // the name.
    for (const QString &nom : {QString(), QStringLiteral("Neuve")}) {
        SCOPED_TRACE(nom.isEmpty() ? "no record name yet" : "a record name");
        QTemporaryDir local;
        app.DossBdD = local.path() + u'/';
        testsupport::resetFakeUi();
        target = FakeTarget();
        Fiche neuve = MakeFiche(nom);
        neuve.EcritureEchouee = true; // NomFichDisque empty: never written
        target.bd.Fiches = {Record("Acme", 1), neuve};

        Run("Cl\t\t", "Cli\t\t");

        EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty())
            << testsupport::fakeUi().messages.join(u'|').toStdString();
        // Only Acme.txt is in the folder. The never-written record gets no file from the job.
        EXPECT_EQ(entries(local.path()), QStringList{QStringLiteral("Acme.txt")});
        const Fiche &f = target.bd.Fiches.at(1);
        EXPECT_EQ(f.CP_Type().toString(), QStringLiteral("Cli"));
        EXPECT_TRUE(f.EcritureEchouee) << "written by the quit";
        EXPECT_TRUE(f.NomFichDisque().isEmpty());
        EXPECT_FALSE(target.bd.Fiches.at(0).EcritureEchouee);
    }
}

// "\t" against "\t" is malformed. The only effect is the reader's report shown as a message:
// nothing is written, the list is not rebuilt, and the progress display is off.
TEST_F(PrefsJob, MalformedTasksChangeNothing)
{
    target.bd.Fiches = {Record("A", 1)};
    Run("\t", "\t");

    EXPECT_EQ(testsupport::fakeUi().messages,
              QStringList{ChgtPrefs::LireTaches("\t", "\t").rapport});
    EXPECT_FALSE(QFile::exists(dir.filePath("A.txt")));
    // "NePasRefaireListe": the busy state ends without a rebuild.
    EXPECT_EQ(target.fills, 0);
    EXPECT_FALSE(Fncts::JobRunning());
    EXPECT_FALSE(target.progress);
}

// The stop is asked for before the run, yet the first record is still converted and written. The
// stop takes effect before the second, so B keeps order 1 and gets no file.
TEST_F(PrefsJob, StopAfterTheFirstRecord)
{
    target.bd.Fiches = {Record("A", 1), Record("B", 1)};
    Fncts::ArretUrg = true;
    Run("\t1\t", "\t\t");

    EXPECT_TRUE(QFile::exists(dir.filePath("A.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("B.txt")));
    EXPECT_EQ(target.bd.Fiches.at(1).CP_NoFormDate, 1);
    EXPECT_FALSE(Fncts::ArretUrg.load()); // cleared by the last request
}

// The message after a stop tells what the records left keep: the job's own changes only.
TEST_F(PrefsJob, TheStopMessageFitsTheJobStopped)
{
    const QString debut =
        QStringLiteral("Le changement des préférences a été arrêté : 1 fiche(s) non convertie(s).\n"
                       "Elles restent lisibles avec ");
    const struct
    {
        const char *what, *old, *neu;
        QString fin;
    } cases[] = {
        {"date order", "\t1\t", "\t\t",
         QStringLiteral("leur ancien format de date ; à l'ouverture d'une de ces fiches, ses dates "
                        "sont montrées "
                        "dans le nouveau format ; à sa fermeture, l'ancien format de date est "
                        "signalé dans les "
                        "corrections.")},
        {"types", "Cl\t\t", "Cli\t\t",
         QStringLiteral(
             "leur ancien type ; à l'ouverture d'une de ces fiches, un type qui n'existe plus est "
             "signalé dans les corrections.")},
        {"both", "Cl\t1\t", "Cli\t\t",
         QStringLiteral("leur ancien type ou leur ancien format de date ; à la fermeture d'une de "
                        "ces fiches, un "
                        "type qui n'existe plus ou l'ancien format de date est signalé dans les "
                        "corrections.")},
    };
    // Only the interface and the records are reset between cases. The stop flag is set again
    // because the previous run cleared it.
    for (const auto &c : cases) {
        testsupport::resetFakeUi();
        target.bd.Fiches = {Record("A", 1), Record("B", 1)};
        Fncts::ArretUrg = true;
        // The task strings are given as UTF-8 char pointers and turned into QString here.
        Run(QString::fromUtf8(c.old), QString::fromUtf8(c.neu));
        EXPECT_EQ(testsupport::fakeUi().messages, QStringList{debut + c.fin}) << c.what;
    }
}

// A record file is written into another folder by the store's own writer. The folder change must
// drop "Ancienne" and load only "Neuve" from there.
TEST_F(PrefsJob, FolderChangeReloadsTheNewFolder)
{
    QTemporaryDir other;
    Fiche f = Record("Neuve", 1);
    QFile file(other.filePath("Neuve.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Store::CreerTxtFiche(f, {}).toUtf8());
    file.close();

    target.bd.Fiches = {Record("Ancienne", 1)};
    // With the events and turnover windows open, their closing and the events rebuild appear among
    // the calls.
    target.eventsOpen = true;
    target.turnoverOpen = true;
    Run("\t\tTout-Relancer", "\t\t" + other.path() + u'/');

    EXPECT_EQ(app.DossBdD, other.path() + u'/');
    EXPECT_EQ(target.folderChangedTo, app.DossBdD);
    ASSERT_EQ(target.bd.Fiches.size(), 1);
    EXPECT_EQ(target.bd.Fiches.first().CP_NomFich().toString(), QStringLiteral("Neuve"));
    // The old folder's files were saved before the change, and the events window, open before,
    // is rebuilt once the new list is ready (follow-up -4).
    const QStringList expected = {
        "CloseTurnoverWindow", "EndEventsCellEdit",     "SauvEvnts",
        "CreerHtAccess",       "DatabaseFolderChanged", "ReInitTout",
        "LoadInstalled",       "RemplirListe",          "ListeEvntsRefaite"};
    // Calls are filtered down to the expected ones, so other calls in between do not matter while
    // the order of these does.
    QStringList seen;
    for (const QString &call : target.calls)
        if (expected.contains(call))
            seen << call;
    EXPECT_EQ(seen, expected);
}

// The record window is open and refuses to close, so the folder stays, one dialog tells why, and
// neither the events save nor the reinit runs.
TEST_F(PrefsJob, FolderChangeRefusedByTheRecordWindow)
{
    const QString before = app.DossBdD;
    target.recordOpen = true;
    target.recordRefusesClose = true;
    QTemporaryDir other;
    Run("\t\tTout-Relancer", "\t\t" + other.path() + u'/', 0);

    EXPECT_EQ(app.DossBdD, before);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().dialogs.first().message, Localisation::Txt_AppPbReInit());
    EXPECT_EQ(target.count("ReInitTout"), 0);
    EXPECT_EQ(target.count("SauvEvnts"), 0);
    EXPECT_FALSE(Fncts::JobRunning());
}

// The job prepares the index as it becomes on its own thread and the main thread swaps it in;
// when something wrote the index while the job ran, the updates go into it in place instead.
// Both ways leave the same index, files, list and messages: records converted or renamed, one
// whose write failed (marked, no new date), one never written, one read wrongly and the record
// window's, all left as the job leaves them.
TEST_F(PrefsJob, PreparedIndexSwappedInOrUpdatesWrittenInPlaceGiveTheSame)
{
    // Each run is reduced to four comparable views: index lines, list rows, files with their text,
    // and messages.
    struct Issue
    {
        QStringList index;
        QStringList lignes;
        QStringList fichiers;
        QStringList messages;
    };
    const DateHeure ancienne = MakeFiche("x").CP_DateModif;
    // Dates in list rows are masked, since times of writing differ between the two runs.
    const QRegularExpression dates(
        QStringLiteral("\\d{1,4}[/.-]\\d{1,2}[/.-]\\d{1,4}( \\d{1,2}:\\d{2}(:\\d{2})?)?"));
    const auto lancer = [&](bool ecritEntreTemps) {
        QTemporaryDir local;
        app.DossBdD = local.path() + u'/';
        QDir(local.path()).mkdir(QStringLiteral("Bloque.txt")); // its write fails
        testsupport::resetFakeUi();
        target = FakeTarget();
        Fiche neuve = MakeFiche(QStringLiteral("Neuve"));
        neuve.CP_NoFormDate = 1;
        neuve.EcritureEchouee = true; // never written: no file name
        // The seven records each cover a case. A is converted with its report, B is in order 0,
        // Fenetre is the window's record (noFiche 2), Lue's read failed, Bloque's write fails,
        // Neuve was never written, and E is already in order 2.
        target.bd.Fiches = {Record("A", 1, Block("31/12/2020 14:05", "vu")),
                            Record("B", 0),
                            Record("Fenetre", 1),
                            Record("Lue", 1),
                            Record("Bloque", 1),
                            neuve,
                            Record("E", 2, Block("2021/01/02 08:00", "x"))};
        target.bd.Fiches[3].LectureEchouee = true;
        RequestExecutor exec(target, target, app);
        EXPECT_TRUE(exec.StartPrefsChange("Cl\t1\t", "Cli\t\t", /*noFiche*/ 2));
        if (ecritEntreTemps)
            target.bd.Fiches.detach(); // the same records, no longer the job's snapshot
        RunUntilIdle(exec);

        Issue r;
        // The record is copied so its modification date can be reset. datee keeps whether it moved
        // on.
        for (Fiche f : std::as_const(target.bd.Fiches)) {
            const bool datee = f.CP_DateModif != ancienne;
            f.CP_DateModif = ancienne; // the time of the write differs between runs
            // Each index line holds the record text, disk name, write failed, read failed, dated
            // and date order. For example, index[0] ending "|0|0|1|2" means A was written without
            // failure, dated and set to order 2.
            r.index << QStringLiteral("%1|%2|%3|%4|%5|%6")
                           .arg(Store::CreerTxtFiche(f, target.bd.TabDateNaiss), f.NomFichDisque())
                           .arg(f.EcritureEchouee)
                           .arg(f.LectureEchouee)
                           .arg(datee)
                           .arg(f.CP_NoFormDate);
        }
        for (QString l : std::as_const(target.rows))
            r.lignes << l.replace(dates, QStringLiteral("<date>"));
        for (const QString &nom : entries(local.path()))
            r.fichiers << nom + u'=' + Store::LireTxt(local.filePath(nom)).texte;
        // The temporary folder path is masked in messages, since it differs between runs.
        for (QString m : testsupport::fakeUi().messages)
            r.messages << m.replace(local.path(), QStringLiteral("<dossier>"));
        EXPECT_FALSE(Fncts::JobRunning());
        return r;
    };
    const Issue echange = lancer(false);
    const Issue enPlace = lancer(true);
    EXPECT_EQ(echange.index, enPlace.index);
    EXPECT_EQ(echange.lignes, enPlace.lignes);
    EXPECT_EQ(echange.fichiers, enPlace.fichiers);
    EXPECT_EQ(echange.messages, enPlace.messages);
    // What the job did, the same both ways.
    ASSERT_EQ(echange.index.size(), 7);
    EXPECT_TRUE(echange.index[0].endsWith(QStringLiteral("|0|0|1|2")))
        << echange.index[0].toStdString();
    EXPECT_TRUE(echange.index[2].endsWith(QStringLiteral("|0|0|0|1")))
        << "the record window's record";
    EXPECT_TRUE(echange.index[3].endsWith(QStringLiteral("|0|1|0|1"))) << "read wrongly";
    EXPECT_TRUE(echange.index[4].endsWith(QStringLiteral("|1|0|0|2"))) << "its write failed";
    EXPECT_TRUE(echange.index[5].endsWith(QStringLiteral("|1|0|0|2"))) << "never written";
    EXPECT_TRUE(echange.index[0].contains(QStringLiteral("2020/12/31 14:05")));
    // Only the failed write of Bloque produces a message. The never-written record gets none.
    EXPECT_EQ(echange.messages.size(), 1);
    EXPECT_EQ(echange.lignes.size(), 7);
}

// The swap itself: the prepared records replace the index only while it is still the snapshot
// the job read; otherwise each update is written in place, a record no longer where the update
// says reported and left alone. Both give the records and the numbers told.
TEST(PrefsResultInstall, SwappedWhileUnchangedElseWrittenInPlace)
{
    // The helper builds records A, B and C with a result whose read and applied lists start as
    // these records. Updates for 0 and 2 set order 3, type Pr and report r0 or r2. Only update 0
    // is marked written, with a 2030 date.
    const auto preparer = [](BaseDonnees &bd) {
        bd = BaseDonnees();
        bd.Fiches = {MakeFiche("A"), MakeFiche("B"), MakeFiche("C")};
        auto res = std::make_shared<PrefsResult>();
        res->lues = bd.Fiches;
        res->appliquees = bd.Fiches;
        for (int no : {0, 2}) {
            PrefsResult::FicheMaj m;
            m.no = no;
            m.nomFich = bd.Fiches.at(no).CP_NomFich().toString();
            m.noFormDate = 3;
            m.type = QStringLiteral("Pr");
            m.rapport = QStringLiteral("r%1").arg(no);
            m.ecrite = no == 0;
            m.dateModif = DateHeure::FromParts(2030, 1, 1);
            // Each update is applied to the prepared copy, which is what the swap installs.
            AppliquerMaj(res->appliquees[no], m);
            res->majs.append(m);
        }
        return res;
    };
    const struct
    {
        const char *quoi;
        bool ecrit;
        bool echange;
    } cases[] = {{"index unchanged", false, true}, {"index written meanwhile", true, false}};
    QStringList attendu;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quoi);
        BaseDonnees bd;
        std::shared_ptr<PrefsResult> res = preparer(bd);
        const QList<Fiche> prepare = res->appliquees;
        // Setting B's client code copies bd.Fiches, so it no longer shares data with the read
        // snapshot and the install must write in place.
        if (c.ecrit)
            bd.Fiches[1].setCP_CodeClient(QStringLiteral("écrit"));
        QList<int> nos;
        // The callback receives the numbers of the updated records.
        InstallerPrefsResult(bd, res, [&nos](const QList<int> &n) { nos = n; });
        // A swap leaves bd.Fiches sharing data with the prepared list. An in-place write does not.
        EXPECT_EQ(bd.Fiches.isSharedWith(prepare), c.echange);
        EXPECT_EQ(nos, (QList<int>{0, 2}));
        QStringList vu;
        for (const Fiche &f : std::as_const(bd.Fiches))
            vu << QStringLiteral("%1 %2 %3 %4 %5 %6")
                      .arg(f.CP_NomFich(), f.CP_Type(), f.CP_Rapport())
                      .arg(f.CP_NoFormDate)
                      .arg(f.EcritureEchouee)
                      .arg(f.CP_DateModif.date.year());
        // A gets Pr, r0, order 3 and year 2030. C gets Pr, r2 and order 3, but its write failed,
        // so it keeps 2024 and is marked failed. B is untouched.
        EXPECT_EQ(vu, (QStringList{"A Pr r0 3 0 2030", "B Cl  0 0 2024", "C Pr r2 3 1 2024"}));
        // The in-place path keeps the change made meanwhile to B. The swap had none to keep.
        EXPECT_EQ(bd.Fiches.at(1).CP_CodeClient().toString(),
                  c.ecrit ? QStringLiteral("écrit") : QString());
    }

    // A record the index no longer holds where the update says: reported, not written.
    BaseDonnees bd;
    std::shared_ptr<PrefsResult> res = preparer(bd);
    // Removing A shifts B to index 0, where update 0 still names A. The mismatch is reported, and
    // B keeps type Cl.
    bd.Fiches.removeFirst();
    testsupport::resetFakeUi();
    InstallerPrefsResult(bd, res, {});
    EXPECT_EQ(bd.Fiches.at(0).CP_Type().toString(), QStringLiteral("Cl"));
    EXPECT_FALSE(testsupport::fakeUi().messages.isEmpty());
}

} // namespace tst_prefsthread
