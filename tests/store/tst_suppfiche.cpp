#include "common/app.h"
#include "failingwriter.h"
#include "fichetest.h"
#include "printers.h"
#include "store/load.h"
#include "store/rows.h"
#include "store/suppfiche.h"
#include "testfiles.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace tst_suppfiche {

using namespace Store;
using testsupport::AddEvnt;
using testsupport::dh;

namespace {

const DateHeure kNow(QDate(2024, 3, 5), QTime(14, 7, 9));
const QString kStamp = QStringLiteral("2024-03-05 14'07'09");

QStringList Sorted(QStringList l)
{
    l.sort();
    return l;
}

TEST(Stamp, DateAndTimeWithApostrophes)
{
    EXPECT_EQ(TamponSupp(kNow), kStamp);
    EXPECT_EQ(TamponSupp(DateHeure(QDate(2025, 12, 31), QTime(0, 0, 0))), "2025-12-31 00'00'00");
}

TEST(Renumbering, OldToNewNumbers)
{
    const Renumerotation r(10, {9, 2, 5, 2, -1, 12});
    EXPECT_EQ(r.Supprimes(), (QList<int>{2, 5, 9}));
    const int expected[] = {0, 1, -1, 2, 3, -1, 4, 5, 6, -1};
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(r.Nouveau(n), expected[n]) << n;
    EXPECT_EQ(r.Nouveau(-1), -1);
    EXPECT_EQ(r.Nouveau(-2), -2);
    EXPECT_EQ(r.Nouveau(10), -1); // beyond the index: links to nothing
    EXPECT_TRUE(r.Supprime(5));
    EXPECT_FALSE(r.Supprime(6));
    EXPECT_FALSE(r.Supprime(-1));
}

Fiche Rec(const QString &nom, const QString &dateIds = {})
{
    Fiche f;
    f.setCP_NomFich(nom);
    f.setNomFichDisque(nom + ".txt");
    f.setCPPersDateId(dateIds);
    return f;
}

TEST(RemoveFromIndex, ManyRecordsInOnePass)
{
    BaseDonnees bd;
    for (int n = 0; n < 10; ++n)
        bd.Fiches.append(Rec(QStringLiteral("R%1").arg(n), n == 2   ? "\t0\t1"
                                                           : n == 9 ? "\t2"
                                                                    : ""));
    bd.TabDateNaiss.resize(3);
    bd.NoFiche = 7;
    AddEvnt(bd, false, dh(2024, 1, 1), "to 0", 0);
    AddEvnt(bd, false, dh(2024, 1, 1), "to 2", 2);
    AddEvnt(bd, false, dh(2024, 1, 1), "none", -1);
    AddEvnt(bd, false, dh(2024, 1, 1), "to 7", 7);
    AddEvnt(bd, false, dh(2024, 1, 1), "to 5", 5);
    AddEvnt(bd, false, dh(2024, 1, 1), "to 9", 9);
    AddEvnt(bd, false, dh(2024, 1, 1), "to 8", 8);
    AddEvnt(bd, false, dh(2024, 1, 1), "dangling", 40);

    QList<QStringList> rows;
    for (int n : {9, 0, 5, 7, 2, 3})
        rows.append({"T", "R", "", "", "", "", "", "", "", QString::number(n)});

    const Renumerotation r(10, {2, 5, 9});
    RetirerFiches(bd, r);
    RenumLignes(rows, r);

    QStringList names;
    for (const Fiche &f : bd.Fiches)
        names << f.CP_NomFich().toString();
    EXPECT_EQ(names, (QStringList{"R0", "R1", "R3", "R4", "R6", "R7", "R8"}));
    EXPECT_EQ(bd.NbDateNaissSupp, 3); // two persons of R2, one of R9; their slots stay
    EXPECT_EQ(bd.TabDateNaiss.size(), 3);
    EXPECT_EQ(bd.NoFiche, 5); // still R7
    EXPECT_EQ(bd.TbEvntTxt, (QStringList{"to 0", "none", "to 7", "to 8", "dangling"}));
    EXPECT_EQ(bd.TbEvntNoF, (QList<int>{0, -1, 5, 6, -1}));
    EXPECT_EQ(bd.TbEvntChM.size(), 5);
    EXPECT_EQ(bd.TbEvntDate.size(), 5);
    QStringList rowNumbers;
    for (const QStringList &row : rows)
        rowNumbers << row.at(ColNoFiche);
    EXPECT_EQ(rowNumbers, (QStringList{"0", "5", "2"}));
    CtrlNbFiches(bd, "test", true);
}

// The removal prepared from a snapshot (as on a worker) and put in place gives the index the
// one-pass removal gives, and never writes the snapshot's data.
struct RetraitCas
{
    const char *nom;
    QList<int> supprimes;
    int noFiche;
};

class PreparedRemoval : public ::testing::TestWithParam<RetraitCas>
{
protected:
    static BaseDonnees Index(int noFiche)
    {
        BaseDonnees bd;
        for (int n = 0; n < 8; ++n)
            bd.Fiches.append(Rec(QStringLiteral("R%1").arg(n),
                                 n % 3 == 0 ? QStringLiteral("\t%1").arg(n) : QString()));
        bd.TabDateNaiss.resize(8);
        bd.NbDateNaissSupp = 1;
        bd.NoFiche = noFiche;
        for (int e = 0; e < 12; ++e)
            AddEvnt(bd, false, dh(2024, 1, 1), QStringLiteral("E%1").arg(e), e == 11 ? -1 : e % 8);
        return bd;
    }
};

TEST_P(PreparedRemoval, SameIndexAsTheOnePassRemoval)
{
    const RetraitCas &c = GetParam();
    BaseDonnees attendu = Index(c.noFiche);
    const Renumerotation r(8, c.supprimes);
    RetirerFiches(attendu, r);

    BaseDonnees bd = Index(c.noFiche);
    ListesIndex snapshot = ListesIndex::De(bd);
    const ListesIndex avant = snapshot;
    IndexRetire prep = PreparerRetrait(snapshot, r);
    // Only read: the index still shares its data with the snapshot, unchanged.
    ASSERT_TRUE(snapshot.PartageAvec(bd));
    ASSERT_TRUE(avant.PartageAvec(bd));
    ASSERT_TRUE(InstallerRetrait(bd, snapshot, std::move(prep), r));
    EXPECT_TRUE(snapshot.Fiches.isEmpty()); // let go of

    QStringList noms, nomsAttendus;
    for (const Fiche &f : bd.Fiches)
        noms << f.CP_NomFich().toString();
    for (const Fiche &f : attendu.Fiches)
        nomsAttendus << f.CP_NomFich().toString();
    EXPECT_EQ(noms, nomsAttendus);
    EXPECT_EQ(bd.NbDateNaissSupp, attendu.NbDateNaissSupp);
    EXPECT_EQ(bd.NoFiche, attendu.NoFiche);
    EXPECT_EQ(bd.TbEvntTxt, attendu.TbEvntTxt);
    EXPECT_EQ(bd.TbEvntNoF, attendu.TbEvntNoF);
    EXPECT_EQ(bd.TbEvntChM, attendu.TbEvntChM);
    EXPECT_EQ(bd.TbEvntDate.size(), attendu.TbEvntDate.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, PreparedRemoval,
                         ::testing::Values(RetraitCas{"FirstShownKept", {0, 1}, 5},
                                           RetraitCas{"LastShownDeleted", {6, 7}, 7},
                                           RetraitCas{"All", {0, 1, 2, 3, 4, 5, 6, 7}, 3},
                                           RetraitCas{"SpreadNoneShown", {1, 3, 6}, -1},
                                           RetraitCas{"SpreadShownDeleted", {1, 3, 6}, 3}),
                         [](const ::testing::TestParamInfo<RetraitCas> &i) {
                             return std::string(i.param.nom);
                         });

TEST(PreparedRemovalRefused, IndexChangedSinceTheSnapshot)
{
    BaseDonnees bd;
    for (int n = 0; n < 4; ++n)
        bd.Fiches.append(Rec(QStringLiteral("R%1").arg(n)));
    const Renumerotation r(4, {1});
    ListesIndex snapshot = ListesIndex::De(bd);
    IndexRetire prep = PreparerRetrait(snapshot, r);
    bd.Fiches[2].setCP_NomFich(QStringLiteral("changed")); // a write: the index no longer shares
    EXPECT_FALSE(InstallerRetrait(bd, snapshot, std::move(prep), r));
    EXPECT_EQ(bd.Fiches.size(), 4);
    EXPECT_EQ(bd.Fiches.at(2).CP_NomFich().toString(), QStringLiteral("changed"));

    // Event lists of different lengths are not prepared (the one-pass removal reports them).
    AddEvnt(bd, false, dh(2024, 1, 1), "e", 0);
    bd.TbEvntTxt.append(QStringLiteral("extra"));
    EXPECT_FALSE(PreparerRetrait(ListesIndex::De(bd), r).pret);
}

TEST(RemoveFromIndex, ShownRecordDeletedBecomesMinusTwo)
{
    BaseDonnees bd;
    for (int n = 0; n < 3; ++n)
        bd.Fiches.append(Rec(QStringLiteral("R%1").arg(n)));
    bd.NoFiche = 1;
    RetirerFiches(bd, Renumerotation(3, {1}));
    EXPECT_EQ(bd.NoFiche, -2);

    bd.NoFiche = -1; // a new record: stays new
    RetirerFiches(bd, Renumerotation(2, {0}));
    EXPECT_EQ(bd.NoFiche, -1);
    EXPECT_EQ(bd.Fiches.size(), 1);
}

class Deletion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        QDir(m_tmp.path()).mkpath("db/@@_ChiAff");
        m_db = m_tmp.path() + "/db/";
        theApp().DossBdD = m_db;
        theApp().Sfx = false;
        testsupport::resetFakeUi();
    }
    void TearDown() override { theApp().DossBdD.clear(); }

    void Touch(const QString &rel, const QByteArray &bytes = "x") { writeBytes(m_db + rel, bytes); }
    bool Has(const QString &rel) const { return QFile::exists(m_db + rel); }
    QStringList Trash() const
    {
        return Sorted(QDir(m_db + "@@_FichsSupp").entryList(QDir::Files | QDir::Hidden));
    }
    const QList<Fncts::DialogRequest> &Dialogs() const { return testsupport::fakeUi().dialogs; }

    QTemporaryDir m_tmp;
    QString m_db;
};

TEST_F(Deletion, MovedIntoANewTrashUnderStampedNames)
{
    Touch("Garage Martin.txt", "record");
    Touch("@@_ChiAff/Garage Martin_$.txt", "turnover");
    EXPECT_EQ(SuppFichiersFiche(theApp(), Rec("Garage Martin"), false, kNow),
              SortieFichier::Partie);
    EXPECT_FALSE(Has("Garage Martin.txt"));
    EXPECT_FALSE(Has("@@_ChiAff/Garage Martin_$.txt"));
    EXPECT_EQ(Trash(), (QStringList{"Garage Martin " + kStamp + ".txt",
                                    "Garage Martin_$ " + kStamp + ".txt"}));
    EXPECT_EQ(readBytes(m_db + "@@_FichsSupp/Garage Martin " + kStamp + ".txt"),
              QByteArray("record"));
    EXPECT_TRUE(Dialogs().isEmpty());
}

TEST_F(Deletion, RealFileNameIsKept)
{
    Touch("Acme.TXT");
    Fiche f = Rec("Acme");
    f.setNomFichDisque("Acme.TXT");
    EXPECT_EQ(SuppFichiersFiche(theApp(), f, false, kNow), SortieFichier::Partie);
    EXPECT_EQ(Trash(), QStringList{"Acme " + kStamp + ".TXT"});
}

TEST_F(Deletion, ClashWithAStampedNameNeverReplacesIt)
{
    QDir(m_db).mkdir("@@_FichsSupp");
    Touch("@@_FichsSupp/Garage Martin " + kStamp + ".txt", "earlier");
    Touch("@@_FichsSupp/Garage Martin_$ " + kStamp + " (2).txt", "earlier too");
    Touch("Garage Martin.txt", "record");
    Touch("@@_ChiAff/Garage Martin_$.txt", "turnover");
    EXPECT_EQ(SuppFichiersFiche(theApp(), Rec("Garage Martin"), false, kNow),
              SortieFichier::Partie);
    // One suffix free for both files: " (3)".
    EXPECT_EQ(
        Trash(),
        Sorted({"Garage Martin " + kStamp + ".txt", "Garage Martin_$ " + kStamp + " (2).txt",
                "Garage Martin " + kStamp + " (3).txt", "Garage Martin_$ " + kStamp + " (3).txt"}));
    EXPECT_EQ(readBytes(m_db + "@@_FichsSupp/Garage Martin " + kStamp + ".txt"),
              QByteArray("earlier"));
    EXPECT_TRUE(Dialogs().isEmpty());
}

TEST_F(Deletion, TrashThatIsAFileFailsTheMoveAndKeepsTheRecord)
{
    Touch("@@_FichsSupp");
    Touch("Garage Martin.txt");
    Touch("@@_ChiAff/Garage Martin_$.txt");
    BaseDonnees bd;
    bd.Fiches = {Rec("Garage Martin")};
    EXPECT_FALSE(SuppFiche(bd, theApp(), 0, false));
    EXPECT_EQ(bd.Fiches.size(), 1);
    EXPECT_TRUE(Has("Garage Martin.txt"));
    EXPECT_TRUE(Has("@@_ChiAff/Garage Martin_$.txt")); // stays with its record
    ASSERT_EQ(Dialogs().size(), 1);
    EXPECT_EQ(Dialogs()[0].message,
              QStringLiteral("Le fichier “Garage Martin.txt” n'a pas pu être déplacé "
                             "dans le sous-dossier corbeille “@@_FichsSupp”."));
    EXPECT_EQ(Dialogs()[0].icon, 1);
}

TEST_F(Deletion, ForGoodDeletesAndStillMakesTheTrash)
{
    Touch("Garage Martin.txt");
    Touch("@@_ChiAff/Garage Martin_$.txt");
    BaseDonnees bd;
    bd.Fiches = {Rec("Garage Martin")};
    EXPECT_TRUE(SuppFiche(bd, theApp(), 0, true));
    EXPECT_TRUE(bd.Fiches.isEmpty());
    EXPECT_FALSE(Has("Garage Martin.txt"));
    EXPECT_FALSE(Has("@@_ChiAff/Garage Martin_$.txt"));
    EXPECT_TRUE(QFileInfo(m_db + "@@_FichsSupp").isDir());
    EXPECT_TRUE(Trash().isEmpty());
    EXPECT_TRUE(Dialogs().isEmpty());
}

// "Acme.txt" and "Acme.TXT" lead to one turnover file, the first record's: deleting the second,
// even for good, leaves it in place.
TEST_F(Deletion, AnotherRecordsTurnoverFileStays)
{
    Touch("Acme.txt", "first");
    Touch("Acme.TXT", "second");
    Touch("@@_ChiAff/Acme_$.txt", "turnover");
    BaseDonnees bd;
    ASSERT_EQ(LireTsFichs(bd, m_db).enDouble.size(), 1);
    ASSERT_EQ(bd.Fiches.size(), 2);
    const int second = bd.Fiches.at(0).ChiAffAutreFiche ? 0 : 1;
    ASSERT_TRUE(bd.Fiches.at(second).ChiAffAutreFiche);
    const QString nomSecond = bd.Fiches.at(second).NomFichDisque().toString();
    EXPECT_TRUE(SuppFiche(bd, theApp(), second, true));
    EXPECT_FALSE(Has(nomSecond));
    EXPECT_TRUE(Has(nomSecond == u"Acme.txt" ? "Acme.TXT" : "Acme.txt"));
    EXPECT_EQ(readBytes(m_db + "@@_ChiAff/Acme_$.txt"), QByteArray("turnover"));
    ASSERT_EQ(bd.Fiches.size(), 1);
    EXPECT_EQ(bd.Fiches.at(0).CP_ChiAff().toString(), QStringLiteral("turnover"));
    EXPECT_TRUE(Dialogs().isEmpty());
}

TEST_F(Deletion, ForGoodWorksWhenTheTrashIsAFile)
{
    Touch("@@_FichsSupp");
    Touch("A.txt");
    EXPECT_EQ(SuppFichiersFiche(theApp(), Rec("A"), true, kNow), SortieFichier::Partie);
    EXPECT_FALSE(Has("A.txt"));
}

TEST_F(Deletion, UnreachableDatabaseFolderIsToldAndNothingChanges)
{
    Touch("A.txt");
    BaseDonnees bd;
    bd.Fiches = {Rec("A"), Rec("B")};
    const QString gone = m_tmp.path() + "/unplugged/";
    theApp().DossBdD = gone;
    const Renumerotation r = SuppFiches(bd, theApp(), {{0, false}, {1, true}});
    EXPECT_TRUE(r.Supprimes().isEmpty());
    EXPECT_EQ(bd.Fiches.size(), 2);
    ASSERT_EQ(Dialogs().size(), 1); // told once for the whole run
    EXPECT_EQ(Dialogs()[0].message,
              QStringLiteral("Le fichier “A.txt” n'a pas pu être déplacé dans le "
                             "sous-dossier corbeille “@@_FichsSupp”.\n“")
                  + gone + QStringLiteral("”"));
    EXPECT_TRUE(Has("A.txt"));
}

TEST_F(Deletion, RecordWithoutTurnoverFileAndMissingFiles)
{
    Touch("A.txt");
    EXPECT_EQ(SuppFichiersFiche(theApp(), Rec("A"), false, kNow), SortieFichier::Partie);
    EXPECT_TRUE(Dialogs().isEmpty());

    // A record read from a file that has since vanished: told, and it leaves the index.
    BaseDonnees bd;
    bd.Fiches = {Rec("Vanished")};
    EXPECT_TRUE(SuppFiche(bd, theApp(), 0, false));
    EXPECT_EQ(Dialogs().size(), 1);

    // A record never written: nothing to tell.
    Fiche nouveau;
    nouveau.setCP_NomFich("New");
    bd.Fiches = {nouveau};
    EXPECT_TRUE(SuppFiche(bd, theApp(), 0, true));
    EXPECT_EQ(Dialogs().size(), 1);
}

TEST_F(Deletion, NamesCannotLeaveTheDatabaseFolder)
{
    writeBytes(m_tmp.path() + "/evil.txt", {});
    Touch("evil_$.txt"); // what "@@_ChiAff/../evil_$.txt" would reach
    Fiche f;
    f.setCP_NomFich("../evil");
    for (bool forGood : {false, true})
        EXPECT_EQ(SuppFichiersFiche(theApp(), f, forGood, kNow), SortieFichier::Partie);
    EXPECT_TRUE(QFile::exists(m_tmp.path() + "/evil.txt"));
    EXPECT_TRUE(Has("evil_$.txt"));

    // ".." alone is a plain name once ".txt" is added: "...txt" inside the folder.
    Touch("...txt");
    EXPECT_EQ(SuppFichiersFiche(theApp(), Rec(".."), false, kNow), SortieFichier::Partie);
    EXPECT_EQ(Trash(), QStringList{".. " + kStamp + ".txt"});
}

TEST_F(Deletion, ManyRecordsRenumberEventsAndShownRecordOnce)
{
    Touch("@@_FichsSupp"); // every move fails, deletions for good go through
    BaseDonnees bd;
    for (int n = 0; n < 6; ++n) {
        bd.Fiches.append(Rec(QStringLiteral("R%1").arg(n)));
        Touch(QStringLiteral("R%1.txt").arg(n));
        AddEvnt(bd, false, dh(2024, 1, 1), QStringLiteral("e%1").arg(n), n);
    }
    bd.NoFiche = 4;
    const Renumerotation r =
        SuppFiches(bd, theApp(), {{5, true}, {3, false}, {1, true}, {1, true}, {9, true}});
    EXPECT_EQ(r.Supprimes(), (QList<int>{1, 5}));
    QStringList names;
    for (const Fiche &f : bd.Fiches)
        names << f.CP_NomFich().toString();
    EXPECT_EQ(names, (QStringList{"R0", "R2", "R3", "R4"}));
    EXPECT_EQ(bd.TbEvntTxt, (QStringList{"e0", "e2", "e3", "e4"}));
    EXPECT_EQ(bd.TbEvntNoF, (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(bd.NoFiche, 3);
    EXPECT_TRUE(Has("R3.txt"));
    EXPECT_FALSE(Has("R1.txt"));
    EXPECT_FALSE(Has("R5.txt"));
    // The failed move, and the record number outside the index.
    EXPECT_EQ(Dialogs().size(), 1);
    EXPECT_EQ(testsupport::fakeUi().messages.size(), 1);
}

// One run, its folders looked at once: every record's files leave, and the trash names taken
// meanwhile (by an earlier record of the same run) move the next ones to a free suffix.
TEST_F(Deletion, OneRunForManyRecordsLooksAtTheFoldersOnce)
{
    Touch("A.txt", "a");
    Touch("@@_ChiAff/A_$.txt", "ca");
    Touch("B.txt", "b");
    const DossiersSupp d(theApp());
    ASSERT_TRUE(d.Joignable());
    EXPECT_EQ(SuppFichiersFiche(d, Rec("A"), false, kNow), SortieFichier::Partie);
    Touch("A.txt", "a again");
    EXPECT_EQ(SuppFichiersFiche(d, Rec("A"), false, kNow), SortieFichier::Partie);
    EXPECT_EQ(SuppFichiersFiche(d, Rec("B"), true, kNow), SortieFichier::Partie);
    EXPECT_EQ(Trash(), Sorted({"A " + kStamp + ".txt", "A_$ " + kStamp + ".txt",
                               "A " + kStamp + " (2).txt"}));
    EXPECT_EQ(readBytes(m_db + "@@_FichsSupp/A " + kStamp + " (2).txt"), QByteArray("a again"));
    EXPECT_FALSE(Has("B.txt"));
    EXPECT_TRUE(Dialogs().isEmpty());
}

// A run syncs each folder whose names it changed, once, when it ends: the trash first (the
// names it gave), then the turnover folder, then the database folder (the names taken away), so
// that a power cut after a deletion does not bring the record back. A run that moved nothing
// syncs nothing, and a failure is told as before.
TEST_F(Deletion, ARunSyncsTheFoldersItChangedOnceAtItsEnd)
{
    const struct
    {
        const char *quoi;
        QStringList fiches; // records of the run, each with its file
        QStringList tables; // records that have a turnover file
        bool pourDeBon;
        bool corbeilleFichier; // a file holds the trash's name: nothing can move into it
        QStringList synchros;  // folders synced, under the database folder ("" for itself)
        int dialogues;
    } cas[] = {
        {"into the trash with a table",
         {"A"},
         {"A"},
         false,
         false,
         {"@@_FichsSupp", "@@_ChiAff", ""},
         0},
        {"into the trash without a table", {"A"}, {}, false, false, {"@@_FichsSupp", ""}, 0},
        {"for good with a table", {"A"}, {"A"}, true, false, {"@@_ChiAff", ""}, 0},
        {"for good without a table", {"A"}, {}, true, false, {""}, 0},
        {"many records, each folder once",
         {"A", "B", "C"},
         {"A", "C"},
         false,
         false,
         {"@@_FichsSupp", "@@_ChiAff", ""},
         0},
        {"a move refused: nothing changed", {"A"}, {"A"}, false, true, {}, 1},
        {"nothing to move", {}, {}, false, false, {}, 0},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        testsupport::resetFakeUi();
        QDir(m_db).removeRecursively();
        QDir().mkpath(m_db + "@@_ChiAff");
        if (c.corbeilleFichier)
            Touch("@@_FichsSupp");
        for (const QString &n : c.fiches)
            Touch(n + ".txt", n.toUtf8());
        for (const QString &n : c.tables)
            Touch("@@_ChiAff/" + n + "_$.txt", "ca");
        SyncRecordingWriter ecrivain;
        {
            const DossiersSupp d(theApp(), &ecrivain);
            for (const QString &n : c.fiches)
                SuppFichiersFiche(d, Rec(n), c.pourDeBon, kNow);
            EXPECT_TRUE(ecrivain.Synced().isEmpty()); // not once a file
        }
        QStringList synchros;
        for (const QString &dossier : ecrivain.Synced())
            synchros
                << QDir(m_db).relativeFilePath(QDir::cleanPath(dossier)).replace(u'.', QString());
        EXPECT_EQ(synchros, c.synchros);
        EXPECT_EQ(Dialogs().size(), c.dialogues);
        for (const QString &n : c.fiches)
            EXPECT_EQ(Has(n + ".txt"), c.corbeilleFichier) << qPrintable(n);
        if (!c.pourDeBon && !c.corbeilleFichier) {
            EXPECT_EQ(Trash().size(), c.fiches.size() + c.tables.size());
        }
    }
}

// The folder gone after the run began (a disk unplugged): told as unreachable, not as one
// missing file, so the run's caller stops there.
TEST_F(Deletion, DatabaseFolderGoneDuringARunIsTold)
{
    Touch("A.txt");
    const DossiersSupp d(theApp());
    ASSERT_TRUE(d.Joignable());
    ASSERT_TRUE(QDir(m_db).removeRecursively());
    EXPECT_EQ(SuppFichiersFiche(d, Rec("A"), false, kNow), SortieFichier::DossierInaccessible);
    ASSERT_EQ(Dialogs().size(), 1);
    EXPECT_TRUE(Dialogs()[0].message.endsWith(QStringLiteral("\n“") + m_db + QStringLiteral("”")));
}

TEST_F(Deletion, ExistsAndMoveOfOneFile)
{
    QDir(m_db).mkdir("@@_FichsSupp");
    Touch("A.txt", "a");
    Touch("@@_FichsSupp/Taken.txt", "taken");
    ASSERT_EQ(
        ::symlink("nowhere.txt", QFile::encodeName(m_db + "@@_FichsSupp/Dangling.txt").constData()),
        0);
    const DossiersSupp d(theApp());
    using Ou = DossiersSupp::Ou;
    const struct
    {
        Ou ou;
        QString nom;
        bool existe;
    } vus[] = {
        {Ou::Bdd, "A.txt", true},
        {Ou::Bdd, "B.txt", false},
        {Ou::Corbeille, "Dangling.txt", true}, // a link counts, never followed
        {Ou::Bdd, "../db/A.txt", false},
        {Ou::Bdd, "..", false},
        {Ou::Bdd, "", false},
        {Ou::CA, "A.txt", false},
    };
    for (const auto &c : vus)
        EXPECT_EQ(d.Existe(c.ou, c.nom), c.existe) << qPrintable(c.nom);

    EXPECT_FALSE(d.Traiter(Ou::Bdd, "A.txt", "Taken.txt", false)); // never replaced
    EXPECT_FALSE(d.Traiter(Ou::Bdd, "A.txt", "Dangling.txt", false));
    EXPECT_FALSE(d.Traiter(Ou::Bdd, "A.txt", "../A.txt", false));
    EXPECT_FALSE(d.Traiter(Ou::Bdd, "Missing.txt", "Free.txt", false));
    EXPECT_EQ(readBytes(m_db + "@@_FichsSupp/Taken.txt"), QByteArray("taken"));
    EXPECT_TRUE(Has("A.txt"));
    EXPECT_TRUE(d.Traiter(Ou::Bdd, "A.txt", "Free.txt", false));
    EXPECT_EQ(readBytes(m_db + "@@_FichsSupp/Free.txt"), QByteArray("a"));
    EXPECT_FALSE(Has("A.txt"));
}

// A trash on another file system: the plain rename cannot cross, the file is still moved.
TEST_F(Deletion, TrashOnAnotherDiskStillReceivesTheFiles)
{
    QTemporaryDir autre(QStringLiteral("/dev/shm/quellora-XXXXXX"));
    struct stat a
    {
    }, b{};
    if (!autre.isValid() || ::stat("/dev/shm", &a) != 0
        || ::stat(QFile::encodeName(m_db).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system at hand";
    ASSERT_TRUE(QFile::link(autre.path(), m_db + "@@_FichsSupp"));
    Touch("A.txt", "a");
    EXPECT_EQ(SuppFichiersFiche(theApp(), Rec("A"), false, kNow), SortieFichier::Partie);
    EXPECT_FALSE(Has("A.txt"));
    EXPECT_EQ(readBytes(autre.path() + "/A " + kStamp + ".txt"), QByteArray("a"));
    EXPECT_TRUE(Dialogs().isEmpty());
}

// Each file goes straight to its trash name; a name found taken then moves both files to the
// first suffix under which both names were free, whichever of the two found it taken.
struct CasCorbeille
{
    const char *cas;
    QStringList dejaLa;  // in the trash before the move ("S" stands for the stamp)
    bool fiche;          // the record file is there
    bool ca;             // its turnover file is there
    QStringList ajoutes; // what the move adds to the trash
    qsizetype messages;
};

class NomsPrisDansLaCorbeille : public ::testing::TestWithParam<CasCorbeille>
{};

QString Tamponne(QString nom)
{
    return nom.replace(u'S', kStamp);
}

TEST_P(NomsPrisDansLaCorbeille, OneFreeSuffixForBothFiles)
{
    const CasCorbeille &c = GetParam();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString db = tmp.path() + "/db/";
    QDir().mkpath(db + "@@_ChiAff");
    QDir().mkpath(db + "@@_FichsSupp");
    theApp().DossBdD = db;
    theApp().Sfx = false;
    testsupport::resetFakeUi();
    QStringList attendus;
    for (const QString &n : c.dejaLa) {
        writeBytes(db + "@@_FichsSupp/" + Tamponne(n), "earlier");
        attendus << Tamponne(n);
    }
    if (c.fiche)
        writeBytes(db + "G.txt", "record");
    if (c.ca)
        writeBytes(db + "@@_ChiAff/G_$.txt", "turnover");

    EXPECT_EQ(SuppFichiersFiche(theApp(), Rec("G"), false, kNow), SortieFichier::Partie);
    for (const QString &n : c.ajoutes)
        attendus << Tamponne(n);
    const QStringList corbeille = Sorted(QDir(db + "@@_FichsSupp").entryList(QDir::Files));
    EXPECT_EQ(corbeille, Sorted(attendus));
    for (const QString &n : corbeille) {
        const QByteArray attendu = c.dejaLa.contains(QString(n).replace(kStamp, "S")) ? "earlier"
                                   : n.contains("_$")                                 ? "turnover"
                                                                                      : "record";
        EXPECT_EQ(readBytes(db + "@@_FichsSupp/" + n), attendu) << qPrintable(n);
    }
    EXPECT_FALSE(QFile::exists(db + "G.txt"));
    EXPECT_FALSE(QFile::exists(db + "@@_ChiAff/G_$.txt"));
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), c.messages);
    theApp().DossBdD.clear();
}

INSTANTIATE_TEST_SUITE_P(
    Cas, NomsPrisDansLaCorbeille,
    ::testing::Values(
        CasCorbeille{
            "RecordNameTaken", {"G S.txt"}, true, true, {"G S (2).txt", "G_$ S (2).txt"}, 0},
        CasCorbeille{
            "TurnoverNameTaken", {"G_$ S.txt"}, true, true, {"G S (2).txt", "G_$ S (2).txt"}, 0},
        CasCorbeille{"TurnoverNameTakenTwice",
                     {"G_$ S.txt", "G_$ S (2).txt"},
                     true,
                     true,
                     {"G S (3).txt", "G_$ S (3).txt"},
                     0},
        CasCorbeille{"TurnoverNameTakenAndRecordsSecondName",
                     {"G_$ S.txt", "G S (2).txt"},
                     true,
                     true,
                     {"G S (3).txt", "G_$ S (3).txt"},
                     0},
        CasCorbeille{
            "NoTurnoverFile", {"G S.txt", "G_$ S (2).txt"}, true, false, {"G S (2).txt"}, 0},
        // The record file vanished (told): its turnover file alone picks its suffix.
        CasCorbeille{
            "MissingRecordFile", {"G_$ S.txt", "G S (2).txt"}, false, true, {"G_$ S (2).txt"}, 1}),
    [](const ::testing::TestParamInfo<CasCorbeille> &i) { return std::string(i.param.cas); });

// What one try at a file gives, told apart with one system call when it succeeds.
TEST_F(Deletion, TryingAFileTellsWhatHappened)
{
    QDir(m_db).mkdir("@@_FichsSupp");
    QDir(m_db).mkdir("Folder.txt");
    Touch("A.txt", "a");
    Touch("B.txt", "b");
    Touch("@@_FichsSupp/Taken.txt", "taken");
    ASSERT_EQ(::symlink("nowhere.txt", QFile::encodeName(m_db + "Link.txt").constData()), 0);
    const DossiersSupp d(theApp());
    using Ou = DossiersSupp::Ou;
    using Issue = DossiersSupp::Issue;
    const struct
    {
        QString nom;
        QString dest;
        bool pourDeBon;
        Issue issue;
    } cas[] = {
        {"A.txt", "Taken.txt", false, Issue::Pris}, // never replaced
        {"A.txt", "../A.txt", false, Issue::Echec}, // a name that would leave the trash
        {"Missing.txt", "Free.txt", false, Issue::Absent},
        {"Missing.txt", {}, true, Issue::Absent},
        {"../db/A.txt", "Free.txt", false, Issue::Absent},
        {"Folder.txt", {}, true, Issue::Echec},       // not a file: stays, and is told
        {"Link.txt", "Link.txt", false, Issue::Fait}, // the link itself moves, never followed
        {"A.txt", "Free.txt", false, Issue::Fait},
        {"B.txt", {}, true, Issue::Fait},
    };
    for (const auto &c : cas)
        EXPECT_EQ(d.Tenter(Ou::Bdd, c.nom, c.dest, c.pourDeBon), c.issue)
            << qPrintable(c.nom + " → " + c.dest);
    EXPECT_EQ(readBytes(m_db + "@@_FichsSupp/Taken.txt"), QByteArray("taken"));
    EXPECT_EQ(readBytes(m_db + "@@_FichsSupp/Free.txt"), QByteArray("a"));
    EXPECT_EQ(QFileInfo(m_db + "@@_FichsSupp/Link.txt").symLinkTarget().section(u'/', -1),
              "nowhere.txt");
    EXPECT_FALSE(Has("B.txt"));
    EXPECT_TRUE(QFileInfo(m_db + "Folder.txt").isDir());
}

// A move that fails part-way through a run: a record file whose trash name is too long for the
// file system stays with its record and is told; so does a record whose turnover file cannot go
// with it (left behind, the table would be taken by the next record of that name).
TEST_F(Deletion, FailedMovesInARunAreToldAndKeepTheirRecord)
{
    // "<name> <stamp>.txt" is 24 characters longer than the name; "<name>_$ <stamp>.txt", 26.
    const QString tropLong(240, u'L');
    const QString caTropLong(230, u'C');
    Touch(tropLong + ".txt", "stays");
    Touch("@@_ChiAff/" + tropLong + "_$.txt", "stays too");
    Touch(caTropLong + ".txt", "leaves");
    Touch("@@_ChiAff/" + caTropLong + "_$.txt", "cannot follow");
    Touch("B.txt", "b");
    BaseDonnees bd;
    bd.Fiches = {Rec(tropLong), Rec(caTropLong), Rec("B")};
    const Renumerotation r = SuppFiches(bd, theApp(), {{0, false}, {1, false}, {2, false}});
    EXPECT_EQ(r.Supprimes(), (QList<int>{2}));
    ASSERT_EQ(bd.Fiches.size(), 2);
    EXPECT_EQ(bd.Fiches.at(0).CP_NomFich().toString(), tropLong);
    EXPECT_EQ(bd.Fiches.at(1).CP_NomFich().toString(), caTropLong);
    EXPECT_EQ(readBytes(m_db + tropLong + ".txt"), QByteArray("stays"));
    EXPECT_EQ(readBytes(m_db + "@@_ChiAff/" + tropLong + "_$.txt"), QByteArray("stays too"));
    EXPECT_EQ(readBytes(m_db + caTropLong + ".txt"), QByteArray("leaves"));
    EXPECT_EQ(readBytes(m_db + "@@_ChiAff/" + caTropLong + "_$.txt"), QByteArray("cannot follow"));
    const QStringList corbeille = Trash(); // stamped with the time of the run
    ASSERT_EQ(corbeille.size(), 1);
    EXPECT_TRUE(corbeille[0].startsWith("B ") && corbeille[0].endsWith(".txt"))
        << qPrintable(corbeille[0]);
    ASSERT_EQ(Dialogs().size(), 2);
    // The turnover file goes first: its trash name is the one found too long.
    EXPECT_TRUE(Dialogs()[0].message.contains(QStringLiteral("“") + tropLong + "_$.txt”"));
    EXPECT_TRUE(Dialogs()[1].message.contains(QStringLiteral("“") + caTropLong + "_$.txt”"));
}

TEST(RunClock, StampMadeAgainWhenTheTimeChanges)
{
    const DossiersSupp d(theApp());
    const DateHeure autre(QDate(2025, 12, 31), QTime(23, 59, 59));
    EXPECT_EQ(d.Tampon(kNow), kStamp);
    EXPECT_EQ(d.Tampon(kNow), kStamp);
    EXPECT_EQ(d.Tampon(autre), "2025-12-31 23'59'59");
    EXPECT_EQ(d.Tampon(kNow), kStamp);

    const DateHeure avant = DateHeure::Maintenant();
    const DateHeure lu = d.Maintenant();
    const DateHeure apres = DateHeure::Maintenant();
    EXPECT_TRUE(lu == avant || lu == apres);
}

} // namespace

} // namespace tst_suppfiche
