#pragma once
// The holds that keep one running copy per user, display and home (userhold.h) and one per
// database folder (folderhold.h), and the first run's choice of a database folder. A second
// start that finds a hold taken asks the holder forward (AvisSession::premierPlanDemande).
// QtCore; main thread.

#include "session/folderhold.h"

#include <QString>

#include <functional>
#include <memory>

class App;
class AvisSession;
class UserHold;

class TenuesSession
{
public:
    TenuesSession(App &app, AvisSession &avis);
    ~TenuesSession();

    // The first run, when the database folder cannot be reached: asks whether to make a folder
    // "Quellora-BdC" in a folder the user picks, to go on without one, or to pick the database
    // folder. An existing folder of that name is never taken over. Sets App::DossBdD.
    // choisirDossier(initial, title) is the window's folder picker ("" when cancelled).
    using ChoixDossier = std::function<QString(const QString &initial, const QString &title)>;
    void ChoisirDossierBdD(const ChoixDossier &choisirDossier);

    // ---- one running copy per user, display and home (userhold.h), taken by main() before the
    // preferences are read. True when another such copy came forward instead: this start ends,
    // without a window. A copy whose quit has begun does not come forward; the start waits for
    // its end (a few seconds at most), then goes on as any start.
    bool RejoindreExemplaire();

    // ---- the hold on the database folder (folderhold.h): one running copy per folder
    enum class TenueDossier {
        Libre,         // App::DossBdD is held here, or its file system keeps no hold
        AuPremierPlan, // another copy of this user and display holds it and came forward
        Refusee,       // another copy holds it and could not be reached (TexteDossierTenu)
    };
    // Takes the hold of App::DossBdD (nothing to do when it is already held here) before
    // anything of it is read. Tells nothing: the start-up ends on anything but Libre.
    TenueDossier TenirDossierBdD();
    // The message that names a folder another copy holds, and what holds it.
    static QString TexteDossierTenu(const QString &dossier);
    // A change of database folder in the preferences: takes the new folder's hold before the
    // change starts. False, after the message, when another copy holds it (the old folder stays).
    // The old folder is let go of once the change is done (DatabaseFolderChanged), the new one
    // when the change does not happen (DatabaseFolderKept).
    bool TenirDossierSuivant(const QString &dossier);

    // The change of folder is done: the new folder's hold replaces the old one (taken now when
    // TenirDossierSuivant took none). It did not happen: the next folder's hold is let go of.
    void DossierChange(const QString &dossier);
    void DossierGarde();

private:
    App &m_app;
    AvisSession &m_avis;
    // The database folder's hold, and the next folder's while a change of folder runs (the
    // same hold when the next folder is this one); null where the folder could not be held.
    std::shared_ptr<FolderHold> m_tenue;
    std::shared_ptr<FolderHold> m_tenueSuivante;
    bool m_suivantePrise = false;
    // The folder's hold, which brings this copy forward when a second start asks.
    FolderHold::Outcome PrendreTenue(const QString &dossier, std::unique_ptr<FolderHold> &tenue);
    // The user's hold (RejoindreExemplaire).
    std::unique_ptr<UserHold> m_exemplaire;
    // A second start asks this copy forward: false, and nothing shown, once its quit has begun
    // (a quit signal came, or the quit sequence is under way).
    bool AmenerAuPremierPlan();
};
