#pragma once
// The thread request protocol: how the workers (load, list build, preference changes, file
// moves, the contacts import) make the main thread act.
//
// A worker never touches a widget, a dialog, a sound or the main thread's data. It posts its
// requests through its RequestChannel (requestchannel.h: the request value, its completion and
// the queue that carries it to the main thread). The RequestExecutor runs them there, one at a
// time, and calls the session through RequestTarget for the data and the main window through
// RequestView for everything visible; it also starts the jobs.
//
// The main thread never waits for a worker that may still post a request: it only joins a job's
// thread after the job has posted its last request.
//
// Request codes (ThrNo) and what the executor does with them:
//   0  message: beep by ThrPn1 (1 once, 2 three times), then the plain message ThrPt1; answered.
//   1  question: beep by ThrPn1, then Fncts::MyDialogBox with ThrPt1 and the captions ThrPt2
//      (TAB-separated); the button chosen is the answer.
//   3  list rows ready (last request of a list build): the list is filled from the rows handed
//      over (already sorted by the list's sort when the build started), the busy state ends, the
//      events window is followed up by ThrPn1 (-3, -4, -5), the selected row is kept in view.
//   4  select the row of the record shown in the record window (posted on the main thread to
//      run after the current event).
//   5  command word ThrPt1 (last request of a preference change or an import):
//      "FaireImpSitesWeb", "FaireQueImpSitesWeb", "InitFiltr-RefaireListe", "Tout-Relancer",
//      "NePasRefaireListe", compared ignoring case. The records an import made (its payload,
//      newrecords.h) are appended to the index first, in one step; for "FaireImpSitesWeb", ThrPn1
//      then becomes the number of the first record appended.
//   7  load finished (last request of a load): the records read are installed, the brand filter
//      rebuilt, the filter parameters prepared and the list build started with ThrPn1 as its
//      follow-up.
//   8  database folder change: the records of the preference change that posted it (its
//      payload, prefsthread.h) are put in the index first; the record and turnover windows are
//      closed, what only memory holds of the old folder and the access files saved, then the
//      settings take the new folder ThrPt2; the answer is 0 when the record window refused to
//      close (nothing changed), else -4 (events window open) or -5.
//   9  files of deleted records moved (last request of a file-moving job, suppthread.h): the
//      busy state ends and the main window removes the records whose file left.
//   2, 6  unused: nothing is done (the waiting worker, if any, goes on).
// Any other code is reported as an internal error.
//
// What the core asks of the user while it runs on a job's thread (a dialog, a message, a beep, a
// sound, an address to open: Fncts::MainThreadAsk) takes this road too, as a request of its own
// (ThrCode::CoreAsk) posted by the road the executor installs (Fncts::SetWorkerRoad): it runs in
// order with the job's other requests, one at a time, and the job waits for its answer. A sound
// the job waits for is played without a local wait; the job goes on when the main thread reports
// its end. Requests that put a dialog up wait while a walk of the main window has a dialog up.

#include "session/filterparams.h"
#include "session/listrows.h"
#include "session/requestchannel.h"

#include "common/fncts.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class App;
class SafeWriter;
struct BaseDonnees;
class DonneesSession;
struct ImportJobInput;
struct ListBuildResult;
struct PrefsResult;
struct PrefsWinMain;
struct SuppJobInput;
struct SuppJobResult;

// Follow-up values carried by a list build to its request code 3.
namespace ThrSuite {
inline constexpr int RefaireEvnts = -3; // the event lists are told made again
inline constexpr int OuvrirEvnts = -4;  // rebuild it, or open the events window
inline constexpr int LaisserEvnts = -5; // leave the events window alone
} // namespace ThrSuite

// Command words of request code 5.
namespace ThrMot {
inline const QString FaireImpSitesWeb = QStringLiteral("FaireImpSitesWeb");
inline const QString FaireQueImpSitesWeb = QStringLiteral("FaireQueImpSitesWeb");
inline const QString InitFiltrRefaireListe = QStringLiteral("InitFiltr-RefaireListe");
inline const QString ToutRelancer = QStringLiteral("Tout-Relancer");
inline const QString NePasRefaireListe = QStringLiteral("NePasRefaireListe");
} // namespace ThrMot

struct AutresFenetres;

// The request interface is cut in two halves. RequestTarget is the data half: the record index,
// the events and the brands, and what is done to them and to the files; the session implements
// it (session.h), so it works, and is tested, without a window. RequestView is the visual half:
// what the user sees change (the list, the busy state, the filter button, the enabling, the other
// windows' lists); the main window implements it. Every call is made on the main thread.
class RequestTarget
{
public:
    virtual ~RequestTarget() = default;

    // The record index, events and brands every window shares, with their change methods; its
    // writable index is the executor's alone (DonneesSession::Base, private).
    virtual DonneesSession &Donnees() = 0;
    // The other windows' command interfaces (Session::Fenetres): whether the events window is
    // open is its interface's answer.
    virtual const AutresFenetres &FenetresInstallees() const = 0;

    // ---- files and whole-index operations
    virtual void SauvEvnts() = 0; // SauvEvnts(TAB)
    // Before the index of another database folder replaces this one: what the folder's files
    // still lack is written (the event list, and the records, turnover tables and brand list
    // whose last write failed). Answers what could not be written, one text each
    // (WinMainTextes::NonSauve...), empty when all was.
    virtual QStringList SauverAvantChangementDossier()
    {
        SauvEvnts();
        return {};
    }
    virtual void CreerHtAccess() = 0;
    // The same, then ensuite, at once or once the work handed to a worker has ended (a change of
    // database folder goes on from there).
    virtual void CreerHtAccessPuis(std::function<void()> ensuite)
    {
        CreerHtAccess();
        ensuite();
    }
    virtual void ImpSitesWeb(int start, const QString &text) = 0;
    // Empties the record index, the brands and the events (the data of ReInitTout; the view
    // empties its list right after, through RequestView::ViderListe).
    virtual void ReInitTout() = 0;

    // ---- notices (the executor has already changed the data)
    virtual void LoadInstalled() {}                    // a load's records are now in the index
    virtual void RecordsChanged(const QList<int> &) {} // records rewritten by a preference change
    virtual void DatabaseFolderChanged(const QString &) {} // App::DossBdD is the new folder
    virtual void DatabaseFolderKept() {}                   // a change of folder did not happen
    // A list build after new records or a new folder ended: the event lists are made again
    // wherever they are shown (the session tells it, with or without a view attached).
    virtual void ListeEvntsRefaite() = 0;
};

class RequestView
{
public:
    virtual ~RequestView() = default;

    // ---- busy state, as shown in the window
    virtual void SetFilterButtonIdle() = 0; // PushButtFiltr captioned Btn_Filtrer
    virtual bool ProgressShown() const = 0; // ProgWheelListe, shown while a job runs
    virtual void EnableMenuBoutons(bool keepFilterButton) = 0;

    // ---- record list
    // Replaces every row of the record list with the rows of a build, in one step
    // (RemplirListe), and shows the list's turnover year. The rows may be taken out of res.
    virtual void RemplirListe(ListBuildResult &res) = 0;
    // What the record list is sorted by: a list build hands its rows over sorted the same way.
    virtual ListSortSpec ListSort() const { return {}; }
    // The rows the record list let go of when it was last emptied, for the list build.
    virtual QList<ListRow> TakeEmptiedRows() { return {}; }
    virtual void SortList() = 0;                     // by the current sort column and direction
    virtual void SelectRowOfRecord(int noFiche) = 0; // ChLignListBoxCP(noFiche, true)
    // The list of ReInitTout: emptied, the status line waiting.
    virtual void ViderListe() {}

    // ---- search controls
    virtual void InitButtFiltr(bool allBoxes, bool popups) = 0;
    // Prepares the filter parameters from the search controls (Recherche::InitRecherche and what
    // the window does with its result) and returns them.
    virtual Recherche::Params InitRecherche() = 0;
    virtual void FairePopMarques(const QString &marqueChoisie) = 0;

    // ---- other windows (whether one is open, and its close, are its interface's: the
    // target's FenetresInstallees())
    virtual void ShowEventsWindow() = 0;

    // ---- the preferences file: the window's part of it, read from its controls (false when
    // there is no window to read it from).
    virtual bool LirePrefsFenetre(PrefsWinMain &) const { return false; }

    // ---- deletion: the files of the records of a deletion walk were moved by a job; the
    // records whose file left (res.partis) leave the index and the list. The busy state has
    // ended; the executor gives the commands back after this call.
    virtual void SuppFichiersFaits(const SuppJobResult &) {}
};

// Runs the requests on the main thread and starts the jobs. One instance, owned by the session.
// Until a view is attached (SetView), the visual half is a view that shows nothing: the session
// and its jobs work the same without a window.
class RequestExecutor : public QObject
{
    Q_OBJECT
public:
    RequestExecutor(RequestTarget &target, App &app, QObject *parent = nullptr);
    RequestExecutor(RequestTarget &target, RequestView &view, App &app, QObject *parent = nullptr);
    // Closes the channel (every waiting job is answered 0 at once, jobs stop at the next record
    // and what they post afterwards is answered 0 at once) and joins the job threads. Nothing
    // runs on the main thread meanwhile: no job waits for it any more.
    ~RequestExecutor() override;

Q_SIGNALS:
    // A job started: emitted on this thread before its thread runs. It ended: emitted once its
    // last request has run here (the list shown). What shows the jobs (the main window's
    // progress wheel) follows these.
    void jobStarted();
    void jobEnded();

public:
    std::shared_ptr<RequestChannel> Channel() const { return channel_; }

    // The window that shows what the requests change (nullptr: none). Main thread; a view
    // detaches itself before it goes away.
    void SetView(RequestView *view) { view_ = view; }

    // Main thread: posts a request to be run after the current event (code 4).
    void Post(ThrRequest req) { channel_->Post(std::move(req)); }

    // ---- starting jobs (main thread). Each job's own file (loadthread.cpp, listthread.cpp,
    // prefsthread.cpp, suppthread.cpp, import/importthread.cpp) defines how it starts and how its last request runs, so
    // the channel and the executor know no job's types. A job that starts enters the busy state (job running,
    // progress wheel shown); the caller sets the filter button's caption and the enabling. A job
    // of a kind whose previous run has not posted its last request yet is refused (an internal
    // error report, false): the busy state is then left as it was, and the job still running
    // ends it with its last request. The follow-up value (ThrSuite) travels to the list build's
    // request code 3.
    bool StartLoad(int followUp);
    bool StartListBuild(const Recherche::Params &params, int followUp);
    // Task strings as the preferences window writes them (TAB lists; see prefsthread.h).
    // noFiche: the record shown in the record window, which the job leaves alone, or -1.
    // writer: what writes the records (tests make it fail or count); null: the real writer.
    bool StartPrefsChange(const QString &taskOld, const QString &taskNew, int noFiche,
                          std::shared_ptr<const SafeWriter> writer = {});
    // Moves the files of the records of a deletion walk (suppthread.h).
    bool StartFileRemoval(const SuppJobInput &in);
    // The contacts import over the index and the settings as they are now (importthread.h;
    // in gives the mode, the type and rank, the address book). Defined by the import library.
    bool StartImport(ImportJobInput in);

    // ---- multi-step walks: a main-thread operation that reads the index or the list across
    // questions or modal windows (the deletion walk, the e-mail copy, the quit sequence, the
    // first-run questions) holds a WalkGuard. While one is held, requests that change the list
    // or the index wait in the queue; they run when the last guard goes.
    void BeginWalk();
    void EndWalk();
    bool InWalk() const { return walkDepth_ > 0; }
    class WalkGuard
    {
    public:
        explicit WalkGuard(RequestExecutor &e)
            : e_(e)
        {
            e_.BeginWalk();
        }
        ~WalkGuard() { e_.EndWalk(); }
        WalkGuard(const WalkGuard &) = delete;
        WalkGuard &operator=(const WalkGuard &) = delete;

    private:
        RequestExecutor &e_;
    };

    // ---- holding every request: while a HoldGuard is held no request runs; they wait in the
    // queue, in their order, and run once the last guard goes. The start-up holds those of a load
    // started before the windows are built until its end, so they run as if it had started there.
    void BeginHold();
    void EndHold();
    class HoldGuard
    {
    public:
        explicit HoldGuard(RequestExecutor &e)
            : e_(e)
        {
            e_.BeginHold();
        }
        ~HoldGuard() { e_.EndHold(); }
        HoldGuard(const HoldGuard &) = delete;
        HoldGuard &operator=(const HoldGuard &) = delete;

    private:
        RequestExecutor &e_;
    };

    // No job thread alive and no request waiting to run.
    bool Idle();

private:
    enum class JobKind { Load, List, Prefs, Supp, Import };
    struct Worker
    {
        JobKind kind;
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done; // set just before the job's last request
    };

    friend class RequestChannel;
    Q_INVOKABLE void Drain();
    // Runs one request; only Drain calls it, so the walk and the one-at-a-time rules hold.
    void Execute(ThrRequest &req);
    // Starts the job on its own thread, entering the busy state, unless a job of that kind
    // still runs (then nothing changes and false is answered).
    bool Start(JobKind kind, std::function<ThrRequest(RequestChannel &)> body);
    void ReapFinished();
    void CheckBusyState();

    void ExecMessage(ThrRequest &req);
    void ExecQuestion(ThrRequest &req);
    void ExecRowsReady(ThrRequest &req);
    void ExecCommandWord(ThrRequest &req);
    void ExecPrefsResult(ThrRequest &req); // a preference change's records, before its command word
    void ExecNewRecords(ThrRequest &req);  // an import's records, before its command word
    void ExecLoadFinished(ThrRequest &req);
    void ExecFolderChange(ThrRequest &req);
    void ExecFilesRemoved(ThrRequest &req);

    // A core's ask of a job that ends later than its request (a sound the job waits for): its
    // completion, answered 0 at teardown if the end has not come by then.
    void ExecCoreAsk(ThrRequest &req);

    RequestView &View();
    // The writable index the jobs change.
    BaseDonnees &Base();

    RequestTarget &target_;
    RequestView *view_ = nullptr;
    std::unique_ptr<RequestView> noView_; // stands in while view_ is null
    App &app_;
    std::shared_ptr<RequestChannel> channel_;
    std::vector<Worker> workers_;
    std::vector<std::weak_ptr<ThrCompletion>> pendingAsks_;
    int walkDepth_ = 0;
    int holdDepth_ = 0;
    bool executing_ = false;
    // Set by a load's end: the list build that follows it gives the heaps' free memory back.
    bool rendreApresChargement_ = false;
};
