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

// What every fake window does alike: its open state, its closes and its coming forward noted
// under its name ("fiche", "chiAff", "evnts").
template<class Commandes>
class Factice : public Commandes
{
public:
    Factice(JournalFenetres &j, const char *nom)
        : m_j(j),
          m_nom(QString::fromLatin1(nom))
    {}
    bool ouverte = false;
    bool fermetureAcceptee = true;

    bool Ouverte() const override { return ouverte; }
    void Fermer() override
    {
        ouverte = ouverte && !fermetureAcceptee;
        Noter(QStringLiteral("Fermer"));
    }
    void FermerSansQuestion() override
    {
        ouverte = false;
        Noter(QStringLiteral("FermerSansQuestion"));
    }
    void AvantPlan() override { Noter(QStringLiteral("AvantPlan")); }

protected:
    void Noter(const QString &appel) { m_j.Noter(m_nom + u'.' + appel); }
    // An opening makes the window open.
    void Ouverture(const QString &appel)
    {
        ouverte = true;
        Noter(appel);
    }

private:
    JournalFenetres &m_j;
    QString m_nom;
};

class FicheFactice final : public Factice<CommandesFiche>, public SaisieFiche
{
public:
    explicit FicheFactice(JournalFenetres &j)
        : Factice(j, "fiche")
    {}
    bool resterSur = false; // Stocker's answer
    QString nomSaisi, siteWeb;

    void Ouvrir(int row, int mode, int noFiche) override
    {
        Ouverture(QStringLiteral("Ouvrir %1,%2,%3").arg(row).arg(mode).arg(noFiche));
    }
    bool Stocker() override
    {
        Noter(QStringLiteral("Stocker"));
        return resterSur;
    }
    QString NomSaisi() const override { return nomSaisi; }
    QString SiteWeb() const override { return siteWeb; }
    void RemplirSiteWeb(const QString &texte) override
    {
        siteWeb = texte;
        Noter(QStringLiteral("RemplirSiteWeb ") + texte);
    }
};

class ChiAffFactice final : public Factice<CommandesChiAff>
{
public:
    explicit ChiAffFactice(JournalFenetres &j)
        : Factice(j, "chiAff")
    {}
    void Ouvrir(int row, bool reload) override
    {
        Ouverture(QStringLiteral("Ouvrir %1,%2").arg(row).arg(reload));
    }
    void Stocker() override { Noter(QStringLiteral("Stocker")); }
};

class EvntsFactice final : public Factice<CommandesEvnts>
{
public:
    explicit EvntsFactice(JournalFenetres &j)
        : Factice(j, "evnts")
    {}
    void Ouvrir() override { Ouverture(QStringLiteral("Ouvrir")); }
    void AjouterEvnt(int noFiche) override
    {
        Ouverture(QStringLiteral("AjouterEvnt %1").arg(noFiche));
    }
};

class InfosFactice final : public CommandesInfos
{
public:
    explicit InfosFactice(JournalFenetres &j)
        : m_j(j)
    {}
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
