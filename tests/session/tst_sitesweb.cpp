// The web-site merge: the text read, the empty fields filled, the records written from start,
// the record window's field, failed writes never counted as saved.

#include "common/app.h"
#include "failingwriter.h"
#include "faketarget.h"
#include "session/prefsthread.h"
#include "session/sitesweb.h"
#include "startedfixture.h"
#include "store/fichefile.h"
#include "store/load.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tst_sitesweb {

using namespace SitesWeb;

namespace {

// Builds one record per name with MakeFiche and gives record i the site at index i of sites.
// QStringList::value returns an empty string past the end, so Fiches({"A","B"}) leaves both site
// fields empty.
QList<Fiche> Fiches(const QStringList &noms, const QStringList &sites = {})
{
    QList<Fiche> out;
    for (qsizetype i = 0; i < noms.size(); ++i) {
        Fiche f = MakeFiche(noms.at(i));
        f.setCP_SiteWeb(sites.value(i));
        out << f;
    }
    return out;
}

// Reads each record's site field back as text, in index order, so one list comparison checks the
// whole index.
QStringList SitesDe(const QList<Fiche> &f)
{
    QStringList s;
    for (const Fiche &x : f)
        s << x.CP_SiteWeb().toString();
    return s;
}

} // namespace

// The names line ends at the first CR, and an item counts only once a TAB closes it. In
// "A\tB\ra.fr\tb.fr", "B" and "b.fr" have no closing TAB, so names are {"A"}, sites are {"a.fr"},
// and "B" and "b.fr" are left as the rests.
TEST(SitesText, Read)
{
    const struct
    {
        const char *what;
        QString texte;
        QStringList noms, sites;
        // resteA and resteB are the expected unterminated tails of the names line and of the sites
        // line.
        QString resteA, resteB;
    } cases[] = {
        {"empty", "", {}, {}, "", ""},
        {"empty names line", "\rwww.a.fr\t", {}, {}, "", ""},
        {"two names", "A\tB\t\ra.fr\tb.fr\t", {"A", "B"}, {"a.fr", "b.fr"}, "", ""},
        {"rest after a second CR not read", "A\t\ra.fr\t\rX\tY", {"A"}, {"a.fr"}, "", ""},
        {"stop text", TexteArret, {"\\"}, {""}, "", ""},
        {"missing sites line: empty items", "A\tB\t", {"A", "B"}, {"", ""}, "", ""},
        {"sites line shorter", "A\tB\t\ra.fr\t", {"A", "B"}, {"a.fr", ""}, "", ""},
        {"no trailing TAB", "A\tB\ra.fr\tb.fr", {"A"}, {"a.fr"}, "B", "b.fr"},
    };
    for (const auto &c : cases) {
        const TexteSites t = Lire(c.texte);
        EXPECT_EQ(t.noms, c.noms) << c.what;
        EXPECT_EQ(t.sites, c.sites) << c.what;
        EXPECT_EQ(t.resteNoms, c.resteA) << c.what;
        EXPECT_EQ(t.resteSites, c.resteB) << c.what;
    }
    // With unterminated tails, the report names both of them. When every item is closed by a TAB,
    // the report is expected to be empty.
    EXPECT_EQ(RapportTerminateurs(Lire("A\tB\ra.fr\tb.fr")),
              "Error ! Please contact the authors, ImpSitesWeb\nThey should be '' :\nTpTextA = "
              "'B'\nTpTextB = 'b.fr'");
    EXPECT_EQ(RapportTerminateurs(Lire("A\t\ra\t")), "");
}

// Each case merges into records A, B and C. Only an empty field takes a site. The first item of a
// matching name wins, as in "first item of a name counts". The lowercase name "a" is expected to
// fill A. From start on, every record is written; with start -1, only the filled ones are.
TEST(SitesMerge, FieldsFilledAndRecordsToWrite)
{
    const struct
    {
        const char *what;
        QStringList sitesAvant;
        // This is the index from which every record is written; -1 writes only the records whose
        // field changed.
        int start;
        QString texte;
        QStringList sitesApres;
        // These are the expected record indexes to write, in ascending order.
        QList<int> aEcrire;
    } cases[] = {
        {"empty text: nothing", {"", "", ""}, 0, "", {"", "", ""}, {}},
        {"empty text, start -1", {"", "", ""}, -1, "", {"", "", ""}, {}},
        {"stop text from start 1 writes 1 and 2",
         {"", "", ""},
         1,
         TexteArret,
         {"", "", ""},
         {1, 2}},
        {"stop text, start -1: nothing written", {"", "", ""}, -1, TexteArret, {"", "", ""}, {}},
        {"two names fill empty fields; a filled one kept",
         {"", "x.fr", ""},
         -1,
         "a\tB\t\ra.fr\tb.fr\t",
         {"a.fr", "x.fr", ""},
         {0}},
        {"one trailing separator cut",
         {"", "", ""},
         -1,
         "A\tB\t\ra.fr , \tb.fr ,  , \t",
         {"a.fr", "b.fr , ", ""},
         {0, 1}},
        {"empty sites item: unchanged, not written", {"", "", ""}, -1, "A\t\r\t", {"", "", ""}, {}},
        {"first item of a name counts", {"", "", ""}, -1, "A\ta\t\r1\t2\t", {"1", "", ""}, {0}},
        {"start 1: record 0 not considered, all from 1 written",
         {"", "", ""},
         1,
         "A\tC\t\ra.fr\tc.fr\t",
         {"", "", "c.fr"},
         {1, 2}},
        {"missing item taken as empty", {"", "", ""}, -1, "A\tB\t\ra.fr\t", {"a.fr", "", ""}, {0}},
        {"unknown name ignored", {"", "", ""}, -1, "Z\t\rz.fr\t", {"", "", ""}, {}},
    };
    for (const auto &c : cases) {
        QList<Fiche> f = Fiches({"A", "B", "C"}, c.sitesAvant);
        FenetreFiche fen;
        const Fusion r = Fusionner(f, c.start, Lire(c.texte), fen);
        EXPECT_EQ(SitesDe(f), c.sitesApres) << c.what;
        EXPECT_EQ(r.aEcrire, c.aEcrire) << c.what;
        // A default-built window shows no record, so the merge is expected never to report it
        // changed.
        EXPECT_FALSE(r.fenetreChangee) << c.what;
    }
}

// With the window open on a record, that record's site goes into the window's field and not the
// index. A field the user already filled stays. A new record is matched by its typed name, and
// only when start is -1.
TEST(SitesMerge, RecordWindow)
{
    const struct
    {
        const char *what;
        int noFiche;
        QString nomSaisi, siteAvant;
        int start;
        QString siteApres;
        QStringList sitesIndex;
        QList<int> aEcrire;
    } cases[] = {
        {"open on B, empty field: the window's field filled, not the index",
         1,
         "",
         "",
         -1,
         "b.fr",
         {"a.fr", "", ""},
         {0}},
        {"open on B, field filled: kept", 1, "", "mien", -1, "mien", {"a.fr", "", ""}, {0}},
        {"open on B, start 0: B written from the index as it is",
         1,
         "",
         "",
         0,
         "b.fr",
         {"a.fr", "", ""},
         {0, 1, 2}},
        {"new record typed 'b': filled with start -1",
         -1,
         "b",
         "",
         -1,
         "b.fr",
         {"a.fr", "b.fr", ""},
         {0, 1}},
        {"new record, any other start: untouched",
         -1,
         "b",
         "",
         0,
         "",
         {"a.fr", "b.fr", ""},
         {0, 1, 2}},
    };
    for (const auto &c : cases) {
        QList<Fiche> f = Fiches({"A", "B", "C"});
        // The window is built open, on record noFiche or a new record (-1), with the typed name
        // and the site its field holds.
        FenetreFiche fen{true, c.noFiche, c.nomSaisi, c.siteAvant};
        const Fusion r = Fusionner(f, c.start, Lire("A\tB\t\ra.fr\tb.fr\t"), fen);
        EXPECT_EQ(fen.siteWeb, c.siteApres) << c.what;
        EXPECT_EQ(SitesDe(f), c.sitesIndex) << c.what;
        EXPECT_EQ(r.aEcrire, c.aEcrire) << c.what;
    }
}

namespace {

// Each test works in its own temporary data folder, with sound off. It uses records A, B and C,
// whose disk files are named after them plus ".txt".
class SitesMergeFiles : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The trailing '/' lets file names be appended as they are, so A's file is dir/A.txt as
        // the checks expect.
        app.DossBdD = dir.path() + u'/';
        app.Sfx = false;
        bd.Fiches = Fiches({"A", "B", "C"});
        for (Fiche &f : bd.Fiches) {
            f.setCPPersDateId(QString());
            f.setNomFichDisque(f.CP_NomFich().toString() + QStringLiteral(".txt"));
        }
    }
    QTemporaryDir dir;
    App app;
    BaseDonnees bd;
};

} // namespace

// With start 0, A and B are written. A's file must match CreerTxtFiche byte for byte. C's read had
// failed, so C is neither filled nor written. A successful write stamps a new modification date
// and shows no message.
TEST_F(SitesMergeFiles, WrittenAsTheRecordWriterWritesThem)
{
    const DateHeure avant = bd.Fiches[0].CP_DateModif;
    bd.Fiches[2].LectureEchouee = true; // never written back
    FenetreFiche fen;
    ImpSitesWeb(bd, 0, "A\tC\t\ra.fr\tc.fr\t", fen, app);

    EXPECT_EQ(Store::LireTxt(dir.filePath("A.txt")).texte, Store::CreerTxtFiche(bd, 0));
    EXPECT_TRUE(QFile::exists(dir.filePath("B.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("C.txt")));
    EXPECT_EQ(bd.Fiches[0].CP_SiteWeb().toString(), "a.fr");
    EXPECT_EQ(bd.Fiches[2].CP_SiteWeb().toString(), "");
    EXPECT_NE(bd.Fiches[0].CP_DateModif, avant);
    EXPECT_FALSE(bd.Fiches[0].EcritureEchouee);
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// Every write fails with a full-disk error. A and B are flagged as failed and keep their old date.
// C was not to be written, so it stays unflagged.
TEST_F(SitesMergeFiles, FailedWritesAreReportedOnceAndNotStamped)
{
    const DateHeure avant = bd.Fiches[0].CP_DateModif;
    const FailingWriter w(FailingWriter::WriteError);
    FenetreFiche fen;
    ImpSitesWeb(bd, -1, "A\tB\t\ra.fr\tb.fr\t", fen, app, &w);

    for (int n : {0, 1}) {
        EXPECT_TRUE(bd.Fiches[n].EcritureEchouee) << n;
        EXPECT_EQ(bd.Fiches[n].CP_DateModif, avant) << n;
    }
    EXPECT_FALSE(bd.Fiches[2].EcritureEchouee);
    // The files named with their folder, and the system's reason.
    EXPECT_EQ(testsupport::fakeUi().messages,
              QStringList{ChgtPrefs::TexteFichsNonEcrits(
                  {dir.filePath("A.txt"), dir.filePath("B.txt")}, {qt_error_string(ENOSPC)})});
}

// A record whose first write failed (a new record closed on a full disk) has no file yet; a file
// that has taken its name since is someone else's and stays as it is. The quit writes the record.
TEST_F(SitesMergeFiles, ARecordNeverWrittenIsLeftToItsOwnWrite)
{
    // C has no disk file name and a failed first write. A file named C.txt, which belongs to
    // someone else, already sits in the folder.
    Fiche &c = bd.Fiches[2];
    c.setNomFichDisque(QString());
    c.EcritureEchouee = true;
    const QByteArray autre("un fichier qui n'est pas celui de la fiche\r\n");
    {
        QFile out(dir.filePath("C.txt"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(autre);
    }
    const DateHeure avant = c.CP_DateModif;
    FenetreFiche fen;
    // The merge still fills C's site. It leaves the foreign file's bytes, C's flag, C's empty name
    // and C's date unchanged, and writes A normally.
    ImpSitesWeb(bd, 0, "A\tC\t\ra.fr\tc.fr\t", fen, app);

    QFile in(dir.filePath("C.txt"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), autre);
    EXPECT_EQ(c.CP_SiteWeb().toString(), "c.fr");
    EXPECT_TRUE(c.EcritureEchouee);
    EXPECT_TRUE(c.NomFichDisque().isEmpty());
    EXPECT_EQ(c.CP_DateModif, avant);
    EXPECT_EQ(Store::LireTxt(dir.filePath("A.txt")).texte, Store::CreerTxtFiche(bd, 0));
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// The malformed text is reported once, and then only the closed items are merged. A gets "a.fr",
// but B stays empty because "B" and "b.fr" were never terminated.
TEST_F(SitesMergeFiles, MalformedTextReportedThenMerged)
{
    FenetreFiche fen;
    ImpSitesWeb(bd, -1, "A\tB\ra.fr\tb.fr", fen, app);
    EXPECT_EQ(testsupport::fakeUi().messages,
              QStringList{RapportTerminateurs(Lire("A\tB\ra.fr\tb.fr"))});
    EXPECT_EQ(bd.Fiches[0].CP_SiteWeb().toString(), "a.fr");
    EXPECT_EQ(bd.Fiches[1].CP_SiteWeb().toString(), "");
}

} // namespace tst_sitesweb
