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

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using namespace wmtest;

namespace {

class WinMainStartupTest : public WinMainTest
{
};

TEST_F(WinMainStartupTest, PreparedFolderIsLoadedUntilTheListIsFilled)
{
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
    EXPECT_EQ(w.PushButtFiltr->font().pointSize(), 12);
    EXPECT_TRUE(w.LabelEtatListe->text().startsWith(QStringLiteral("3 / 3")));
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty()) << testsupport::fakeUi().messages.join(u'\n').toStdString();
    // Sorted by the saved column (2, the name), geometry from the preferences.
    EXPECT_EQ(w.ListboxFichCP->ficheModel()->cell(0, 2), QStringLiteral("Acme"));
    EXPECT_EQ(w.size(), QSize(700, 420));
    // The saved types rebuilt the segments; the designed widths are kept for "+".
    EXPECT_EQ(w.SegCtrlChType->segmentCount(), 2);
    EXPECT_EQ(w.DefLargeColListFichCP(), QStringLiteral("30,30,3*,60,2*,60,70,70,30,0,0"));
    // With no saved widths, the name and town columns share what the fixed columns leave
    // (3 to 2), and do not keep the widths of the list before it was laid out.
    const QHeaderView *h = w.ListboxFichCP->horizontalHeader();
    EXPECT_GT(h->sectionSize(2), 100);
    EXPECT_NEAR(h->sectionSize(2) * 2.0 / h->sectionSize(4), 3.0, 0.1);
    EXPECT_EQ(theApp().AnneeCour, QDate::currentDate().year());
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
    int ouvertures = 0;
    w.Autres.ouvrirEvnts = [&] {
        ++ouvertures;
        w.EnableMenuBoutons(false);
    };
    Demarrer();
    EXPECT_EQ(ouvertures, 1);
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty()) << testsupport::fakeUi().messages.join(u'\n').toStdString();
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
{
};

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
    int aPropos = 0;
    w.Autres.aPropos = [&] { ++aPropos; };
    Demarrer();

    EXPECT_EQ(aPropos, 1); // no preferences file yet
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
                  QString::fromLatin1(c.nom).startsWith(u"Create") ? Localisation::Txt_SelectCrDossBdD()
                                                                    : Localisation::Txt_SelectDossBdD());
    }
    EXPECT_EQ(w.Bd().FinFiches(), Lignes() - 1);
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
              QStringList{QStringLiteral("Impossible de créer le dossier des préférences : ni “") + config
                          + QStringLiteral("/” ni “") + local
                          + QStringLiteral("/” n'ont pu être créés ou utilisés.\nQuellora va être fermé.")});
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
    int aPropos = 0;
    w.Autres.aPropos = [&] { ++aPropos; };
    Demarrer();

    EXPECT_TRUE(w.InitProg());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(theApp().DossierPref, config + u'/');
    EXPECT_TRUE(QFileInfo(config).isDir());
    EXPECT_EQ(aPropos, 1); // the first run's about window
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty()) << testsupport::fakeUi().messages.join(u'\n').toStdString();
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
    const QString debut = QStringLiteral(
        "Error ! Please contact the authors, PrefsCharger, Windows launched before read AffHelpTag !\n \n");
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
        EXPECT_EQ(testsupport::fakeUi().messages, c.attendu.isEmpty() ? QStringList() : QStringList{c.attendu});
        qDeleteAll(ouvertes);
        m_win.reset();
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
        {true, QDateTime(QDate(2024, 3, 5), QTime(23, 59)), true},  // yesterday late, today early
        {true, QDateTime(QDate(2024, 3, 6), QTime(0, 0)), false},   // earlier today
        {true, QDateTime(QDate(2024, 3, 7), QTime(9, 0)), false},   // clock set back
        {false, QDateTime(QDate(2023, 1, 1), QTime(9, 0)), false},  // automatic check off
        {true, QDateTime(), false},                                 // no previous launch
    };
    for (const Cas &c : cas)
        EXPECT_EQ(Session::VerMaJDue(c.autoCheck, minuit, c.derLaunch), c.due) << c.derLaunch.toString().toStdString();
}

TEST_F(WinMainStartupTest, AutomaticCheckIsSentOnlyOnANewDay)
{
    EcrirePrefs(Base(), true, QDateTime::currentDateTime().addDays(-1));
    WinMain &w = Fenetre();
    w.Sess().UrlVerMaJ = QStringLiteral("https://127.0.0.1:1/Quellora_V.txt"); // refused at once
    Demarrer();
    // The check is silent: the refused connection is evaluated without a dialog.
    ASSERT_TRUE(QTest::qWaitFor([] { return Fncts::TexteVerMaJ.isEmpty() && Fncts::AlertVerAjour; }, 10000));
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
}

} // namespace
