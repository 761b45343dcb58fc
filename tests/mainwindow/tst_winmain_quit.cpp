// Closing and quitting: every way of ending goes through the same sequence, which is refused
// while work runs, saves the event list, the access files and the preferences, asks before
// losing what could not be written, and ends the program through TimerQuit.

#include "donnees.h"
#include "winmain_fixture.h"

#include "common/localisation.h"
#include "mainwindow/winmain_controls.h"
#include "session/winmain_textes.h"
#include "testfiles.h"

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace tst_winmain_quit {

using namespace wmtest;

namespace {

const char kEvnts[] = " \t 2024-03-05 12:00:00 \t Appeler \t Acme\r\n";

class WinMainQuitTest : public WinMainTest
{
protected:
    QString EvntsPath() const { return Base() + QStringLiteral("@@_Parametres/ListeEvenmts.txt"); }

    // A started window over one record and one event; the preferences file is then removed so
    // that a test sees whether the quit writes it again.
    WinMain &Pret()
    {
        EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
        EXPECT_TRUE(EcrireFichier(EvntsPath(), QByteArray(kEvnts)));
        EcrirePrefs(Base());
        WinMain &w = Demarrer();
        EXPECT_TRUE(QFile::remove(PrefsPath()));
        testsupport::resetFakeUi();
        return w;
    }

    bool AttendreFin()
    {
        return QTest::qWaitFor([this] { return m_quits == 1; }, 5000);
    }
};

enum class Voie { Commande, BoiteFermeture, Raccourci };

class QuitPathTest : public WinMainQuitTest, public ::testing::WithParamInterface<Voie>
{};

TEST_P(QuitPathTest, EveryWayOfQuittingSavesEventsAndPreferences)
{
    WinMain &w = Pret();
    testsupport::Donnees(w.Sess()).TbEvntTxt[0] = QStringLiteral("Rappeler lundi");
    switch (GetParam()) {
    case Voie::Commande:
        w.DemanderQuitter();
        break;
    case Voie::BoiteFermeture:
        w.close();
        break;
    case Voie::Raccourci:
        w.ActionQuitter()->trigger();
        break;
    }
    ASSERT_TRUE(AttendreFin());

    EXPECT_TRUE(theApp().DrapOkQuit);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(Lire(EvntsPath()).contains("Rappeler lundi"));
    const QByteArray prefs = Lire(PrefsPath());
    EXPECT_TRUE(prefs.contains("Chemin DossBdD :@: " + Base().toUtf8())) << prefs.constData();
    EXPECT_TRUE(prefs.contains("Aff F Evenements :@: False"));
    // The list's widths as they were set, its stretch columns included: no column was resized.
    EXPECT_TRUE(prefs.contains("Largeur Col ListFicheCP :@: 30,30,3*,90,2*,60,70,70,30,0,0"))
        << prefs.constData();
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty())
        << testsupport::fakeUi().messages.join(u'\n').toStdString();
    EXPECT_FALSE(Fncts::DrapMenu()); // nothing starts during the last moments
}

INSTANTIATE_TEST_SUITE_P(Paths, QuitPathTest,
                         ::testing::Values(Voie::Commande, Voie::BoiteFermeture, Voie::Raccourci));

// A start and a quit that change nothing leave the event list as it is (its bytes and its
// modification time), whatever reading it had to mend; an unreadable date is named once, in the
// load's message.
TEST_F(WinMainQuitTest, APlainStartAndQuitLeaveADamagedEventListAsItIs)
{
    EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    const QByteArray evnts(" \t 5 mars \t Appeler \t ACME\r\n"
                           " \t 2024-03-05 09:30:00 \t Relancer\tvite \t Acme\r\n\r\n");
    ASSERT_TRUE(EcrireFichier(EvntsPath(), evnts));
    const QDateTime ancienne(QDate(2020, 1, 2), QTime(3, 4, 5));
    {
        QFile f(EvntsPath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(ancienne, QFileDevice::FileModificationTime));
    }
    EcrirePrefs(Base());
    WinMain &w = Demarrer();
    ASSERT_EQ(w.Bd().TbEvntNoF, (QList<int>{0, 0}));
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().messages.at(0).contains(
        QStringLiteral("ligne 1 : “Appeler”, date « 5 mars »")))
        << testsupport::fakeUi().messages.at(0).toStdString();
    testsupport::resetFakeUi();

    w.DemanderQuitter();
    ASSERT_TRUE(AttendreFin());
    EXPECT_EQ(Lire(EvntsPath()), evnts);
    EXPECT_EQ(QFileInfo(EvntsPath()).lastModified(), ancienne);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
}

TEST_F(WinMainQuitTest, QuitIsRefusedWhileWorkRuns)
{
    WinMain &w = Pret();
    Fncts::SetJobRunning(true);
    const int bips = Fncts::BeepCount();
    w.DemanderQuitter();
    // TimerQuit fires and the close it makes is refused with a beep.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Fncts::BeepCount() - bips >= 1; }, 5000));
    EXPECT_EQ(Fncts::BeepCount() - bips, 1);
    EXPECT_EQ(m_quits, 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(theApp().DrapOkQuit);
    EXPECT_FALSE(QFileInfo::exists(PrefsPath()));

    // The same with the close box; once the work has ended the quit goes through.
    w.close();
    EXPECT_TRUE(w.isVisible());
    Fncts::SetJobRunning(false);
    w.close();
    ASSERT_TRUE(AttendreFin());
    EXPECT_TRUE(QFileInfo::exists(PrefsPath()));
}

TEST_F(WinMainQuitTest, ARecordWindowThatStaysOpenStopsTheQuit)
{
    WinMain &w = Pret();
    testsupport::FenetresFactices &f = Factices();
    QStringList &appels = f.appels;
    f.fiche.ouverte = f.chiAff.ouverte = true;
    f.fiche.fermetureAcceptee = f.chiAff.fermetureAcceptee =
        false;     // the user goes back to the record
    QObject suivi; // the connection ends before the test
    QObject::connect(&w.Sess().Avis(), &AvisSession::finEditionRapport, &suivi,
                     [&] { appels << QStringLiteral("rapport"); });
    w.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return appels.size() >= 2; }, 5000))
        << appels.join(u' ').toStdString();
    EXPECT_EQ(appels, (QStringList{QStringLiteral("rapport"), QStringLiteral("fiche.Fermer")}));
    EXPECT_FALSE(theApp().DrapOkQuit);
    EXPECT_FALSE(QFileInfo::exists(PrefsPath()));

    // Record window closes, then the turnover window, then everything is saved.
    f.fiche.fermetureAcceptee = f.chiAff.fermetureAcceptee = true;
    appels.clear();
    w.close();
    ASSERT_TRUE(AttendreFin());
    EXPECT_EQ(appels, (QStringList{QStringLiteral("rapport"), QStringLiteral("fiche.Fermer"),
                                   QStringLiteral("chiAff.Fermer")}));
}

TEST_F(WinMainQuitTest, OpenEventsWindowIsClosedFirstAndRememberedAsOpen)
{
    WinMain &w = Pret();
    Factices().evnts.ouverte = true;
    BoutonsSuivent();
    w.DemanderQuitter();
    ASSERT_TRUE(AttendreFin());
    EXPECT_FALSE(w.BevButtEvnt->Value());
    EXPECT_TRUE(Lire(PrefsPath()).contains("Aff F Evenements :@: True"));
}

TEST_F(WinMainQuitTest, StayingAfterAFailedWriteOpensTheEventsWindowAgain)
{
    for (const int reponse : {2, 1}) {
        m_win.reset();
        m_quits = 0;
        WinMain &w = Pret();
        QStringList &appels = Factices().appels;
        Factices().evnts.ouverte = true;
        BoutonsSuivent();
        ASSERT_TRUE(
            QDir().mkpath(PrefsPath())); // a folder in the file's place: the preferences fail
        // The failed write is told first (Ok), then the question.
        testsupport::fakeUi().answers = {1, reponse};
        w.DemanderQuitter();
        if (reponse == 2) {
            // Staying: the quit's last step opens the events window again.
            ASSERT_TRUE(QTest::qWaitFor([&] { return appels.size() >= 2; }, 5000))
                << appels.join(u' ').toStdString();
            EXPECT_EQ(appels, (QStringList{QStringLiteral("evnts.Fermer"),
                                           QStringLiteral("evnts.Ouvrir")}));
            EXPECT_TRUE(w.BevButtEvnt->Value());
            EXPECT_EQ(m_quits, 0);
        } else {
            ASSERT_TRUE(AttendreFin());
            EXPECT_EQ(appels, QStringList{QStringLiteral("evnts.Fermer")});
        }
        EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 2) << reponse;
        ASSERT_TRUE(QDir(PrefsPath()).removeRecursively());
    }
    ASSERT_TRUE(EcrireFichier(PrefsPath(), "")); // the fixture's own clean-up removes a file
}

struct EchecEcriture
{
    const char *nom;
    bool evnts;         // the event list cannot be written
    bool prefs;         // the preferences cannot be written
    int reponse;        // 1 quit all the same, 2 stay
    bool acces = false; // a brand's access file cannot be written
};

class FailedWriteTest : public WinMainQuitTest, public ::testing::WithParamInterface<EchecEcriture>
{};

TEST_P(FailedWriteTest, AFailedWriteAsksBeforeQuitting)
{
    const EchecEcriture &c = GetParam();
    WinMain &w = Pret();
    testsupport::Donnees(w.Sess()).TbEvntTxt[0] = QStringLiteral("Rappeler lundi");
    if (c.evnts) {
        // A plain file where the parameters folder should be: the list cannot be written.
        ASSERT_TRUE(QDir(Base() + QStringLiteral("@@_Parametres")).removeRecursively());
        ASSERT_TRUE(EcrireFichier(Base() + QStringLiteral("@@_Parametres"), "x"));
    }
    // A folder where the preferences file should be: the save fails for real.
    if (c.prefs) {
        ASSERT_TRUE(QDir().mkpath(PrefsPath()));
    }
    // A folder where nothing can be written: the access file cannot be rewritten.
    const QString acces = Base() + QStringLiteral("acces/.htaccess");
    std::optional<DossierFige> fige;
    if (c.acces) {
        ASSERT_TRUE(EcrireFichier(acces, "AuthName Alpha\r\n"));
        fige.emplace(Base() + QStringLiteral("acces"));
        if (!fige->ok())
            GTEST_SKIP() << "no folder can be made unwritable here";
        testsupport::Donnees(w.Sess()).TabMarques = {QStringLiteral("Alpha")};
        testsupport::Donnees(w.Sess()).TabMarqFich = {acces};
        testsupport::Donnees(w.Sess()).Fiches[0].setCP_Marque(QStringLiteral("Alpha"));
        testsupport::Donnees(w.Sess()).Fiches[0].setCP_IdCodeAcces(QStringLiteral("acme:123"));
    }
    // The writer's own report of each failed file comes first (Ok), then the question.
    QList<int> reponses(int(c.evnts) + int(c.prefs) + int(c.acces), 1);
    reponses.append(c.reponse);
    testsupport::fakeUi().answers = reponses;
    const int bips = Fncts::BeepCount();

    w.DemanderQuitter();
    // Staying never ends the program: the wait runs out then.
    (void)QTest::qWaitFor([this] { return m_quits == 1; }, 300);

    const QList<Fncts::DialogRequest> &d = testsupport::fakeUi().dialogs;
    ASSERT_FALSE(d.isEmpty());
    const Fncts::DialogRequest &q = d.last();
    EXPECT_EQ(q.actionCaption, WinMainTextes::Btn_QuitterMalgre());
    EXPECT_EQ(q.cancelCaption, Localisation::Btn_Annuler());
    EXPECT_EQ(q.message.contains(WinMainTextes::NonSauveEvnts()), c.evnts);
    EXPECT_EQ(q.message.contains(WinMainTextes::NonSauvePrefs()), c.prefs);
    EXPECT_EQ(q.message.contains(WinMainTextes::NonSauveAcces(acces)), c.acces);
    // A copy is promised only of what is kept as one: the event list, not the preferences nor an
    // access file.
    EXPECT_EQ(q.explanation, WinMainTextes::QuitterMalgreExplication(c.evnts));
    // Each failed file is named with the system's reason, never as an internal error.
    const auto nommes = [&d](const QString &chemin) {
        return std::count_if(d.begin(), d.end(), [&](const Fncts::DialogRequest &r) {
            return r.message.startsWith(TexteFichNonEcrit(chemin, QString()) + u'\n');
        });
    };
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty())
        << testsupport::fakeUi().messages.join(u'\n').toStdString();
    EXPECT_EQ(nommes(PrefsPath()), c.prefs ? 1 : 0);
    EXPECT_EQ(d.size(), qsizetype(reponses.size()));
    if (c.prefs) {
        EXPECT_TRUE(QFileInfo(PrefsPath()).isDir());
        if (!c.evnts && !c.acces) {
            EXPECT_EQ(Fncts::BeepCount() - bips, 3 + 1); // the failed write, then the question
        }
    }
    if (c.acces) {
        EXPECT_EQ(Lire(acces), QByteArray("AuthName Alpha\r\n"));
        EXPECT_EQ(nommes(acces), 1);
    }
    if (c.reponse == 1) {
        EXPECT_EQ(m_quits, 1);
        EXPECT_TRUE(theApp().DrapOkQuit);
    } else {
        // Staying keeps the program as it was: the data can still be saved later.
        EXPECT_EQ(m_quits, 0);
        EXPECT_FALSE(theApp().DrapOkQuit);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(Fncts::DrapMenu());
        EXPECT_EQ(w.Bd().TbEvntTxt.value(0), QStringLiteral("Rappeler lundi"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, FailedWriteTest,
    ::testing::Values(EchecEcriture{"EventsStay", true, false, 2},
                      EchecEcriture{"EventsQuit", true, false, 1},
                      EchecEcriture{"PrefsStay", false, true, 2},
                      EchecEcriture{"BothQuit", true, true, 1},
                      EchecEcriture{"AccessFileStay", false, false, 2, true},
                      EchecEcriture{"AccessAndEventsQuit", true, false, 1, true}),
    [](const ::testing::TestParamInfo<EchecEcriture> &i) { return std::string(i.param.nom); });

TEST_F(WinMainQuitTest, APreferencesFolderThatVanishedIsLeftOutSilently)
{
    WinMain &w = Pret();
    testsupport::Donnees(w.Sess()).TbEvntTxt[0] = QStringLiteral("Rappeler lundi");
    const QString dossier = m_base.path() + QStringLiteral("/prefs/");
    ASSERT_TRUE(QDir().mkpath(dossier));
    theApp().DossierPref = dossier;
    ASSERT_TRUE(QDir(dossier).removeRecursively());
    const int bips = Fncts::BeepCount();

    w.DemanderQuitter();
    ASSERT_TRUE(AttendreFin());
    EXPECT_TRUE(theApp().DrapOkQuit);
    EXPECT_FALSE(QFileInfo::exists(dossier));
    EXPECT_TRUE(Lire(EvntsPath()).contains("Rappeler lundi"));
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty())
        << testsupport::fakeUi().messages.join(u'\n').toStdString();
    EXPECT_EQ(Fncts::BeepCount(), bips);
}

TEST_F(WinMainQuitTest, EscapeAsksTheRunningJobToStopOnce)
{
    WinMain &w = Pret();
    theApp().Sfx = true;
    // No job: nothing happens.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(Fncts::ArretUrg.load());
    Fncts::SetJobRunning(true);
    QTest::keyClick(&w, Qt::Key_Escape);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(Fncts::ArretUrg.load());
    EXPECT_EQ(testsupport::fakeUi().sounds, QStringList{QStringLiteral("Zoum")});
    Fncts::ArretUrg = false;
}

TEST_F(WinMainQuitTest, EndOfSessionSavesWithoutAsking)
{
    WinMain &w = Pret();
    testsupport::Donnees(w.Sess()).TbEvntTxt[0] = QStringLiteral("Rappeler lundi");
    // While a job may be replacing the index, only the preferences are written.
    Fncts::SetJobRunning(true);
    w.FinDeSession();
    EXPECT_TRUE(QFileInfo::exists(PrefsPath()));
    EXPECT_EQ(Lire(EvntsPath()), QByteArray(kEvnts));
    Fncts::SetJobRunning(false);
    w.FinDeSession(); // once only
    EXPECT_EQ(Lire(EvntsPath()), QByteArray(kEvnts));
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
}

TEST_F(WinMainQuitTest, EndOfSessionClosesTheOtherWindowsFirstWithoutAsking)
{
    const struct
    {
        const char *quoi;
        bool fiche, chiAff, evnts, travail;
        QStringList appels;
    } cas[] = {
        {"all three open",
         true,
         true,
         true,
         false,
         {"rapport", "fiche.FermerSansQuestion", "chiAff.FermerSansQuestion",
          "evnts.FermerSansQuestion"}},
        {"all three open, a job runs",
         true,
         true,
         true,
         true,
         {"rapport", "fiche.FermerSansQuestion", "chiAff.FermerSansQuestion",
          "evnts.FermerSansQuestion"}},
        {"turnover and events",
         false,
         true,
         true,
         false,
         {"chiAff.FermerSansQuestion", "evnts.FermerSansQuestion"}},
        {"none open", false, false, false, false, {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.quoi);
        m_win.reset();
        WinMain &w = Pret();
        testsupport::FenetresFactices &f = Factices();
        f.fiche.ouverte = c.fiche;
        f.chiAff.ouverte = c.chiAff;
        f.evnts.ouverte = c.evnts;
        QStringList &appels = f.appels;
        QObject suivi; // the connection ends before the test
        QObject::connect(&w.Sess().Avis(), &AvisSession::finEditionRapport, &suivi,
                         [&] { appels << QStringLiteral("rapport"); });
        f.apres = [&](const QString &appel) {
            // Closing ends a cell edit: the edited event is among those written next.
            if (appel == QStringLiteral("evnts.FermerSansQuestion"))
                testsupport::Donnees(w.Sess()).TbEvntTxt[0] = QStringLiteral("Rappeler lundi");
        };
        // The closes that may ask are never used: the journal would name them.
        Fncts::SetJobRunning(c.travail);

        w.FinDeSession();
        EXPECT_EQ(appels, c.appels);
        EXPECT_EQ(Lire(EvntsPath()).contains("Rappeler lundi"), c.evnts && !c.travail);
        EXPECT_TRUE(
            Lire(PrefsPath())
                .contains(c.evnts ? "Aff F Evenements :@: True" : "Aff F Evenements :@: False"));
        EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
        EXPECT_EQ(m_quits, 0);
        Fncts::SetJobRunning(false);
    }
}

TEST_F(WinMainQuitTest, EndOfSessionWithNoJobSavesEverything)
{
    WinMain &w = Pret();
    testsupport::Donnees(w.Sess()).TbEvntTxt[0] = QStringLiteral("Rappeler lundi");
    theApp().DossierPref = m_base.path() + QStringLiteral("/nulle-part/"); // fails: no question
    w.FinDeSession();
    EXPECT_TRUE(Lire(EvntsPath()).contains("Rappeler lundi"));
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_EQ(m_quits, 0);
}

} // namespace

// A signal quits as the end of the session saves, without a question, and then ends the program:
// at once when idle, once a running job has ended, or once a question up has been answered as
// Escape answers it (a dismissed question keeps what it was about).
TEST_F(WinMainQuitTest, ASignalQuitsWithoutAskingOnceTheCommandsAreAllowed)
{
    enum class Etat { Libre, Travail, Question, FinDeSessionAnnulee };
    const struct
    {
        const char *quoi;
        Etat etat;
    } cas[] = {{"idle", Etat::Libre},
               {"a job runs", Etat::Travail},
               {"a question is up", Etat::Question},
               {"after a logout that was cancelled", Etat::FinDeSessionAnnulee}};
    for (const auto &[quoi, etat] : cas) {
        SCOPED_TRACE(quoi);
        m_win.reset();
        m_quits = 0;
        WinMain &w = Pret();
        testsupport::FenetresFactices &f = Factices();
        f.fiche.ouverte = true;
        QStringList &appels = f.appels;
        QObject suivi; // the connection ends before the test
        QObject::connect(&w.Sess().Avis(), &AvisSession::finEditionRapport, &suivi,
                         [&] { appels << QStringLiteral("rapport"); });
        if (etat == Etat::FinDeSessionAnnulee) {
            // The desktop's logout saved, was cancelled, and the work went on.
            w.FinDeSession();
            f.fiche.ouverte = true;
            appels.clear();
        }
        testsupport::Donnees(w.Sess()).TbEvntTxt[0] = QStringLiteral("Rappeler lundi");

        if (etat == Etat::Travail) {
            Fncts::SetJobRunning(true);
            w.QuitterSurSignal();
            EXPECT_FALSE(QTest::qWaitFor([this] { return m_quits > 0; }, 200));
            EXPECT_TRUE(appels.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(PrefsPath()));
            Fncts::SetJobRunning(false);
        } else if (etat == Etat::Question) {
            QTimer::singleShot(0, &w, [&w] { w.QuitterSurSignal(); });
            const Fncts::ModalGuard question;
            QDialog boite(&w);
            boite.setModal(true);
            EXPECT_EQ(boite.exec(), QDialog::Rejected);
            EXPECT_TRUE(appels.isEmpty());
        } else {
            w.QuitterSurSignal();
        }
        ASSERT_TRUE(AttendreFin());

        EXPECT_EQ(appels, (QStringList{QStringLiteral("rapport"),
                                       QStringLiteral("fiche.FermerSansQuestion")}));
        EXPECT_TRUE(theApp().DrapOkQuit);
        EXPECT_TRUE(Lire(EvntsPath()).contains("Rappeler lundi"));
        EXPECT_TRUE(QFileInfo::exists(PrefsPath()));
        EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
        // A signal once the quit is ending changes nothing.
        w.QuitterSurSignal();
        EXPECT_FALSE(QTest::qWaitFor([this] { return m_quits > 1; }, 100));
    }
}

} // namespace tst_winmain_quit
