// The windows wired together at start-up: after InstallerFenetres every window's command
// interface is the real one and no hook is left empty; one left out is named and stops the
// program (here, a stand-in records what it was told).
#include "app/fenetres.h"
#include "common/hookcheck.h"
#include "winmain_fixture.h"
#include "printers.h"
#include "recordwindow/winfiche.h"
#include "windows/commandesprincipale.h"
#include "windows/winchiaff.h"
#include "windows/winevnts.h"
#include "windows/winmarques.h"
#include "windows/winprefs.h"

#include <functional>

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
        // The windows' own hooks outlive the main window they name.
        WinChiAff::Lien() = {};
        WinEvnts::Lien = {};
        WinFiche::Principale = {};
        WinPrefs::Hooks() = {};
        WinMarques::FairePopMarques = {};
    }

    std::function<void(const QStringList &)> m_echec;
    QList<QStringList> m_signales;
};

TEST_F(FenetresBranchees, EveryHookIsInstalledAndOneLeftEmptyIsCaught)
{
    WinMain &win = Fenetre();
    Session &session = win.Sess();
    InstallerFenetres(win, session);
    EXPECT_EQ(LiensManquants(win, session), QStringList());
    EXPECT_TRUE(m_signales.isEmpty());

    // One interface of each kind and one hook of each list left out, as an installer that forgot
    // it would leave it.
    struct Cas
    {
        const char *nom;
        std::function<void()> vider;
    };
    const Cas cas[] = {
        {"Session::Fenetres.fiche", [&] { session.Fenetres.fiche = AutresFenetres().fiche; }},
        {"Session::Fenetres.saisieFiche", [&] { session.Fenetres.saisieFiche = AutresFenetres().saisieFiche; }},
        {"Session::Fenetres.chiAff", [&] { session.Fenetres.chiAff = AutresFenetres().chiAff; }},
        {"Session::Fenetres.evnts", [&] { session.Fenetres.evnts = AutresFenetres().evnts; }},
        {"Session::Fenetres.infos", [&] { session.Fenetres.infos = AutresFenetres().infos; }},
        {"CommandesPrincipale::Installee()", [] { CommandesPrincipale::Installer(nullptr); }},
        {"Session::Suivis::rafraichirChiAff", [&] { session.Suivis.rafraichirChiAff = {}; }},
        {"WinFiche::Principale::titreChiAff", [] { WinFiche::Principale.titreChiAff = {}; }},
        {"WinChiAff::Liens::timerQuit", [] { WinChiAff::Lien().timerQuit = {}; }},
        {"WinEvnts::Lien::lancerQuit", [] { WinEvnts::Lien.lancerQuit = {}; }},
        {"WinPrefs::Hooks()::helpTagsAutres", [] { WinPrefs::Hooks().helpTagsAutres = {}; }},
        {"WinMarques::FairePopMarques", [] { WinMarques::FairePopMarques = {}; }},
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

} // namespace
