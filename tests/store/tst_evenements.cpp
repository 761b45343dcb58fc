#include "common/app.h"
#include "fichetest.h"
#include "printers.h"
#include "store/evenements.h"
#include "store/fichefile.h"
#include "store/load.h"
#include "store/suppfiche.h"
#include "testfiles.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace tst_evenements {

using namespace Store;
using testsupport::AddEvnt;

namespace {

const QDate kToday(2024, 6, 1);
const QString kSep = QStringLiteral(" \t ");

BaseDonnees Base(const QStringList &noms)
{
    BaseDonnees bd;
    for (const QString &n : noms) {
        Fiche f;
        f.setCP_NomFich(n);
        bd.Fiches.append(f);
    }
    return bd;
}

DateHeure Midi(int y, int m, int d)
{
    return DateHeure(QDate(y, m, d), QTime(12, 0));
}

struct Evnt
{
    bool chM;
    DateHeure date;
    QString txt;
    int noF;
};

QList<Evnt> Evnts(const BaseDonnees &bd)
{
    QList<Evnt> l;
    EXPECT_EQ(bd.TbEvntChM.size(), bd.TbEvntNoF.size());
    EXPECT_EQ(bd.TbEvntDate.size(), bd.TbEvntNoF.size());
    EXPECT_EQ(bd.TbEvntTxt.size(), bd.TbEvntNoF.size());
    for (qsizetype e = 0; e < bd.TbEvntNoF.size(); ++e)
        l.append({bd.TbEvntChM.at(e), bd.TbEvntDate.at(e), bd.TbEvntTxt.at(e), bd.TbEvntNoF.at(e)});
    return l;
}

TEST(EventLines, EachLineGivesOneEvent)
{
    struct Case
    {
        const char *what;
        QString line;
        Evnt expected;
    } const cases[] = {
        {"important, linked",
         "✓" + kSep + "2024-03-05 12:00:00" + kSep + "Salon" + kSep + "Dupont SA",
         {true, Midi(2024, 3, 5), "Salon", 0}},
        {"plain, unlinked",
         kSep + "2024-03-05 12:00:00" + kSep + "Relance" + kSep,
         {false, Midi(2024, 3, 5), "Relance", -1}},
        {"any time becomes noon",
         kSep + "2024-03-05 09:30:00" + kSep + "R" + kSep,
         {false, Midi(2024, 3, 5), "R", -1}},
        {"date alone", kSep + "2024-03-05" + kSep + "R" + kSep, {false, Midi(2024, 3, 5), "R", -1}},
        {"damaged date gives today",
         kSep + "5 mars" + kSep + "R" + kSep,
         {false, Midi(2024, 6, 1), "R", -1}},
        {"day the month lacks gives today",
         kSep + "2024-02-31 12:00:00" + kSep + "R" + kSep,
         {false, Midi(2024, 6, 1), "R", -1}},
        {"record that no longer exists",
         "✓" + kSep + "2024-03-05 12:00:00" + kSep + "S" + kSep + "Gone",
         {true, Midi(2024, 3, 5), "S", -1}},
        {"other mark is not important",
         "x" + kSep + "2024-03-05 12:00:00" + kSep + "S" + kSep + "Martin",
         {false, Midi(2024, 3, 5), "S", 1}},
        {"letter case of the name ignored",
         kSep + "2024-03-05 12:00:00" + kSep + "S" + kSep + "DUPONT sa",
         {false, Midi(2024, 3, 5), "S", 0}},
        {"exact name preferred",
         kSep + "2024-03-05 12:00:00" + kSep + "S" + kSep + "ACME",
         {false, Midi(2024, 3, 5), "S", 3}},
        {"mark alone", "✓", {true, Midi(2024, 6, 1), "", -1}},
        {"fields after the fourth ignored",
         kSep + "2024-03-05 12:00:00" + kSep + "S" + kSep + "Martin" + kSep + "extra",
         {false, Midi(2024, 3, 5), "S", 1}},
    };
    for (const Case &c : cases) {
        BaseDonnees bd = Base({"Dupont SA", "Martin", "Acme", "ACME"});
        AjoutEvnts(bd, c.line, kToday);
        const QList<Evnt> got = Evnts(bd);
        ASSERT_EQ(got.size(), 1) << c.what;
        EXPECT_EQ(got[0].chM, c.expected.chM) << c.what;
        EXPECT_EQ(got[0].date, c.expected.date) << c.what;
        EXPECT_EQ(got[0].txt, c.expected.txt) << c.what;
        EXPECT_EQ(got[0].noF, c.expected.noF) << c.what;
    }
}

TEST(EventLines, EmptyLinesPassedOverAndEqualEventsKept)
{
    BaseDonnees bd = Base({"A"});
    const QString line = kSep + "2024-03-05 12:00:00" + kSep + "Salon" + kSep + "A";
    AjoutEvnts(bd, "\r\r" + line + "\r\r" + line + "\r\r", kToday);
    const QList<Evnt> got = Evnts(bd);
    ASSERT_EQ(got.size(), 2);
    for (const Evnt &e : got) {
        EXPECT_EQ(e.date, Midi(2024, 3, 5));
        EXPECT_EQ(e.noF, 0);
    }
}

TEST(EventLines, LinkToTheFirstRecordOfAName)
{
    BaseDonnees bd = Base({"B", "A", "A"});
    AjoutEvnts(bd, kSep + "2024-03-05 12:00:00" + kSep + "S" + kSep + "A", kToday);
    EXPECT_EQ(bd.TbEvntNoF.value(0), 1);
}

// The events' links looked up together give, for every name, the record the index of all names
// gives: the exact name first (in its link form), then letter case ignored, the first record of a
// name winning, and nothing for an empty or unknown name.
TEST(EventLines, LinksLookedUpTogetherAsTheIndexOfAllNamesFindsThem)
{
    const BaseDonnees bd = Base({"Acme", "ACME", "acme", "Bijou\tSàrl", "Bijou Sàrl", "Café",
                                 "CAFÉ", "Straße", "Acme", "", "Zoé Noël", "zoé noël"});
    const QList<QString> noms = {
        "Acme",    "acme",      "aCmE",     "Bijou Sàrl", "Bijou\tSàrl", "bijou\rsàrl",
        "café",    "Café",      "CAFÉ",     "STRASSE",    "straße",      "",
        "Inconnu", "Zoé\nNoël", "ZOÉ NOËL", "Acme",       "Bijou\nSàrl"};
    const IndexNoms index(bd.Fiches);
    const QList<int> trouves = NosFiches(bd.Fiches, noms);
    ASSERT_EQ(trouves.size(), noms.size());
    for (qsizetype k = 0; k < noms.size(); ++k)
        EXPECT_EQ(trouves.at(k), index.NoFiche(noms.at(k))) << noms.at(k).toStdString();
    EXPECT_EQ(NosFiches(bd.Fiches, {"aCmE"}), QList<int>{0});
    EXPECT_EQ(NosFiches({}, {"Acme", ""}), (QList<int>{-1, -1}));

    // Enough records for the walks to run in parts: names borne in several parts, in other
    // letters only in a later part, asked for several times, borne by no record.
    QStringList beaucoup;
    for (int i = 0; i < 90000; ++i)
        beaucoup.append(QStringLiteral("R%1").arg(i % 30000));
    beaucoup[65000] = QStringLiteral("Tardive");
    beaucoup[89999] = QStringLiteral("CASSE");
    beaucoup[45000] = QStringLiteral("Casse");
    beaucoup[20000] = QStringLiteral("casse\t");
    const BaseDonnees grand = Base(beaucoup);
    const QList<QString> cherches = {"R0",     "R29999", "r29999", "tardive", "Tardive",
                                     "CASSE",  "casse",  "cAsSe",  "casse ",  "R5",
                                     "Aucune", "",       "R5",     "R30000"};
    const IndexNoms indexGrand(grand.Fiches);
    const QList<int> trouvesGrand = NosFiches(grand.Fiches, cherches);
    ASSERT_EQ(trouvesGrand.size(), cherches.size());
    for (qsizetype k = 0; k < cherches.size(); ++k)
        EXPECT_EQ(trouvesGrand.at(k), indexGrand.NoFiche(cherches.at(k)))
            << cherches.at(k).toStdString();
}

TEST(EventText, BuiltLineByLine)
{
    BaseDonnees bd = Base({"Dupont SA"});
    AddEvnt(bd, true, Midi(2024, 3, 5), "Salon", 0);
    AddEvnt(bd, false, DateHeure(QDate(2024, 3, 5), QTime(9, 30)), "Relance", -1);
    AddEvnt(bd, false, Midi(2024, 3, 6), "Broken\tlink", 7); // no such record: written unlinked
    EXPECT_EQ(CreerTxtEvnts(bd), "✓" + kSep + "2024-03-05 12:00:00" + kSep + "Salon" + kSep
                                     + "Dupont SA\r" + kSep + "2024-03-05 12:00:00" + kSep
                                     + "Relance" + kSep + "\r" + kSep + "2024-03-06 12:00:00" + kSep
                                     + "Broken link" + kSep + "\r");
    EXPECT_EQ(CreerTxtEvnts(Base({})), QString());
}

class EventFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        testsupport::resetFakeUi();
        theApp().DossBdD = m_dir.path() + "/";
        theApp().Sfx = false;
    }
    void TearDown() override { theApp().DossBdD.clear(); }

    QString FilePath() const { return m_dir.path() + "/@@_Parametres/ListeEvenmts.txt"; }
    void WriteRaw(const QByteArray &bytes)
    {
        QDir(m_dir.path()).mkpath("@@_Parametres");
        writeBytes(FilePath(), bytes);
    }
    QByteArray ReadRaw() const { return readBytes(FilePath()); }

    QTemporaryDir m_dir;
};

TEST_F(EventFile, WrittenThenReadBackGivesTheSameEventsAndIsNotRewritten)
{
    BaseDonnees bd = Base({"Dupont SA", "Martin"});
    AddEvnt(bd, true, Midi(2024, 3, 5), "Salon", 0);
    AddEvnt(bd, false, Midi(2024, 3, 5), "Relance", -1);
    AddEvnt(bd, false, Midi(2025, 1, 31), "Appel", 1);
    ASSERT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Ecrit);
    EXPECT_EQ(ReadRaw(),
              QString("✓" + kSep + "2024-03-05 12:00:00" + kSep + "Salon" + kSep + "Dupont SA\r\n"
                      + kSep + "2024-03-05 12:00:00" + kSep + "Relance" + kSep + "\r\n" + kSep
                      + "2025-01-31 12:00:00" + kSep + "Appel" + kSep + "Martin\r\n")
                  .toUtf8());

    // A reload in another order of records: links follow the names.
    BaseDonnees lu = Base({"Martin", "Dupont SA"});
    EXPECT_TRUE(LireEvnts(lu, theApp().DossBdD));
    const QList<Evnt> got = Evnts(lu);
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].noF, 1);
    EXPECT_EQ(got[1].noF, -1);
    EXPECT_EQ(got[2].noF, 0);
    EXPECT_EQ(got[2].date, Midi(2025, 1, 31));

    WriteRaw("marker"); // a write would replace it
    EXPECT_EQ(SauvEvnts(lu, theApp()), SauvEvntsResult::Inchange);
    EXPECT_EQ(ReadRaw(), QByteArray("marker"));
}

// An odd time alone never rewrites the file; the next real change writes every day at noon.
TEST_F(EventFile, OddTimesAreWrittenBackAtNoonWithTheNextChange)
{
    const QByteArray lu = (kSep + "2024-03-05 09:30:00" + kSep + "R" + kSep + "\r\n").toUtf8();
    WriteRaw(lu);
    BaseDonnees bd = Base({});
    LireEvnts(bd, theApp().DossBdD);
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Inchange);
    EXPECT_EQ(ReadRaw(), lu);

    AddEvnt(bd, false, Midi(2024, 4, 1), "Nouveau", -1);
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Ecrit);
    EXPECT_EQ(ReadRaw(), (kSep + "2024-03-05 12:00:00" + kSep + "R" + kSep + "\r\n" + kSep
                          + "2024-04-01 12:00:00" + kSep + "Nouveau" + kSep + "\r\n")
                             .toUtf8());
}

// Once written, the events are what the file holds: a later save without a change (a change of
// database folder given up, then the quit) leaves the file alone.
TEST_F(EventFile, AWrittenListIsNotWrittenAgainUntilItChanges)
{
    BaseDonnees bd = Base({"Dupont SA"});
    EXPECT_TRUE(LireEvnts(bd, theApp().DossBdD));
    AddEvnt(bd, false, Midi(2024, 4, 1), "Salon", 0);
    ASSERT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Ecrit);

    WriteRaw("marker"); // a write would replace it
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Inchange);
    EXPECT_EQ(ReadRaw(), QByteArray("marker"));

    AddEvnt(bd, false, Midi(2024, 4, 2), "Relance", -1);
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Ecrit);
    EXPECT_EQ(ReadRaw(), (kSep + "2024-04-01 12:00:00" + kSep + "Salon" + kSep + "Dupont SA\r\n"
                          + kSep + "2024-04-02 12:00:00" + kSep + "Relance" + kSep + "\r\n")
                             .toUtf8());
}

TEST_F(EventFile, NoFileAndNoEventsWritesNothing)
{
    BaseDonnees bd = Base({"A"});
    EXPECT_TRUE(LireEvnts(bd, theApp().DossBdD));
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Inchange);
    EXPECT_FALSE(QDir(m_dir.path()).exists("@@_Parametres")); // not even the folder
}

// A file without events, however it is written, is what an empty list gives: it stays as it is;
// an empty list written over a file that held events is one line end.
TEST_F(EventFile, FileWithoutEventsIsLeftAloneAndAnEmptiedListIsOneLineEnd)
{
    for (const QByteArray &vide : {QByteArray("\r\n"), QByteArray(), QByteArray("\n\n\r\n")}) {
        WriteRaw(vide);
        BaseDonnees bd = Base({});
        LireEvnts(bd, theApp().DossBdD);
        EXPECT_TRUE(bd.TbEvntNoF.isEmpty());
        EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Inchange);
        EXPECT_EQ(ReadRaw(), vide);
    }
    WriteRaw((kSep + "2024-03-05 12:00:00" + kSep + "R" + kSep + "\r\n").toUtf8());
    BaseDonnees bd = Base({});
    LireEvnts(bd, theApp().DossBdD);
    bd.TbEvntChM.clear();
    bd.TbEvntDate.clear();
    bd.TbEvntTxt.clear();
    bd.TbEvntNoF.clear();
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Ecrit);
    EXPECT_EQ(ReadRaw(), QByteArray("\r\n"));
}

// A start and a quit that change nothing leave the file as it is (bytes and modification time),
// whatever the reading had to mend: a date that could not be read (dated today and named once to
// the user), a time other than noon, a link in other letters, a TAB in a text, empty lines.
TEST_F(EventFile, ReadingAloneNeverRewritesTheFile)
{
    // An unreadable date becomes today's, read once for the whole file: a load that runs over
    // midnight gives every such event the same day.
    const QDate aujourdhui(2031, 12, 31);
    Fncts::SetClock(QDateTime(aujourdhui, QTime(23, 59, 59)));
    const QByteArray brut =
        ("\r\n" + kSep + "5 mars 2024" + kSep + "Relance" + kSep + "Dupont SA\r\n" + "✓" + kSep
         + "2024-03-05 09:30:00" + kSep + "Appel\tclient" + kSep + "DUPONT sa\r\n" + kSep + kSep
         + "Sans date" + kSep + "\n" + kSep + "2024-02-31 12:00:00" + kSep + "Trop loin" + kSep
         + "Inconnu\r\n")
            .toUtf8();
    WriteRaw(brut);
    const QDateTime ancienne(QDate(2020, 1, 2), QTime(3, 4, 5));
    {
        QFile f(FilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(ancienne, QFileDevice::FileModificationTime));
    }

    BaseDonnees bd = Base({"Dupont SA"});
    FichsASignaler signales;
    LireEvnts(bd, theApp().DossBdD, signales);
    ASSERT_EQ(bd.TbEvntNoF.size(), 4);
    EXPECT_EQ(bd.TbEvntNoF, (QList<int>{0, 0, -1, -1}));
    EXPECT_EQ(bd.TbEvntDate.at(0), DateHeure(aujourdhui, QTime(12, 0)));
    EXPECT_TRUE(signales.illisibles.isEmpty());
    EXPECT_EQ(signales.evntsDateIllisible,
              (QStringList{"ligne 2 : “Relance”, date « 5 mars 2024 »",
                           "ligne 4 : “Sans date”, date «  »",
                           "ligne 5 : “Trop loin”, date « 2024-02-31 12:00:00 »"}));
    const QString msg = TexteFichsASignaler(signales);
    EXPECT_TRUE(
        msg.startsWith("Dans “@@_Parametres/ListeEvenmts.txt”, la date de ces événements "
                       "n'a pas pu être lue :\nligne 2 : “Relance”, date « 5 mars 2024 »\n"))
        << msg.toStdString();

    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Inchange);
    EXPECT_EQ(ReadRaw(), brut);
    EXPECT_EQ(QFileInfo(FilePath()).lastModified(), ancienne);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());

    // A real change writes the file, the mended values with it.
    bd.TbEvntChM[2] = true;
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Ecrit);
    const QString today = QStringLiteral("2031-12-31 12:00:00");
    EXPECT_EQ(ReadRaw(), (kSep + today + kSep + "Relance" + kSep + "Dupont SA\r\n" + "✓" + kSep
                          + "2024-03-05 12:00:00" + kSep + "Appel client" + kSep + "Dupont SA\r\n"
                          + "✓" + kSep + today + kSep + "Sans date" + kSep + "\r\n" + kSep + today
                          + kSep + "Trop loin" + kSep + "\r\n")
                             .toUtf8());
}

// Records on disk, their events loaded, then a linked record renamed or deleted: the file is
// written and, loaded again, every event is linked to the record it was linked to.
TEST_F(EventFile, ALinkedRecordRenamedOrDeletedIsFollowed)
{
    const QString dos = theApp().DossBdD;
    for (const char *nom : {"Alpha", "Bravo", "Charlie"}) {
        Fiche f;
        f.setCPEtsNom(QStringLiteral("\t") + nom);
        ASSERT_EQ(theApp().SauvTxt(CreerTxtFiche(f, {}), dos, QString::fromUtf8(nom) + ".txt", {},
                                   false, false),
                  SauvResult::Written);
    }
    WriteRaw((kSep + "2024-03-05 12:00:00" + kSep + "A" + kSep + "Alpha\r\n" + kSep
              + "2024-03-06 12:00:00" + kSep + "B" + kSep + "Bravo\r\n" + kSep
              + "2024-03-07 12:00:00" + kSep + "C" + kSep + "Charlie\r\n")
                 .toUtf8());
    const auto charger = [&] {
        BaseDonnees bd;
        EXPECT_TRUE(LireTsFichs(bd, dos).isEmpty());
        EXPECT_TRUE(LireEvnts(bd, dos));
        return bd;
    };
    const auto lien = [](const BaseDonnees &bd, const QString &txt) {
        const int e = int(bd.TbEvntTxt.indexOf(txt));
        const int no = e < 0 ? -2 : bd.TbEvntNoF.at(e);
        return no < 0 ? QString::number(no) : bd.Fiches.at(no).CP_NomFich().toString();
    };

    BaseDonnees bd = charger();
    ASSERT_EQ(bd.Fiches.size(), 3);
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Inchange);

    // Renamed: as the record window does, the name in the index and the file on disk.
    const int noB = lien(bd, "B") == u"Bravo" ? bd.TbEvntNoF.at(1) : -1;
    ASSERT_GE(noB, 0);
    bd.Fiches[noB].setCP_NomFich("Bravo Deux");
    ASSERT_TRUE(QFile::rename(dos + "Bravo.txt", dos + "Bravo Deux.txt"));
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Ecrit);
    bd = charger();
    EXPECT_EQ(lien(bd, "B"), "Bravo Deux");
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Inchange);

    // Deleted: its event goes with it; the records after it move down and keep their events.
    int noA = -1;
    for (int n = 0; n < bd.Fiches.size(); ++n)
        if (bd.Fiches.at(n).CP_NomFich() == u"Alpha")
            noA = n;
    ASSERT_TRUE(SuppFiche(bd, theApp(), noA, true));
    EXPECT_EQ(lien(bd, "C"), "Charlie");
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Ecrit);
    bd = charger();
    ASSERT_EQ(bd.TbEvntTxt, (QStringList{"B", "C"}));
    EXPECT_EQ(lien(bd, "B"), "Bravo Deux");
    EXPECT_EQ(lien(bd, "C"), "Charlie");
}

// A file name may hold a TAB, a CR or an LF, which an event line cannot: such a record keeps its
// events through a save and a load, and no line of the file becomes a phantom event.
TEST_F(EventFile, RecordNamesALineCannotHoldKeepTheirEvents)
{
    const QString dos = theApp().DossBdD;
    const QStringList noms = {"Tab\tNom", "Cr\rNom", "Lf\nNom", "Sep \t Nom", "Fin\n"};
    for (const QString &nom : noms)
        writeBytes(dos + nom + ".txt", "");
    const auto charger = [&] {
        BaseDonnees bd;
        EXPECT_TRUE(LireTsFichs(bd, dos).isEmpty());
        EXPECT_TRUE(LireEvnts(bd, dos));
        return bd;
    };

    BaseDonnees bd = charger();
    ASSERT_EQ(bd.Fiches.size(), noms.size());
    for (int n = 0; n < bd.Fiches.size(); ++n)
        AddEvnt(bd, n % 2 == 0, Midi(2024, 3, 5 + n),
                "Evt " + bd.Fiches.at(n).CP_NomFich().toString(), n);
    ASSERT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Ecrit);
    EXPECT_EQ(ReadRaw().count('\n'), noms.size()); // one line per event

    const BaseDonnees lu = charger();
    ASSERT_EQ(lu.TbEvntNoF.size(), noms.size());
    for (int e = 0; e < lu.TbEvntNoF.size(); ++e) {
        const QString nom = bd.Fiches.at(bd.TbEvntNoF.at(e)).CP_NomFich().toString();
        ASSERT_GE(lu.TbEvntNoF.at(e), 0) << nom.toStdString();
        EXPECT_EQ(lu.Fiches.at(lu.TbEvntNoF.at(e)).CP_NomFich().toString(), nom);
        EXPECT_EQ(lu.TbEvntChM.at(e), bd.TbEvntChM.at(e));
        EXPECT_EQ(lu.TbEvntDate.at(e), bd.TbEvntDate.at(e));
    }
    BaseDonnees lu2 = lu;
    EXPECT_EQ(SauvEvnts(lu2, theApp()), SauvEvntsResult::Inchange);
}

// Two files whose names differ only where an event line writes a blank: the later one is
// listed but never written back (like names equal but for letter case), so the name an event
// line holds leads to one record.
TEST_F(EventFile, NamesThatAnEventLineCannotTellApartAreTakenTwice)
{
    const QString dos = theApp().DossBdD;
    writeBytes(dos + "Acme Lyon.txt", "");
    writeBytes(dos + "Acme\tLyon.txt", "");
    BaseDonnees bd;
    const FichsASignaler s = LireTsFichs(bd, dos);
    ASSERT_EQ(bd.Fiches.size(), 2);
    EXPECT_EQ(s.enDouble.size(), 1);
    EXPECT_EQ(bd.Fiches.at(0).LectureEchouee, false);
    EXPECT_EQ(bd.Fiches.at(1).LectureEchouee, true);
    EXPECT_EQ(s.enDouble.at(0), bd.Fiches.at(1).NomFichDisque().toString());
    EXPECT_FALSE(bd.Fiches.at(1).ChiAffAutreFiche); // its turnover file is its own
    IndexNoms index(bd.Fiches);
    EXPECT_EQ(index.NoFiche("Acme Lyon"), 0);
    EXPECT_EQ(index.NoFiche("Acme\tLyon"), 0);
}

// The text remembered at a load is the text the events just read give, whichever way their
// links were found: as the file names them, in other letters, in their link form, names held by
// two records, names of no record; with events already in the lists before the file's.
TEST_F(EventFile, TheRememberedTextIsTheTextOfTheEventsRead)
{
    const auto ligne = [](const QString &lien) {
        return kSep + "2024-03-05 12:00:00" + kSep + "T" + kSep + lien + "\r\n";
    };
    struct Cas
    {
        const char *nom;
        QStringList fiches;
        QStringList liens;
        bool dejaUn; // one event in the lists before the file's
    };
    const QList<Cas> cas = {
        {"as named", {"Dupont SA", "Martin"}, {"Martin", "Dupont SA", "Martin"}, false},
        {"other letters", {"Dupont SA", "Martin"}, {"DUPONT sa", "martin", "Martin"}, false},
        {"link form", {"Tab\tNom", "Sep Nom"}, {"Tab\tNom", "Tab Nom", "Sep Nom"}, false},
        {"held twice", {"Acme", "acme", "ACME"}, {"acme", "ACME", "Acme", "aCmE"}, false},
        {"no record", {"Acme"}, {"Inconnu", "", "Acme"}, false},
        {"events before", {"Acme", "Martin"}, {"martin", "Acme"}, true},
        {"no records", {}, {"Acme", ""}, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QString texte;
        for (const QString &l : c.liens)
            texte += ligne(l);
        WriteRaw(texte.toUtf8());
        BaseDonnees bd = Base(c.fiches);
        if (c.dejaUn)
            AddEvnt(bd, true, Midi(2024, 1, 2), "Avant",
                    bd.Fiches.isEmpty() ? -1 : int(bd.Fiches.size()) - 1);
        ASSERT_TRUE(LireEvnts(bd, theApp().DossBdD));
        ASSERT_EQ(bd.TbEvntNoF.size(), c.liens.size() + (c.dejaUn ? 1 : 0));
        EXPECT_EQ(bd.TexteEvntsLu, CreerTxtEvnts(bd));
    }
}

TEST_F(EventFile, EveryLoadReplacesTheRememberedText)
{
    WriteRaw((kSep + "2024-03-05 12:00:00" + kSep + "R" + kSep + "\r\n").toUtf8());
    BaseDonnees bd = Base({});
    LireEvnts(bd, theApp().DossBdD);
    ASSERT_FALSE(bd.TexteEvntsLu.isEmpty());

    // Another database folder without an event list: nothing of the first one is remembered,
    // so an empty list there is not written.
    QTemporaryDir other;
    theApp().DossBdD = other.path() + "/";
    bd.ReInitTout();
    LireEvnts(bd, theApp().DossBdD);
    EXPECT_TRUE(bd.TexteEvntsLu.isEmpty());
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Inchange);
    EXPECT_FALSE(QDir(other.path()).exists("@@_Parametres"));
}

TEST_F(EventFile, AResetThatIsNotFollowedByALoadLeavesTheFileAlone)
{
    const QByteArray evnts = (kSep + "2024-03-05 12:00:00" + kSep + "R" + kSep + "\r\n").toUtf8();
    WriteRaw(evnts);
    BaseDonnees bd = Base({});
    ASSERT_TRUE(LireEvnts(bd, theApp().DossBdD));

    // The folder could not be reached again, or the load did not finish: the reset index holds
    // no event, which must not pass for a list whose events were all deleted.
    bd.ReInitTout();
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Inchange);
    EXPECT_EQ(ReadRaw(), evnts);
}

TEST_F(EventFile, AResetForgetsAnUnreadableFile)
{
    WriteRaw("F\xeate\r\n");
    BaseDonnees bd = Base({});
    ASSERT_FALSE(LireEvnts(bd, theApp().DossBdD));

    // Another database folder, not loaded: its new list is written, not refused for the
    // first folder's file.
    QTemporaryDir other;
    theApp().DossBdD = other.path() + "/";
    bd.ReInitTout();
    AddEvnt(bd, false, Midi(2024, 4, 1), "Nouveau", -1);
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Ecrit);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(other.path() + "/@@_Parametres/ListeEvenmts.txt"));
}

TEST_F(EventFile, UnreadableFileIsNeverReplaced)
{
    const QByteArray latin1 =
        (kSep + "2024-03-05 12:00:00" + kSep).toUtf8() + "F\xeate" + kSep.toUtf8() + "\r\n";
    WriteRaw(latin1);
    BaseDonnees bd = Base({});
    EXPECT_FALSE(LireEvnts(bd, theApp().DossBdD));
    EXPECT_TRUE(bd.EvntsIllisibles);
    EXPECT_EQ(bd.TbEvntNoF.size(), 1); // shown as far as it could be decoded

    AddEvnt(bd, false, Midi(2024, 4, 1), "Nouveau", -1);
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::NonEcrit);
    EXPECT_EQ(ReadRaw(), latin1);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().dialogs[0].message.contains("ListeEvenmts.txt"));
}

TEST_F(EventFile, UnreachableFolderIsNotWritten)
{
    BaseDonnees bd = Base({});
    AddEvnt(bd, false, Midi(2024, 4, 1), "Nouveau", -1);
    theApp().DossBdD = m_dir.path() + "/gone/";
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::NonEcrit);
}

} // namespace

// Whether the file is rewritten is decided line by line against the text read: a change at any
// place of any line, or one line more or fewer at the end, is a change.
TEST_F(EventFile, AChangeAnywhereInTheEventsIsWrittenAndOnlyThen)
{
    const QByteArray lu = (kSep + "2024-03-05 12:00:00" + kSep + "Salon" + kSep + "Dupont SA\r\n"
                           + kSep + "2025-01-31 12:00:00" + kSep + "Appel" + kSep + "Martin\r\n")
                              .toUtf8();
    const std::vector<std::pair<const char *, std::function<void(BaseDonnees &)>>> cas = {
        {"nothing", [](BaseDonnees &) {}},
        {"first mark", [](BaseDonnees &bd) { bd.TbEvntChM[0] = true; }},
        {"first date", [](BaseDonnees &bd) { bd.TbEvntDate[0] = Midi(2024, 3, 6); }},
        {"last text's last letter",
         [](BaseDonnees &bd) { bd.TbEvntTxt[1] = QStringLiteral("Appem"); }},
        {"last text one letter longer",
         [](BaseDonnees &bd) { bd.TbEvntTxt[1] = QStringLiteral("Appels"); }},
        {"last link dropped", [](BaseDonnees &bd) { bd.TbEvntNoF[1] = -1; }},
        {"one event more",
         [](BaseDonnees &bd) { AddEvnt(bd, false, Midi(2025, 2, 1), "Suite", -1); }},
        {"last event gone",
         [](BaseDonnees &bd) {
             bd.TbEvntChM.removeLast();
             bd.TbEvntDate.removeLast();
             bd.TbEvntTxt.removeLast();
             bd.TbEvntNoF.removeLast();
         }},
    };
    for (const auto &[nom, changer] : cas) {
        SCOPED_TRACE(nom);
        WriteRaw(lu);
        BaseDonnees bd = Base({"Dupont SA", "Martin"});
        ASSERT_TRUE(LireEvnts(bd, theApp().DossBdD));
        ASSERT_EQ(bd.TbEvntNoF.size(), 2);
        changer(bd);
        const bool change = std::string_view(nom) != "nothing";
        EXPECT_EQ(SauvEvnts(bd, theApp()),
                  change ? SauvEvntsResult::Ecrit : SauvEvntsResult::Inchange);
        EXPECT_EQ(ReadRaw(),
                  change ? CreerTxtEvnts(bd).replace(u'\r', QStringLiteral("\r\n")).toUtf8() : lu);
    }
}

} // namespace tst_evenements
