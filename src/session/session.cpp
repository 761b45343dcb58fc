#include "session/session.h"

#include "common/app.h"
#include "session/sitesweb.h"

#include <QCoreApplication>

#include <utility>

Session *Session::s_instance = nullptr;

Session::Session(App &app, QObject *parent)
    : QObject(parent),
      m_app(app),
      m_donnees(app, m_avis),
      m_exec(std::make_unique<RequestExecutor>(*this, app)),
      m_sauvegardes(app, m_donnees),
      m_suppression(app, m_donnees, *m_exec),
      m_tenues(app, m_avis),
      m_emails(app, m_donnees, *m_exec),
      m_maj(app)
{
    setObjectName(QStringLiteral("Session"));
    connect(m_exec.get(), &RequestExecutor::jobStarted, &m_avis, &AvisSession::jobDemarre);
    connect(m_exec.get(), &RequestExecutor::jobEnded, &m_avis, &AvisSession::jobTermine);
    if (!s_instance)
        s_instance = this;
}

Session::~Session()
{
    m_suppression.AbandonnerFinSuppression();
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
    m_donnees.SauvEvnts();
}

void Session::ListeEvntsRefaite()
{
    m_donnees.ListeEvntsRefaite();
}

void Session::CreerHtAccess()
{
    m_sauvegardes.EcrireAcces();
}

void Session::CreerHtAccessPuis(std::function<void()> ensuite)
{
    m_sauvegardes.CreerHtAccessPuis(std::move(ensuite));
}

void Session::ImpSitesWeb(int start, const QString &text)
{
    // Nothing in the program starts the import (its menu commands stay disabled); the merge is
    // whole all the same.
    SitesWeb::FenetreFiche fen;
    fen.ouverte = Fenetres.fiche->Ouverte();
    fen.noFiche = m_donnees.Bd().NoFiche;
    if (fen.ouverte) {
        fen.nomSaisi = Fenetres.saisieFiche->NomSaisi();
        fen.siteWeb = Fenetres.saisieFiche->SiteWeb();
    }
    const QString avant = fen.siteWeb;
    m_donnees.FusionnerSitesWeb(start, text, fen);
    if (fen.ouverte && fen.siteWeb != avant)
        Fenetres.saisieFiche->RemplirSiteWeb(fen.siteWeb);
}

void Session::DatabaseFolderChanged(const QString &dossier)
{
    m_tenues.DossierChange(dossier);
}

void Session::DatabaseFolderKept()
{
    m_tenues.DossierGarde();
}

void Session::ReInitTout()
{
    // The index that comes next was never written to the access files.
    m_sauvegardes.OublierAcces();
    m_donnees.ReInitTout();
}
