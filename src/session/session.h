#pragma once
// The session: what every window of the program shares, and the work on it that shows nothing.
//
// It owns the record index, the events and the brands (BaseDonnees). The windows read them
// through Bd() and change them only through its change methods (changements.cpp), each of which
// emits the signal that tells the windows; its jobs change them through the request interface.
// It also owns the request executor that runs the jobs and their requests, the writes made at
// quit and at the end of the desktop session (records whose last write failed, the event list,
// the access files, the preferences given the main window's values; a change of database folder
// writes the preferences too), what the answers to a deletion's questions do and the end of the
// deletion (on a worker for a large index), the user's hold (one running copy per user, display
// and home, userhold.h), the first run's choice of a database folder and the hold on it (one
// running copy per folder, folderhold.h), the e-mail collection of the "@" button, the web-site
// merge an import asks for (sitesweb.h), and the update check's decision, request and
// evaluation. It is the data half of the request interface (RequestTarget); the main window
// attaches itself as the visual half (RequestView).
//
// One instance, made by main() before the main window (a main window made without one, as in
// tests, makes its own) and living the whole run of the program; every window reaches it
// through Session::Instance() (or the session it was given), never through another window's
// controls. QtCore and QtNetwork only: it and its jobs run, and are tested, without a
// QApplication.

#include "common/prefsok.h"
#include "session/accessignales.h"
#include "session/autresfenetres.h"
#include "session/backgroundtask.h"
#include "session/emailcopy.h"
#include "session/folderhold.h"
#include "session/listmodel.h"
#include "session/threadrequests.h"
#include "store/evntsrows.h"
#include "store/fiche.h"
#include "store/fichestore.h"
#include "store/htaccess.h"
#include "store/marques.h"
#include "store/suppfiche.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class App;
class SafeWriter;
class UserHold;
class VerMaJClient;
struct PrefsWinMain;
struct SuppJobInput;
struct SuppJobResult;

class Session : public QObject, public RequestTarget
{
    Q_OBJECT
public:
    explicit Session(App &app, QObject *parent = nullptr);
    ~Session() override;

    // The session while one exists, else nullptr; Instance() when one must exist. Main thread.
    static Session *Existing();
    static Session &Instance();

    App &Settings() const { return m_app; }
    // The record index, events and brands, read-only: they change only through the methods
    // below (the changes the windows make) and the session's own work.
    const BaseDonnees &Bd() const { return m_bd; }
    RequestExecutor &Executor() { return *m_exec; }
    // The window that shows what the requests change; nullptr detaches it.
    void AttachView(RequestView *view) { m_exec->SetView(view); }

    // The other windows as the main window and the session command them, installed once by the
    // application (a test installs its fakes); never null.
    AutresFenetres Fenetres;

    // How a record's write went (EcrireFiche, EnregistrerFiche).
    enum class Ecriture {
        Refusee,        // the record's file could not be read at load: never written back (told)
        NonEcrite,      // the write failed (told to the user); the record is marked for a retry
        Ecrite,         // written under its file's present name (a refused rename is retried)
        EcriteRenommee, // written, then given the name nom + ".txt" with its turnover file
    };

    // ---- the changes the windows make to the shared data. Each changes the data and tells
    // every window that shows it (the signals below) in the same call: a window reads the data
    // through Bd() and changes it only here. Main thread only: the connections are direct, so
    // each window has followed before the method returns.
    //
    // The record the record window shows (BaseDonnees::NoFiche); nothing follows it.
    void ChoisirFicheMontree(int no);
    // The record window's close stores its form into the index (Store::AppliquerFinFiche):
    // answers the record's number, -1 when nothing was stored. Stored birth dates change the
    // birthdays the event lists show (evntsChanges(DatesNaiss)).
    int StockerFiche(const Store::ResultatFinFiche &r);
    // Writes stored record no under nom (EcrireFiche), then tells the record's followers
    // (ficheEnregistree(no)), written or not: the index holds the record either way.
    Ecriture EnregistrerFiche(int no, const QString &nom, bool showMessages = true,
                              const SafeWriter *writer = nullptr);
    // Record no's turnover table takes texte and its file is written (with the messages and
    // the sound); then chiAffEnregistre(no). writer: tests make the write fail.
    void EnregistrerChiAff(int no, const QString &texte, const SafeWriter *writer = nullptr);
    // Record no's turnover file is written again from the table it holds (its last write
    // failed); the table is unchanged, so nothing is told.
    void ReecrireChiAff(int no, const SafeWriter *writer = nullptr);
    // The brand lists take what the brands window's OK made of its rows (libelleBase: how its
    // base row reads). When their text changed, marquesChangees(); then the brand list file is
    // written when they changed or its last write failed.
    void EnregistrerMarques(const Store::MarquesValidees &v, const QString &libelleBase);
    // The events window's edits of the event lists: an event's important mark, text or day; an
    // event added (its new row answered); the events its "-" chose taken out of the lists and of
    // its rows (Store::AppliquerSuppEvnts). Each tells evntsChanges with what changed.
    void MarquerEvnt(int e, bool important);
    void EcrireTexteEvnt(int e, const QString &texte);
    void DaterEvnt(int e, const DateHeure &jour);
    Store::LignEvnt AjouterEvnt(const DateHeure &jour, int noFiche, int noFormDate);
    Store::ResultatSuppEvnts SupprimerEvnts(QList<Store::LignEvnt> &lignes, QList<bool> &selection,
                                            const Store::ChoixSuppEvnts &choix);
    // The end of a deletion, once the list has followed: the record the list chose (no) is the
    // one shown when the shown one was deleted, and the record and turnover windows show theirs
    // again (fichesRetirees).
    void MontrerApresRetrait(int no);
    // The preferences' OK: App takes the new date order, record types or help-tag setting, then
    // the windows follow (ordreDatesChange; typesFicheChanges with the pairs of old and new
    // names, which ChangerTypesFiche answers; helpTagsChange).
    void ChangerOrdreDates(int noFormDate);
    PrefsOk::PairesTypes ChangerTypesFiche(const QStringList &types);
    void ChangerHelpTags(bool affiches);
    // Before what reads the data (the quit's and the session end's writes, a change of
    // preferences or of database folder, the menu's command): an edit still open in a window
    // goes into the data.
    void FinirEditionRapport() { Q_EMIT finEditionRapport(); }
    void FinirEditionEvnts() { Q_EMIT finEditionEvnts(); }

    // What changed in the event lists (evntsChanges).
    struct ChangementEvnts
    {
        enum class Quoi : quint8 {
            ListeRefaite,   // a list build after new records or a new folder (a job's end)
            FichesRetirees, // records left the index: their events went, the others renumbered
            DatesNaiss,     // a stored record's birth dates: the birthdays
            Marque,         // event evnt's important mark
            Texte,          // event evnt's text
            Date,           // event evnt's day
            Ajout,          // event evnt added, the last of the lists
            Retraits,       // events removed by the events window, the others renumbered
        };
        Quoi quoi = Quoi::ListeRefaite;
        int evnt = -1; // the event changed, -1 when the change is not one event's
        // Rows other than those of the events window's own edits may have changed: a list of the
        // events is made again. The events window shows its own edits as it makes them.
        bool ToutesLignes() const
        {
            return quoi == Quoi::ListeRefaite || quoi == Quoi::FichesRetirees
                   || quoi == Quoi::DatesNaiss;
        }
        friend bool operator==(const ChangementEvnts &, const ChangementEvnts &) = default;
    };

Q_SIGNALS:
    // The record window stored record no into the index and wrote its file (EnregistrerFiche).
    void ficheEnregistree(int no);
    // Record no took a new name with its file (and turnover file): a new record's first write,
    // a rename (EcrireFiche). Emitted by the session once the file bears the name.
    void ficheRenommee(int no);
    // The turnover window stored record no's turnover table (EnregistrerChiAff).
    void chiAffEnregistre(int no);
    // Records left the index: the end of a deletion, once the list has followed and the record
    // to show is chosen (MontrerApresRetrait).
    void fichesRetirees();
    // The event lists changed, as quoi says (a list build, a deletion, a stored birth date, an
    // edit of the events window).
    void evntsChanges(const Session::ChangementEvnts &quoi);
    // The brand lists changed (EnregistrerMarques).
    void marquesChangees();
    // The preferences changed (ChangerOrdreDates, ChangerTypesFiche, ChangerHelpTags).
    void ordreDatesChange();
    void typesFicheChanges(const PrefsOk::PairesTypes &paires);
    void helpTagsChange();
    // An edit of a report in the record window, of a cell in the events window, ends into the
    // data.
    void finEditionRapport();
    void finEditionEvnts();
    // A second start on the database folder asked this copy to come forward: the window the
    // user works in is raised and activated.
    void premierPlanDemande();
    // A job of the request executor started (its thread about to run) or ended (its last
    // request run on this thread, the list shown). Main thread.
    void jobDemarre();
    void jobTermine();

public:
    // ---- RequestTarget: the data half of the requests (Base(), the jobs' writable access to the
    // data, is private below: only the executor and the jobs reach it, through RequestTarget).
    const AutresFenetres &FenetresInstallees() const override { return Fenetres; }
    void SauvEvnts() override;
    void ListeEvntsRefaite() override;
    QStringList SauverAvantChangementDossier() override { return SauverDonnees(); }
    void CreerHtAccess() override;
    // From SeuilAccesEnFond records, the rewrite made on a worker (as EcrireAccesMenu, the busy
    // flag left to the caller), ensuite once it is told.
    void CreerHtAccessPuis(std::function<void()> ensuite) override;
    // Rewrites the brands' access files (the File menu's command, the quit, a change of the
    // database folder): true when a file was written. A file that cannot be used is told of
    // once in the run, and again only when it changes (AccesSignales). nonEcrits: as
    // HtAccess::CreerHtAccess. siChange (the quit, a change of folder): nothing is done when
    // nothing the files are made of changed since a rewrite left every file as it made it
    // (AccesAJour); the File menu's command always does the work.
    bool EcrireAcces(QStringList *nonEcrits = nullptr, bool siChange = false);
    // Whether the access files hold what the index, the brand lists and the settings make of
    // them: a rewrite since the last load left every file as it made it, and nothing it was made
    // of has changed since (HtAccess::Entree::MemesDonnees). Answers at once.
    bool AccesAJour() const;
    // How many times the access files were worked out from the records in this session.
    int ReecrituresAcces() const { return m_reecrituresAcces; }
    // The File menu's rewrite: as EcrireAcces, but from seuilEnFond records on the grouping, the
    // reading and the writing run on a worker over shared copies of the index and the brand
    // lists (HtAccess::Reecrire), the commands off meanwhile (the busy flag); what is to be told
    // is told here (HtAccess::Signaler; an unreadable file before any file is written, as on the
    // main thread), then fini(a file was written). Below it, all is done before this returns.
    static constexpr int SeuilAccesEnFond = 20000;
    void EcrireAccesMenu(std::function<void(bool ecrit)> fini, int seuilEnFond = SeuilAccesEnFond);
    bool EcritureAccesEnCours() const { return m_acces.running(); }
    void ImpSitesWeb(int start, const QString &text) override;
    void ReInitTout() override;
    void DatabaseFolderChanged(const QString &dossier) override;
    void DatabaseFolderKept() override;

    // ---- quit and end of the desktop session
    // The quit's writes: records whose last write failed, the event list, the access files and
    // the preferences (the main window's values in pw; eventsWindowOpen as it was before the
    // quit closed it). Answers the texts naming what could not be written, empty when all was.
    QStringList SauverPourQuitter(bool eventsWindowOpen, const PrefsWinMain &pw);
    // The part of it that holds the folder's data, written before its index goes (the quit, a
    // change of database folder): the records, turnover tables and brand list whose last write
    // failed, then the event list. The same texts for what could not be written.
    QStringList SauverDonnees();
    // The same at the end of the desktop session, with nobody to answer: while a job may be
    // replacing the index (a reload empties it first) only the preferences are written, since
    // the event list and the access files are only written from a whole index.
    void SauverFinDeSession(bool eventsWindowOpen, const PrefsWinMain &pw);

    // ---- writing one record's file, when the record window stores it (ecrirefiche.cpp)
    // The path of the file "nom.txt" when it lies in the database folder without being the file
    // of record no (-1: a record not yet in the index) and the record would take that name (a
    // new record, or a change of name): a file the index does not know (made since the load, or
    // by another program), which a save must never replace; or, for a record that has a
    // turnover file and changes its name, the path of the turnover file's new name when another
    // file bears it. Empty when the name is free.
    QString FichierNomPris(int no, const QString &nom) const;
    // The message that refuses such a name, naming the file.
    static QString TexteFichierNomPris(const QString &chemin);
    // The message that refuses to write a record whose file could not be read, naming it.
    static QString TexteFichierIllisible(const QString &chemin);
    // Writes record no under nom, its cleaned record name. A record never written before gets
    // the new file "nom.txt", made without ever replacing a file, even one that appears during
    // the write. A written record goes on under its file's name and then, when nom is not its
    // record name (letter case counting), takes nom + ".txt" and its turnover file follows;
    // CP_NomFich and NomFichDisque change only once the file bears the new name. A written
    // record is stamped with the present time and its failure mark cleared; a failed write marks
    // it (EcritureEchouee) so that its next close and the quit write it again, stamps nothing,
    // and the user is told which file (with showMessages). writer: tests make it fail.
    Ecriture EcrireFiche(int no, const QString &nom, bool showMessages = true,
                         const SafeWriter *writer = nullptr);

    // ---- deletion (session_supp.cpp): the questions are the window's, what the answers do is
    // the session's.
    // The deletion walk over the records nos that stood at rows (ascending), asked about from
    // the bottom row up. demander(row, record) asks about one record and answers the button
    // chosen (1 "Supprimer", 2 "Ne pas supprimer", 3 "Supprimer tous", 0 the box closed) and
    // the keys held as it closed: ⌥ deletes for good, ⇧ with 2 keeps every record left. A
    // record confirmed alone leaves the folder at once (SortirFichiers; a folder out of reach
    // ends the walk); those of "Supprimer tous" leave after the last question (SortirLot, a job
    // above seuilEnFond: true, and its end comes back through FinDuDeplacement). partis gets the
    // records whose file left.
    struct ReponseSupp
    {
        int bouton = 0;
        Qt::KeyboardModifiers touches;
    };
    using DemandeSupp = std::function<ReponseSupp(int row, const Fiche &f)>;
    bool ParcourirSuppression(const QList<int> &rows, const QList<int> &nos,
                              const DemandeSupp &demander, int seuilEnFond, QList<int> &partis);
    // The files of record no leave the database folder (moved into "@@_FichsSupp", or deleted
    // for good); the record stays in the index until RetirerFiches.
    Store::SortieFichier SortirFichiers(int no, bool pourDeBon);
    // The files of the records confirmed together: moved here when they are at most
    // seuilEnFond, else by a job (true: the job runs, and its end comes back through
    // FinDuDeplacement). Without a job, the records whose file left are added to partis.
    bool SortirLot(SuppJobInput &lot, int seuilEnFond, QList<int> &partis);
    // The job of SortirLot ended: the records whose files left, those the walk had already
    // moved first.
    QList<int> FinDuDeplacement(const SuppJobResult &res);
    // Records done so far by the running job, and how many it has (0 when none runs).
    int DeplacementFaits() const;
    int DeplacementTotal() const { return m_suppTotal; }
    // The records whose file left (numbers as the index stands) leave the index in one pass:
    // their events go, every number above them is lowered (events' links, NoFiche), and the
    // event lists' followers are told (evntsChanges(FichesRetirees)). Answers the renumbering,
    // for the lists to follow.
    Store::Renumerotation RetirerFiches(const QList<int> &partis);
    // What the end of a deletion hands the record list once the records are out of the index:
    // their renumbering and, when a worker prepared them, the rows it read and the rows that
    // stay, renumbered in the same order (FicheListView::followRemoval puts them in, or follows
    // the renumbering when the rows changed meanwhile); and the index check's messages when the
    // worker made them.
    struct FinSuppression
    {
        Store::Renumerotation ren;
        QList<ListRow> lignesLues;
        FicheListModel::RowsAfterRemoval lignes;
        std::optional<QStringList> ctrl;
    };
    // The end of a deletion: the records whose file left leave the index (RetirerFiches, or the
    // index a worker prepared, told the same way), then fin tells the record list, whose model
    // is rows. From seuilEnFond records in the index or
    // rows in the list, the new index and rows are prepared on a worker from shared copies
    // (Store::PreparerRetrait, FicheListModel::prepareRemoval, the index check), the commands
    // off meanwhile (the busy flag) and the requests that would change the list held (a walk,
    // until fin has returned), and put in place when ready: answers true. When the index changed
    // meanwhile, the records leave it as for a small deletion. Else all is done, fin included,
    // before this returns (false).
    bool FinirSuppression(const QList<int> &partis, const FicheListModel &rows, int seuilEnFond,
                          std::function<void(FinSuppression &)> fin);
    // The end being prepared is dropped, the commands given back (the window goes away). The
    // files have left: the records are simply not read at the next load.
    void AbandonnerFinSuppression();
    // The index check after a deletion: the worker's messages when it made them, else made here.
    void ControlerApresSuppression(const std::optional<QStringList> &ctrl);

    // ---- start-up (the window's sequence calls these)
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
    // The daily update check: started when due (VerMaJDue), else the next check's answer is
    // shown even when the version is up to date (Fncts::AlertVerAjour).
    void VerMaJAuDemarrage();
    // Whether a check is due today: automatic checks on, and a later calendar day than the
    // previous launch (never a clock set back).
    static bool VerMaJDue(bool autoCheck, const QDateTime &aujourdhui, const QDateTime &derLaunch);

    // ---- the e-mail addresses of records nos (the "@" button), for the clipboard: every address
    // of a record, or only its first with premierSeul (EmailCopy::Collect), after a question for
    // each invalid one. copier gets the text to copy (with the copy's sound), or "" (with a beep
    // when nothing was found and no question was cancelled); nothing at all when the copy is
    // cancelled at a question or superseded by a later one. Below seuilEnFond records, all is
    // done before this returns, the index read across the questions (requests that would change
    // it wait until the last is answered). From seuilEnFond on, the walk runs on a worker over a
    // shared copy of the index as it is now, each question asked here between two of its steps
    // (with the requests held the same way while it is up), and copier is called once the walk
    // has ended: the same questions, text and sounds, the window free meanwhile.
    // The records are those nos answers (in list order), nb of them: nos reads only shared
    // copies (it may run on the worker).
    static constexpr int SeuilEmailsEnFond = 2000;
    using NosFiches = std::function<QList<int>()>;
    void CollecterEmails(qsizetype nb, NosFiches nos, bool premierSeul,
                         std::function<void(const QString &)> copier,
                         int seuilEnFond = SeuilEmailsEnFond);
    // A copy handed to a worker has not ended yet.
    bool CollecteEmailsEnCours() const { return m_emailsCopier != nullptr; }

    // ---- update check
    // The address of the version file (the build's unless a test replaces it).
    QString UrlVerMaJ;
    VerMaJClient *SocketVerMaJ = nullptr;
    // Evaluates the answer once it has come; waits a second more while commands are held.
    QTimer TimerVerMaJ;
    void LancerVerMaJ();
    void SocketVerMaJ_PageReceived(const QString &url, int status, const QString &content);
    void SocketVerMaJ_Error(int code);
    void TimerVerMaJ_Action();

private:
    BaseDonnees &Base() override { return m_bd; }
    App &m_app;
    BaseDonnees m_bd;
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
    std::unique_ptr<RequestExecutor> m_exec;
    AccesSignales m_accesSignales; // the unusable access files the user was told of
    // The deletion whose files a job moves: the records already gone before it started, and
    // its progress.
    QList<int> m_suppPartis;
    std::shared_ptr<std::atomic<int>> m_suppFaits;
    int m_suppTotal = 0;
    // The end of a deletion prepared on a worker (session_supp.cpp), and the walk that holds the
    // list meanwhile. What the worker reads: shared copies of the index's lists and of the
    // list's rows (nothing writes those meanwhile: the commands are off, and requests that would
    // change the list wait for the walk), so its reads never make the main thread copy them.
    struct FinSuppLue
    {
        QList<int> partis;
        Store::ListesIndex index;
        QList<ListRow> lignes;
        // The index's check over the new records, against the birth-date store as it was.
        qsizetype nbSlots = 0;
        int nbDateNaissSupp = 0;
    };

    // What it makes: the kept records, the kept events with their links renumbered, the kept
    // rows renumbered in the same order, and the index check's messages.
    struct FinSuppPrete
    {
        Store::Renumerotation ren;
        Store::IndexRetire index;
        FicheListModel::RowsAfterRemoval lignes;
        QStringList ctrl;
    };
    BackgroundTask<FinSuppLue, FinSuppPrete> m_finSupp;
    // The e-mail copy walked on a worker (CollecterEmails): what it reads, a shared copy of the
    // index at the click, and where the walk stands.
    struct EmailsLus
    {
        QList<Fiche> fiches;
        NosFiches faireNos; // until the worker has made nos
        QList<int> nos;
        bool premierSeul = false;
        EmailCopy::Marche marche;
    };
    struct EmailsPrets
    {
        std::optional<QList<int>> nos;
        EmailCopy::Marche marche;
        EmailCopy::Arret arret;
    };
    BackgroundTask<EmailsLus, EmailsPrets> m_emails;
    BackgroundTask<HtAccess::Entree, HtAccess::Compte> m_acces;
    // EcrireAcces, from seuilEnFond records on a worker; fini(a file was written) once told.
    void EcrireAccesEnFond(std::function<void(bool ecrit)> fini, int seuilEnFond, bool siChange);
    // What the access files were last made from, when that rewrite left every file as it made
    // it; none after a load, or when a file was not. Holding it costs a shared copy of the lists:
    // the first change after a rewrite copies the index's array (not the records' texts).
    std::optional<HtAccess::Entree> m_accesFaits;
    int m_reecrituresAcces = 0;
    // Notes what a rewrite made the files from (e) and how it went (complet: Compte::Complet).
    void NoterAcces(HtAccess::Entree e, bool complet);
    std::function<void(const QString &)> m_emailsCopier;
    void PoursuivreEmails(EmailsLus lus);
    // Tells or asks what a walk stopped at (a question holds the requests that would change the
    // index); answers false when the copy was cancelled.
    bool TraiterArretEmails(const QList<Fiche> &fiches, const EmailCopy::Arret &a,
                            EmailCopy::Marche &m);
    // The copy's end: the sound or the beep; the text to copy.
    QString FinEmails(const EmailCopy::Result &res);
    std::unique_ptr<RequestExecutor::WalkGuard> m_finSuppWalk;
    static Session *s_instance;
};
