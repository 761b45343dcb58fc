// Start-up of the main window: preferences read from a private configuration folder, the
// database folder loaded in the background until the list is filled, the first-run choice of a
// database folder, the daily update decision, the windows opened before the help-tag setting was
// read, and a start-up without a preferences folder.

#include "winmain_fixture.h"

#include "printers.h"

#include <QHeaderView>

#include "common/localisation.h"
#include "mainwindow/searchcontrols.h"
#include "mainwindow/segctrl.h"
#include "mainwindow/winmain_controls.h"
#include "session/folderhold.h"
#include "session/session.h"
#include "store/load.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>

#include <unistd.h>

namespace tst_winmain_startup {

using namespace wmtest;

namespace {

class WinMainStartupTest : public WinMainTest
{};

TEST_F(WinMainStartupTest, PreparedFolderIsLoadedUntilTheListIsFilled)
{
    // The start-up takes today's date, to the second, from the program's clock.
    Fncts::SetClock(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59, 400)));
    for (const char *nom : {"Acme", "Boulangerie Dupont", "Zénith"})
        EcrireFiche(Base(), FicheDe(QString::fromUtf8(nom), {QStringLiteral("a@b.fr")}));
    ASSERT_TRUE(EcrireFichier(Base() + QStringLiteral("@@_Parametres/ListeEvenmts.txt"),
                              QByteArrayLiteral(" \t 2024-03-05 12:00:00 \t Appeler \t Acme\r\n")));
    EcrirePrefs(Base());

    WinMain &w = Fenetre();
    w.Event_Open();
    // The window is up at once, busy while the load runs in the background.
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.InitProg());

    Attendre();
    EXPECT_EQ(Lignes(), 3);
    EXPECT_EQ(w.Bd().FinFiches(), 2);
    EXPECT_EQ(w.Bd().TbEvntTxt, QStringList{QStringLiteral("Appeler")});
    EXPECT_EQ(w.Bd().TbEvntNoF.value(0, -9), w.ListboxFichCP->ficheModel()->recordNumber(0));
    EXPECT_TRUE(w.ProgWheelListe->isHidden());
    EXPECT_TRUE(w.BevButtCopiEmail->isEnabled());
    EXPECT_TRUE(w.BevButtAddFichCP->isEnabled());
    EXPECT_TRUE(w.PushButtFiltr->isEnabled());
    EXPECT_EQ(w.PushButtFiltr->font().pixelSize(), 12);
    EXPECT_TRUE(w.LabelEtatListe->text().startsWith(QStringLiteral("3 / 3")));
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty())
        << testsupport::fakeUi().messages.join(u'\n').toStdString();
    // Sorted by the saved column (2, the name), geometry from the preferences.
    EXPECT_EQ(w.ListboxFichCP->ficheModel()->cell(0, 2), QStringLiteral("Acme"));
    EXPECT_EQ(w.size(), QSize(700, 420));
    // The saved types rebuilt the segments; the designed widths are kept for "+".
    EXPECT_EQ(w.SegCtrlChType->segmentCount(), 2);
    EXPECT_EQ(w.DefLargeColListFichCP(), QStringLiteral("30,30,3*,90,2*,60,70,70,30,0,0"));
    // With no saved widths, the name and town columns share what the fixed columns leave
    // (3 to 2), and do not keep the widths of the list before it was laid out.
    const QHeaderView *h = w.ListboxFichCP->horizontalHeader();
    EXPECT_GT(h->sectionSize(2), 100);
    EXPECT_NEAR(h->sectionSize(2) * 2.0 / h->sectionSize(4), 3.0, 0.1);
    EXPECT_EQ(theApp().DateDuJour, QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(theApp().AnneeCour, 2031);
    EXPECT_FALSE(theApp().DrapOkQuit);
    EXPECT_TRUE(Fncts::AlertVerAjour); // no automatic check: every later result is reported
}

TEST_F(WinMainStartupTest, SavedEventsWindowChoiceOpensItAfterTheFirstList)
{
    EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    EcrirePrefs(Base());
    // Rewrite the saved choice of the events window as "open".
    QByteArray prefs = Lire(PrefsPath());
    prefs.replace("Aff F Evenements :@: False", "Aff F Evenements :@: True");
    ASSERT_TRUE(EcrireFichier(PrefsPath(), prefs));

    WinMain &w = Fenetre();
    // The window's opening makes an enabling pass, as the real one does.
    Factices().apres = [&w](const QString &) { w.EnableMenuBoutons(false); };
    Demarrer();
    EXPECT_EQ(Factices().appels, QStringList{QStringLiteral("evnts.Ouvrir")});
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty())
        << testsupport::fakeUi().messages.join(u'\n').toStdString();
}

struct PremierLancement
{
    const char *nom;
    QList<int> reponses;    // answers of the dialogs, first first
    int dossierDialogue;    // 0: no folder dialog answer; 1: the database parent; 2: cancelled
    bool bdcExisteDeja;     // "Quellora-BdC" already in the chosen folder
    const char *dossBdDFin; // "", "base" or "bdc": what DossBdD ends as
    int nbDialogues;        // three-button dialogs shown
};

class FirstRunTest : public WinMainTest, public ::testing::WithParamInterface<PremierLancement>
{};

TEST_P(FirstRunTest, TheThreeButtonQuestionDecidesTheDatabaseFolder)
{
    const PremierLancement &c = GetParam();
    EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    if (c.bdcExisteDeja) {
        ASSERT_TRUE(QDir().mkpath(Base() + QStringLiteral("Quellora-BdC")));
    }
    testsupport::fakeUi().answers = c.reponses;
    if (c.dossierDialogue == 1)
        Ui::FileDialogSeam::setNextDirName(m_base.path());
    else if (c.dossierDialogue == 2)
        Ui::FileDialogSeam::setNextDirName(QString());

    WinMain &w = Fenetre();
    Factices();
    Demarrer();

    EXPECT_EQ(Factices().appels.count(QStringLiteral("infos.Montrer")),
              1); // no preferences file yet
    const QList<Fncts::DialogRequest> &d = testsupport::fakeUi().dialogs;
    ASSERT_EQ(d.size(), c.nbDialogues);
    EXPECT_EQ(d.at(0).message, Localisation::Txt_DabSelDossBdD());
    EXPECT_EQ(d.at(0).actionCaption, QStringLiteral("Créer dossier…"));
    EXPECT_EQ(d.at(0).cancelCaption, QStringLiteral("Continuer"));
    EXPECT_EQ(d.at(0).alternateCaption, QStringLiteral("Choisir dossier…"));
    if (c.nbDialogues > 1) {
        EXPECT_EQ(d.at(1).message, QStringLiteral("Le dossier n'a pas pu être créé !"));
        EXPECT_EQ(d.at(1).actionCaption, QStringLiteral("Ok"));
    }

    const QString fin = QString::fromLatin1(c.dossBdDFin);
    if (fin.isEmpty()) {
        EXPECT_TRUE(theApp().DossBdD.isEmpty()) << theApp().DossBdD.toStdString();
        EXPECT_EQ(Lignes(), 0);
    } else if (fin == u"base") {
        EXPECT_EQ(theApp().DossBdD, Base());
        EXPECT_EQ(Lignes(), 1);
    } else {
        EXPECT_EQ(theApp().DossBdD, Base() + QStringLiteral("Quellora-BdC/"));
        EXPECT_TRUE(QFileInfo(theApp().DossBdD).isDir());
        EXPECT_EQ(Lignes(), 0);
    }
    if (c.dossierDialogue != 0) {
        ASSERT_EQ(Ui::FileDialogSeam::callCount(), 1);
        EXPECT_FALSE(Ui::FileDialogSeam::lastCall().commandsAllowed);
        EXPECT_EQ(Ui::FileDialogSeam::lastCall().title,
                  QString::fromLatin1(c.nom).startsWith(u"Create")
                      ? Localisation::Txt_SelectCrDossBdD()
                      : Localisation::Txt_SelectDossBdD());
    }
    EXPECT_EQ(w.Bd().FinFiches(), Lignes() - 1);
    // A folder chosen or made is in the preferences file at once, before any quit: a start after
    // a crash or a kill opens it instead of asking again. None chosen, nothing is written yet.
    EXPECT_EQ(QFileInfo::exists(PrefsPath()), !fin.isEmpty());
    if (!fin.isEmpty()) {
        EXPECT_TRUE(
            Lire(PrefsPath())
                .contains(
                    (QStringLiteral("\nChemin DossBdD :@: ") + theApp().DossBdD + u'\n').toUtf8()))
            << Lire(PrefsPath()).toStdString();
        App relue;
        relue.DossierPref = Config();
        PrefsWinMain pw;
        EXPECT_FALSE(relue.PrefsCharger(pw));
        EXPECT_EQ(relue.DossBdD, theApp().DossBdD);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FirstRunTest,
    ::testing::Values(PremierLancement{"Continue", {2}, 0, false, "", 1},
                      PremierLancement{"ClosedOtherwise", {0}, 0, false, "", 1},
                      PremierLancement{"Choose", {3}, 1, false, "base", 1},
                      PremierLancement{"ChooseCancelled", {3}, 2, false, "", 1},
                      PremierLancement{"Create", {1}, 1, false, "bdc", 1},
                      PremierLancement{"CreateCancelled", {1}, 2, false, "", 1},
                      PremierLancement{"CreateWhereOneExists", {1, 1}, 1, true, "", 2}),
    [](const ::testing::TestParamInfo<PremierLancement> &i) { return std::string(i.param.nom); });

// New records the last run's end stored under another name than the one typed: once the window
// is up, one message names each with the name it was stored under; the preferences file then no
// longer holds the note, and the next start says nothing.
TEST_F(WinMainStartupTest, RecordsStoredUnderAnotherNameAreToldOnceAtTheNextStart)
{
    EcrireFiche(Base(), FicheDe(QStringLiteral("MINIMAL")));
    EcrireFiche(Base(), FicheDe(QStringLiteral("MINIMAL ~1")));
    EcrireFiche(Base(), FicheDe(QStringLiteral("Nouvelle Fiche ~1")));
    EcrirePrefs(Base());
    QByteArray prefs = Lire(PrefsPath());
    prefs +=
        QStringLiteral("Fiches Renommees :@: MINIMAL\tMINIMAL ~1\t\tNouvelle Fiche ~1\n").toUtf8();
    ASSERT_TRUE(EcrireFichier(PrefsPath(), prefs));

    WinMain &w = Demarrer();
    const QList<Fncts::DialogRequest> &d = testsupport::fakeUi().dialogs;
    ASSERT_EQ(d.size(), 1);
    const QString attendu = QStringLiteral(
        "Quellora a été fermé sans pouvoir vous demander le nom de ces nouvelles fiches (1ère "
        "ligne vide, ou nom d'une autre fiche ou d'un fichier existant). Elles ont été "
        "enregistrées sous un autre nom :\n"
        "• “MINIMAL” enregistrée sous “MINIMAL ~1”\n"
        "• 1ère ligne vide, enregistrée sous “Nouvelle Fiche ~1”\n"
        " \n"
        "Vous pouvez les renommer en modifiant leur 1ère ligne.");
    EXPECT_EQ(d.at(0).message, attendu);
    EXPECT_EQ(d.at(0).actionCaption, Localisation::Btn_Ok());
    EXPECT_EQ(Lignes(), 3);
    EXPECT_TRUE(theApp().FichesRenommees.isEmpty());
    // Told once: the file is as it was before the note.
    EXPECT_FALSE(Lire(PrefsPath()).contains("Fiches Renommees"));
    App relue;
    relue.DossierPref = Config();
    PrefsWinMain pw;
    relue.PrefsCharger(pw);
    EXPECT_TRUE(relue.FichesRenommees.isEmpty());
    EXPECT_EQ(w.Bd().FinFiches(), 2);
}

TEST_F(WinMainStartupTest, WithoutPreferencesFolderTheProgramEndsWritingNothing)
{
    EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
    ASSERT_TRUE(EcrireFichier(Base() + QStringLiteral("@@_Parametres/ListeEvenmts.txt"),
                              QByteArrayLiteral(" \t 2024-03-05 12:00:00 \t Appeler \t Acme\r\n")));
    const QByteArray evnts = Lire(Base() + QStringLiteral("@@_Parametres/ListeEvenmts.txt"));
    theApp().DossBdD = Base();

    WinMain &w = Fenetre();
    // Neither the configuration folder nor the one beside the program can be made: their
    // parents are missing.
    const QString config = m_base.path() + QStringLiteral("/manque/home/.config");
    const QString local = m_base.path() + QStringLiteral("/manque/bin/QuelloraPrefs");
    w.TrouverDossierPrefs = [config, local] { return PrefsDossierChercher(config, local); };
    const int bips = Fncts::BeepCount();
    w.Event_Open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_quits == 1; }, 5000));

    EXPECT_EQ(Fncts::BeepCount() - bips, 1);
    EXPECT_EQ(testsupport::fakeUi().messages,
              QStringList{QStringLiteral("Impossible de créer le dossier des préférences : ni “")
                          + config + QStringLiteral("/” ni “") + local
                          + QStringLiteral(
                              "/” n'ont pu être créés ou utilisés.\nQuellora va être fermé.")});
    EXPECT_TRUE(theApp().DossierPref.isEmpty());
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_FALSE(w.InitProg());
    EXPECT_TRUE(w.Executor().Idle()); // no load was started
    EXPECT_EQ(w.Bd().FinFiches(), -1);
    // Nothing was written from the data that was never read.
    EXPECT_EQ(Lire(Base() + QStringLiteral("@@_Parametres/ListeEvenmts.txt")), evnts);
    EXPECT_FALSE(QFileInfo::exists(m_base.path() + QStringLiteral("/manque")));
}

// An account that never ran a desktop session (no ~/.config) and a program in a folder where
// nothing can be made beside it (/usr/bin): the configuration folder is made and the program
// starts as on a first run, then keeps its preferences there.
TEST_F(WinMainStartupTest, WithoutConfigFolderItIsMadeAndTheProgramStarts)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString config = home.path() + QStringLiteral("/.config");
    const QString local = m_base.path() + QStringLiteral("/usr-bin-absent/QuelloraPrefs");
    testsupport::fakeUi().answers = {2}; // "Continuer": no database folder yet

    WinMain &w = Fenetre();
    w.TrouverDossierPrefs = [config, local] { return PrefsDossierChercher(config, local); };
    Factices();
    Demarrer();
    const qsizetype aPropos = Factices().appels.count(QStringLiteral("infos.Montrer"));

    EXPECT_TRUE(w.InitProg());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(theApp().DossierPref, config + u'/');
    EXPECT_TRUE(QFileInfo(config).isDir());
    EXPECT_EQ(aPropos, 1); // the first run's about window
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty())
        << testsupport::fakeUi().messages.join(u'\n').toStdString();
    EXPECT_EQ(m_quits, 0);

    w.DemanderQuitter();
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_quits == 1; }, 5000));
    EXPECT_TRUE(QFileInfo::exists(config + QStringLiteral("/Quellora Prefs.txt")));
    EXPECT_FALSE(QFileInfo::exists(m_base.path() + QStringLiteral("/usr-bin-absent")));
}

// The preferences are read before the main window is first shown: it counts among the open
// windows all the same, and only windows of the program that are really open join it.
TEST_F(WinMainStartupTest, WindowsOpenedBeforeTheHelpTagSettingAreReported)
{
    struct Cas
    {
        const char *what;
        std::function<void(QList<QWidget *> &)> ouvrir; // the windows open before start-up
        QString attendu;                                // the message, or none
    };
    const QString debut = QStringLiteral("Error ! Please contact the authors, PrefsCharger, "
                                         "Windows launched before read AffHelpTag !\n \n");
    const Cas cas[] = {
        {"the main window alone", [](QList<QWidget *> &) {}, QString()},
        {"a hidden window and Qt's own pop-up",
         [](QList<QWidget *> &w) {
             auto *cachee = new QDialog;
             cachee->setWindowTitle(QStringLiteral("Cachée"));
             cachee->show();
             cachee->hide();
             auto *menu = new QMenu;
             menu->addAction(QStringLiteral("Copier"));
             menu->popup(QPoint(10, 10));
             w << cachee << menu;
         },
         QString()},
        {"a record window",
         [](QList<QWidget *> &w) {
             auto *fiche = new QDialog;
             fiche->setWindowTitle(QStringLiteral("Fiche"));
             fiche->show();
             w << fiche;
         },
         debut + QStringLiteral("2 windows :\n • 'Fiche'\n • 'Quellora'")},
        {"an untitled window",
         [](QList<QWidget *> &w) {
             auto *sansTitre = new QWidget;
             sansTitre->show();
             w << sansTitre;
         },
         debut + QStringLiteral("2 windows :\n • ''\n • 'Quellora'")},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.what);
        EcrirePrefs(Base());
        QList<QWidget *> ouvertes;
        c.ouvrir(ouvertes);
        for (QWidget *o : std::as_const(ouvertes)) {
            if (qobject_cast<QMenu *>(o)) {
                ASSERT_TRUE(o->isVisible()); // Qt's pop-up is really up
            }
        }
        testsupport::resetFakeUi();
        Demarrer();
        EXPECT_EQ(testsupport::fakeUi().messages,
                  c.attendu.isEmpty() ? QStringList() : QStringList{c.attendu});
        qDeleteAll(ouvertes);
        m_win.reset();
    }
}

// ---- the load started before the windows are built (main()'s way) -------------------------------

// What a start-up showed and left, to set the two ways of starting side by side.
struct Issue
{
    bool lance = false; // the load started before the windows
    QStringList messages, dialogues;
    int aPropos = 0, evnts = 0, quits = 0, lignesPendant = -1;
    QString dossBdD;
    QStringList lignes, fiches, evntsTxt;
    QList<int> evntsNoF;
    QSize taille;
    int tri = -1, rang = -1;
    QString texte, largeurs;
    QList<bool> cases;
    bool initProg = false, roueCachee = false;
};

struct CasDebut
{
    const char *what;
    bool lanceAvant; // the steps before the windows start the load
    std::function<void()> preparer;
    std::function<PrefsDossier()> trouver; // the preferences' folder, null for the user's
};

class EarlyStartTest : public WinMainStartupTest
{
protected:
    void TearDown() override
    {
        Store::AvantLecturePourTests(nullptr);
        m_win.reset();
        m_session.reset();
        WinMainStartupTest::TearDown();
    }

    // Every file of the configuration and database folders removed, the settings and the fake
    // user interface at their start values.
    void ToutVider()
    {
        for (const QString &d : {Config(), Base()}) {
            QDir dir(d);
            for (const QFileInfo &e : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                        | QDir::Hidden | QDir::System)) {
                if (e.isDir() && !e.isSymLink()) {
                    QFile::setPermissions(e.filePath(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                    QDir(e.filePath()).removeRecursively();
                } else {
                    QFile::remove(e.filePath());
                }
            }
        }
        ValeursDeDepart();
    }

    // The start-up as main() takes it (avant) or as the window alone takes it, until the list is
    // filled or the program ends.
    Issue Lancer(bool avant, const CasDebut &c)
    {
        ToutVider();
        c.preparer();
        Issue r;
        WinMain::Debut debut;
        if (avant) {
            m_session = std::make_unique<Session>(theApp());
            debut = WinMain::CommencerDemarrage(*m_session, c.trouver);
            r.lance = debut.chargementLance;
            // The windows are built while the load runs; a turn of the event loop meanwhile (a
            // nested loop) runs none of its requests.
            QCoreApplication::processEvents();
        }
        WinMain &w = Fenetre(m_session.get());
        if (c.trouver)
            w.TrouverDossierPrefs = c.trouver;
        Factices().apres = [&r, &w](const QString &appel) {
            if (appel == QStringLiteral("infos.Montrer"))
                ++r.aPropos;
            if (appel == QStringLiteral("evnts.Ouvrir")) {
                ++r.evnts;
                w.EnableMenuBoutons(false);
            }
        };
        if (avant)
            w.Event_Open(std::move(debut));
        else
            w.Event_Open();
        r.lignesPendant = Lignes();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return m_quits > 0 || (Fncts::DrapMenu() && w.Executor().Idle()); }, 20000));
        for (const Fncts::DialogRequest &d : testsupport::fakeUi().dialogs)
            r.dialogues << d.message;
        r.messages = testsupport::fakeUi().messages;
        r.quits = m_quits;
        r.dossBdD = theApp().DossBdD;
        const FicheListModel *m = w.ListboxFichCP->ficheModel();
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList cells;
            for (int j = 0; j < m->columnCount(); ++j)
                cells << m->cell(i, j);
            r.lignes << cells.join(u'|');
        }
        for (const Fiche &f : w.Bd().Fiches)
            r.fiches << f.CP_NomFich().toString();
        r.evntsTxt = w.Bd().TbEvntTxt;
        r.evntsNoF = w.Bd().TbEvntNoF;
        r.taille = w.size();
        r.tri = w.ListboxFichCP->headingIndex();
        r.rang = w.PopMenuChRang->currentIndex();
        r.texte = w.TextFieldCherch->text();
        r.largeurs = w.ListboxFichCP->columnWidthsText();
        for (int k = 0; k < 10; ++k)
            r.cases << w.ChBoxRech(k)->isChecked();
        r.initProg = w.InitProg();
        r.roueCachee = w.ProgWheelListe->isHidden();
        m_win.reset();
        m_session.reset();
        return r;
    }

    std::unique_ptr<Session> m_session;
};

TEST_F(EarlyStartTest, TheLoadStartedBeforeTheWindowsGivesWhatTheWindowsStartGives)
{
    const auto dossier = [](const QString &base) {
        ASSERT_TRUE(QDir().mkpath(base));
        for (const char *nom : {"Zénith", "Acme", "Boulangerie Dupont"})
            EcrireFiche(base, FicheDe(QString::fromUtf8(nom), {QStringLiteral("a@b.fr")}));
        ASSERT_TRUE(EcrireFichier(base + QStringLiteral("ACME.txt"),
                                  Lire(base + QStringLiteral("Acme.txt"))));
        ASSERT_TRUE(EcrireFichier(base + QStringLiteral("Brouillé.txt"),
                                  QByteArrayLiteral("\xff\xfe\r\n")));
        ASSERT_TRUE(
            EcrireFichier(base + QStringLiteral("@@_Parametres/ListeEvenmts.txt"),
                          QByteArrayLiteral(" \t 2024-03-05 12:00:00 \t Appeler \t Acme\r\n")));
        // The same times for both starts: the list shows them.
        for (const QFileInfo &f : QDir(base).entryInfoList(QDir::Files)) {
            QFile fichier(f.filePath());
            ASSERT_TRUE(fichier.open(QIODevice::ReadWrite));
            ASSERT_TRUE(fichier.setFileTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)),
                                            QFileDevice::FileModificationTime));
        }
    };
    const auto prefs = [this](const QString &base) { EcrirePrefs(base); };
    const QString absent = m_base.path() + QStringLiteral("/manque/home/.config");
    const QString absentLocal = m_base.path() + QStringLiteral("/manque/bin/QuelloraPrefs");
    const QString base = Base() + QStringLiteral("bdd/");
    std::vector<CasDebut> cas = {
        {"records, events, an unreadable file and a name taken twice", true,
         [&] {
             dossier(base);
             prefs(base);
         },
         nullptr},
        {"the events window opened after the first list", true,
         [&] {
             dossier(base);
             prefs(base);
             QByteArray p = Lire(PrefsPath());
             p.replace("Aff F Evenements :@: False", "Aff F Evenements :@: True");
             ASSERT_TRUE(EcrireFichier(PrefsPath(), p));
         },
         nullptr},
        {"a preferences file that names only the database folder", true,
         [&] {
             dossier(base);
             prefs(base);
             QByteArray seule;
             for (const QByteArray &l : Lire(PrefsPath()).split('\n'))
                 if (l.startsWith("Chemin DossBdD"))
                     seule = l + '\n';
             ASSERT_FALSE(seule.isEmpty());
             ASSERT_TRUE(EcrireFichier(PrefsPath(), seule));
         },
         nullptr},
        {"saved search settings and widths", true,
         [&] {
             dossier(base);
             prefs(base);
             QByteArray p = Lire(PrefsPath());
             const auto remplacer = [&p](const char *cle, const QByteArray &valeur) {
                 QList<QByteArray> l = p.split('\n');
                 for (QByteArray &x : l)
                     if (x.startsWith(cle))
                         x = QByteArray(cle) + " :@: " + valeur + (x.endsWith('\r') ? "\r" : "");
                 p = l.join('\n');
             };
             remplacer("Rech Texte", "acme");
             remplacer("Rech Rang", "2");
             remplacer("Rech CheckBoxs", "True\tFalse\tTrue");
             remplacer("Largeur Col ListFicheCP", "40,30,200,60,100,60,70,70,30,0,0");
             ASSERT_TRUE(EcrireFichier(PrefsPath(), p));
         },
         nullptr},
        {"a first run, the database folder chosen", false,
         [&] {
             dossier(base);
             testsupport::fakeUi().answers = {3};
             Ui::FileDialogSeam::setNextDirName(base);
         },
         nullptr},
        {"a database folder gone", false,
         [&] {
             prefs(Base() + QStringLiteral("parti/"));
             testsupport::fakeUi().answers = {2};
         },
         nullptr},
        {"no preferences folder", false, [&] { dossier(base); },
         [absent, absentLocal] { return PrefsDossierChercher(absent, absentLocal); }},
    };
    // A folder that cannot be listed (only a user who is not root is refused).
    if (::geteuid() != 0)
        cas.push_back({"a database folder that cannot be read", true,
                       [&] {
                           dossier(base);
                           prefs(base);
                           ASSERT_TRUE(QFile::setPermissions(base, QFileDevice::Permissions()));
                       },
                       nullptr});
    for (const CasDebut &c : cas) {
        SCOPED_TRACE(c.what);
        const Issue avant = Lancer(true, c);
        const Issue fenetre = Lancer(false, c);
        EXPECT_EQ(avant.lance, c.lanceAvant);
        EXPECT_EQ(avant.lignesPendant, 0); // nothing in the list before the start-up's end
        EXPECT_EQ(avant.messages, fenetre.messages);
        EXPECT_EQ(avant.dialogues, fenetre.dialogues);
        EXPECT_EQ(avant.aPropos, fenetre.aPropos);
        EXPECT_EQ(avant.evnts, fenetre.evnts);
        EXPECT_EQ(avant.quits, fenetre.quits);
        EXPECT_EQ(avant.dossBdD, fenetre.dossBdD);
        EXPECT_EQ(avant.lignes, fenetre.lignes);
        EXPECT_EQ(avant.fiches, fenetre.fiches);
        EXPECT_EQ(avant.evntsTxt, fenetre.evntsTxt);
        EXPECT_EQ(avant.evntsNoF, fenetre.evntsNoF);
        EXPECT_EQ(avant.taille, fenetre.taille);
        EXPECT_EQ(avant.tri, fenetre.tri);
        EXPECT_EQ(avant.rang, fenetre.rang);
        EXPECT_EQ(avant.texte, fenetre.texte);
        EXPECT_EQ(avant.largeurs, fenetre.largeurs);
        EXPECT_EQ(avant.cases, fenetre.cases);
        EXPECT_EQ(avant.initProg, fenetre.initProg);
        EXPECT_EQ(avant.roueCachee, fenetre.roueCachee);
        // What each case is about happened.
        if (c.lanceAvant) {
            EXPECT_FALSE(avant.messages.isEmpty());
        }
        if (QByteArrayView(c.what).startsWith("records")) {
            EXPECT_EQ(avant.lignes.size(), 5);
            EXPECT_EQ(avant.evntsTxt, QStringList{QStringLiteral("Appeler")});
        }
        EXPECT_EQ(avant.evnts, QByteArrayView(c.what).startsWith("the events") ? 1 : 0);
        EXPECT_EQ(avant.aPropos, QByteArrayView(c.what).startsWith("a first run") ? 1 : 0);
        if (QByteArrayView(c.what).startsWith("saved search")) {
            EXPECT_EQ(avant.texte, QStringLiteral("acme"));
            EXPECT_EQ(avant.rang, 2);
            EXPECT_EQ(avant.cases.mid(0, 3), (QList<bool>{true, false, true}));
            EXPECT_TRUE(avant.largeurs.startsWith(QStringLiteral("40,30,")))
                << avant.largeurs.toStdString();
        }
        EXPECT_EQ(avant.quits, c.trouver ? 1 : 0);
    }
}

// The load's requests wait until the start-up has ended, whatever turns of the event loop come
// before: its message comes once the window is shown, the list once its opening is over.
TEST_F(EarlyStartTest, RequestsOfALoadStartedBeforeTheWindowsWaitForTheStartUpsEnd)
{
    const QString base = Base();
    EcrireFiche(base, FicheDe(QStringLiteral("Acme")));
    EcrireFiche(base, FicheDe(QStringLiteral("Zénith")));
    ASSERT_TRUE(
        EcrireFichier(base + QStringLiteral("Brouillé.txt"), QByteArrayLiteral("\xff\xfe\r\n")));
    EcrirePrefs(base);

    m_session = std::make_unique<Session>(theApp());
    WinMain::Debut debut = WinMain::CommencerDemarrage(*m_session);
    ASSERT_TRUE(debut.chargementLance);
    EXPECT_TRUE(Fncts::JobRunning());
    // The load asks for its message and waits for the answer; the loop turns meanwhile.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return m_session->Executor().Channel()->Waiting() > 0; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
    EXPECT_TRUE(m_session->Bd().Fiches.isEmpty());

    WinMain &w = Fenetre(m_session.get());
    w.Event_Open(std::move(debut));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
    EXPECT_FALSE(w.ProgWheelListe->isHidden());
    EXPECT_FALSE(Fncts::DrapMenu());
    EXPECT_FALSE(w.BevButtAddFichCP->isEnabled());
    Attendre();
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().messages.at(0).contains(QStringLiteral("“Brouillé.txt”")));
    EXPECT_EQ(Lignes(), 3);
    EXPECT_TRUE(w.ProgWheelListe->isHidden());
    EXPECT_TRUE(w.BevButtAddFichCP->isEnabled());
}

// Closing while the load started before the windows runs is refused with a beep, the commands
// greyed; once the list is in, the quit goes on. And the program may end while it still runs:
// the load stops posting, nothing waits for it.
TEST_F(EarlyStartTest, CloseOrEndWhileTheLoadStartedBeforeTheWindowsRuns)
{
    for (const bool finir : {false, true}) {
        SCOPED_TRACE(finir ? "the program ends" : "the window is closed");
        ToutVider();
        EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
        EcrirePrefs(Base());
        std::atomic<bool> lecture{false}, libre{false};
        Store::AvantLecturePourTests([&] {
            lecture = true;
            QDeadlineTimer limite(20000);
            while (!libre.load() && !limite.hasExpired())
                std::this_thread::yield();
        });
        m_session = std::make_unique<Session>(theApp());
        WinMain::Debut debut = WinMain::CommencerDemarrage(*m_session);
        ASSERT_TRUE(debut.chargementLance);
        WinMain &w = Fenetre(m_session.get());
        w.Event_Open(std::move(debut));
        ASSERT_TRUE(QTest::qWaitFor([&] { return lecture.load(); }, 20000));
        if (finir) {
            libre = true;
            m_win.reset();
            m_session.reset();
            Store::AvantLecturePourTests(nullptr);
            continue;
        }
        const int bips = Fncts::BeepCount();
        EXPECT_TRUE(w.Event_CancelClose(false));
        EXPECT_EQ(Fncts::BeepCount() - bips, 1);
        EXPECT_EQ(m_quits, 0);
        libre = true;
        Attendre();
        EXPECT_EQ(Lignes(), 1);
        w.DemanderQuitter();
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_quits == 1; }, 5000));
        m_win.reset();
        m_session.reset();
        Store::AvantLecturePourTests(nullptr);
    }
}

TEST(WinMainDailyCheck, DueOnlyOnALaterCalendarDay)
{
    const QDateTime minuit(QDate(2024, 3, 6), QTime(0, 1));
    struct Cas
    {
        bool autoCheck;
        QDateTime derLaunch;
        bool due;
    } cas[] = {
        {true, QDateTime(QDate(2024, 3, 5), QTime(23, 59)), true}, // yesterday late, today early
        {true, QDateTime(QDate(2024, 3, 6), QTime(0, 0)), false},  // earlier today
        {true, QDateTime(QDate(2024, 3, 7), QTime(9, 0)), false},  // clock set back
        {false, QDateTime(QDate(2023, 1, 1), QTime(9, 0)), false}, // automatic check off
        {true, QDateTime(), false},                                // no previous launch
    };
    for (const Cas &c : cas)
        EXPECT_EQ(VerifMaJ::VerMaJDue(c.autoCheck, minuit, c.derLaunch), c.due)
            << c.derLaunch.toString().toStdString();
}

// A folder another copy of the program holds, a copy that cannot be asked forward (it runs
// with another home): nothing of the folder is read, the user is told which folder is held, and
// the program ends without showing its window, whether main() took the first steps or not.
TEST_F(EarlyStartTest, AFolderAnotherCopyHoldsIsNeitherReadNorShown)
{
    const QByteArray home = qgetenv("HOME");
    for (const bool avant : {false, true}) {
        SCOPED_TRACE(avant ? "first steps before the windows" : "the window alone");
        ToutVider();
        EcrirePrefs(Base());
        EcrireFiche(Base(), FicheDe(QStringLiteral("Acme")));
        std::unique_ptr<FolderHold> autreCopie;
        ASSERT_EQ(FolderHold::take(Base(), autreCopie), FolderHold::Outcome::Held);
        QTemporaryDir autreHome;
        qputenv("HOME", QFile::encodeName(autreHome.path()));
        m_quits = 0;
        WinMain::Debut debut;
        if (avant) {
            m_session = std::make_unique<Session>(theApp());
            debut = WinMain::CommencerDemarrage(*m_session);
            EXPECT_FALSE(debut.chargementLance);
        }
        WinMain &w = Fenetre(m_session.get());
        if (avant)
            w.Event_Open(std::move(debut));
        else
            w.Event_Open();
        EXPECT_TRUE(QTest::qWaitFor([this] { return m_quits == 1; }, 10000));
        qputenv("HOME", home);

        EXPECT_EQ(testsupport::fakeUi().messages,
                  QStringList{TenuesSession::TexteDossierTenu(Base())});
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(w.InitProg());
        EXPECT_TRUE(w.Executor().Idle()); // no load was started
        EXPECT_EQ(w.Bd().FinFiches(), -1);
        m_win.reset();
        m_session.reset();
    }
}

TEST_F(WinMainStartupTest, AutomaticCheckIsSentOnlyOnANewDay)
{
    EcrirePrefs(Base(), true, Fncts::Maintenant().addDays(-1));
    WinMain &w = Fenetre();
    w.Sess().MaJ().UrlVerMaJ =
        QStringLiteral("https://127.0.0.1:1/Quellora_V.txt"); // refused at once
    Demarrer();
    // The check is silent: the refused connection is evaluated without a dialog.
    ASSERT_TRUE(QTest::qWaitFor([] { return Fncts::TexteVerMaJ.isEmpty() && Fncts::AlertVerAjour; },
                                10000));
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
}

} // namespace

} // namespace tst_winmain_startup
