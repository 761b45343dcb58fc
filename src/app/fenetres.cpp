#include "app/fenetres.h"

#include "app/fenetrefiche.h"
#include "app/wininfos.h"
#include "app/winprefs_liens.h"
#include "app/winchiaff_liens.h"

#include "common/hookcheck.h"
#include "mainwindow/winmain.h"
#include "recordwindow/winfiche.h"
#include "session/session.h"
#include "windows/winchiaff.h"
#include "windows/winevnts.h"
#include "windows/winmarques.h"
#include "windows/winprefs.h"

#include <functional>

void InstallerFenetres(WinMain &win, Session &session)
{
    // One line per window, in the order of the Window menu; each installer's file shows its
    // window's hooks, in both directions.
    InstallerFenetreFiche(win, session);   // fenetrefiche.cpp
    InstallerWinChiAff(win, session);      // winchiaff_liens.cpp
    InstallerWinEvnts(win, session);       // winevnts_liens.cpp
    WinMarques::FairePopMarques = [&win](const QString &marque) { win.FairePopMarques(marque); };
    InstallerWinPrefs(win, session);       // winprefs_liens.cpp
    win.Autres.aPropos = [&win] { WinInfos::Montrer(&win); };

    HookCheck::Report(LiensManquants(win, session));
}

namespace {

// Every hook of these lists is one std::function: a hook added to one of them changes its size,
// and this check then asks for it to be listed below.
constexpr std::size_t kCrochet = sizeof(std::function<void()>);
static_assert(sizeof(WinMain::Fenetres) == 15 * kCrochet, "a hook was added to WinMain::Fenetres: list it");
static_assert(sizeof(Session::Suivi) == 9 * kCrochet, "a hook was added to Session::Suivi: list it");
static_assert(sizeof(WinFiche::LienPrincipale) == 6 * kCrochet, "a hook was added to WinFiche::LienPrincipale: list it");
static_assert(sizeof(WinChiAff::Liens) == 8 * kCrochet, "a hook was added to WinChiAff::Liens: list it");
static_assert(sizeof(WinEvnts::Liens) == 8 * kCrochet, "a hook was added to WinEvnts::Liens: list it");
static_assert(sizeof(WinPrefs::Liens) == 10 * kCrochet, "a hook was added to WinPrefs::Liens: list it");

} // namespace

QStringList LiensManquants(const WinMain &win, const Session &session)
{
#define QUELLORA_CROCHET(prefixe, objet, membre) HookCheck::Hook{prefixe #membre, bool((objet).membre)}
    const WinMain::Fenetres &a = win.Autres;
    const Session::Suivi &s = session.Suivis;
    const WinFiche::LienPrincipale &f = WinFiche::Principale;
    const WinChiAff::Liens &c = WinChiAff::Lien();
    const WinEvnts::Liens &e = WinEvnts::Lien;
    const WinPrefs::Liens &p = WinPrefs::Hooks();
    return HookCheck::Missing({
        QUELLORA_CROCHET("WinMain::Autres::", a, ouvrirFiche),
        QUELLORA_CROCHET("WinMain::Autres::", a, ouvrirChiAff),
        QUELLORA_CROCHET("WinMain::Autres::", a, fermerFiche),
        QUELLORA_CROCHET("WinMain::Autres::", a, fermerChiAff),
        QUELLORA_CROCHET("WinMain::Autres::", a, fermerEvnts),
        QUELLORA_CROCHET("WinMain::Autres::", a, stockerFiche),
        QUELLORA_CROCHET("WinMain::Autres::", a, stockerChiAff),
        QUELLORA_CROCHET("WinMain::Autres::", a, fermerFicheSansQuestion),
        QUELLORA_CROCHET("WinMain::Autres::", a, fermerChiAffSansQuestion),
        QUELLORA_CROCHET("WinMain::Autres::", a, fermerEvntsSansQuestion),
        QUELLORA_CROCHET("WinMain::Autres::", a, avantPlanFiche),
        QUELLORA_CROCHET("WinMain::Autres::", a, avantPlanChiAff),
        QUELLORA_CROCHET("WinMain::Autres::", a, avantPlanEvnts),
        QUELLORA_CROCHET("WinMain::Autres::", a, ouvrirEvnts),
        QUELLORA_CROCHET("WinMain::Autres::", a, aPropos),
        QUELLORA_CROCHET("Session::Suivis::", s, finEditionRapport),
        QUELLORA_CROCHET("Session::Suivis::", s, finEditionEvnts),
        QUELLORA_CROCHET("Session::Suivis::", s, refaireListeEvnts),
        QUELLORA_CROCHET("Session::Suivis::", s, rafraichirFiche),
        QUELLORA_CROCHET("Session::Suivis::", s, rafraichirChiAff),
        QUELLORA_CROCHET("Session::Suivis::", s, ficheOuverte),
        QUELLORA_CROCHET("Session::Suivis::", s, nomSaisiFiche),
        QUELLORA_CROCHET("Session::Suivis::", s, siteWebFiche),
        QUELLORA_CROCHET("Session::Suivis::", s, remplirSiteWebFiche),
        QUELLORA_CROCHET("WinFiche::Principale::", f, barreMenus),
        QUELLORA_CROCHET("WinFiche::Principale::", f, selectionnerLigne),
        QUELLORA_CROCHET("WinFiche::Principale::", f, ecrireLigne),
        QUELLORA_CROCHET("WinFiche::Principale::", f, fenetreOuverte),
        QUELLORA_CROCHET("WinFiche::Principale::", f, titreChiAff),
        QUELLORA_CROCHET("WinFiche::Principale::", f, avantPlan),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, setBoutonChiAff),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, ficheOuverte),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, enableMenuBoutons),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, majLigneListe),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, montrerFiche),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, montrerMain),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, timerQuit),
        QUELLORA_CROCHET("WinChiAff::Liens::", c, creee),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, boutonOuvert),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, enableMenuBoutons),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, ficheSelectionnee),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, ouvrirFiche),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, afficherMain),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, lancerQuit),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, fenetreCreee),
        QUELLORA_CROCHET("WinEvnts::Lien::", e, modifiersFinQuestion),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, placeFenetreMain),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, finEditionRapport),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, ficheOuverte),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, stockerFiche),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, rafraichirFiche),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, refaireListeEvnts),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, faireSegCtrlChType),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, typesFiche),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, helpTagsAutres),
        QUELLORA_CROCHET("WinPrefs::Hooks()::", p, lancerTaches),
        HookCheck::Hook{"WinMarques::FairePopMarques", bool(WinMarques::FairePopMarques)},
    });
#undef QUELLORA_CROCHET
}
