#include "common/app.h"
#include "printers.h"
#include "store/evenements.h"
#include "testfiles.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Store;

namespace {

const QDate kToday(2024, 6, 1);
const QString kSep = QStringLiteral(" \t ");

BaseDonnees Base(const QStringList &noms)
{
    BaseDonnees bd;
    for (const QString &n : noms) {
        Fiche f;
        f.CP_NomFich = n;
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

void AddEvnt(BaseDonnees &bd, bool chM, DateHeure d, const QString &t, int noF)
{
    bd.TbEvntChM.append(chM);
    bd.TbEvntDate.append(d);
    bd.TbEvntTxt.append(t);
    bd.TbEvntNoF.append(noF);
}

TEST(EventLines, EachLineGivesOneEvent)
{
    struct Case
    {
        const char *what;
        QString line;
        Evnt expected;
    } const cases[] = {
        {"important, linked", "✓" + kSep + "2024-03-05 12:00:00" + kSep + "Salon" + kSep + "Dupont SA",
         {true, Midi(2024, 3, 5), "Salon", 0}},
        {"plain, unlinked", kSep + "2024-03-05 12:00:00" + kSep + "Relance" + kSep,
         {false, Midi(2024, 3, 5), "Relance", -1}},
        {"any time becomes noon", kSep + "2024-03-05 09:30:00" + kSep + "R" + kSep,
         {false, Midi(2024, 3, 5), "R", -1}},
        {"date alone", kSep + "2024-03-05" + kSep + "R" + kSep, {false, Midi(2024, 3, 5), "R", -1}},
        {"damaged date gives today", kSep + "5 mars" + kSep + "R" + kSep, {false, Midi(2024, 6, 1), "R", -1}},
        {"day the month lacks gives today", kSep + "2024-02-31 12:00:00" + kSep + "R" + kSep,
         {false, Midi(2024, 6, 1), "R", -1}},
        {"record that no longer exists", "✓" + kSep + "2024-03-05 12:00:00" + kSep + "S" + kSep + "Gone",
         {true, Midi(2024, 3, 5), "S", -1}},
        {"other mark is not important", "x" + kSep + "2024-03-05 12:00:00" + kSep + "S" + kSep + "Martin",
         {false, Midi(2024, 3, 5), "S", 1}},
        {"letter case of the name ignored", kSep + "2024-03-05 12:00:00" + kSep + "S" + kSep + "DUPONT sa",
         {false, Midi(2024, 3, 5), "S", 0}},
        {"exact name preferred", kSep + "2024-03-05 12:00:00" + kSep + "S" + kSep + "ACME",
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

TEST(EventText, BuiltLineByLine)
{
    BaseDonnees bd = Base({"Dupont SA"});
    AddEvnt(bd, true, Midi(2024, 3, 5), "Salon", 0);
    AddEvnt(bd, false, DateHeure(QDate(2024, 3, 5), QTime(9, 30)), "Relance", -1);
    AddEvnt(bd, false, Midi(2024, 3, 6), "Broken\tlink", 7); // no such record: written unlinked
    EXPECT_EQ(CreerTxtEvnts(bd), "✓" + kSep + "2024-03-05 12:00:00" + kSep + "Salon" + kSep + "Dupont SA\r"
                                     + kSep + "2024-03-05 12:00:00" + kSep + "Relance" + kSep + "\r"
                                     + kSep + "2024-03-06 12:00:00" + kSep + "Broken link" + kSep + "\r");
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
    EXPECT_EQ(ReadRaw(), QString("✓" + kSep + "2024-03-05 12:00:00" + kSep + "Salon" + kSep + "Dupont SA\r\n"
                                 + kSep + "2024-03-05 12:00:00" + kSep + "Relance" + kSep + "\r\n"
                                 + kSep + "2025-01-31 12:00:00" + kSep + "Appel" + kSep + "Martin\r\n")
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

TEST_F(EventFile, OddTimesAreWrittenBackAtNoon)
{
    WriteRaw((kSep + "2024-03-05 09:30:00" + kSep + "R" + kSep + "\r\n").toUtf8());
    BaseDonnees bd = Base({});
    LireEvnts(bd, theApp().DossBdD);
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Ecrit);
    EXPECT_EQ(ReadRaw(), (kSep + "2024-03-05 12:00:00" + kSep + "R" + kSep + "\r\n").toUtf8());
}

TEST_F(EventFile, NoFileAndNoEventsWritesNothing)
{
    BaseDonnees bd = Base({"A"});
    EXPECT_TRUE(LireEvnts(bd, theApp().DossBdD));
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Inchange);
    EXPECT_FALSE(QDir(m_dir.path()).exists("@@_Parametres")); // not even the folder
}

TEST_F(EventFile, FileOfOneLineEndIsWrittenAgainAsOneLineEnd)
{
    WriteRaw("\r\n");
    BaseDonnees bd = Base({});
    LireEvnts(bd, theApp().DossBdD);
    EXPECT_TRUE(bd.TbEvntNoF.isEmpty());
    EXPECT_EQ(SauvEvnts(bd, theApp()), SauvEvntsResult::Ecrit);
    EXPECT_EQ(ReadRaw(), QByteArray("\r\n"));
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
    const QByteArray latin1 = (kSep + "2024-03-05 12:00:00" + kSep).toUtf8() + "F\xeate" + kSep.toUtf8() + "\r\n";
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
