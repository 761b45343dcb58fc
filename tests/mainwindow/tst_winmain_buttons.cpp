// The buttons under the record list: their enabling, what each asks of the windows they open
// (by their click's modifier keys), the beep while those windows do not exist, and the filter
// button rebuilding the list from the search controls.

#include "donnees.h"
#include "winmain_fixture.h"

#include "mainwindow/winmain_controls.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <atomic>
#include <thread>

namespace tst_winmain_buttons {

using namespace wmtest;

namespace {

class WinMainButtonsTest : public WinMainTest
{
protected:
    void SetUp() override
    {
        WinMainTest::SetUp();
        for (const char *n : {"Alpha", "Bravo", "Charlie"})
            EcrireFiche(Base(), FicheDe(QString::fromLatin1(n)));
        EcrirePrefs(Base());
        Demarrer();
        testsupport::resetFakeUi();
    }

    QList<bool> Etats() const
    {
        WinMain &w = *m_win;
        return {w.ListboxFichCP->isEnabled(),     w.BevButtAddFichCP->isEnabled(),
                w.TextFieldCherch->isEnabled(),   w.BevButtDelFichCP->isEnabled(),
                w.BevButtEditFichCP->isEnabled(), w.BevButtChiAff->isEnabled(),
                w.BevButtEvnt->isEnabled(),       w.BevButtCopiEmail->isEnabled(),
                w.PushButtFiltr->isEnabled()};
    }
};

TEST_F(WinMainButtonsTest, EnablingFollowsCommandsAndRows)
{
    WinMain &w = *m_win;
    const QList<bool> tous(9, true);
    EXPECT_EQ(Etats(), tous);

    // An empty list: the buttons that act on rows are off.
    w.ListboxFichCP->emptyList();
    w.EnableMenuBoutons(false);
    EXPECT_EQ(Etats(), (QList<bool>{true, true, true, false, false, false, false, false, true}));

    // A job runs: everything is off, but the filter button when it is kept as a stop button.
    Fncts::SetJobRunning(true);
    w.EnableMenuBoutons(false);
    EXPECT_EQ(Etats(), QList<bool>(9, false));
    w.EnableMenuBoutons(true);
    EXPECT_EQ(Etats(), (QList<bool>{false, false, false, false, false, false, false, false, true}));
    Fncts::SetJobRunning(false);
}

TEST_F(WinMainButtonsTest, FolderChangeLeavesTheControlsOffForTheJobThatGoesOn)
{
    // A preference change runs and asks for a change of folder; the record window open meanwhile
    // enables the commands as they are when it closes (or refuses to).
    for (const bool refuse : {false, true}) {
        WinMain &w = *m_win;
        Fncts::SetJobRunning(true);
        w.EnableMenuBoutons(true);
        testsupport::FenetresFactices &f = Factices();
        f.fiche.ouverte = true;
        f.fiche.fermetureAcceptee = !refuse;
        f.apres = [this, &w](const QString &) {
            BoutonsSuivent();
            w.EnableMenuBoutons(false);
        };
        ThrRequest r;
        r.ThrNo = ThrCode::FolderChange; // no new folder given: the settings stay
        std::shared_ptr<RequestChannel> ch = w.Executor().Channel();
        std::atomic<bool> done{false};
        int answer = 99;
        std::thread poster([&] {
            answer = ch->PostAndWait(r);
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        poster.join();
        EXPECT_EQ(answer, refuse ? 0 : ThrSuite::LaisserEvnts);
        // The job goes on: everything is off but the filter button, which can still stop it.
        EXPECT_EQ(Etats(),
                  (QList<bool>{false, false, false, false, false, false, false, false, true}))
            << refuse;
        Fncts::SetJobRunning(false);
        f.fiche.ouverte = false;
        BoutonsSuivent();
        w.EnableMenuBoutons(false);
    }
}

// A list build that ends while the main thread waits (for a stop sound, a pause) enables the
// window while the commands are refused; once the wait is over they must be on again.
TEST_F(WinMainButtonsTest, APassMadeDuringAWaitIsMadeAgainAfterIt)
{
    WinMain &w = *m_win;
    const QList<bool> tous(9, true);
    QList<bool> pendant;
    QTimer::singleShot(0, &w, [&] {
        w.EnableMenuBoutons(false);
        pendant = Etats();
    });
    Fncts::Pause(3);
    EXPECT_EQ(pendant, QList<bool>(9, false));
    EXPECT_EQ(Etats(), tous);

    // Behind a dialog the same.
    {
        Fncts::ModalGuard dialogue;
        w.EnableMenuBoutons(true);
        EXPECT_EQ(Etats(), QList<bool>(9, false));
    }
    EXPECT_EQ(Etats(), tous);
}

TEST_F(WinMainButtonsTest, WindowsNotYetThereBeep)
{
    WinMain &w = *m_win;
    const int bips = Fncts::BeepCount();
    QTest::mouseClick(w.BevButtEditFichCP, Qt::LeftButton);
    QTest::mouseClick(w.BevButtChiAff, Qt::LeftButton);
    QTest::mouseClick(w.BevButtEvnt, Qt::LeftButton);
    QTest::mouseClick(w.BevButtAddFichCP, Qt::LeftButton);
    EXPECT_EQ(Fncts::BeepCount() - bips, 4);
}

TEST_F(WinMainButtonsTest, PlusWithOptionAndCommandRestoresTheDesignedWidths)
{
    WinMain &w = *m_win;
    w.ListboxFichCP->setColumnWidthsText(QStringLiteral("50,50,50,50,50,50,50,50,50,0,0"));
    const QStringList &appels = Factices().appels;
    QTest::mouseClick(w.BevButtAddFichCP, Qt::LeftButton, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_TRUE(appels.isEmpty());
    EXPECT_NE(w.ListboxFichCP->horizontalHeader()->sectionSize(0), 50);
    EXPECT_EQ(w.ListboxFichCP->horizontalHeader()->sectionSize(0), 30);
    // Either key alone opens a new record.
    QTest::mouseClick(w.BevButtAddFichCP, Qt::LeftButton, Qt::AltModifier);
    QTest::mouseClick(w.BevButtAddFichCP, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(appels, (QStringList{QStringLiteral("fiche.Ouvrir -2,-1,-1"),
                                   QStringLiteral("fiche.Ouvrir -2,-1,-1")}));
}

struct CasFenetre
{
    const char *nom;
    bool ficheOuverte;
    bool chiAffOuvert;
    bool evntsOuvert;
    int bouton; // 0 "✍", 1 "€", 2 "⧲"
    bool alt;
    const char *appel;
};

class WindowButtonTest : public WinMainButtonsTest, public ::testing::WithParamInterface<CasFenetre>
{};

TEST_P(WindowButtonTest, OpensClosesOrBringsToFront)
{
    const CasFenetre &c = GetParam();
    WinMain &w = *m_win;
    testsupport::FenetresFactices &f = Factices();
    f.fiche.ouverte = c.ficheOuverte;
    f.chiAff.ouverte = c.chiAffOuvert;
    f.evnts.ouverte = c.evntsOuvert;
    BoutonsSuivent();
    f.apres = nullptr; // the buttons stay as the windows left them
    testsupport::Donnees(w.Sess()).NoFiche = 7;
    w.ListboxFichCP->selectOnly(1);
    const QStringList &appels = f.appels;

    BevelButton *b[] = {w.BevButtEditFichCP, w.BevButtChiAff, w.BevButtEvnt};
    QTest::mouseClick(b[c.bouton], Qt::LeftButton, c.alt ? Qt::AltModifier : Qt::NoModifier);
    EXPECT_EQ(appels, QStringList{QString::fromUtf8(c.appel)});
    // A click never changes the pressed state: only the windows do.
    EXPECT_EQ(w.BevButtEditFichCP->Value(), c.ficheOuverte);
    EXPECT_EQ(w.BevButtChiAff->Value(), c.chiAffOuvert);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, WindowButtonTest,
    ::testing::Values(
        CasFenetre{"EditClosedOpensTheRow", false, false, false, 0, false, "fiche.Ouvrir 1,0,-1"},
        CasFenetre{"EditClosedWithAltOpensToo", false, false, false, 0, true,
                   "fiche.Ouvrir 1,0,-1"},
        CasFenetre{"EditClosedFollowsTheTurnover", false, true, false, 0, false,
                   "fiche.Ouvrir -1,0,7"},
        CasFenetre{"EditOpenCloses", true, false, false, 0, false, "fiche.Fermer"},
        CasFenetre{"EditOpenAltBringsToFront", true, false, false, 0, true, "fiche.AvantPlan"},
        CasFenetre{"TurnoverClosedOpensTheRow", false, false, false, 1, false, "chiAff.Ouvrir 1,0"},
        CasFenetre{"TurnoverOpenCloses", false, true, false, 1, false, "chiAff.Fermer"},
        CasFenetre{"TurnoverOpenAltBringsToFront", false, true, false, 1, true, "chiAff.AvantPlan"},
        CasFenetre{"EventsClosedOpens", false, false, false, 2, true, "evnts.Ouvrir"},
        CasFenetre{"EventsOpenCloses", false, false, true, 2, false, "evnts.Fermer"},
        CasFenetre{"EventsOpenAltBringsToFront", false, false, true, 2, true, "evnts.AvantPlan"}),
    [](const ::testing::TestParamInfo<CasFenetre> &i) { return std::string(i.param.nom); });

TEST_F(WinMainButtonsTest, FilterButtonRebuildsTheListFromTheSearchControls)
{
    WinMain &w = *m_win;
    w.TextFieldCherch->setText(QStringLiteral("bravo")); // a whole word of the name
    w.ChBoxRech(0)->setChecked(true);
    QTest::mouseClick(w.PushButtFiltr, Qt::LeftButton);
    Attendre();
    EXPECT_EQ(Lignes(), 1);
    EXPECT_EQ(w.ListboxFichCP->ficheModel()->cell(0, 2), QStringLiteral("Bravo"));
    EXPECT_TRUE(w.LabelEtatListe->text().startsWith(QStringLiteral("1 / 3")));
    EXPECT_EQ(w.PushButtFiltr->text(), QStringLiteral("Filtrer"));
    EXPECT_TRUE(w.ProgWheelListe->isHidden());

    // Return in the search field filters again; the text is not inserted.
    w.TextFieldCherch->clear();
    w.TextFieldCherch->setFocus();
    QTest::keyClick(w.TextFieldCherch, Qt::Key_Return);
    Attendre();
    EXPECT_EQ(Lignes(), 3);
    EXPECT_TRUE(w.TextFieldCherch->text().isEmpty());
}

TEST_F(WinMainButtonsTest, ListDoubleClickAndDeleteKeyReachTheWindow)
{
    WinMain &w = *m_win;
    const QStringList &appels = Factices().appels;
    w.ListboxFichCP->selectOnly(2);
    const QRect r = w.ListboxFichCP->visualRect(w.ListboxFichCP->model()->index(2, 2));
    QTest::mouseDClick(w.ListboxFichCP->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(appels, QStringList{QStringLiteral("fiche.Ouvrir 2,-1,-1")});

    testsupport::fakeUi().answers = {2};
    w.ListboxFichCP->setFocus();
    QTest::keyClick(w.ListboxFichCP, Qt::Key_Delete);
    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.at(0).message.contains(QStringLiteral("“Charlie”")));
}

} // namespace

} // namespace tst_winmain_buttons
