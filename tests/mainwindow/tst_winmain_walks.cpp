// The main window's walks that ask questions while they read the index or the list (deletion,
// e-mail copy, quit sequence, first-run questions): a request that would replace the list,
// arriving while one of their questions is up, waits until the walk is over.

#include "winmain_fixture.h"

#include "mainwindow/winmain_controls.h"
#include "session/listthread.h"

#include <QCoreApplication>

namespace tst_winmain_walks {

using namespace wmtest;

namespace {

enum class Marche { Suppression, CopieEmail, Quitter, PremierLancement };

struct CasMarche
{
    const char *nom;
    Marche marche;
    int lignesAvant; // rows of the list when the walk starts
};

void PrintTo(const CasMarche &c, std::ostream *os)
{
    *os << c.nom;
}

class WalkTest : public WinMainTest, public ::testing::WithParamInterface<CasMarche>
{
protected:
    void TearDown() override
    {
        testsupport::installFakeUi();
        WinMainTest::TearDown();
    }

    // From now on, the first question asked posts a request that replaces the list with one row,
    // then turns the event loop as a real dialog does, before the fake answers it. The rows seen
    // at each question are kept.
    void IntrusSousLaQuestion()
    {
        Fncts::UiHooks h = Fncts::CurrentUiHooks();
        const auto repondre = h.dialogBox;
        h.dialogBox = [this, repondre](const Fncts::DialogRequest &r) {
            if (!m_poste) {
                m_poste = true;
                ThrRequest req;
                req.ThrNo = ThrCode::RowsReady;
                req.ThrPn1 = ThrSuite::LaisserEvnts;
                auto rows = std::make_shared<ListBuildResult>();
                rows->rows = {QStringLiteral("Cl\t--\tIntrus\t\t\t\t\t\t\t0")};
                req.payload = rows;
                m_win->Executor().Post(std::move(req));
            }
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents();
            m_lignesSousQuestion.append(Lignes());
            return repondre(r);
        };
        Fncts::SetUiHooks(std::move(h));
    }

    bool m_poste = false;
    QList<int> m_lignesSousQuestion;
};

TEST_P(WalkTest, ListReplacementWaitsForTheEndOfTheWalk)
{
    const CasMarche &c = GetParam();
    if (c.marche != Marche::PremierLancement) {
        EcrireFiche(Base(), FicheDe(QStringLiteral("Alpha"), {QStringLiteral("pas-une-adresse")}));
        EcrireFiche(Base(), FicheDe(QStringLiteral("Bravo")));
        EcrireFiche(Base(), FicheDe(QStringLiteral("Charlie")));
        EcrirePrefs(Base());
        Demarrer();
        ASSERT_EQ(Lignes(), c.lignesAvant);
        m_win->ListboxFichCP->selectOnly(0);
    }
    testsupport::resetFakeUi();
    testsupport::fakeUi().answers = {2}; // keep, cancel, stay, continue
    // The quit tells the failed preferences write first (Ok), then asks.
    const int questions = c.marche == Marche::Quitter ? 2 : 1;
    if (c.marche == Marche::Quitter)
        testsupport::fakeUi().answers = {1, 2};
    IntrusSousLaQuestion();

    switch (c.marche) {
    case Marche::Suppression:
        m_win->SuppLignCP();
        break;
    case Marche::CopieEmail:
        QTest::mouseClick(m_win->BevButtCopiEmail, Qt::LeftButton);
        break;
    case Marche::Quitter:
        // The preferences cannot be written: the sequence asks whether to quit all the same.
        // (A folder holds its name.)
        ASSERT_TRUE(QFile::remove(PrefsPath()));
        ASSERT_TRUE(QDir().mkpath(PrefsPath()));
        EXPECT_TRUE(m_win->Event_CancelClose(false));
        break;
    case Marche::PremierLancement:
        // No preferences file: the about window, then the database folder question.
        Fenetre().Event_Open();
        break;
    }

    ASSERT_EQ(testsupport::fakeUi().dialogs.size(), questions);
    EXPECT_EQ(m_lignesSousQuestion, QList<int>(questions, c.lignesAvant));
    // The walk is over: the request runs now.
    if (c.marche != Marche::PremierLancement) {
        EXPECT_TRUE(QTest::qWaitFor([this] { return Lignes() == 1; }, 5000));
        EXPECT_EQ(m_win->ListboxFichCP->ficheModel()->cell(0, 2), QStringLiteral("Intrus"));
    } else {
        Attendre();
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, WalkTest,
                         ::testing::Values(CasMarche{"Deletion", Marche::Suppression, 3},
                                           CasMarche{"EmailCopy", Marche::CopieEmail, 3},
                                           CasMarche{"QuitSequence", Marche::Quitter, 3},
                                           CasMarche{"FirstRun", Marche::PremierLancement, 0}),
                         [](const ::testing::TestParamInfo<CasMarche> &i) {
                             return std::string(i.param.nom);
                         });

} // namespace

} // namespace tst_winmain_walks
