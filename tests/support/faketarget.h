#pragma once
// A stand-in for the session and the main window (both halves of the request interface), for the
// tests of the thread request protocol: it keeps the record index, answers the executor's questions from its fields and writes down every call.
// Main thread only, as the real window.

#include "common/app.h"
#include "session/autresfenetres.h"
#include "session/avissession.h"
#include "session/donneessession.h"
#include "session/listthread.h"
#include "session/threadrequests.h"
#include "store/fiche.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include "donnees.h"
#include "printers.h"

#include <ostream>

// What a fake answers from and writes down: plain values, given again whole when a test assigns
// a new target.
struct FakeTargetChamps
{
    Recherche::Params params; // what InitRecherche answers
    ListSortSpec sort;        // what ListSort answers
    bool progress = false;
    bool eventsOpen = false;
    bool recordOpen = false;
    bool recordRefusesClose = false;
    bool turnoverOpen = false;

    QStringList calls; // every call, in order
    QStringList rows;  // the list as last filled
    int fills = 0;
    int anneeCAlist = 0;
    QString folderChangedTo;
    QStringList nonSauves; // what SauverAvantChangementDossier could not write
};

class FakeTarget : public RequestTarget, public RequestView, public FakeTargetChamps
{
public:
    // The end of an events cell edit the executor asks for is written down as the window's
    // call was.
    FakeTarget()
    {
        QObject::connect(&avis, &AvisSession::finEditionEvnts, &avis,
                         [this] { calls << QStringLiteral("EndEventsCellEdit"); });
    }
    FakeTarget(const FakeTarget &) = delete;
    // A new target's values and index, over this target's data object.
    FakeTarget &operator=(FakeTarget &&o)
    {
        static_cast<FakeTargetChamps &>(*this) = std::move(o);
        bd = std::move(o.bd);
        return *this;
    }

    // The index the executor's jobs change, set up by the tests.
    AvisSession avis;
    DonneesSession donnees{theApp(), avis};
    BaseDonnees &bd = testsupport::TestAcces::Base(donnees);

    // The events window's interface: open while eventsOpen says so (set at each question, so
    // that a target assigned anew answers from its own flag).
    class EvntsSelonDrapeau final : public CommandesEvnts
    {
    public:
        bool ouverte = false;
        bool Ouverte() const override { return ouverte; }
        void Fermer() override {}
        void FermerSansQuestion() override {}
        void AvantPlan() override {}
        void Ouvrir() override {}
        void AjouterEvnt(int) override {}
    };

    // The record and turnover windows' interfaces: open while recordOpen and turnoverOpen say
    // so; their closes are written down (a record window that refuses stays open).
    class FicheSelonDrapeau final : public CommandesFiche
    {
    public:
        FakeTarget *t = nullptr;
        bool Ouverte() const override { return t->recordOpen; }
        void Fermer() override
        {
            t->calls << QStringLiteral("CloseRecordWindow");
            if (!t->recordRefusesClose)
                t->recordOpen = false;
        }
        void FermerSansQuestion() override {}
        void AvantPlan() override {}
        void Ouvrir(int, int, int) override {}
        bool Stocker() override { return false; }
    };
    class ChiAffSelonDrapeau final : public CommandesChiAff
    {
    public:
        FakeTarget *t = nullptr;
        bool Ouverte() const override { return t->turnoverOpen; }
        void Fermer() override
        {
            t->calls << QStringLiteral("CloseTurnoverWindow");
            t->turnoverOpen = false;
        }
        void FermerSansQuestion() override {}
        void AvantPlan() override {}
        void Ouvrir(int, bool) override {}
        void Stocker() override {}
    };

    DonneesSession &Donnees() override { return donnees; }
    const AutresFenetres &FenetresInstallees() const override
    {
        m_evnts.ouverte = eventsOpen;
        m_fenetres.evnts = &m_evnts;
        m_fiche.t = const_cast<FakeTarget *>(this);
        m_fenetres.fiche = &m_fiche;
        m_chiAff.t = const_cast<FakeTarget *>(this);
        m_fenetres.chiAff = &m_chiAff;
        return m_fenetres;
    }
    void SetFilterButtonIdle() override { calls << QStringLiteral("FilterIdle"); }
    // progress follows the executor's jobs as the main window's wheel does.
    void Suivre(RequestExecutor &exec)
    {
        QObject::connect(&exec, &RequestExecutor::jobStarted, &exec, [this] { progress = true; });
        QObject::connect(&exec, &RequestExecutor::jobEnded, &exec, [this] { progress = false; });
    }
    bool ProgressShown() const override { return progress; }
    void EnableMenuBoutons(bool keep) override
    {
        calls << QStringLiteral("EnableMenuBoutons(%1)").arg(keep ? "true" : "false");
    }
    void RemplirListe(ListBuildResult &res) override
    {
        calls << QStringLiteral("RemplirListe");
        rows.clear();
        if (res.split) {
            for (const ListRow &r : std::as_const(res.sortedRows))
                rows << r.Text();
        } else {
            rows = res.rows;
        }
        anneeCAlist = res.anneeCAlist;
        ++fills;
    }
    ListSortSpec ListSort() const override { return sort; }
    void SortList() override { calls << QStringLiteral("SortList"); }
    void SelectRowOfRecord(int no) override { calls << QStringLiteral("SelectRow(%1)").arg(no); }
    void InitButtFiltr(bool a, bool b) override
    {
        calls << QStringLiteral("InitButtFiltr(%1,%2)")
                     .arg(a ? "true" : "false", b ? "true" : "false");
    }
    Recherche::Params InitRecherche() override
    {
        calls << QStringLiteral("InitRecherche");
        return params;
    }
    void FairePopMarques(const QString &m) override
    {
        calls << QStringLiteral("FairePopMarques(%1)").arg(m);
    }
    void ShowEventsWindow() override
    {
        calls << QStringLiteral("ShowEventsWindow");
        eventsOpen = true;
    }
    void SauvEvnts() override { calls << QStringLiteral("SauvEvnts"); }
    QStringList SauverAvantChangementDossier() override
    {
        SauvEvnts();
        return nonSauves;
    }
    void CreerHtAccess() override { calls << QStringLiteral("CreerHtAccess"); }
    void ImpSitesWeb(int start, const QString &text) override
    {
        calls << QStringLiteral("ImpSitesWeb(%1,%2)").arg(start).arg(text);
    }
    void ReInitTout() override
    {
        calls << QStringLiteral("ReInitTout");
        bd.Fiches.clear();
        rows.clear();
    }
    void LoadInstalled() override { calls << QStringLiteral("LoadInstalled"); }
    void RecordsChanged(const QList<int> &nos) override
    {
        calls << QStringLiteral("RecordsChanged(%1)").arg(nos.size());
    }
    void ListeEvntsRefaite() override { calls << QStringLiteral("ListeEvntsRefaite"); }
    void DatabaseFolderChanged(const QString &f) override
    {
        calls << QStringLiteral("DatabaseFolderChanged");
        folderChangedTo = f;
    }

    int count(const QString &call) const { return int(calls.count(call)); }

private:
    mutable EvntsSelonDrapeau m_evnts;
    mutable FicheSelonDrapeau m_fiche;
    mutable ChiAffSelonDrapeau m_chiAff;
    mutable AutresFenetres m_fenetres;
};

// Turns the event loop until the executor has nothing left to do: no job alive, no request
// waiting. A safety limit keeps a broken protocol from hanging the suite.
inline void RunUntilIdle(RequestExecutor &exec)
{
    QElapsedTimer t;
    t.start();
    while (!exec.Idle()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (t.elapsed() > 60000) {
            ADD_FAILURE() << "the request executor never became idle";
            return;
        }
    }
}

// A record with the fields the list shows.
inline Fiche MakeFiche(const QString &nom, const QString &type = QStringLiteral("Cl"),
                       const QString &rang = QStringLiteral("--"))
{
    Fiche f;
    f.setCP_NomFich(nom);
    f.setCP_Type(type);
    f.setCP_Rang(rang);
    f.setCPEtsNom(u'\t' + nom);
    f.CP_DateModif = DateHeure::FromParts(2024, 3, 5, 9, 7, 3);
    f.setCP_IdCodeAcces(QStringLiteral(":"));
    return f;
}
