// The windows wired together at start-up: after InstallerFenetres every window's command
// interface is the real one and the quit's start is installed; one left out is named and stops
// the program (here, a stand-in records what it was told).
#include "app/fenetres.h"
#include "common/hookcheck.h"
#include "donnees.h"
#include "mainwindow/listview.h"
#include "printers.h"
#include "recordwindow/winfiche.h"
#include "session/listmodel.h"
#include "session/session.h"
#include "ui/fenetre.h"
#include "windows/commandesprincipale.h"
#include "windows/winchiaff.h"
#include "windows/winevnts.h"
#include "windows/winmarques.h"
#include "windows/winprefs.h"
#include "winmain_fixture.h"

#include <functional>

namespace tst_fenetres {

using namespace wmtest;

namespace {

class FenetresBranchees : public WinMainTest
{
protected:
    void SetUp() override
    {
        WinMainTest::SetUp();
        m_echec = HookCheck::Failure();
        HookCheck::Failure() = [this](const QStringList &manque) { m_signales.append(manque); };
    }
    void TearDown() override
    {
        WinMainTest::TearDown();
        HookCheck::Failure() = m_echec;
        HookCheck::Strict() = true;
        // The quit's start outlives the main window it names.
        Ui::FenetreBase::LancerQuit = {};
    }

    std::function<void(const QStringList &)> m_echec;
    QList<QStringList> m_signales;
};

TEST_F(FenetresBranchees, EveryInterfaceIsInstalledAndOneLeftOutIsCaught)
{
    WinMain &win = Fenetre();
    Session &session = win.Sess();
    InstallerFenetres(win, session);
    EXPECT_EQ(LiensManquants(win, session), QStringList());
    EXPECT_TRUE(m_signales.isEmpty());

    // Each interface, and the quit's start, left out as an installer that forgot it would leave
    // it.
    struct Cas
    {
        const char *nom;
        std::function<void()> vider;
    };
    const Cas cas[] = {
        {"Session::Fenetres.fiche", [&] { session.Fenetres.fiche = AutresFenetres().fiche; }},
        {"Session::Fenetres.saisieFiche",
         [&] { session.Fenetres.saisieFiche = AutresFenetres().saisieFiche; }},
        {"Session::Fenetres.chiAff", [&] { session.Fenetres.chiAff = AutresFenetres().chiAff; }},
        {"Session::Fenetres.evnts", [&] { session.Fenetres.evnts = AutresFenetres().evnts; }},
        {"Session::Fenetres.infos", [&] { session.Fenetres.infos = AutresFenetres().infos; }},
        {"CommandesPrincipale::Installee()", [] { CommandesPrincipale::Installer(nullptr); }},
        {"Ui::FenetreBase::LancerQuit", [] { Ui::FenetreBase::LancerQuit = {}; }},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        InstallerFenetres(win, session);
        c.vider();
        m_signales.clear();
        HookCheck::Report(LiensManquants(win, session));
        ASSERT_EQ(m_signales.size(), 1);
        EXPECT_EQ(m_signales[0], QStringList{QString::fromLatin1(c.nom)});
    }

    // A release build only names it on the standard error and goes on.
    HookCheck::Strict() = false;
    m_signales.clear();
    HookCheck::Report({QStringLiteral("Session::Fenetres.infos")});
    EXPECT_TRUE(m_signales.isEmpty());
}

// The main window follows what the session tells of the shared data once InstallerFenetres has
// run: a stored record the list did not show gets its row.
TEST_F(FenetresBranchees, TheMainWindowFollowsTheSessionsSignals)
{
    WinMain &win = Fenetre();
    Session &session = win.Sess();
    InstallerFenetres(win, session);
    const int avant = win.ListboxFichCP->ficheModel()->rowCount();
    testsupport::Donnees(session).Fiches.append(FicheDe(QStringLiteral("Zephyr")));
    Q_EMIT session.Avis().ficheEnregistree(int(win.Bd().Fiches.size()) - 1);
    EXPECT_EQ(win.ListboxFichCP->ficheModel()->rowCount(), avant + 1);
}

} // namespace

} // namespace tst_fenetres
