#include "session/session.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "common/prefs.h"
#include "common/updatecheck.h"
#include "session/emailcopy.h"
#include "session/folderhold.h"
#include "session/sitesweb.h"
#include "session/updatecheck_net.h"
#include "session/userhold.h"
#include "session/winmain_textes.h"
#include "store/chiafffich.h"
#include "store/evenements.h"
#include "store/fichefile.h"
#include "store/fichestore.h"
#include "store/htaccess.h"
#include "store/marques.h"
#include "store/suppfiche.h"
#include "system/disposal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

#ifndef QUELLORA_VERSION
#define QUELLORA_VERSION "0.0.0"
#endif

Session *Session::s_instance = nullptr;

Session::Session(App &app, QObject *parent)
    : QObject(parent),
      m_app(app),
      m_exec(std::make_unique<RequestExecutor>(*this, app))
{
    setObjectName(QStringLiteral("Session"));
    UrlVerMaJ = VerMaJClient::UrlParDefaut();
    SocketVerMaJ = new VerMaJClient(this);
    TimerVerMaJ.setObjectName(QStringLiteral("TimerVerMaJ"));
    TimerVerMaJ.setSingleShot(true);
    TimerVerMaJ.setInterval(1);
    connect(SocketVerMaJ, &VerMaJClient::pageReceived, this, &Session::SocketVerMaJ_PageReceived);
    connect(SocketVerMaJ, &VerMaJClient::error, this, &Session::SocketVerMaJ_Error);
    connect(&TimerVerMaJ, &QTimer::timeout, this, &Session::TimerVerMaJ_Action);
    connect(m_exec.get(), &RequestExecutor::jobStarted, this, &Session::jobDemarre);
    connect(m_exec.get(), &RequestExecutor::jobEnded, this, &Session::jobTermine);
    if (!s_instance)
        s_instance = this;
}

Session::~Session()
{
    AbandonnerFinSuppression();
    // The executor joins the jobs while the index they were started from is still here.
    m_exec.reset();
    if (s_instance == this)
        s_instance = nullptr;
}

Session *Session::Existing()
{
    return s_instance;
}

Session &Session::Instance()
{
    if (!s_instance) {
        // Normally made by main() or the main window; a program part that needs it earlier makes
        // it, and it lives as long as the application.
        new Session(theApp(), QCoreApplication::instance());
    }
    return *s_instance;
}

// ---- the data half of the requests ---------------------------------------------------------

void Session::SauvEvnts()
{
    Store::SauvEvnts(m_bd, m_app);
}

void Session::CreerHtAccess()
{
    EcrireAcces();
}

bool Session::AccesAJour() const
{
    return m_accesFaits && m_accesFaits->MemesDonnees(HtAccess::Entree::De(m_bd, m_app));
}

void Session::NoterAcces(HtAccess::Entree e, bool complet)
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

bool Session::EcrireAcces(QStringList *nonEcrits, bool siChange)
{
    if (siChange && AccesAJour())
        return false;
    ++m_reecrituresAcces;
    HtAccess::Entree e = HtAccess::Entree::De(m_bd, m_app);
    HtAccess::Compte c = HtAccess::Reecrire(e);
    NoterAcces(std::move(e), c.Complet());
    m_accesSignales.Debut();
    const bool ecrit = HtAccess::Signaler(std::move(c), nonEcrits, [this](const QString &chemin) {
        return m_accesSignales.ASignaler(chemin);
    });
    m_accesSignales.Fin();
    return ecrit;
}

void Session::CreerHtAccessPuis(std::function<void()> ensuite)
{
    EcrireAccesEnFond([ensuite = std::move(ensuite)](bool) { ensuite(); }, SeuilAccesEnFond, true);
}

void Session::EcrireAccesMenu(std::function<void(bool ecrit)> fini, int seuilEnFond)
{
    const bool enFond = m_bd.Fiches.size() >= seuilEnFond;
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

void Session::EcrireAccesEnFond(std::function<void(bool ecrit)> fini, int seuilEnFond,
                                bool siChange)
{
    if (m_bd.Fiches.size() < seuilEnFond || (siChange && AccesAJour())) {
        const bool ecrit = EcrireAcces(nullptr, siChange);
        if (fini)
            fini(ecrit);
        return;
    }
    ++m_reecrituresAcces;
    m_acces.start({
        .inputs = HtAccess::Entree::De(m_bd, m_app),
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

void Session::ImpSitesWeb(int start, const QString &text)
{
    // Nothing in the program starts the import (its menu commands stay disabled); the merge is
    // whole all the same.
    SitesWeb::FenetreFiche fen;
    fen.ouverte = Fenetres.fiche->Ouverte();
    fen.noFiche = m_bd.NoFiche;
    if (fen.ouverte) {
        fen.nomSaisi = Fenetres.saisieFiche->NomSaisi();
        fen.siteWeb = Fenetres.saisieFiche->SiteWeb();
    }
    const QString avant = fen.siteWeb;
    SitesWeb::ImpSitesWeb(m_bd, start, text, fen, m_app);
    if (fen.ouverte && fen.siteWeb != avant)
        Fenetres.saisieFiche->RemplirSiteWeb(fen.siteWeb);
}

void Session::ReInitTout()
{
    // The index that comes next was never written to the access files.
    if (m_accesFaits)
        Disposal::Later(std::move(std::exchange(m_accesFaits, std::nullopt)->fiches));
    m_bd.ReInitTout();
}

// ---- quit and end of the desktop session ---------------------------------------------------

QStringList Session::SauverDonnees()
{
    QStringList echecs;

    // Records whose last write failed are written again (records that could not be read never
    // are: their files stay as they are). The index is only read to find them: a job's snapshot
    // may share it (a change of database folder), and nothing else of it is copied.
    const QList<Fiche> &fiches = m_bd.Fiches;
    for (int no = 0; no < fiches.size(); ++no) {
        const Fiche &f = fiches.at(no);
        if (!f.EcritureEchouee || f.LectureEchouee)
            continue;
        // A record never written yet may have no record name in the index: it takes the one
        // the record window stored, and its file is made without replacing any other.
        const bool neuve = f.NomFichDisque().isEmpty();
        const QString nom = neuve && f.CP_NomFich().isEmpty()
                                ? Store::NettoyerNomFiche(Store::Item(f.CPEtsNom(), 1).toString())
                                : f.CP_NomFich().toString();
        const bool libre =
            !neuve || (!Store::NomFicheRefuse(nom) && FichierNomPris(no, nom).isEmpty());
        const Ecriture r = libre ? EcrireFiche(no, nom, true) : Ecriture::NonEcrite;
        if (r == Ecriture::NonEcrite)
            echecs.append(WinMainTextes::NonSauveFiche(nom));
    }

    // Turnover files whose last write failed: the index holds the table the user left.
    for (qsizetype i = 0; i < fiches.size(); ++i) {
        if (!fiches.at(i).ChiAffEcritureEchouee)
            continue;
        const Store::EcritureChiAff e = Store::EcrireFichChiAff(m_app, m_bd.Fiches[i], true, false);
        if (e.Resultat == Store::EcritChiAff::NonEcrit)
            echecs.append(WinMainTextes::NonSauveChiAff(e.NomFich));
    }

    // The brand list, when its last write failed (a brand added while the disk was full).
    if (Store::ResauverListeMarques(m_bd, m_app) == Store::SauvMarques::NotWritten)
        echecs.append(WinMainTextes::NonSauveMarques());

    if (Store::SauvEvnts(m_bd, m_app) == Store::SauvEvntsResult::NonEcrit)
        echecs.append(WinMainTextes::NonSauveEvnts());
    return echecs;
}

QStringList Session::SauverPourQuitter(bool eventsWindowOpen, const PrefsWinMain &pw)
{
    QStringList echecs = SauverDonnees();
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

void Session::SauverFinDeSession(bool eventsWindowOpen, const PrefsWinMain &pw)
{
    if (Fncts::JobRunning()) {
        m_app.PrefsSauver(eventsWindowOpen, pw);
        return;
    }
    SauverPourQuitter(eventsWindowOpen, pw);
}

// ---- start-up ---------------------------------------------------------------------------------

void Session::ChoisirDossierBdD(const ChoixDossier &choisirDossier)
{
    using namespace Localisation;
    Fncts::Beep();
    const int rep = Fncts::MyDialogBox(Txt_DabSelDossBdD(), QString(), Btn_CreerDoss(), Btn_Cont(),
                                       Btn_ChoisirDoss(), 0);
    if (rep == 1) {
        const QString parent = choisirDossier(m_app.DossBdD, Txt_SelectCrDossBdD());
        if (parent.isEmpty())
            return;
        const QString dossier = Fncts::ChildPath(parent, QStringLiteral("Quellora-BdC"));
        bool echec = false;
        if (QFileInfo(dossier).exists() || QFileInfo(dossier).isSymLink()) {
            // An existing folder of that name is not taken over: it may hold anything.
            echec = true;
        } else {
            QDir().mkdir(dossier);
            echec = !QFileInfo(dossier).isDir();
        }
        if (echec) {
            m_app.DossBdD.clear();
            Fncts::Beep();
            Fncts::MyDialogBox(Txt_ErrCreDoss(), QString(), Btn_Ok(), QString(), QString(), 1);
        } else {
            m_app.DossBdD = Fncts::AbsPath_f(dossier, true);
        }
    } else if (rep == 3) {
        const QString choisi = choisirDossier(m_app.DossBdD, Txt_SelectDossBdD());
        if (!choisi.isEmpty())
            m_app.DossBdD = Fncts::AbsPath_f(Fncts::MemeItem(choisi), true);
    }
}

FolderHold::Outcome Session::PrendreTenue(const QString &dossier,
                                          std::unique_ptr<FolderHold> &tenue)
{
    return FolderHold::take(dossier, tenue, [this] { return AmenerAuPremierPlan(); });
}

bool Session::AmenerAuPremierPlan()
{
    // The quit has begun once nothing can cancel it any more: while it may still ask whether to
    // quit, the user may stay, and this copy comes forward.
    if (Fncts::QuitDemande.load() || (m_app.DrapOkQuit && !m_app.QuitAnnulable))
        return false;
    Q_EMIT premierPlanDemande();
    return true;
}

bool Session::RejoindreExemplaire()
{
    std::unique_ptr<UserHold> tenue;
    const UserHold::Outcome o = UserHold::take(tenue, [this] { return AmenerAuPremierPlan(); });
    m_exemplaire = std::move(tenue);
    return o == UserHold::Outcome::Raised;
}

Session::TenueDossier Session::TenirDossierBdD()
{
    const QString dossier = m_app.DossBdD;
    if (m_tenue && m_tenue->isFolder(dossier))
        return TenueDossier::Libre;
    std::unique_ptr<FolderHold> tenue;
    if (PrendreTenue(dossier, tenue) == FolderHold::Outcome::HeldElsewhere) {
        if (FolderHold::askHolderToRaise(dossier))
            return TenueDossier::AuPremierPlan;
        // The holder may have ended between the two steps: its hold went with it.
        if (PrendreTenue(dossier, tenue) == FolderHold::Outcome::HeldElsewhere)
            return TenueDossier::Refusee;
    }
    m_tenue = std::move(tenue);
    return TenueDossier::Libre;
}

QString Session::TexteDossierTenu(const QString &dossier)
{
    return Localisation::Txt_DossTenu().arg(QDir::toNativeSeparators(dossier));
}

bool Session::TenirDossierSuivant(const QString &dossier)
{
    m_tenueSuivante.reset();
    m_suivantePrise = false;
    if (m_tenue && m_tenue->isFolder(dossier)) {
        // The same folder under another name: this copy holds it already.
        m_tenueSuivante = m_tenue;
    } else {
        std::unique_ptr<FolderHold> tenue;
        if (PrendreTenue(dossier, tenue) == FolderHold::Outcome::HeldElsewhere) {
            Fncts::Beep();
            Fncts::MsgBox(TexteDossierTenu(dossier));
            return false;
        }
        m_tenueSuivante = std::move(tenue);
    }
    m_suivantePrise = true;
    return true;
}

void Session::DatabaseFolderChanged(const QString &dossier)
{
    if (m_suivantePrise) {
        m_tenue = std::exchange(m_tenueSuivante, {});
        m_suivantePrise = false;
        return;
    }
    // A change that took no hold first: the old folder is let go of all the same, and the new
    // one held when nobody else holds it.
    m_tenue.reset();
    std::unique_ptr<FolderHold> tenue;
    PrendreTenue(dossier, tenue);
    m_tenue = std::move(tenue);
}

void Session::DatabaseFolderKept()
{
    m_tenueSuivante.reset();
    m_suivantePrise = false;
}

bool Session::VerMaJDue(bool autoCheck, const QDateTime &aujourdhui, const QDateTime &derLaunch)
{
    if (!autoCheck || !aujourdhui.isValid() || !derLaunch.isValid())
        return false;
    // Calendar days of the local dates: a later day than the previous launch, never a clock
    // set back.
    return aujourdhui.date().toJulianDay() - derLaunch.date().toJulianDay() > 0;
}

void Session::VerMaJAuDemarrage()
{
    if (VerMaJDue(m_app.AutoCheckUpdt, m_app.DateDuJour, m_app.DateDerLaunch)) {
        Fncts::AlertVerAjour = false;
        LancerVerMaJ();
    } else {
        Fncts::AlertVerAjour = true;
    }
}

// ---- e-mail copy -------------------------------------------------------------------------------

void Session::CollecterEmails(qsizetype nb, NosFiches faireNos, bool premierSeul,
                              std::function<void(const QString &)> copier, int seuilEnFond)
{
    if (nb >= seuilEnFond) {
        m_emailsCopier = std::move(copier);
        PoursuivreEmails({m_bd.Fiches, std::move(faireNos), {}, premierSeul, {}});
        return;
    }
    const QList<int> nos = faireNos ? faireNos() : QList<int>();
    // A copy still walking on a worker is superseded.
    m_emails.cancel();
    m_emailsCopier = nullptr;
    RequestExecutor::WalkGuard walk(*m_exec);
    EmailCopy::Callbacks cb;
    cb.askInvalid = [this](const QString &item, const Fiche &f) {
        EmailCopy::Marche m;
        TraiterArretEmails({f}, {EmailCopy::Arret::Invalide, 0, item}, m);
        return m.lastAnswer;
    };
    cb.malformed = [this](const Fiche &f) {
        EmailCopy::Marche m;
        TraiterArretEmails({f}, {EmailCopy::Arret::Malforme, 0, {}}, m);
    };
    const EmailCopy::Result res = EmailCopy::Collect(m_bd.Fiches, nos, premierSeul, cb);
    if (!res.cancelled() && copier)
        copier(FinEmails(res));
}

bool Session::TraiterArretEmails(const QList<Fiche> &fiches, const EmailCopy::Arret &a,
                                 EmailCopy::Marche &m)
{
    using EmailCopy::Arret;
    RequestExecutor::WalkGuard walk(*m_exec);
    switch (a.kind) {
    case Arret::Fin:
        break;
    case Arret::HorsIndex:
        Fncts::ErrorReport(EmailCopy::RapportHorsIndex(a.no, fiches.size()));
        break;
    case Arret::Malforme: {
        const Fiche &f = fiches.at(a.no);
        Fncts::MsgBox(
            EmailCopy::MessageMalforme(f.CP_NomFich().toString(), f.CPPersEmail().toString()));
        break;
    }
    case Arret::Invalide:
        Fncts::Beep();
        EmailCopy::Repondre(
            m, Fncts::MyDialogBox(
                   EmailCopy::QuestionInvalide(a.item, fiches.at(a.no).CP_NomFich().toString()),
                   QString(), Localisation::Btn_Ok(), Localisation::Btn_Annuler(), QString(), 0));
        break;
    }
    return !(a.kind == Arret::Invalide && m.lastAnswer == 2);
}

void Session::PoursuivreEmails(EmailsLus lus)
{
    m_emails.start({
        .inputs = std::move(lus),
        .work =
            [](const EmailsLus &l, std::stop_token stop) {
                EmailsPrets p{std::nullopt, l.marche, {}};
                if (l.faireNos)
                    p.nos = l.faireNos();
                p.arret = EmailCopy::Avancer(l.fiches, p.nos ? *p.nos : l.nos, l.premierSeul,
                                             p.marche, [&stop] { return stop.stop_requested(); });
                return p;
            },
        // The copy is of the records as they were at the click.
        .unchanged = {},
        .deliver =
            [this](EmailsLus &&l, EmailsPrets &&p) {
                if (p.nos) {
                    l.nos = std::move(*p.nos);
                    // What it read (a shared copy of the list's rows) is let go of away from here.
                    Disposal::Later(std::exchange(l.faireNos, {}));
                }
                l.marche = std::move(p.marche);
                if (p.arret.kind != EmailCopy::Arret::Fin) {
                    if (!TraiterArretEmails(l.fiches, p.arret, l.marche)) {
                        m_emailsCopier = nullptr;
                        Disposal::Later(std::move(l.fiches));
                        return;
                    }
                    // A copy started while the question was up has superseded this one.
                    if (m_emails.running() || !m_emailsCopier)
                        return;
                    PoursuivreEmails(std::move(l));
                    return;
                }
                EmailCopy::Result res;
                res.text = std::move(l.marche.texte);
                res.lastAnswer = l.marche.lastAnswer;
                const auto copier = std::exchange(m_emailsCopier, nullptr);
                Disposal::Later(std::move(l.fiches));
                if (copier)
                    copier(FinEmails(res));
            },
        .stale = {},
    });
}

QString Session::FinEmails(const EmailCopy::Result &res)
{
    if (!res.text.isEmpty()) {
        if (m_app.Sfx)
            Fncts::PlayT(QStringLiteral("Bip"), false);
    } else if (res.lastAnswer == 0) {
        Fncts::Beep();
    }
    return res.text;
}

// ---- update check --------------------------------------------------------------------------

void Session::LancerVerMaJ()
{
    SocketVerMaJ->Get(UrlVerMaJ);
}

void Session::SocketVerMaJ_PageReceived(const QString &url, int, const QString &content)
{
    Fncts::TexteVerMaJ = url + QLatin1Char('\r') + content;
    TimerVerMaJ.start();
}

void Session::SocketVerMaJ_Error(int code)
{
    Fncts::TexteVerMaJ = QString::number(code);
    TimerVerMaJ.start();
}

void Session::TimerVerMaJ_Action()
{
    using namespace Localisation;
    const bool enAttente =
        Fncts::VrfVerMaJ(QStringLiteral(QUELLORA_VERSION), Txt_Ver_a_jour(), Txt_Ver_Nouv(),
                         Txt_Ver_MaJ_impo(), Btn_Ok(), Btn_Historic(), Btn_SiteWeb(), Btn_Fermer());
    if (enAttente) {
        // Commands are held (a job, a dialog): try again every second.
        TimerVerMaJ.setInterval(1000);
        TimerVerMaJ.start();
    } else {
        TimerVerMaJ.stop();
        TimerVerMaJ.setInterval(1);
    }
}
