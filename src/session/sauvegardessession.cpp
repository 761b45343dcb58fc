// The access files' rewrites and the writes of the quit and of the end of the desktop session
// (sauvegardessession.h).
#include "session/sauvegardessession.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/prefs.h"
#include "session/copiesgardees.h"
#include "session/donneessession.h"
#include "session/winmain_textes.h"
#include "system/disposal.h"

#include <utility>

SauvegardesSession::SauvegardesSession(App &app, DonneesSession &donnees)
    : m_app(app),
      m_donnees(donnees)
{}

bool SauvegardesSession::AccesAJour() const
{
    return m_accesFaits && m_accesFaits->MemesDonnees(HtAccess::Entree::De(m_donnees.Bd(), m_app));
}

void SauvegardesSession::NoterAcces(HtAccess::Entree e, bool complet)
{
    std::optional<HtAccess::Entree> avant = std::exchange(m_accesFaits, std::nullopt);
    if (complet)
        m_accesFaits = std::move(e);
    else
        Disposal::Later(std::move(e.fiches));
    // The copy kept before may be the index's only holder of records changed since.
    if (avant)
        Disposal::Later(std::move(avant->fiches));
}

bool SauvegardesSession::EcrireAcces(QStringList *nonEcrits, bool siChange)
{
    if (siChange && AccesAJour())
        return false;
    ++m_reecrituresAcces;
    HtAccess::Entree e = HtAccess::Entree::De(m_donnees.Bd(), m_app);
    HtAccess::Compte c = HtAccess::Reecrire(e);
    NoterAcces(std::move(e), c.Complet());
    m_accesSignales.Debut();
    const bool ecrit = HtAccess::Signaler(std::move(c), nonEcrits, [this](const QString &chemin) {
        return m_accesSignales.ASignaler(chemin);
    });
    m_accesSignales.Fin();
    return ecrit;
}

void SauvegardesSession::CreerHtAccessPuis(std::function<void()> ensuite)
{
    EcrireAccesEnFond([ensuite = std::move(ensuite)](bool) { ensuite(); }, SeuilAccesEnFond, true);
}

void SauvegardesSession::EcrireAccesMenu(std::function<void(bool ecrit)> fini, int seuilEnFond)
{
    const bool enFond = m_donnees.Bd().Fiches.size() >= seuilEnFond;
    if (enFond)
        Fncts::SetJobRunning(true);
    EcrireAccesEnFond(
        [enFond, fini = std::move(fini)](bool ecrit) {
            if (enFond)
                Fncts::SetJobRunning(false);
            if (fini)
                fini(ecrit);
        },
        seuilEnFond, false);
}

void SauvegardesSession::EcrireAccesEnFond(std::function<void(bool ecrit)> fini, int seuilEnFond,
                                           bool siChange)
{
    if (m_donnees.Bd().Fiches.size() < seuilEnFond || (siChange && AccesAJour())) {
        const bool ecrit = EcrireAcces(nullptr, siChange);
        if (fini)
            fini(ecrit);
        return;
    }
    ++m_reecrituresAcces;
    m_acces.start({
        .inputs = HtAccess::Entree::De(m_donnees.Bd(), m_app),
        .work = [](const HtAccess::Entree &e, std::stop_token) { return HtAccess::Reecrire(e); },
        // The files hold the records as they were at the command.
        .unchanged = {},
        .deliver =
            [this, fini = std::move(fini)](HtAccess::Entree &&e, HtAccess::Compte &&c) {
                // The index may have changed meanwhile: then it no longer shares e's lists.
                NoterAcces(std::move(e), c.Complet());
                m_accesSignales.Debut();
                const bool ecrit =
                    HtAccess::Signaler(std::move(c), nullptr, [this](const QString &chemin) {
                        return m_accesSignales.ASignaler(chemin);
                    });
                m_accesSignales.Fin();
                if (fini)
                    fini(ecrit);
            },
        .stale = {},
    });
}

QStringList SauvegardesSession::SauverPourQuitter(bool eventsWindowOpen, const PrefsWinMain &pw,
                                                  bool showMessages)
{
    QStringList echecs = m_donnees.SauverDonnees(showMessages);
    // An access file that could not be written keeps its previous lines: the user decides, as
    // for the event list, whether to quit without the new ones.
    QStringList accesNonEcrits;
    EcrireAcces(&accesNonEcrits, true);
    for (const QString &chemin : std::as_const(accesNonEcrits))
        echecs.append(WinMainTextes::NonSauveAcces(chemin));

    // A preferences folder that vanished is no failure: the save is silently left out.
    if (m_app.PrefsSauver(eventsWindowOpen, pw) == PrefsSauvResult::Failed)
        echecs.append(WinMainTextes::NonSauvePrefs());
    return echecs;
}

void SauvegardesSession::SauverFinDeSession(bool eventsWindowOpen, const PrefsWinMain &pw)
{
    const Fncts::NoAnswerGuard personne;
    if (Fncts::JobRunning()) {
        m_app.PrefsSauver(eventsWindowOpen, pw);
        return;
    }
    const QStringList echecs = SauverPourQuitter(eventsWindowOpen, pw, false);
    for (const QString &e : echecs)
        Fncts::Console(Localisation::Txt_NonSauveListe() + u' ' + e);
    if (!echecs.isEmpty())
        GarderNonEcrits(eventsWindowOpen, pw);
}

bool SauvegardesSession::GarderNonEcrits(bool eventsWindowOpen, const PrefsWinMain &pw, bool mayAsk)
{
    const CopiesGardees::Lieu lieu = CopiesGardees::LieuCopies();
    const CopiesGardees::Gardees g = CopiesGardees::Garder(
        CopiesGardees::NonEcrits(m_donnees, m_app.DossBdD), lieu, Fncts::Maintenant());
    if (mayAsk && !g.Toutes()) {
        // The question promised a copy that could not be made (a full disk, a read-only or
        // foreign folder): the user is told, and may stay; what was kept is named only when the
        // user quits all the same, and removed otherwise, as it was never promised.
        Fncts::Beep();
        if (Fncts::MyDialogBox(WinMainTextes::CopiesNonGardeesMessage(g.nonGardees),
                               WinMainTextes::CopiesNonGardeesExplication(),
                               WinMainTextes::Btn_QuitterMalgre(), Localisation::Btn_Annuler(),
                               QString(), 1)
            != 1) {
            CopiesGardees::Retirer(g, lieu);
            return false;
        }
    }
    if (!g.dossier.isEmpty())
        NommerCopies(g.dossier, eventsWindowOpen, pw);
    return true;
}

bool SauvegardesSession::AGarder() const
{
    return !CopiesGardees::NonEcrits(m_donnees, m_app.DossBdD).isEmpty();
}

void SauvegardesSession::NommerCopies(const QString &dossier, bool eventsWindowOpen,
                                      const PrefsWinMain &pw)
{
    Fncts::Console(WinMainTextes::TexteCopiesGardees(dossier));
    m_app.CopiesGardees = dossier;
    // Preferences that could not be written were told of a moment ago: not twice.
    const Fncts::NoAnswerGuard dejaDit;
    m_app.PrefsSauver(eventsWindowOpen, pw);
}

void SauvegardesSession::OublierAcces()
{
    if (m_accesFaits)
        Disposal::Later(std::move(std::exchange(m_accesFaits, std::nullopt)->fiches));
}
