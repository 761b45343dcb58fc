#pragma once
// Fakes of the other windows' command interfaces (session/autresfenetres.h): each call is noted
// in one journal ("fiche.Fermer", "chiAff.Ouvrir 3,1"), the open states are flags the test sets,
// and the answers are fields. An opening makes the window open, an accepted close
// (fermetureAcceptee) closed. Installed for the life of the object, then the defaults (windows
// never open) come back.

#include "session/autresfenetres.h"
#include "session/session.h"

#include <QPointer>
#include <QStringList>

#include <functional>

namespace testsupport {

struct JournalFenetres
{
    QStringList appels;
    // Run after each call is noted (a test's side effect: a button set, a state changed).
    std::function<void(const QString &appel)> apres;
    void Noter(const QString &appel)
    {
        appels << appel;
        if (apres)
            apres(appel);
    }
};

class FicheFactice final : public CommandesFiche, public SaisieFiche
{
public:
    explicit FicheFactice(JournalFenetres &j)
        : m_j(j)
    {
    }
    bool ouverte = false;
    bool fermetureAcceptee = true;
    bool resterSur = false; // Stocker's answer
    QString nomSaisi, siteWeb;

    bool Ouverte() const override { return ouverte; }
    void Ouvrir(int row, int mode, int noFiche) override
    {
        ouverte = true;
        m_j.Noter(QStringLiteral("fiche.Ouvrir %1,%2,%3").arg(row).arg(mode).arg(noFiche));
    }
    bool Stocker() override
    {
        m_j.Noter(QStringLiteral("fiche.Stocker"));
        return resterSur;
    }
    void Fermer() override
    {
        ouverte = ouverte && !fermetureAcceptee;
        m_j.Noter(QStringLiteral("fiche.Fermer"));
    }
    void FermerSansQuestion() override
    {
        ouverte = false;
        m_j.Noter(QStringLiteral("fiche.FermerSansQuestion"));
    }
    void AvantPlan() override { m_j.Noter(QStringLiteral("fiche.AvantPlan")); }
    QString NomSaisi() const override { return nomSaisi; }
    QString SiteWeb() const override { return siteWeb; }
    void RemplirSiteWeb(const QString &texte) override
    {
        siteWeb = texte;
        m_j.Noter(QStringLiteral("fiche.RemplirSiteWeb ") + texte);
    }

private:
    JournalFenetres &m_j;
};

class ChiAffFactice final : public CommandesChiAff
{
public:
    explicit ChiAffFactice(JournalFenetres &j)
        : m_j(j)
    {
    }
    bool ouverte = false;
    bool fermetureAcceptee = true;

    bool Ouverte() const override { return ouverte; }
    void Ouvrir(int row, bool reload) override
    {
        ouverte = true;
        m_j.Noter(QStringLiteral("chiAff.Ouvrir %1,%2").arg(row).arg(reload));
    }
    void Stocker() override { m_j.Noter(QStringLiteral("chiAff.Stocker")); }
    void Fermer() override
    {
        ouverte = ouverte && !fermetureAcceptee;
        m_j.Noter(QStringLiteral("chiAff.Fermer"));
    }
    void FermerSansQuestion() override
    {
        ouverte = false;
        m_j.Noter(QStringLiteral("chiAff.FermerSansQuestion"));
    }
    void AvantPlan() override { m_j.Noter(QStringLiteral("chiAff.AvantPlan")); }

private:
    JournalFenetres &m_j;
};

class EvntsFactice final : public CommandesEvnts
{
public:
    explicit EvntsFactice(JournalFenetres &j)
        : m_j(j)
    {
    }
    bool ouverte = false;
    bool fermetureAcceptee = true;

    bool Ouverte() const override { return ouverte; }
    void Ouvrir() override
    {
        ouverte = true;
        m_j.Noter(QStringLiteral("evnts.Ouvrir"));
    }
    void AvantPlan() override { m_j.Noter(QStringLiteral("evnts.AvantPlan")); }
    void Fermer() override
    {
        ouverte = ouverte && !fermetureAcceptee;
        m_j.Noter(QStringLiteral("evnts.Fermer"));
    }
    void FermerSansQuestion() override
    {
        ouverte = false;
        m_j.Noter(QStringLiteral("evnts.FermerSansQuestion"));
    }

private:
    JournalFenetres &m_j;
};

class InfosFactice final : public CommandesInfos
{
public:
    explicit InfosFactice(JournalFenetres &j)
        : m_j(j)
    {
    }
    void Montrer() override { m_j.Noter(QStringLiteral("infos.Montrer")); }

private:
    JournalFenetres &m_j;
};

// The four other windows installed in a session for the life of the object.
struct FenetresFactices : JournalFenetres
{
    explicit FenetresFactices(Session &s)
        : m_session(&s)
    {
        s.Fenetres.fiche = &fiche;
        s.Fenetres.saisieFiche = &fiche;
        s.Fenetres.chiAff = &chiAff;
        s.Fenetres.evnts = &evnts;
        s.Fenetres.infos = &infos;
    }
    ~FenetresFactices()
    {
        if (m_session)
            m_session->Fenetres = {};
    }
    Session *Sess() const { return m_session; }
    FenetresFactices(const FenetresFactices &) = delete;
    FenetresFactices &operator=(const FenetresFactices &) = delete;

    FicheFactice fiche{*this};
    ChiAffFactice chiAff{*this};
    EvntsFactice evnts{*this};
    InfosFactice infos{*this};

private:
    QPointer<Session> m_session; // a test may end the session first
};

} // namespace testsupport
