// The session without a window: it loads a folder through its own executor, makes the quit's and
// the session end's writes from the values it is given, and carries out a deletion once its
// questions are answered.

#include "common/app.h"
#include "common/localisation.h"
#include "common/prefs.h"
#include "donnees.h"
#include "faketarget.h"
#include "fenetresfactices.h"
#include "session/listmodel.h"
#include "session/session.h"
#include "session/suppthread.h"
#include "session/winmain_textes.h"
#include "sessionfixture.h"
#include "startedfixture.h"
#include "store/fichefile.h"
#include "store/marques.h"
#include "system/disposal.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tst_session {

namespace {

TEST_F(SessionTest, LoadsAFolderWithNoWindowAttached)
{
    Ecrire(MakeFiche(QStringLiteral("Acme")));
    Ecrire(MakeFiche(QStringLiteral("Bravo")));
    Session s(app);
    ASSERT_TRUE(s.Executor().StartLoad(ThrSuite::LaisserEvnts));
    RunUntilIdle(s.Executor());

    // The load is installed and its list build has run and ended the busy state: with no view
    // the requests show nothing, but the data and the flags are those of a window's run.
    QStringList noms;
    for (const Fiche &f : std::as_const(s.Bd().Fiches))
        noms << f.CP_NomFich().toString();
    noms.sort();
    EXPECT_EQ(noms, (QStringList{QStringLiteral("Acme"), QStringLiteral("Bravo")}));
    EXPECT_FALSE(Fncts::JobRunning());
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty())
        << testsupport::fakeUi().messages.join(u'|').toStdString();
}

TEST_F(SessionTest, QuitWritesReportWhatCouldNotBeWritten)
{
    struct Cas
    {
        const char *quoi;
        bool ficheBloquee;  // a folder stands where the record file goes
        bool prefsBloquees; // a folder stands where the preferences file goes
        bool ficheIllisible;
    };
    const Cas cas[] = {
        {"everything written", false, false, false},
        {"record not written", true, false, false},
        {"preferences not written", false, true, false},
        {"a record that could not be read is never written back", false, false, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        QTemporaryDir base, config;
        app.DossBdD = base.path() + u'/';
        app.DossierPref = config.path() + u'/';
        const QString fichier = app.DossBdD + QStringLiteral("Acme.txt");
        const QString prefs = app.DossierPref + PrefsFichNom();
        if (c.ficheBloquee) {
            ASSERT_TRUE(QDir().mkpath(fichier + QStringLiteral("/x")));
        }
        if (c.prefsBloquees) {
            ASSERT_TRUE(QDir().mkpath(prefs + QStringLiteral("/x")));
        }
        testsupport::resetFakeUi();

        Session s(app);
        Fiche f = MakeFiche(QStringLiteral("Acme"));
        f.EcritureEchouee = true;
        f.LectureEchouee = c.ficheIllisible;
        testsupport::Donnees(s).Fiches.append(f);

        const QStringList echecs = s.Sauvegardes().SauverPourQuitter(false, PrefsWinMain());

        QStringList attendus;
        if (c.ficheBloquee)
            attendus << WinMainTextes::NonSauveFiche(QStringLiteral("Acme"));
        if (c.prefsBloquees)
            attendus << WinMainTextes::NonSauvePrefs();
        EXPECT_EQ(echecs, attendus);
        EXPECT_EQ(QFileInfo(fichier).isFile(), !c.ficheBloquee && !c.ficheIllisible);
        EXPECT_EQ(QFileInfo(prefs).isFile(), !c.prefsBloquees);
        // Only a record really written loses its mark; the next quit tries the others again.
        EXPECT_EQ(s.Bd().Fiches.at(0).EcritureEchouee, c.ficheBloquee || c.ficheIllisible);
    }
}

// A brand added while the brand list could not be written (a full disk): the quit writes the
// list again, and names it when it still cannot.
TEST_F(SessionTest, TheQuitWritesTheBrandListWhoseWriteFailed)
{
    for (const bool encoreBloquee : {false, true}) {
        SCOPED_TRACE(encoreBloquee ? "still blocked at quit" : "room again at quit");
        QTemporaryDir base, config;
        app.DossBdD = base.path() + u'/';
        app.DossierPref = config.path() + u'/';
        const QString parametres = app.DossBdD + QStringLiteral("@@_Parametres");
        // A plain file where the list's folder goes: the OK's write fails.
        writeBytes(parametres, "x");
        testsupport::resetFakeUi();
        Session s(app);
        testsupport::Donnees(s).TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("Ford")};
        testsupport::Donnees(s).TabMarqFich = {QString(), QString()};
        const QString texte = Store::TexteListeMarques(s.Bd().TabMarques, s.Bd().TabMarqFich,
                                                       Localisation::Txt_MarqueBase());
        ASSERT_EQ(Store::SauvListeMarques(testsupport::Donnees(s), texte, app, false),
                  Store::SauvMarques::NotWritten);
        EXPECT_TRUE(s.Bd().MarquesEcritureEchouee);
        if (!encoreBloquee) {
            ASSERT_TRUE(QFile::remove(parametres));
        }

        const QStringList echecs = s.Sauvegardes().SauverPourQuitter(false, PrefsWinMain());

        EXPECT_EQ(echecs.contains(WinMainTextes::NonSauveMarques()), encoreBloquee);
        EXPECT_EQ(s.Bd().MarquesEcritureEchouee, encoreBloquee);
        if (!encoreBloquee) {
            BaseDonnees relu;
            EXPECT_TRUE(Store::LireMarques(relu, app.DossBdD));
            EXPECT_EQ(relu.TabMarques, s.Bd().TabMarques);
        }
    }
    // Nothing failed: the quit leaves the brand list alone.
    QTemporaryDir base;
    app.DossBdD = base.path() + u'/';
    Session s(app);
    testsupport::Donnees(s).TabMarques = {QStringLiteral("⊂  ⊃"), QStringLiteral("Ford")};
    testsupport::Donnees(s).TabMarqFich = {QString(), QString()};
    EXPECT_TRUE(s.Sauvegardes().SauverPourQuitter(false, PrefsWinMain()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(app.DossBdD + QStringLiteral("@@_Parametres/ListeMarques.txt")));
}

TEST_F(SessionTest, SessionEndWritesOnlyThePreferencesWhileAJobRuns)
{
    for (const bool travail : {false, true}) {
        SCOPED_TRACE(travail ? "job running" : "no job");
        QTemporaryDir base, config;
        app.DossBdD = base.path() + u'/';
        app.DossierPref = config.path() + u'/';
        Session s(app);
        Fiche f = MakeFiche(QStringLiteral("Acme"));
        f.EcritureEchouee = true;
        testsupport::Donnees(s).Fiches.append(f);
        Fncts::SetJobRunning(travail);

        s.Sauvegardes().SauverFinDeSession(false, PrefsWinMain());

        Fncts::SetJobRunning(false);
        EXPECT_TRUE(QFileInfo(app.DossierPref + PrefsFichNom()).isFile());
        EXPECT_EQ(QFileInfo(app.DossBdD + QStringLiteral("Acme.txt")).isFile(), !travail);
    }
}

TEST_F(SessionTest, DeletionMovesTheFilesThenRenumbersTheIndex)
{
    Session s(app);
    for (const char *nom : {"Alpha", "Bravo", "Charlie", "Delta"}) {
        const Fiche f = MakeFiche(QString::fromLatin1(nom));
        Ecrire(f);
        testsupport::Donnees(s).Fiches.append(f);
    }
    testsupport::Donnees(s).NoFiche = 3; // Delta is shown

    // Alpha answered on its own, then Bravo and Charlie together, below the job's threshold.
    QList<int> partis;
    ASSERT_EQ(s.Suppression().SortirFichiers(0, false), Store::SortieFichier::Partie);
    partis << 0;
    SuppJobInput lot;
    for (int no : {1, 2}) {
        lot.nos << no;
        lot.fichiers << NomsFichiers(s.Bd().Fiches.at(no));
    }
    EXPECT_FALSE(s.Suppression().SortirLot(lot, 200, partis));
    EXPECT_EQ(partis, (QList<int>{0, 1, 2}));
    EXPECT_EQ(s.Suppression().DeplacementTotal(), 0);

    // The records stay in the index until they are taken out together.
    EXPECT_EQ(s.Bd().Fiches.size(), 4);
    s.Donnees().RetirerFiches(partis);
    ASSERT_EQ(s.Bd().Fiches.size(), 1);
    EXPECT_EQ(s.Bd().Fiches.at(0).CP_NomFich().toString(), QStringLiteral("Delta"));
    EXPECT_EQ(s.Bd().NoFiche, 0);
    EXPECT_EQ(QDir(Base()).entryList(QDir::Files), QStringList{QStringLiteral("Delta.txt")});
    const QStringList deplaces = entries(Base() + QStringLiteral("@@_FichsSupp"));
    EXPECT_EQ(deplaces.size(), 3) << deplaces.join(u',').toStdString();
}

TEST_F(SessionTest, ManyRecordsConfirmedTogetherAreMovedByAJob)
{
    Session s(app);
    SuppJobInput lot;
    for (int no = 0; no < 5; ++no) {
        const Fiche f = MakeFiche(QStringLiteral("F%1").arg(no));
        Ecrire(f);
        testsupport::Donnees(s).Fiches.append(f);
        lot.nos << no;
        lot.fichiers << NomsFichiers(f);
    }
    // A record the walk had moved on its own before "Supprimer tous" joins those of the job.
    QList<int> partis{7};
    ASSERT_TRUE(s.Suppression().SortirLot(lot, 2, partis));
    EXPECT_EQ(s.Suppression().DeplacementTotal(), 5);
    RunUntilIdle(s.Executor());
    EXPECT_EQ(s.Suppression().DeplacementFaits(), 5);
    // The job's end goes to the window (the visual half), which hands its result to the
    // session: without one, the test does so.
    SuppJobResult res;
    res.partis = lot.nos;
    EXPECT_EQ(s.Suppression().FinDuDeplacement(res), (QList<int>{7, 0, 1, 2, 3, 4}));
    EXPECT_EQ(s.Suppression().DeplacementTotal(), 0);
    EXPECT_TRUE(QDir(Base()).entryList(QDir::Files).isEmpty());
}

// Records confirmed together are moved with the names the index has for them, whether the walk
// gave them or they are read from its shared copy of the index, on the main thread or by the
// job: a record whose turnover file is another record's ("Acme.TXT" beside "Acme.txt") leaves
// that file where it is.
TEST_F(SessionTest, RecordsConfirmedTogetherMoveTheirOwnFilesOnly)
{
    const struct
    {
        const char *quoi;
        int seuil;       // the job's threshold: 200 moves them here, 1 by a job
        bool nomsDonnes; // the walk gives the names instead of the index
    } cases[] = {
        {"here, names from the index", 200, false},
        {"job, names from the index", 1, false},
        {"here, names given", 200, true},
        {"job, names given", 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quoi);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        app.DossBdD = base.path() + u'/';
        const QString dossier = app.DossBdD;
        Session s(app);
        Fiche acme = MakeFiche(QStringLiteral("Acme"));
        acme.setNomFichDisque(QStringLiteral("Acme.txt"));
        Fiche acmeMaj = MakeFiche(QStringLiteral("Acme"));
        acmeMaj.setNomFichDisque(QStringLiteral("Acme.TXT"));
        acmeMaj.ChiAffAutreFiche = true;
        const Fiche bravo = MakeFiche(QStringLiteral("Bravo"));
        testsupport::Donnees(s).Fiches = {acme, acmeMaj, bravo};
        ASSERT_TRUE(QDir().mkpath(dossier + QStringLiteral("@@_ChiAff")));
        for (const char *nom :
             {"Acme.txt", "Acme.TXT", "Bravo.txt", "@@_ChiAff/Acme_$.txt", "@@_ChiAff/Bravo_$.txt"})
            writeBytes(dossier + QString::fromLatin1(nom), "x\r\n");

        SuppJobInput lot;
        lot.nos = {1, 2};
        if (c.nomsDonnes)
            lot.fichiers = {NomsFichiers(acmeMaj), NomsFichiers(bravo)};
        else
            lot.index = s.Bd().Fiches;
        QList<int> partis;
        const bool job = s.Suppression().SortirLot(lot, c.seuil, partis);
        EXPECT_EQ(job, c.seuil == 1);
        if (job)
            RunUntilIdle(s.Executor());
        else
            EXPECT_EQ(partis, (QList<int>{1, 2}));
        EXPECT_EQ(QDir(dossier).entryList(QDir::Files), QStringList{QStringLiteral("Acme.txt")});
        EXPECT_EQ(QDir(dossier + QStringLiteral("@@_ChiAff")).entryList(QDir::Files),
                  QStringList{QStringLiteral("Acme_$.txt")});
        EXPECT_EQ(entries(dossier + QStringLiteral("@@_FichsSupp")).size(), 3);
    }
}

// The web-site merge of an import's command word reaches the record window only through its
// interface: whether it is open, its typed name and its web-sites field.
TEST_F(SessionTest, WebSiteMergeFillsTheRecordWindowsFieldThroughItsInterface)
{
    const struct
    {
        const char *what;
        bool ouverte;
        QString champAvant; // the window's field before the merge
        QString rempli;     // what the window's field was filled with ("" none)
        QString siteAcme;   // Acme's field in the index after the merge
    } cases[] = {
        {"no record window", false, {}, {}, QStringLiteral("www.acme.fr")},
        {"Acme shown, field empty", true, {}, QStringLiteral("www.acme.fr"), {}},
        {"Acme shown, field filled", true, QStringLiteral("www.x.fr"), {}, {}},
    };
    for (const auto &c : cases) {
        Session s(app);
        testsupport::Donnees(s).Fiches = {MakeFiche(QStringLiteral("Acme")),
                                          MakeFiche(QStringLiteral("Bravo"))};
        for (Fiche &f : testsupport::Donnees(s).Fiches) // records read from their files
            f.setNomFichDisque(f.CP_NomFich().toString() + QStringLiteral(".txt"));
        testsupport::Donnees(s).NoFiche = 0;
        testsupport::FenetresFactices fen(s);
        fen.fiche.ouverte = c.ouverte;
        fen.fiche.nomSaisi = QStringLiteral("Acme");
        fen.fiche.siteWeb = c.champAvant;
        s.ImpSitesWeb(-1, QStringLiteral("Acme\tBravo\t\rwww.acme.fr\twww.bravo.fr\t"));
        const QStringList rempli =
            c.rempli.isEmpty() ? QStringList() : QStringList{"fiche.RemplirSiteWeb " + c.rempli};
        EXPECT_EQ(fen.appels, rempli) << c.what;
        EXPECT_EQ(s.Bd().Fiches.at(0).CP_SiteWeb().toString(), c.siteAcme) << c.what;
        EXPECT_EQ(s.Bd().Fiches.at(1).CP_SiteWeb().toString(), QStringLiteral("www.bravo.fr"))
            << c.what;
        EXPECT_TRUE(QFileInfo::exists(Base() + QStringLiteral("Bravo.txt"))) << c.what;
        EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty()) << c.what;
        QFile::remove(Base() + QStringLiteral("Acme.txt"));
        QFile::remove(Base() + QStringLiteral("Bravo.txt"));
    }
}

// The end of a deletion with no window: the records leave the index and a list model's rows
// follow, the same whether the end is prepared on a worker or done at once; the commands stay off
// until it is in.
TEST_F(SessionTest, DeletionEndIsTheSameOnAWorkerAndAtOnce)
{
    for (const bool enFond : {false, true}) {
        SCOPED_TRACE(enFond);
        Session s(app);
        FicheListModel lignes;
        QList<QStringList> champs;
        for (const char *nom : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}) {
            testsupport::Donnees(s).Fiches.append(MakeFiche(QString::fromLatin1(nom)));
            QStringList l(FicheListModel::NbChampsLigne);
            l[Store::ColNomEts] = QString::fromLatin1(nom);
            l[Store::ColNoFiche] = QString::number(champs.size());
            champs.append(l);
        }
        lignes.setRows(champs);
        testsupport::Donnees(s).NoFiche = 2; // Charlie is shown
        int appels = 0;
        std::optional<QStringList> ctrl;
        const bool travail = s.Suppression().FinirSuppression(
            {1, 3}, lignes, enFond ? 0 : 1000, [&](SuppressionSession::FinSuppression &f) {
                ++appels;
                ctrl = f.ctrl;
                if (f.lignesLues.isEmpty() || !lignes.installRemoval(f.lignesLues, f.lignes))
                    lignes.removeRecords(f.ren);
            });
        EXPECT_EQ(travail, enFond);
        EXPECT_EQ(Fncts::JobRunning(), enFond);
        QElapsedTimer t;
        t.start();
        while (appels == 0 && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_EQ(appels, 1);
        EXPECT_FALSE(Fncts::JobRunning());
        // The worker made the index check; at once, the window's end makes it.
        EXPECT_EQ(ctrl.has_value(), enFond);
        EXPECT_EQ(ctrl.value_or(QStringList()), QStringList());
        QStringList noms;
        for (const Fiche &f : s.Bd().Fiches)
            noms << f.CP_NomFich().toString();
        EXPECT_EQ(noms, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Charlie"),
                                     QStringLiteral("Echo")}));
        EXPECT_EQ(s.Bd().NoFiche, 1);
        ASSERT_EQ(lignes.rowCount(), 3);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(lignes.cell(r, Store::ColNomEts), noms.at(r));
            EXPECT_EQ(lignes.recordNumber(r), r);
        }
    }
}

// A session that goes away while the end of a deletion is prepared drops it at once: nothing is
// waited for, nothing calls back, and the commands come back.
TEST_F(SessionTest, DeletionEndDroppedWhenTheSessionGoesAway)
{
    auto s = std::make_unique<Session>(app);
    FicheListModel lignes;
    for (int no = 0; no < 2000; ++no)
        testsupport::Donnees(*s).Fiches.append(MakeFiche(QStringLiteral("F%1").arg(no)));
    bool rappel = false;
    ASSERT_TRUE(s->Suppression().FinirSuppression(
        {0, 5, 7}, lignes, 0, [&](SuppressionSession::FinSuppression &) { rappel = true; }));
    EXPECT_TRUE(Fncts::JobRunning());
    s.reset();
    EXPECT_FALSE(Fncts::JobRunning());
    QElapsedTimer t;
    t.start();
    while (Disposal::Pending() > 0 && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    EXPECT_FALSE(rappel);
}

} // namespace

} // namespace tst_session
