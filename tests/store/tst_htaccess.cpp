// The brands' access files: the new text of one file (header kept, ids added once, written only
// when the lines change), the grouping of records by exact brand name, and the rewrite of the
// files of a brand list on disk.

#include "common/app.h"
#include "printers.h"
#include "store/fiche.h"
#include "store/htaccess.h"
#include "testfiles.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

#include <cerrno>

namespace tst_htaccess {

namespace {

// A record with its brands text and its access "id:code".
Fiche FicheDe(const QString &nom, const QString &marques = {},
              const QString &idCode = QStringLiteral(":"))
{
    Fiche f;
    f.setCP_NomFich(nom);
    f.setCP_Marque(marques);
    f.setCP_IdCodeAcces(idCode);
    return f;
}

struct CasTexte
{
    const char *nom;
    const char *ancien; // CR line ends
    QStringList ids;
    int nbLignes;
    bool change;
    const char *nouveau; // when change
};

class NouveauTexteTest : public ::testing::TestWithParam<CasTexte>
{};

TEST_P(NouveauTexteTest, HeaderAndIdsOnce)
{
    const CasTexte &c = GetParam();
    const std::optional<QString> t =
        HtAccess::NouveauTexte(QString::fromUtf8(c.ancien), c.ids, c.nbLignes);
    ASSERT_EQ(t.has_value(), c.change);
    if (c.change) {
        EXPECT_EQ(*t, QString::fromUtf8(c.nouveau));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NouveauTexteTest,
    ::testing::Values(
        CasTexte{
            "NoHeaderKept", "AuthType Basic\ra:1\r", {QStringLiteral("b:2")}, 0, true, "b:2\r"},
        CasTexte{"TwoLinesUnderAThreeLineHeader",
                 "H1\rH2\r",
                 {QStringLiteral("a:1")},
                 3,
                 true,
                 "H1\rH2\ra:1\r"},
        CasTexte{"EmptyLinesDropped",
                 "H1\r\rH2\r\rold:9\r",
                 {QStringLiteral("a:1")},
                 2,
                 true,
                 "H1\rH2\ra:1\r"},
        CasTexte{"SameLinesOtherOrderNotRewritten",
                 "H1\r\rb:2\ra:1\r",
                 {QStringLiteral("a:1"), QStringLiteral("b:2")},
                 1,
                 false,
                 ""},
        CasTexte{"BareColonAndDuplicatesLeftOut",
                 "H1\r",
                 {QStringLiteral(":"), QStringLiteral("a:1"), QStringLiteral("A:1"),
                  QStringLiteral("H1")},
                 1,
                 true,
                 "H1\ra:1\r"},
        // Letter case ignored beyond ASCII, a character outside the Basic Multilingual Plane
        // (DESERET CAPITAL and SMALL LETTER LONG I) folded as one.
        CasTexte{"AccentsAndSupplementaryLettersCaseIgnored",
                 "H1\r",
                 {QStringLiteral("É:1"), QStringLiteral("é:1"), QStringLiteral("\U00010400:2"),
                  QStringLiteral("\U00010428:2"), QStringLiteral("\U00010428:3")},
                 1,
                 true,
                 "H1\rÉ:1\r\U00010400:2\r\U00010428:3\r"},
        CasTexte{"CaseChangeRewrites", "H1\rA:1\r", {QStringLiteral("a:1")}, 1, true, "H1\ra:1\r"},
        CasTexte{"NothingLeftGivesOneEmptyLine", "old:1\r", {}, 0, true, "\r"},
        CasTexte{"EmptyStaysEmpty", "", {}, 3, false, ""}),
    [](const ::testing::TestParamInfo<CasTexte> &i) { return std::string(i.param.nom); });

TEST(HtAccessGrouping, ARecordCarriesOnlyTheExactNamesOfItsBrands)
{
    const QList<Fiche> fiches = {
        FicheDe(QStringLiteral("R0"), QStringLiteral("⊂  ⊃    Alpha    Beta")),
        FicheDe(QStringLiteral("R1"), QStringLiteral("⊂  ⊃    AlphaPlus")),
        FicheDe(QStringLiteral("R2"), QStringLiteral("⊂  ⊃    alpha    alpha")),
        FicheDe(QStringLiteral("R3")),
    };
    const QHash<QString, QList<int>> g = HtAccess::FichesParMarque(fiches);
    EXPECT_EQ(g.value(QStringLiteral("alpha")), (QList<int>{0, 2}));
    EXPECT_EQ(g.value(QStringLiteral("alphaplus")), QList<int>{1});
    EXPECT_EQ(g.value(QStringLiteral("⊂  ⊃").toCaseFolded()), (QList<int>{0, 1, 2}));
    EXPECT_EQ(
        HtAccess::MarquesFiche(u"⊂  ⊃    Alpha    Beta"),
        (QStringList{QStringLiteral("⊂  ⊃"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));
}

class HtAccessFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        testsupport::resetFakeUi();
    }
    QString Acces(const QString &nom) const
    {
        return m_dir.path() + QStringLiteral("/acces/") + nom;
    }
    // Writes an access file, making its folder.
    void Ecrire(const QString &nom, const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Acces(nom)).absolutePath()));
        writeBytes(Acces(nom), bytes);
    }

    QTemporaryDir m_dir;
};

TEST_F(HtAccessFilesTest, RewritesOnlyExistingAccessFilesThatChange)
{
    BaseDonnees bd;
    bd.Fiches = {
        FicheDe(QStringLiteral("R0"), QStringLiteral("⊂  ⊃    Alpha"), QStringLiteral("r0:111")),
        FicheDe(QStringLiteral("R1"), QStringLiteral("⊂  ⊃    Beta"), QStringLiteral("r1:222")),
        FicheDe(QStringLiteral("R2"), QString(), QStringLiteral("r2:333"))};
    Ecrire(QStringLiteral("base/.htaccess"), "AuthName base\r\n");
    Ecrire(QStringLiteral("alpha/.htaccess"), "AuthName alpha\r\nr0:111\r\n");
    Ecrire(QStringLiteral("beta/notes.txt"), "not an access file\r\n");
    bd.TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("Alpha"), QStringLiteral("Beta"),
                     QStringLiteral("Gamma")};
    bd.TabMarqFich = {
        Acces(QStringLiteral("base/.htaccess")), Acces(QStringLiteral("alpha/.htaccess")),
        Acces(QStringLiteral("beta/notes.txt")), Acces(QStringLiteral("gamma/.htaccess"))};
    App app;
    app.NbLignHtAcs = 1;

    EXPECT_TRUE(HtAccess::CreerHtAccess(bd, app));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("base/.htaccess"))),
              QByteArray("AuthName base\r\nr0:111\r\nr1:222\r\n"));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("alpha/.htaccess"))),
              QByteArray("AuthName alpha\r\nr0:111\r\n"));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("beta/notes.txt"))),
              QByteArray("not an access file\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Acces(QStringLiteral("gamma/.htaccess"))));
    // A second pass finds every file as it should be.
    EXPECT_FALSE(HtAccess::CreerHtAccess(bd, app));
}

TEST_F(HtAccessFilesTest, AnUnreadableFileIsLeftAsItIsAndNamed)
{
    BaseDonnees bd;
    bd.Fiches = {
        FicheDe(QStringLiteral("R0"), QStringLiteral("⊂  ⊃    Alpha"), QStringLiteral("r0:111"))};
    const QByteArray pasUtf8("AuthName \xff\xfe\r\nkeep:me\r\n");
    Ecrire(QStringLiteral("alpha/.htaccess"), pasUtf8);
    bd.TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("Alpha")};
    bd.TabMarqFich = {QString(), Acces(QStringLiteral("alpha/.htaccess"))};
    App app;
    EXPECT_FALSE(HtAccess::CreerHtAccess(bd, app));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("alpha/.htaccess"))), pasUtf8);
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_TRUE(
        testsupport::fakeUi().messages.at(0).contains(Acces(QStringLiteral("alpha/.htaccess"))));
}

// From a brand list that was not UTF-8, a brand whose name could not be decoded matches no
// record: its access file keeps its lines. The others are rewritten as usual.
TEST_F(HtAccessFilesTest, ABrandNameThatCouldNotBeDecodedKeepsItsFile)
{
    BaseDonnees bd;
    bd.Fiches = {
        FicheDe(QStringLiteral("R0"), QStringLiteral("⊂  ⊃    Café"), QStringLiteral("r0:111")),
        FicheDe(QStringLiteral("R1"), QStringLiteral("⊂  ⊃    Alpha"), QStringLiteral("r1:222"))};
    Ecrire(QStringLiteral("cafe/.htaccess"), "AuthName cafe\r\nr0:111\r\n");
    Ecrire(QStringLiteral("alpha/.htaccess"), "AuthName alpha\r\n");
    bd.TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("Caf\uFFFD"), QStringLiteral("Alpha")};
    bd.TabMarqFich = {QString(), Acces(QStringLiteral("cafe/.htaccess")),
                      Acces(QStringLiteral("alpha/.htaccess"))};
    bd.MarquesIllisibles = true;
    App app;
    app.NbLignHtAcs = 1;
    EXPECT_TRUE(HtAccess::CreerHtAccess(bd, app));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("cafe/.htaccess"))),
              QByteArray("AuthName cafe\r\nr0:111\r\n"));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("alpha/.htaccess"))),
              QByteArray("AuthName alpha\r\nr1:222\r\n"));
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());

    // The same name from a valid brand list is the brand's real name.
    bd.MarquesIllisibles = false;
    EXPECT_TRUE(HtAccess::CreerHtAccess(bd, app));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("cafe/.htaccess"))), QByteArray("AuthName cafe\r\n"));
}

TEST_F(HtAccessFilesTest, OnlyRealWritesCountAndFailedOnesAreNamed)
{
    // A folder where nothing can be written: the write fails, and the file keeps its lines.
    const QString nomFichier = QStringLiteral(".htaccess");
    const struct
    {
        const char *nom;
        bool avecFichierSain;
        bool ecrit;
    } cases[] = {
        {"only a failing file: nothing is reported as written", false, false},
        {"a failing file beside one that is written", true, true},
    };
    for (const auto &c : cases) {
        testsupport::resetFakeUi();
        BaseDonnees bd;
        bd.Fiches = {FicheDe(QStringLiteral("R0"), QStringLiteral("⊂  ⊃    Alpha"),
                             QStringLiteral("r0:111"))};
        Ecrire(QStringLiteral("alpha/") + nomFichier, "AuthName alpha\r\n");
        Ecrire(QStringLiteral("base/.htaccess"), "AuthName base\r\n");
        bd.TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("Alpha")};
        bd.TabMarqFich = {c.avecFichierSain ? Acces(QStringLiteral("base/.htaccess")) : QString(),
                          Acces(QStringLiteral("alpha/") + nomFichier)};
        App app;
        app.NbLignHtAcs = 1;
        QStringList nonEcrits;
        const DossierFige fige(Acces(QStringLiteral("alpha")));
        if (!fige.ok())
            GTEST_SKIP() << "no folder can be made unwritable here";
        EXPECT_EQ(HtAccess::CreerHtAccess(bd, app, &nonEcrits), c.ecrit) << c.nom;
        EXPECT_EQ(nonEcrits, QStringList{Acces(QStringLiteral("alpha/") + nomFichier)}) << c.nom;
        EXPECT_EQ(readBytes(Acces(QStringLiteral("alpha/") + nomFichier)),
                  QByteArray("AuthName alpha\r\n"))
            << c.nom;
        EXPECT_EQ(readBytes(Acces(QStringLiteral("base/.htaccess"))),
                  c.avecFichierSain ? QByteArray("AuthName base\r\nr0:111\r\n")
                                    : QByteArray("AuthName base\r\n"))
            << c.nom;
    }
}

TEST_F(HtAccessFilesTest, BrandsThatArePrefixesOfEachOtherKeepTheirOwnRecords)
{
    BaseDonnees bd;
    bd.Fiches = {
        FicheDe(QStringLiteral("R0"), QStringLiteral("⊂  ⊃    Ford"), QStringLiteral("f:1")),
        FicheDe(QStringLiteral("R1"), QStringLiteral("⊂  ⊃    Fordson"), QStringLiteral("fs:2")),
        FicheDe(QStringLiteral("R2"), QStringLiteral("⊂  ⊃    FORD    fordson"),
                QStringLiteral("both:3"))};
    Ecrire(QStringLiteral("ford/.htaccess"), "H\r\n");
    Ecrire(QStringLiteral("fordson/.htpasswd"), "H\r\n");
    bd.TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("Ford"), QStringLiteral("Fordson")};
    bd.TabMarqFich = {QString(), Acces(QStringLiteral("ford/.htaccess")),
                      Acces(QStringLiteral("fordson/.htpasswd"))};
    App app;
    app.NbLignHtAcs = 1;
    EXPECT_TRUE(HtAccess::CreerHtAccess(bd, app));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("ford/.htaccess"))),
              QByteArray("H\r\nf:1\r\nboth:3\r\n"));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("fordson/.htpasswd"))),
              QByteArray("H\r\nfs:2\r\nboth:3\r\n"));
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// Files picked with another name than ".ht…" (and a folder) are never rewritten; they are named
// together in one message per rewrite, each once. A missing file is passed over silently.
TEST_F(HtAccessFilesTest, OtherFilesAreReportedOnceAndLeftAlone)
{
    BaseDonnees bd;
    bd.Fiches = {
        FicheDe(QStringLiteral("R0"), QStringLiteral("⊂  ⊃    A    B"), QStringLiteral("r0:1"))};
    Ecrire(QStringLiteral("a/notes.txt"), "keep\r\n");
    ASSERT_TRUE(QDir().mkpath(Acces(QStringLiteral("dir.ht"))));
    bd.TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("A"), QStringLiteral("B"),
                     QStringLiteral("C")};
    bd.TabMarqFich = {Acces(QStringLiteral("a/notes.txt")), Acces(QStringLiteral("a/notes.txt")),
                      Acces(QStringLiteral("gone/.htaccess")), Acces(QStringLiteral("dir.ht"))};
    App app;
    EXPECT_FALSE(HtAccess::CreerHtAccess(bd, app));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("a/notes.txt"))), QByteArray("keep\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Acces(QStringLiteral("gone/.htaccess"))));
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    const QString m = testsupport::fakeUi().messages.at(0);
    EXPECT_EQ(m.count(Acces(QStringLiteral("a/notes.txt"))), 1);
    EXPECT_TRUE(m.contains(Acces(QStringLiteral("dir.ht"))));
    EXPECT_FALSE(m.contains(QStringLiteral("gone")));
}

// The header is the first lines of the file, whatever they hold. A file with fewer non-empty
// lines than the setting keeps them all, and the records' lines follow; at the next rewrite the
// first lines, up to the setting, are taken as the header, so record lines that reached the
// header stay there even after their record lost the brand.
TEST_F(HtAccessFilesTest, FewerHeaderLinesThanTheSetting)
{
    BaseDonnees bd;
    bd.Fiches = {FicheDe(QStringLiteral("R0"), QStringLiteral("⊂  ⊃    A"), QStringLiteral("a:1")),
                 FicheDe(QStringLiteral("R1"), QStringLiteral("⊂  ⊃    A"), QStringLiteral("b:2")),
                 FicheDe(QStringLiteral("R2"), QStringLiteral("⊂  ⊃    A"), QStringLiteral("c:3"))};
    Ecrire(QStringLiteral("a/.htaccess"), "AuthName a\r\n");
    bd.TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("A")};
    bd.TabMarqFich = {QString(), Acces(QStringLiteral("a/.htaccess"))};
    App app;
    app.NbLignHtAcs = 3;
    EXPECT_TRUE(HtAccess::CreerHtAccess(bd, app));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("a/.htaccess"))),
              QByteArray("AuthName a\r\na:1\r\nb:2\r\nc:3\r\n"));

    bd.Fiches[0].setCP_Marque(QString());
    bd.Fiches[1].setCP_Marque(QString());
    EXPECT_FALSE(HtAccess::CreerHtAccess(bd, app));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("a/.htaccess"))),
              QByteArray("AuthName a\r\na:1\r\nb:2\r\nc:3\r\n"));

    // With the setting back at the header's real size the lines below follow the records again.
    app.NbLignHtAcs = 1;
    EXPECT_TRUE(HtAccess::CreerHtAccess(bd, app));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("a/.htaccess"))), QByteArray("AuthName a\r\nc:3\r\n"));
}

// The batch writer: every file of the batch replaced whole, through a link into its target,
// permissions kept, no hidden file left beside it, whatever the length of its name (the new
// contents' temporary name does not grow with it); a file that cannot be written keeps its old
// contents and gets the system's reason, the others are written all the same.
TEST_F(HtAccessFilesTest, BatchWriteReplacesEachFileWholeAndReportsEachFailure)
{
    Ecrire(QStringLiteral("a/.htaccess"), "old a\r\n");
    Ecrire(QStringLiteral("b/.htpasswd"), "old b\r\n");
    ASSERT_TRUE(QFile::setPermissions(Acces(QStringLiteral("b/.htpasswd")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    Ecrire(QStringLiteral("real/.htaccess"), "old real\r\n");
    ASSERT_TRUE(
        QFile::link(Acces(QStringLiteral("real/.htaccess")), Acces(QStringLiteral("a/.htlink"))));
    const QString longNom = QStringLiteral(".ht") + QString(250, u'x');
    Ecrire(QStringLiteral("c/") + longNom, "old c\r\n");
    // Set read-only, as web hosts advise: replaced all the same, and read-only still.
    Ecrire(QStringLiteral("d/.htaccess"), "old d\r\n");
    ASSERT_TRUE(QFile::setPermissions(Acces(QStringLiteral("d/.htaccess")),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    const QList<HtAccess::Ecriture> lot = {
        {Acces(QStringLiteral("a/.htaccess")), "new a\r\n"},
        {Acces(QStringLiteral("b/.htpasswd")), "new b\r\n"},
        {Acces(QStringLiteral("a/.htlink")), "new real\r\n"},
        {Acces(QStringLiteral("c/") + longNom), "new c\r\n"},
        {Acces(QStringLiteral("gone/.htaccess")), "new gone\r\n"},
        {Acces(QStringLiteral("d/.htaccess")), "new d\r\n"},
    };
    const QStringList raisons = HtAccess::EcrireLot(lot);
    ASSERT_EQ(raisons.size(), lot.size());
    EXPECT_TRUE(raisons.at(0).isEmpty());
    EXPECT_TRUE(raisons.at(1).isEmpty());
    EXPECT_TRUE(raisons.at(2).isEmpty());
    EXPECT_TRUE(raisons.at(3).isEmpty());
    EXPECT_EQ(raisons.at(4), qt_error_string(ENOENT));
    EXPECT_TRUE(raisons.at(5).isEmpty());
    EXPECT_EQ(readBytes(Acces(QStringLiteral("d/.htaccess"))), QByteArray("new d\r\n"));
    EXPECT_EQ(QFile::permissions(Acces(QStringLiteral("d/.htaccess")))
                  & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                     | QFile::ReadOther | QFile::WriteOther),
              QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    EXPECT_EQ(readBytes(Acces(QStringLiteral("a/.htaccess"))), QByteArray("new a\r\n"));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("b/.htpasswd"))), QByteArray("new b\r\n"));
    EXPECT_EQ(QFile::permissions(Acces(QStringLiteral("b/.htpasswd")))
                  & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_TRUE(QFileInfo(Acces(QStringLiteral("a/.htlink"))).isSymLink());
    EXPECT_EQ(readBytes(Acces(QStringLiteral("real/.htaccess"))), QByteArray("new real\r\n"));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("c/") + longNom)), QByteArray("new c\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Acces(QStringLiteral("gone/.htaccess"))));
    EXPECT_EQ(entries(Acces(QStringLiteral("a"))),
              (QStringList{QStringLiteral(".htaccess"), QStringLiteral(".htlink")}));
    EXPECT_EQ(entries(Acces(QStringLiteral("b"))), QStringList{QStringLiteral(".htpasswd")});
    EXPECT_EQ(entries(Acces(QStringLiteral("c"))), QStringList{longNom});
    EXPECT_EQ(entries(Acces(QStringLiteral("real"))), QStringList{QStringLiteral(".htaccess")});
}

// Two brands naming the same file: it ends as writing the brands one after the other leaves it.
TEST_F(HtAccessFilesTest, TwoBrandsSharingOneFile)
{
    BaseDonnees bd;
    bd.Fiches = {FicheDe(QStringLiteral("R0"), QStringLiteral("⊂  ⊃    A"), QStringLiteral("a:1")),
                 FicheDe(QStringLiteral("R1"), QStringLiteral("⊂  ⊃    B"), QStringLiteral("b:2"))};
    Ecrire(QStringLiteral("ab/.htaccess"), "H\r\n");
    bd.TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("A"), QStringLiteral("B")};
    bd.TabMarqFich = {QString(), Acces(QStringLiteral("ab/.htaccess")),
                      Acces(QStringLiteral("ab/.htaccess"))};
    App app;
    app.NbLignHtAcs = 1;
    EXPECT_TRUE(HtAccess::CreerHtAccess(bd, app));
    EXPECT_EQ(readBytes(Acces(QStringLiteral("ab/.htaccess"))), QByteArray("H\r\nb:2\r\n"));
    EXPECT_EQ(entries(Acces(QStringLiteral("ab"))), QStringList{QStringLiteral(".htaccess")});
}

// A failed write at a rewrite is shown once, naming the file, with three beeps.
TEST_F(HtAccessFilesTest, AFailedWriteIsShownNamingTheFile)
{
    const QString nomFichier = QStringLiteral(".htpasswd");
    Ecrire(QStringLiteral("l/") + nomFichier, "H\r\n");
    const DossierFige fige(Acces(QStringLiteral("l")));
    if (!fige.ok())
        GTEST_SKIP() << "no folder can be made unwritable here";
    BaseDonnees bd;
    bd.Fiches = {FicheDe(QStringLiteral("R0"), QStringLiteral("⊂  ⊃    L"), QStringLiteral("l:1"))};
    bd.TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("L")};
    bd.TabMarqFich = {QString(), Acces(QStringLiteral("l/") + nomFichier)};
    App app;
    app.NbLignHtAcs = 1;
    const int bips = Fncts::BeepCount();
    EXPECT_FALSE(HtAccess::CreerHtAccess(bd, app));
    EXPECT_EQ(Fncts::BeepCount() - bips, 3);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.at(0).message.contains(nomFichier));
}

} // namespace

// Many records and many files, enough for the work to be split: every file holds its brand's
// records in record order, exactly as one pass over the records gives them.
TEST_F(HtAccessFilesTest, ManyRecordsAndFilesGiveWhatOnePassGives)
{
    constexpr int kMarques = 40;
    constexpr int kFiches = 12001;
    BaseDonnees bd;
    bd.TabMarques.append(QStringLiteral("⊂  ⊃"));
    bd.TabMarqFich.append(QString());
    for (int m = 0; m < kMarques; ++m) {
        const QString dossier = QStringLiteral("m%1/.htaccess").arg(m);
        Ecrire(dossier, "H\r\n");
        bd.TabMarques.append(QStringLiteral("Marque %1").arg(m));
        bd.TabMarqFich.append(Acces(dossier));
    }
    std::vector<QByteArray> attendu(kMarques, QByteArray("H\r\n"));
    for (int r = 0; r < kFiches; ++r) {
        // One or two brands, "Marque 1" beside "Marque 10": a name never matches a longer one.
        const int a = (r * 7) % kMarques, b = (r * 13 + 1) % kMarques;
        QString marques = QStringLiteral("⊂  ⊃    Marque %1").arg(a);
        if (r % 2 == 0 && b != a)
            marques += QStringLiteral("    marque %1").arg(b);
        const QString id = QStringLiteral("r%1:%2").arg(r).arg(r * 31);
        bd.Fiches.append(FicheDe(QStringLiteral("R%1").arg(r), marques, id));
        attendu[std::size_t(a)] += id.toUtf8() + "\r\n";
        if (r % 2 == 0 && b != a)
            attendu[std::size_t(b)] += id.toUtf8() + "\r\n";
    }
    App app;
    app.NbLignHtAcs = 1;
    EXPECT_TRUE(HtAccess::CreerHtAccess(bd, app));
    for (int m = 0; m < kMarques; ++m)
        EXPECT_EQ(readBytes(Acces(QStringLiteral("m%1/.htaccess").arg(m))), attendu[std::size_t(m)])
            << m;
    EXPECT_FALSE(HtAccess::CreerHtAccess(bd, app));
}

} // namespace tst_htaccess
