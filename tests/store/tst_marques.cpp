/*
 * Tests the brand list code in Store, driving most checks from tables of cases whose `what` label
 * is added to each failure. The list text is parsed by LireTexteMarques and built by
 * TexteListeMarques, and the two are checked as round trips. LireMarques reads the list from
 * "@@_Parametres/ListeMarques.txt" under a database folder, and SauvListeMarques writes it there.
 * Other tests cover the brands window: name cleaning, turning rows into the shared arrays,
 * check-box rules, and the brand text of a record. The BrandFile fixture gives each test its own
 * temporary database folder and an empty fake UI.
 */
#include "common/app.h"
#include "common/localisation.h"
#include "printers.h"
#include "store/evenements.h"
#include "store/load.h"
#include "store/marques.h"
#include "testfiles.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace tst_marques {

using namespace Store;

namespace {

// Field separator of the list text: a TAB between two blanks. It follows every name on a written
// line, even when the path after it is empty.
const QString kSep = QStringLiteral(" \t ");
// Name of the base brand. The reader takes any line whose characters 2 and 3 are blanks as the
// base, whatever else the line holds.
const QString kBase = QStringLiteral("⊂  ⊃");

// Lines end at CR, and fields are split at kSep. The base is added first when no line holds it. A
// line with an empty name is dropped along with its path. A third field is ignored, and names are
// not trimmed. In every case noms and chemins have the same length, with an empty path where none
// is given.
TEST(BrandListText, NamesPathsAndTheBaseBrand)
{
    struct Case
    {
        const char *what;
        QString text;
        QStringList noms;
        QStringList chemins;
    } const cases[] = {
        {"empty text", "", {kBase}, {""}},
        {"only line ends", "\r\r\r", {kBase}, {""}},
        {"base line first, a path on the last",
         "⊂  ⊃ Marque de base" + kSep + "\rAlpha" + kSep + "\rBeta" + kSep + "/srv/www/.htaccess\r",
         {kBase, "Alpha", "Beta"},
         {"", "", "/srv/www/.htaccess"}},
        {"no base line", "Alpha" + kSep + "\rBeta\r", {kBase, "Alpha", "Beta"}, {"", "", ""}},
        {"a line without a name is dropped with its path",
         "Alpha\r\r" + kSep + "/x/.htaccess\rBeta\r",
         {kBase, "Alpha", "Beta"},
         {"", "", ""}},
        {"the base stays where the file has it",
         "Alpha\r⊂  ⊃ anything" + kSep + "/p\r",
         {"Alpha", kBase},
         {"", "/p"}},
        {"blanks at characters 2 and 3 mark the base", "A  B\r", {kBase}, {""}},
        {"characters are code points", "😀  x\r", {kBase}, {""}},
        {"a blank at character 2 only", "A B\r", {kBase, "A B"}, {"", ""}},
        {"third field ignored",
         "Alpha" + kSep + "/p" + kSep + "junk\r",
         {kBase, "Alpha"},
         {"", "/p"}},
        {"names are kept as they stand",
         " Alpha \rAlpha\r",
         {kBase, " Alpha ", "Alpha"},
         {"", "", ""}},
    };
    // Each case's label is streamed into the assertion so a failure names the case.
    for (const Case &c : cases) {
        const ListeMarques l = LireTexteMarques(c.text);
        EXPECT_EQ(l.noms, c.noms) << c.what;
        EXPECT_EQ(l.chemins, c.chemins) << c.what;
    }
}

// Each test gets a fresh QTemporaryDir as its database folder, removed with the fixture, so files
// never leak between tests.
class BrandFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the temporary folder cannot be made, the test stops here instead of working on a bad
        // path.
        ASSERT_TRUE(m_dir.isValid());
        // Clears the fake UI's recorded messages and dialogs, so counts checked later concern this
        // test alone.
        testsupport::resetFakeUi();
    }
    // Database folder with a trailing slash, the form LireMarques and App::DossBdD are given in
    // these tests.
    QString Db() const { return m_dir.path() + "/"; }
    void WriteList(const QString &text)
    {
        // The list file lives in the parameters folder, which the fixture does not make by itself.
        QDir(m_dir.path()).mkpath("@@_Parametres");
        writeBytes(m_dir.path() + "/@@_Parametres/ListeMarques.txt", text.toUtf8());
    }
    QTemporaryDir m_dir;
};

// The base brand alone comes back with an empty path both when the parameters folder is missing
// and when it is empty. No message is shown in either case.
TEST_F(BrandFile, MissingFolderOrFileGivesTheBaseBrandAlone)
{
    BaseDonnees bd;
    LireMarques(bd, Db());
    EXPECT_EQ(bd.TabMarques, QStringList{kBase});
    EXPECT_EQ(bd.TabMarqFich, QStringList{QString()});

    QDir(m_dir.path()).mkpath("@@_Parametres");
    BaseDonnees bd2;
    LireMarques(bd2, Db());
    EXPECT_EQ(bd2.TabMarques, QStringList{kBase});
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// A brand list file that is there but cannot be read, or is not UTF-8, is told to the caller and
// marked never to be replaced; a missing one is no fault.
TEST_F(BrandFile, UnreadableOrInvalidFileIsToldAndMarked)
{
    const QString dossier = m_dir.path() + "/@@_Parametres/";
    const QString fichier = dossier + "ListeMarques.txt";
    // `ok` is both the expected return of LireMarques and the opposite of the expected
    // MarquesIllisibles. In the not-UTF-8 case the lone byte 0xE9 is invalid, yet the names are
    // still loaded, with U+FFFD in its place.
    const struct
    {
        const char *what;
        std::function<void()> prepare;
        bool ok;
        QStringList noms;
    } cases[] = {
        {"missing", [] {}, true, {kBase}},
        {"valid", [&] { writeBytes(fichier, "Alpha\r\n"); }, true, {kBase, "Alpha"}},
        {"not UTF-8",
         [&] { writeBytes(fichier, "Alpha\r\nCaf\xe9\r\n"); },
         false,
         {kBase, "Alpha", QStringLiteral("Caf\uFFFD")}},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(fichier)); }, false, {kBase}},
        {"a dangling link",
         [&] { ASSERT_TRUE(QFile::link(dossier + "absent.txt", fichier)); },
         false,
         {kBase}},
    };
    for (const auto &c : cases) {
        // Removing and remaking the folder starts each case without the file, folder or link left
        // by the one before.
        QDir(dossier).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dossier));
        c.prepare();
        BaseDonnees bd;
        // The flag starts at the opposite of its expected value, so a read that left it alone
        // would fail the next check.
        bd.MarquesIllisibles = c.ok; // every read sets it
        EXPECT_EQ(LireMarques(bd, Db()), c.ok) << c.what;
        EXPECT_EQ(bd.MarquesIllisibles, !c.ok) << c.what;
        EXPECT_EQ(bd.TabMarques, c.noms) << c.what;
        // The path array keeps the names' length even when the read fails.
        EXPECT_EQ(bd.TabMarqFich.size(), bd.TabMarques.size()) << c.what;
    }
    // Failed reads show no message; the caller learns of them only through the return value and
    // the flag.
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// An absolute path is kept when the file exists or its folder does. It becomes empty when the
// folder is missing or the path is relative.
TEST_F(BrandFile, AccessFilesAreAbsolutePaths)
{
    QDir(m_dir.path()).mkpath("www/alpha");
    const QString existing = m_dir.path() + "/www/alpha/.htaccess";
    writeBytes(existing, {});
    const QString toBeMade = m_dir.path() + "/www/.htaccess"; // its folder exists
    // This file ends lines with CR LF, which the reader accepts as well as the lone CR of the text
    // cases.
    WriteList("⊂  ⊃ Marque de base" + kSep + "\r\n" + "Alpha" + kSep + existing + "\r\n" + "Beta"
              + kSep + toBeMade + "\r\n" + "Gamma" + kSep + m_dir.path() + "/nowhere/.htaccess\r\n"
              + "Delta" + kSep + "relative/.htaccess\r\n");
    BaseDonnees bd;
    LireMarques(bd, Db());
    EXPECT_EQ(bd.TabMarques, (QStringList{kBase, "Alpha", "Beta", "Gamma", "Delta"}));
    EXPECT_EQ(bd.TabMarqFich, (QStringList{"", existing, toBeMade, "", ""}));
}

// A stored access file that is a symbolic link is replaced by its target, unless the target's
// path holds what would cut the brand's line in the brand list file: that path is kept as stored
// and named, so that the next OK of the brands window writes back what was read.
TEST_F(BrandFile, ALinkToAPathTheListCannotHoldKeepsItsStoredPath)
{
    const QString www = m_dir.path() + "/www/";
    const QString bonne = www + "bonne";
    ASSERT_TRUE(QDir().mkpath(bonne));
    writeBytes(bonne + "/.htaccess", {});
    // The two target folders have names holding a line feed, or a TAB between blanks. Either would
    // cut a line of the list text if written into it.
    for (const QString &cible : {www + "saut\nde ligne", www + "avec \t tabulation"}) {
        ASSERT_TRUE(QDir().mkpath(cible));
        writeBytes(cible + "/.htaccess", {});
    }
    const struct
    {
        const char *lien;
        QString cible;
    } liens[] = {
        {"lienBon", bonne + "/.htaccess"},
        {"lienSaut", www + "saut\nde ligne/.htaccess"},
        {"lienTab", www + "avec \t tabulation/.htaccess"},
    };
    // Each link sits in www and points at one of the three .htaccess files.
    for (const auto &l : liens)
        ASSERT_TRUE(QFile::link(l.cible, www + l.lien));
    WriteList("⊂  ⊃ Marque de base" + kSep + "\r\n" + "Bon" + kSep + www + "lienBon\r\n" + "Saut"
              + kSep + www + "lienSaut\r\n" + "Tab" + kSep + www + "lienTab\r\n");

    BaseDonnees bd;
    QStringList gardes;
    // The third argument gathers the stored paths that were kept because their link's target
    // cannot be written to the list.
    EXPECT_TRUE(LireMarques(bd, Db(), &gardes));
    EXPECT_EQ(bd.TabMarques, (QStringList{kBase, "Bon", "Saut", "Tab"}));
    // lienBon is replaced by its target; the two other links keep their own stored path.
    EXPECT_EQ(bd.TabMarqFich,
              (QStringList{"", bonne + "/.htaccess", www + "lienSaut", www + "lienTab"}));
    EXPECT_EQ(gardes, (QStringList{www + "lienSaut", www + "lienTab"}));
    // Written back as read: the same brands, nothing cut.
    const ListeMarques relu =
        LireTexteMarques(TexteListeMarques(bd.TabMarques, bd.TabMarqFich, "Marque de base"));
    EXPECT_EQ(relu.noms, bd.TabMarques);
    EXPECT_EQ(relu.chemins, bd.TabMarqFich);

    // The same check for a path the brands window's dialog gives.
    EXPECT_EQ(CheminAccesMarque(www + "lienSaut", false), std::optional<QString>(www + "lienSaut"));
    EXPECT_EQ(CheminAccesMarque(liens[1].cible, false), std::nullopt);
    EXPECT_EQ(CheminAccesMarque(www + "lienSaut", true), std::nullopt);
    EXPECT_EQ(CheminAccesMarque(www + "lienBon", true),
              std::optional<QString>(bonne + "/.htaccess"));

    // The load names them, and why.
    const QString t = TexteCheminsMarquesGardes(gardes);
    EXPECT_TRUE(t.contains("“" + www + "lienSaut”") && t.contains("“" + www + "lienTab”"))
        << t.toStdString();
    EXPECT_TRUE(t.contains("saut de ligne ou une tabulation entre deux espaces"))
        << t.toStdString();
    EXPECT_EQ(TexteCheminsMarquesGardes({}), QString());
}

// When TabMarques is not empty on entry, one message asks to contact the authors and reports the
// upper bounds as count minus one. "Old" alone gives 0, and the empty TabMarqFich gives -1. The
// lists are then replaced, not appended to.
TEST_F(BrandFile, FilledListsAreReportedAndReplacedWhole)
{
    WriteList("Alpha\r\nBeta\r\n");
    BaseDonnees bd;
    bd.TabMarques = QStringList{"Old"};
    LireMarques(bd, Db());
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().messages[0],
              QStringLiteral("Please contact the authors.\nLireMarques\nThey should be empty :\n"
                             "UBound(TabMarques) = 0\n UBound(TabMarqFich) = -1"));
    EXPECT_EQ(bd.TabMarques, (QStringList{kBase, "Alpha", "Beta"}));
    EXPECT_EQ(bd.TabMarqFich.size(), bd.TabMarques.size());
}

// ---- The brands window's rules ----

const QString kLabel = QStringLiteral("Marque de base");

// Rules shown by the cases: line ends, NUL and TAB are deleted and the sides joined. Blanks are
// collapsed and trimmed. Names are cut to 60 code points, and a blank left at the end by the cut
// is dropped. Shortening of 14 equals repeats until no such run remains, so 18 end as 10 like 14
// do.
TEST(BrandName, Cleaning)
{
    const App app;
    const QString e14(14, u'='), e10(10, u'=');
    const QString a70(70, u'a');
    const QString emoji = QStringLiteral("😀");
    QString emoji61;
    // Each emoji is two UTF-16 units, so 61 of them are 122 units. The cut at 60 code points keeps
    // 120 units, hence left(120).
    for (int k = 0; k < 61; ++k)
        emoji61 += emoji;
    struct Case
    {
        const char *what;
        QString in;
        QString out;
    } const cases[] = {
        {"clean name unchanged", "Ford", "Ford"},
        {"blanks around and inside", "  Ford   Motor  ", "Ford Motor"},
        {"line ends deleted, the sides joined", "Fo\r\nrd\rX\nY", "FordXY"},
        {"TAB deleted before blanks collapse: never the base row", "A \t B", "A B"},
        {"TAB between blanks at characters 2 and 3",
         QString::fromUtf8("\xe2\x8a\x82 \t \xe2\x8a\x83"),
         QString::fromUtf8("\xe2\x8a\x82 \xe2\x8a\x83")},
        {"NUL deleted", QString("Fo") + QChar(0) + "rd", "Ford"},
        {"cut to 60 characters", a70, QString(60, u'a')},
        {"cut at a code point", emoji61, emoji61.left(120)},
        {"a blank left at the end by the cut", QString(59, u'b') + " cdef", QString(59, u'b')},
        {"14 equals shortened", e14, e10},
        {"18 equals shortened until clean", QString(18, u'='), e10},
        {"only blanks", "   \t  ", ""},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        const QString n = NettoieNomMarque(c.in, app);
        EXPECT_EQ(n, c.out) << c.what;
        // Every cleaned name, whatever its input, must hold no run of 14 equals and no blank at
        // either end.
        EXPECT_FALSE(n.contains(QString(14, u'='))) << c.what;
        EXPECT_FALSE(n.endsWith(u' ') || n.startsWith(u' ')) << c.what;
        // Never read back as the base brand.
        if (!n.isEmpty()) {
            EXPECT_EQ(LireTexteMarques(n + "\r").noms.last(), n) << c.what;
        }
    }
}

// Writing then reading gives the same lists wherever the base stands, and each written text ends
// with CR.
TEST(BrandListWriter, RoundTripWithTheReader)
{
    struct Case
    {
        const char *what;
        QStringList noms;
        QStringList chemins;
    } const cases[] = {
        {"base alone", {kBase}, {""}},
        {"base with access file, brands after",
         {kBase, "Ford", "Fordson"},
         {"/srv/.htaccess", "", "/w/.htpasswd"}},
        {"base in the middle", {"Alpha", kBase, "Beta"}, {"", "", "/p/.ht"}},
        {"accents and emoji", {kBase, "Citroën", "😀 Fun"}, {"", "/é/.htaccess", ""}},
    };
    for (const Case &c : cases) {
        const QString t = TexteListeMarques(c.noms, c.chemins, kLabel);
        const ListeMarques l = LireTexteMarques(t);
        EXPECT_EQ(l.noms, c.noms) << c.what;
        EXPECT_EQ(l.chemins, c.chemins) << c.what;
        EXPECT_TRUE(t.endsWith(u'\r')) << c.what;
    }
    // The base line is the base name, a blank, the label, then the separator with an empty path
    // and CR.
    EXPECT_EQ(TexteListeMarques({kBase}, {""}, kLabel), "⊂  ⊃ Marque de base \t \r");
}

// Each row gives the name, path, checked state and whether it is the base row. The base row always
// becomes kBase with its own path, and is put first when absent. A second base row is dropped.
// Duplicates by letter case keep the first. Rows whose name cleaning changed are reported by
// index. A checked brand brings the base into the selection.
TEST(BrandListOk, RowsToArrays)
{
    const App app;
    using R = RangMarque;
    struct Case
    {
        const char *what;
        QList<R> rangs;
        QStringList marques;
        QStringList fichiers;
        QStringList sel;
        QList<int> nonNettoyes;
    } const cases[] = {
        {"nothing checked",
         {{"⊂  ⊃ Marque de base", "", false, true}, {"Ford", "/f/.ht", false, false}},
         {kBase, "Ford"},
         {"", "/f/.ht"},
         {},
         {}},
        {"one brand checked with the base",
         {{"x", "", true, true}, {"Ford", "", true, false}},
         {kBase, "Ford"},
         {"", ""},
         {kBase, "Ford"},
         {}},
        {"base kept whatever the user typed in it",
         {{"Renamed", "/b/.ht", true, true}},
         {kBase},
         {"/b/.ht"},
         {kBase},
         {}},
        {"base row emptied by the user",
         {{"", "", false, true}, {"A", "", false, false}},
         {kBase, "A"},
         {"", ""},
         {},
         {}},
        {"duplicate by letter case: the first wins with its file and check",
         {{"b", "", false, true},
          {"Ford", "/1/.ht", false, false},
          {"FORD", "/2/.ht", true, false}},
         {kBase, "Ford"},
         {"", "/1/.ht"},
         {},
         {}},
        {"empty name dropped with its check",
         {{"b", "", true, true}, {"  ", "/x/.ht", true, false}},
         {kBase},
         {""},
         {kBase},
         {1}},
        {"brand checked, base not: marker first",
         {{"b", "", false, true}, {"A", "", true, false}},
         {kBase, "A"},
         {"", ""},
         {kBase, "A"},
         {}},
        {"base below two checked brands",
         {{"A", "", true, false}, {"B", "", true, false}, {"b", "", true, true}},
         {"A", "B", kBase},
         {"", "", ""},
         {"A", "B", kBase},
         {}},
        {"a typed name that looks like the base is a brand",
         {{"b", "", false, true}, {"⊂ \t ⊃", "", false, false}},
         {kBase, "⊂ ⊃"},
         {"", ""},
         {},
         {1}},
        {"unclean name cleaned and reported",
         {{"b", "", false, true}, {" Ford  Motor ", "", false, false}},
         {kBase, "Ford Motor"},
         {"", ""},
         {},
         {1}},
        {"no base row: put first",
         {{"A", "", true, false}},
         {kBase, "A"},
         {"", ""},
         {kBase, "A"},
         {}},
        {"two base rows: the second dropped",
         {{"b", "", false, true}, {"c", "/2", true, true}},
         {kBase},
         {""},
         {},
         {}},
    };
    for (const Case &c : cases) {
        // texte must equal what the writer makes of the resulting arrays, so saving and the arrays
        // never disagree.
        const MarquesValidees v = ValiderMarques(c.rangs, app, kLabel);
        EXPECT_EQ(v.TabMarques, c.marques) << c.what;
        EXPECT_EQ(v.TabMarqFich, c.fichiers) << c.what;
        EXPECT_EQ(v.TabMarqSel, c.sel) << c.what;
        EXPECT_EQ(v.nonNettoyes, c.nonNettoyes) << c.what;
        EXPECT_EQ(v.texte, TexteListeMarques(c.marques, c.fichiers, kLabel)) << c.what;
    }
}

// Only checks differ between the two passes, so the text must equal the one built before. The
// window shows the base row as kBase, a blank and the label.
TEST(BrandListOk, CheckingOnlyLeavesTheTextAsItWas)
{
    const App app;
    const QStringList noms{kBase, "Ford", "Fordson"};
    const QStringList fich{"", "/a/.htaccess", ""};
    const QString avant = TexteListeMarques(noms, fich, kLabel);
    for (bool coche : {false, true}) {
        const QList<RangMarque> rangs{{kBase + " " + kLabel, "", coche, true},
                                      {"Ford", "/a/.htaccess", coche, false},
                                      {"Fordson", "", false, false}};
        EXPECT_EQ(ValiderMarques(rangs, app, kLabel).texte, avant);
    }
}

// OK replaces the shared lists every time; "changed" (file and brand filter refreshed) only when
// the list text differs.
TEST(BrandListOk, AppliedListsAndWhetherTheyChanged)
{
    const App app;
    using R = RangMarque;
    // The base row is checked here, but checks do not count towards `changed`.
    const R base{kBase + " " + kLabel, "", true, true};
    struct Case
    {
        const char *what;
        QList<R> rangs;
        bool changed;
        QStringList marques;
    } const cases[] = {
        {"as it was",
         {base, {"Ford", "/a/.htaccess", false, false}, {"Fordson", "", false, false}},
         false,
         {kBase, "Ford", "Fordson"}},
        {"checks only",
         {base, {"Ford", "/a/.htaccess", true, false}, {"Fordson", "", true, false}},
         false,
         {kBase, "Ford", "Fordson"}},
        {"renamed",
         {base, {"Ford", "/a/.htaccess", false, false}, {"Fordsen", "", false, false}},
         true,
         {kBase, "Ford", "Fordsen"}},
        {"letter case of a name",
         {base, {"FORD", "/a/.htaccess", false, false}, {"Fordson", "", false, false}},
         true,
         {kBase, "FORD", "Fordson"}},
        {"reordered",
         {base, {"Fordson", "", false, false}, {"Ford", "/a/.htaccess", false, false}},
         true,
         {kBase, "Fordson", "Ford"}},
        {"access file cleared",
         {base, {"Ford", "", false, false}, {"Fordson", "", false, false}},
         true,
         {kBase, "Ford", "Fordson"}},
        {"deleted", {base, {"Ford", "/a/.htaccess", false, false}}, true, {kBase, "Ford"}},
    };
    for (const Case &c : cases) {
        BaseDonnees bd;
        bd.TabMarques = {kBase, "Ford", "Fordson"};
        bd.TabMarqFich = {"", "/a/.htaccess", ""};
        const OkMarques ok = AppliquerMarques(bd, c.rangs, app, kLabel);
        EXPECT_EQ(ok.changed, c.changed) << c.what;
        EXPECT_EQ(bd.TabMarques, c.marques) << c.what;
        // Name and path arrays must stay the same length after every OK.
        EXPECT_EQ(bd.TabMarqFich.size(), bd.TabMarques.size()) << c.what;
    }
}

// The writer makes the parameters folder, which does not exist yet. The text's lone CR line ends
// reach the file as CR LF, in UTF-8.
TEST_F(BrandFile, WriterMakesTheFolderAndKeepsAnUnreadFile)
{
    App app;
    app.DossBdD = Db();
    BaseDonnees bd;
    const QString texte = TexteListeMarques({kBase, "Ford"}, {"", "/a/.htaccess"}, kLabel);
    EXPECT_EQ(SauvListeMarques(bd, texte, app, false), SauvMarques::Written);
    const QString fichier = m_dir.path() + "/@@_Parametres/ListeMarques.txt";
    EXPECT_EQ(readBytes(fichier),
              QByteArray("⊂  ⊃ Marque de base \t \r\nFord \t /a/.htaccess\r\n"));
    BaseDonnees relu;
    // Reading the written file back gives the same brands and reports success.
    EXPECT_TRUE(LireMarques(relu, Db()));
    EXPECT_EQ(relu.TabMarques, (QStringList{kBase, "Ford"}));

    // Unread at the load: kept as it is, and the user told why.
    bd.MarquesIllisibles = true;
    EXPECT_EQ(SauvListeMarques(bd, TexteListeMarques({kBase}, {""}, kLabel), app, false),
              SauvMarques::KeptUnread);
    EXPECT_EQ(readBytes(fichier),
              QByteArray("⊂  ⊃ Marque de base \t \r\nFord \t /a/.htaccess\r\n"));
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().messages.at(0).contains(fichier));

    // The database folder gone: nothing written, the user told.
    bd.MarquesIllisibles = false;
    // The database folder does not exist: the writer reports NotWritten and does not create that
    // folder.
    app.DossBdD = m_dir.path() + "/gone/";
    EXPECT_EQ(SauvListeMarques(bd, texte, app, false), SauvMarques::NotWritten);
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/gone"));
}

// The brand list and the event list live in "@@_Parametres": when that folder cannot be had, the
// message names what stands in the way, the database folder when it is gone, else the folder
// "@@_Parametres" (a file holding its name), as the turnover files' message does.
TEST_F(BrandFile, AParametersFolderThatCannotBeHadIsNamed)
{
    // The folder path expected in the dialog when a file stands in its place.
    const QString parametres = Db() + "@@_Parametres/";
    const QString partie = m_dir.path() + "/partie/";
    const struct
    {
        const char *what;
        bool evenements; // the event list, else the brand list
        bool dossierParti;
        QString nomme;
    } cases[] = {
        {"brand list, a file in the folder's place", false, false, parametres},
        {"brand list, the database folder gone", false, true, partie},
        {"event list, a file in the folder's place", true, false, parametres},
        {"event list, the database folder gone", true, true, partie},
    };
    for (const auto &c : cases) {
        testsupport::resetFakeUi();
        // Removes the blocking file of the previous case, so a gone-folder case has nothing at
        // that path.
        QFile::remove(m_dir.path() + "/@@_Parametres");
        if (!c.dossierParti)
            writeBytes(m_dir.path() + "/@@_Parametres", "un fichier\r\n");
        App app;
        app.DossBdD = c.dossierParti ? partie : Db();
        BaseDonnees bd;
        bool nonEcrit = false;
        if (c.evenements) {
            // A one-event list whose four arrays are parallel.
            bd.TbEvntChM = {false};
            bd.TbEvntDate = {DateHeure(QDate(2024, 4, 1), QTime(12, 0))};
            bd.TbEvntTxt = {"Salon"};
            bd.TbEvntNoF = {-1};
            nonEcrit = SauvEvnts(bd, app) == SauvEvntsResult::NonEcrit;
        } else {
            nonEcrit = SauvListeMarques(bd, TexteListeMarques({kBase, "Ford"}, {"", ""}, kLabel),
                                        app, false)
                       == SauvMarques::NotWritten;
            // The brand writer also records its failure in MarquesEcritureEchouee.
            EXPECT_TRUE(bd.MarquesEcritureEchouee) << c.what;
        }
        EXPECT_TRUE(nonEcrit) << c.what;
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1) << c.what;
        // Both writers show one dialog: the shared database-folder error text, with the blocking
        // path as its explanation.
        EXPECT_EQ(testsupport::fakeUi().dialogs.at(0).message, Localisation::Txt_DossBdDerr())
            << c.what;
        EXPECT_EQ(testsupport::fakeUi().dialogs.at(0).explanation, c.nomme) << c.what;
        // Neither writer creates the missing database folder.
        EXPECT_FALSE(QFileInfo(partie).exists()) << c.what;
    }
}

// A record's text holds names separated by four blanks. Matching is exact and ignores letter case.
// Any known brand also checks the base, a name given twice checks once, and an unknown name checks
// nothing.
TEST(SelectMarques, RecordTextToChecks)
{
    const QStringList list{kBase, "Ford", "Fordson", "Renault"};
    struct Case
    {
        const char *what;
        QString texte;
        QList<bool> coches;
    } const cases[] = {
        {"empty text", "", {false, false, false, false}},
        {"base alone", kBase, {true, false, false, false}},
        {"one brand without the base checks the base", "Ford", {true, true, false, false}},
        {"exact names, not prefixes", kBase + "    Fordson", {true, false, true, false}},
        {"letter case ignored", "RENAULT", {true, false, false, true}},
        {"unknown name checks nothing", "Peugeot", {false, false, false, false}},
        {"a name twice checks once", "Ford    Ford", {true, true, false, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CochesMarques(c.texte, list), c.coches) << c.what;
}

// Checked names are joined with four blanks; an empty list gives empty text.
TEST(SelectMarques, ChecksToRecordText)
{
    EXPECT_EQ(TexteMarquesFiche({}), "");
    EXPECT_EQ(TexteMarquesFiche({kBase}), kBase);
    EXPECT_EQ(TexteMarquesFiche({kBase, "Ford", "Renault"}), kBase + "    Ford    Renault");
    // The text OK builds checks the same rows when the window opens again.
    const App app;
    const QList<RangMarque> rangs{
        {"b", "", false, true}, {"Ford", "", true, false}, {"Fordson", "", false, false}};
    const MarquesValidees v = ValiderMarques(rangs, app, kLabel);
    // TabMarqSel is {kBase, "Ford"}, because the checked brand brought the base in first, so the
    // base and Ford rows are checked again.
    EXPECT_EQ(CochesMarques(TexteMarquesFiche(v.TabMarqSel), v.TabMarques),
              (QList<bool>{true, true, false}));
}

// RegleCoches gets the boxes after the click toggled row `rang`. Checking a brand checks the base.
// Checking the base with Shift checks every row, and unchecking the base unchecks every row with
// or without Shift. A row out of range leaves the boxes as given.
TEST(BrandChecks, Rules)
{
    // Row 1 is the base row in every case.
    const QList<bool> estBase{false, true, false, false};
    struct Case
    {
        const char *what;
        QList<bool> apres; // the check boxes once the user's click toggled row `rang`
        int rang;
        bool shift;
        QList<bool> attendu;
    } const cases[] = {
        {"checking a brand checks the base",
         {true, false, false, false},
         0,
         false,
         {true, true, false, false}},
        {"unchecking a brand keeps the base",
         {false, true, false, false},
         0,
         false,
         {false, true, false, false}},
        {"checking the base alone",
         {false, true, false, false},
         1,
         false,
         {false, true, false, false}},
        {"Shift-checking the base checks every row",
         {false, true, false, false},
         1,
         true,
         {true, true, true, true}},
        {"unchecking the base unchecks every row",
         {true, false, true, false},
         1,
         false,
         {false, false, false, false}},
        {"with Shift too", {true, false, true, false}, 1, true, {false, false, false, false}},
        {"a row out of range changes nothing",
         {true, false, false, false},
         7,
         false,
         {true, false, false, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RegleCoches(c.apres, estBase, c.rang, c.shift), c.attendu) << c.what;
}

} // namespace

} // namespace tst_marques
