// Every path that replaces the record shown in the record window stores it first and stops when
// the user stays on it: deleting records, changing the database folder, quitting. The record and
// turnover windows are stood in for by the hooks they install in the main window.

#include "donnees.h"
#include "winmain_fixture.h"

#include "failingwriter.h"

#include "common/localisation.h"
#include "mainwindow/winmain_controls.h"
#include "session/winmain_textes.h"
#include "store/load.h"

#include <QItemSelectionModel>

namespace tst_winmain_stocker {

using namespace wmtest;

namespace {

class StockerTest : public WinMainTest
{
protected:
    void SetUp() override
    {
        WinMainTest::SetUp();
        for (const char *n : {"Alpha", "Bravo", "Charlie", "Delta"})
            EcrireFiche(Base(), FicheDe(QString::fromLatin1(n)));
        EcrirePrefs(Base());
        Demarrer();
        ASSERT_EQ(Lignes(), 4);
        testsupport::resetFakeUi();
    }

    WinMain &W() { return *m_win; }
    const FicheListModel *Modele() const { return m_win->ListboxFichCP->ficheModel(); }

    int Ligne(const QString &nom) const
    {
        for (int r = 0; r < Lignes(); ++r)
            if (Modele()->cell(r, 2) == nom)
                return r;
        return -1;
    }

    void Selectionner(const QStringList &noms)
    {
        QItemSelectionModel *sel = m_win->ListboxFichCP->selectionModel();
        sel->clearSelection();
        for (const QString &n : noms)
            sel->select(Modele()->index(Ligne(n), 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QStringList Noms() const
    {
        QStringList n;
        for (int r = 0; r < Lignes(); ++r)
            n << Modele()->cell(r, 2);
        return n;
    }

    // The folder a change goes to: another one, holding the record Zoulou.
    static QString AutreDossier(const QTemporaryDir &autre)
    {
        const QString dossier = autre.path() + u'/';
        EcrireFiche(dossier, FicheDe(QStringLiteral("Zoulou")));
        return dossier;
    }

    // The database folder the preferences file names, as the next start reads it.
    QString DossierDesPrefs() const
    {
        App app;
        app.DossierPref = Config();
        PrefsWinMain pw;
        app.PrefsCharger(pw);
        return app.DossBdD;
    }

    // A folder change that still cannot write the record at chemin, named nom: the write's
    // message, then the question of what would be lost.
    static void VerifierQuestionNonEcrit(const QList<Fncts::DialogRequest> &dialogues,
                                         const QString &chemin, const QString &nom)
    {
        ASSERT_EQ(dialogues.size(), 2);
        EXPECT_TRUE(dialogues.at(0).message.startsWith(TexteFichNonEcrit(chemin, QString())));
        EXPECT_EQ(dialogues.at(1).message,
                  WinMainTextes::QuitterMalgreMessage({WinMainTextes::NonSauveFiche(nom)}));
        EXPECT_EQ(dialogues.at(1).explanation, WinMainTextes::ChangerDossierMalgreExplication());
    }

    QString NomMontre() const
    {
        const int no = m_win->Bd().NoFiche;
        return no >= 0 && no < m_win->Bd().Fiches.size()
                   ? m_win->Bd().Fiches.at(no).CP_NomFich().toString()
                   : QString();
    }

    // The record window shows `nom`; its store selects the record's row alone, as the real
    // store does, and answers `resterSur`. Every call of a window's command or hook is noted in
    // m_appels.
    void OuvrirFenetres(const QString &nom, bool chiAff, bool resterSur = false)
    {
        WinMain &w = W();
        testsupport::Donnees(w.Sess()).NoFiche = Modele()->recordNumber(Ligne(nom));
        testsupport::FenetresFactices &f = Factices();
        f.fiche.ouverte = true;
        f.chiAff.ouverte = chiAff;
        f.fiche.resterSur = resterSur;
        BoutonsSuivent();
        f.apres = [this](const QString &appel) {
            m_appels << appel;
            if (appel == QStringLiteral("fiche.Stocker")) {
                m_questionsAvantStockage = int(testsupport::fakeUi().dialogs.size());
                W().ChLignListBoxCP(W().Bd().NoFiche,
                                    true); // a new record (-1): no row is selected
            }
        };
        // The windows that are open show the index again (each follows the session's signal).
        QObject::connect(&w.Sess().Avis(), &AvisSession::fichesRetirees, &m_suivi,
                         [this] { m_appels << QStringLiteral("fichesRetirees:") + NomMontre(); });
    }

    QStringList m_appels;
    QObject m_suivi; // the connections end with the test
    int m_questionsAvantStockage = -1;
};

struct CasSupp
{
    const char *nom;
    bool fiche, chiAff;
    QStringList appels;
};

class SuppStockerTest : public StockerTest, public ::testing::WithParamInterface<CasSupp>
{};

// Whatever windows are open, the shown record and the turnover table are stored before the first
// question, the rows the user chose are the ones deleted (the store selected another row), and
// the open windows are filled again afterwards.
TEST_P(SuppStockerTest, TheShownRecordIsStoredBeforeTheFirstQuestion)
{
    const CasSupp &c = GetParam();
    OuvrirFenetres(QStringLiteral("Alpha"), c.chiAff);
    Factices().fiche.ouverte = c.fiche;
    BoutonsSuivent();
    Selectionner({QStringLiteral("Bravo"), QStringLiteral("Delta")});
    testsupport::fakeUi().answers = {1, 1};

    W().SuppLignCP();

    EXPECT_EQ(m_appels, c.appels);
    if (c.fiche) {
        EXPECT_EQ(m_questionsAvantStockage, 0);
    }
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 2);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.at(0).message.contains(QStringLiteral("“Delta”")));
    EXPECT_TRUE(testsupport::fakeUi().dialogs.at(1).message.contains(QStringLiteral("“Bravo”")));
    EXPECT_EQ(Noms(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Charlie")}));
    EXPECT_EQ(NomMontre(), QStringLiteral("Alpha"));
    EXPECT_FALSE(QFileInfo::exists(Base() + QStringLiteral("Bravo.txt")));
    EXPECT_TRUE(QFileInfo::exists(Base() + QStringLiteral("Alpha.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    Fenetres, SuppStockerTest,
    ::testing::Values(
        CasSupp{"RecordWindowOnly", true, false, {"fiche.Stocker", "fichesRetirees:Alpha"}},
        CasSupp{
            "BothWindows", true, true, {"fiche.Stocker", "chiAff.Stocker", "fichesRetirees:Alpha"}},
        // The turnover window open alone is refilled too: its table is stored first as well.
        CasSupp{"TurnoverWindowOnly", false, true, {"chiAff.Stocker", "fichesRetirees:Alpha"}},
        CasSupp{"NoWindow", false, false, {"fichesRetirees:Alpha"}}),
    [](const ::testing::TestParamInfo<CasSupp> &i) { return std::string(i.param.nom); });

TEST_F(StockerTest, StayingOnTheShownRecordAbandonsTheDeletion)
{
    OuvrirFenetres(QStringLiteral("Alpha"), true, true);
    Selectionner({QStringLiteral("Bravo"), QStringLiteral("Delta")});
    testsupport::fakeUi().answers = {3};

    W().SuppLignCP();

    // No question, no file moved, no window refilled: the user is back on the record.
    EXPECT_EQ(m_appels, QStringList{QStringLiteral("fiche.Stocker")});
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_EQ(Noms(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo"),
                                   QStringLiteral("Charlie"), QStringLiteral("Delta")}));
    EXPECT_TRUE(QFileInfo::exists(Base() + QStringLiteral("Bravo.txt")));
    EXPECT_TRUE(QFileInfo::exists(Base() + QStringLiteral("Delta.txt")));
    EXPECT_FALSE(QDir(Base() + QStringLiteral("@@_FichsSupp")).exists());
    EXPECT_EQ(NomMontre(), QStringLiteral("Alpha"));
    EXPECT_TRUE(Fncts::DrapMenu());
}

TEST_F(StockerTest, ADeletedShownRecordIsStoredThenReplacedByTheSelectedRow)
{
    // The shown record is among those deleted: its last edits were stored (and written) first,
    // then it leaves; the window shows the record of the row now selected.
    OuvrirFenetres(QStringLiteral("Charlie"), false);
    Selectionner({QStringLiteral("Charlie")});
    testsupport::fakeUi().answers = {1};

    W().SuppLignCP();

    EXPECT_EQ(m_appels, (QStringList{QStringLiteral("fiche.Stocker"),
                                     QStringLiteral("fichesRetirees:Delta")}));
    EXPECT_EQ(Noms(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo"),
                                   QStringLiteral("Delta")}));
}

TEST_F(StockerTest, ANewRecordIsStoredBeforeTheDeletionToo)
{
    // A new record being typed (-1): the refill after the walk would empty it, so it is stored
    // first like any other; its store appends its row and selects it alone.
    OuvrirFenetres(QStringLiteral("Alpha"), false);
    testsupport::Donnees(W().Sess()).NoFiche =
        -1; // a new record has no row yet: its store leaves no row selected
    Selectionner({QStringLiteral("Bravo")});
    testsupport::fakeUi().answers = {1};

    W().SuppLignCP();

    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.at(0).message.contains(QStringLiteral("“Bravo”")));
    EXPECT_EQ(m_appels.value(0), QStringLiteral("fiche.Stocker"));
    EXPECT_EQ(Noms(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Charlie"),
                                   QStringLiteral("Delta")}));
}

TEST_F(StockerTest, NoSelectedRowStoresNothing)
{
    OuvrirFenetres(QStringLiteral("Alpha"), true);
    Selectionner({});
    const int bips = Fncts::BeepCount();
    W().SuppLignCP();
    EXPECT_EQ(Fncts::BeepCount() - bips, 1);
    EXPECT_TRUE(m_appels.isEmpty());
}

// ---- the change of database folder ----------------------------------------------------------------

class DossierStockerTest : public StockerTest, public ::testing::WithParamInterface<bool>
{};

// The record window is closed as the user closes it (its record written into the folder it came
// from) before the folder changes; when the user stays on the record the folder is kept.
TEST_P(DossierStockerTest, TheShownRecordGoesIntoTheOldFolderFirst)
{
    const bool reste = GetParam();
    QTemporaryDir autre;
    ASSERT_TRUE(autre.isValid());
    const QString nouveau = AutreDossier(autre);

    WinMain &w = W();
    testsupport::Donnees(w.Sess()).NoFiche = Modele()->recordNumber(Ligne(QStringLiteral("Bravo")));
    testsupport::FenetresFactices &f = Factices();
    f.fiche.ouverte = true;
    f.fiche.fermetureAcceptee = !reste;
    QString dossierALaFermeture;
    f.apres = [&](const QString &appel) {
        if (appel == QStringLiteral("fiche.Fermer"))
            dossierALaFermeture = theApp().DossBdD;
        BoutonsSuivent();
    };
    testsupport::fakeUi().answers = {1};

    ASSERT_TRUE(w.Executor().StartPrefsChange(QStringLiteral("\t\tTout-Relancer"),
                                              QStringLiteral("\t\t") + nouveau, w.Bd().NoFiche));
    Attendre();

    EXPECT_EQ(dossierALaFermeture, Base());
    if (reste) {
        EXPECT_EQ(theApp().DossBdD, Base());
        ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
        EXPECT_EQ(testsupport::fakeUi().dialogs.at(0).message, Localisation::Txt_AppPbReInit());
        EXPECT_EQ(Noms(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo"),
                                       QStringLiteral("Charlie"), QStringLiteral("Delta")}));
        EXPECT_TRUE(w.BevButtEditFichCP->Value());
    } else {
        EXPECT_EQ(theApp().DossBdD, nouveau);
        EXPECT_EQ(Noms(), QStringList{QStringLiteral("Zoulou")});
        EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    }
    // The preferences file names the folder this copy holds once the change is done, not only
    // after the quit: a start meanwhile, or after a crash, opens that folder.
    EXPECT_EQ(DossierDesPrefs(), theApp().DossBdD);
}

INSTANTIATE_TEST_SUITE_P(Fenetre, DossierStockerTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return i.param ? "Stays" : "Closes";
                         });

// A record's file that cannot be written when the folder changes, and what the user answers.
struct CasEchecAvantDossier
{
    const char *nom;
    bool ecritureEchoueEncore; // the record's file still cannot be written
    QList<int> reponses;       // to the folder change's write message, then to its question
    bool dossierChange;
};

void PrintTo(const CasEchecAvantDossier &c, std::ostream *os)
{
    *os << c.nom;
}

const auto kCasEchecAvantDossier =
    ::testing::Values(CasEchecAvantDossier{"WrittenAgain", false, {}, true},
                      CasEchecAvantDossier{"StillFailingUserStays", true, {1, 2}, false},
                      CasEchecAvantDossier{"StillFailingEscape", true, {1, 0}, false},
                      CasEchecAvantDossier{"StillFailingUserChangesAnyway", true, {1, 1}, true});

std::string NomCas(const ::testing::TestParamInfo<CasEchecAvantDossier> &i)
{
    return i.param.nom;
}

class EchecAvantDossierTest : public StockerTest,
                              public ::testing::WithParamInterface<CasEchecAvantDossier>
{};

// A record whose last write failed holds the user's change only in memory: before the index of
// another folder replaces it, its file is written again; when that still fails the user is told
// what would be lost and chooses, as at the quit.
TEST_P(EchecAvantDossierTest, WhatTheOldFolderStillLacksIsWrittenFirstOrTheUserChooses)
{
    const CasEchecAvantDossier &c = GetParam();
    QTemporaryDir autre;
    ASSERT_TRUE(autre.isValid());
    const QString nouveau = AutreDossier(autre);

    WinMain &w = W();
    const QString chemin = Base() + QStringLiteral("Bravo.txt");
    {
        Fiche &f = testsupport::Donnees(w.Sess()).Fiches[No(QStringLiteral("Bravo"))];
        f.setCPEtsVille(QStringLiteral("\tLyon"));
        f.EcritureEchouee = true; // closed while the disk was full
    }
    if (c.ecritureEchoueEncore) {
        ASSERT_TRUE(QFile::remove(chemin));
        ASSERT_TRUE(QDir().mkdir(chemin)); // a name the write cannot take
    }
    testsupport::fakeUi().answers = c.reponses;

    ASSERT_TRUE(w.Executor().StartPrefsChange(QStringLiteral("\t\tTout-Relancer"),
                                              QStringLiteral("\t\t") + nouveau, -1));
    Attendre();

    const QList<Fncts::DialogRequest> &dialogues = testsupport::fakeUi().dialogs;
    if (c.ecritureEchoueEncore) {
        VerifierQuestionNonEcrit(dialogues, chemin, QStringLiteral("Bravo"));
    } else {
        EXPECT_TRUE(dialogues.isEmpty());
        EXPECT_TRUE(Lire(chemin).contains("Lyon"));
    }
    if (c.dossierChange) {
        EXPECT_EQ(theApp().DossBdD, nouveau);
        EXPECT_EQ(Noms(), QStringList{QStringLiteral("Zoulou")});
    } else {
        // The old folder and the change kept, to be written at the record's next close or the quit.
        EXPECT_EQ(theApp().DossBdD, Base());
        const int no = No(QStringLiteral("Bravo"));
        ASSERT_GE(no, 0);
        EXPECT_TRUE(w.Bd().Fiches.at(no).EcritureEchouee);
        EXPECT_EQ(w.Bd().Fiches.at(no).CPEtsVille().toString(), QStringLiteral("\tLyon"));
        EXPECT_EQ(Lignes(), 4);
    }
    EXPECT_EQ(DossierDesPrefs(), c.dossierChange ? nouveau : Base());
    EXPECT_TRUE(Fncts::DrapMenu());
}

INSTANTIATE_TEST_SUITE_P(Ecritures, EchecAvantDossierTest, kCasEchecAvantDossier, NomCas);

// Here Bravo's file, when it still cannot be written, is a folder: neither the job nor the folder
// change can write it.
class DatesEtDossierTest : public StockerTest,
                           public ::testing::WithParamInterface<CasEchecAvantDossier>
{
protected:
    int FormatDuFichier(const QString &nom) const
    {
        QList<DateHeure> naiss;
        return Store::LireFiche(Store::LireTxt(Base() + nom + QStringLiteral(".txt")).texte, naiss)
            .CP_NoFormDate;
    }
};

// One OK changes the date order and the database folder. A record the job could not write keeps
// the new order in memory only: before the other folder's index replaces it, it is written
// again, and when that still fails the user is told and chooses, as for any unsaved record.
TEST_P(DatesEtDossierTest, RecordsTheJobCouldNotWriteAreWrittenBeforeTheFolderChanges)
{
    const CasEchecAvantDossier &c = GetParam();
    QTemporaryDir autre;
    ASSERT_TRUE(autre.isValid());
    const QString nouveau = AutreDossier(autre);

    WinMain &w = W();
    const QString chemin = Base() + QStringLiteral("Bravo.txt");
    std::shared_ptr<const SafeWriter> ecrivain;
    if (c.ecritureEchoueEncore) {
        ASSERT_TRUE(QFile::remove(chemin));
        ASSERT_TRUE(QDir().mkdir(chemin));
    } else {
        // Only the job's writes fail (a disk full for a moment).
        ecrivain = std::make_shared<FailingWriter>(FailingWriter::WriteError);
    }
    theApp().NoFormDate = 2; // the window's OK sets the new order before the job starts
    testsupport::fakeUi().answers = c.reponses;

    ASSERT_TRUE(w.Executor().StartPrefsChange(QStringLiteral("\t1\tTout-Relancer"),
                                              QStringLiteral("\t\t") + nouveau, -1, ecrivain));
    Attendre();

    // The job told which files it could not write.
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().messages.at(0).contains(chemin));
    const QList<Fncts::DialogRequest> &dialogues = testsupport::fakeUi().dialogs;
    if (c.ecritureEchoueEncore) {
        VerifierQuestionNonEcrit(dialogues, chemin, QStringLiteral("Bravo"));
    } else {
        EXPECT_TRUE(dialogues.isEmpty());
        EXPECT_EQ(FormatDuFichier(QStringLiteral("Bravo")), 2);
    }
    for (const char *n : {"Alpha", "Charlie", "Delta"})
        EXPECT_EQ(FormatDuFichier(QString::fromLatin1(n)), 2) << n;

    if (c.dossierChange) {
        EXPECT_EQ(theApp().DossBdD, nouveau);
        EXPECT_EQ(Noms(), QStringList{QStringLiteral("Zoulou")});
    } else {
        // The old folder kept, and the new order of the record that could not be written with
        // it, for its next close or the quit.
        EXPECT_EQ(theApp().DossBdD, Base());
        EXPECT_EQ(Lignes(), 4);
        const int no = No(QStringLiteral("Bravo"));
        ASSERT_GE(no, 0);
        EXPECT_TRUE(w.Bd().Fiches.at(no).EcritureEchouee);
        EXPECT_EQ(w.Bd().Fiches.at(no).CP_NoFormDate, 2);
        EXPECT_FALSE(w.Bd().Fiches.at(No(QStringLiteral("Alpha"))).EcritureEchouee);
    }
    EXPECT_TRUE(Fncts::DrapMenu());
}

INSTANTIATE_TEST_SUITE_P(Ecritures, DatesEtDossierTest, kCasEchecAvantDossier, NomCas);

// ---- the quit ----------------------------------------------------------------------------------------

class QuitStockerTest : public StockerTest
{
protected:
    bool AttendreFin()
    {
        return QTest::qWaitFor([this] { return m_quits == 1; }, 5000);
    }
};

// A record window open at the last firing of the quit (opened in its last moments) is closed as
// the user closes it, never dropped by a bare close: the sequence runs again and the user may
// stay.
TEST_F(QuitStockerTest, ARecordWindowOpenAtTheLastFiringIsClosedAsTheUserDoes)
{
    for (const bool reste : {true, false}) {
        SCOPED_TRACE(reste ? "stays" : "closes");
        WinMain &w = W();
        testsupport::FenetresFactices &f = Factices();
        f.appels.clear();
        f.fiche.fermetureAcceptee = !reste;
        const auto fermetures = [&f] {
            return int(f.appels.count(QStringLiteral("fiche.Fermer")));
        };
        f.fiche.ouverte = false;
        w.close(); // the sequence saves and arms the last firing
        ASSERT_TRUE(theApp().DrapOkQuit);
        f.fiche.ouverte = true;

        if (reste) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return fermetures() >= 1; }, 5000));
            EXPECT_EQ(fermetures(), 1);
            EXPECT_EQ(m_quits, 0);
            EXPECT_FALSE(theApp().DrapOkQuit);
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(Fncts::DrapMenu()); // the program goes on as before
        } else {
            ASSERT_TRUE(AttendreFin());
            EXPECT_EQ(fermetures(), 1);
            EXPECT_TRUE(theApp().DrapOkQuit);
        }
        EXPECT_FALSE(f.appels.contains(QStringLiteral("fiche.FermerSansQuestion")));
    }
}

TEST_F(QuitStockerTest, TheQuitClosesTheRecordWindowAsTheUserDoesAndStopsWhenItStays)
{
    WinMain &w = W();
    OuvrirFenetres(QStringLiteral("Alpha"), false);
    Factices().fiche.fermetureAcceptee = false;

    w.DemanderQuitter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_appels.isEmpty(); }, 5000));
    EXPECT_EQ(m_appels, QStringList{QStringLiteral("fiche.Fermer")});
    EXPECT_EQ(m_quits, 0);
    EXPECT_FALSE(theApp().DrapOkQuit);

    Factices().fiche.fermetureAcceptee = true;
    w.DemanderQuitter();
    ASSERT_TRUE(AttendreFin());
    // Closed as the user does, never without a question; what stores the record before it is
    // replaced is never the quit's road.
    EXPECT_EQ(m_appels,
              (QStringList{QStringLiteral("fiche.Fermer"), QStringLiteral("fiche.Fermer")}));
}

} // namespace

} // namespace tst_winmain_stocker
