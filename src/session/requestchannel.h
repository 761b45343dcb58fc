#pragma once
// The workers' side of the thread request protocol (threadrequests.h): the request a worker fills,
// the completion it waits on, and the channel that carries the requests to the main thread.
//
// A worker fills one request value (ThrNo, ThrPn1, ThrPt1, ThrPt2 and, for the last request of a
// job, its results handed over whole) and posts it through its RequestChannel. The channel keeps
// the requests in order in a queue of its own and asks the main thread, with a queued call, to run
// them; the RequestExecutor takes them from it there, one at a time.
//
// A request that must be answered carries its own completion: the worker waits on it, and the
// answer (ThrPn1) wakes exactly that worker. There is no shared request slot that a second
// request could overwrite, and a wake-up that comes before the worker waits is not lost.
//
// Every hand-over between threads goes through the channel's std::mutex, so ThreadSanitizer sees
// all of it.

#include "common/fncts.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

class QObject;
class RequestExecutor;
struct BaseDonnees;
struct ListBuildResult;
struct NouvellesFiches;
struct PrefsResult;
struct SuppJobResult;

// The request codes (ThrNo); what the executor does with each is told in threadrequests.h.
enum class ThrCode : int {
    Message = 0,
    Question = 1,
    Unused2 = 2,
    RowsReady = 3,
    SelectShownRow = 4,
    CommandWord = 5,
    Unused6 = 6,
    LoadFinished = 7,
    FolderChange = 8,
    FilesRemoved = 9,
    // Not one of the jobs' codes: what the core, running on a job's thread, asks of the user
    // (Fncts::MyDialogBox, MsgBox, Beep, PlayT, ShowURL), carried as a Fncts::MainThreadAsk. It
    // takes the same road as the codes above, so it keeps their order and their rules.
    CoreAsk = 100,
};

// The completion of one request that a worker waits for. Complete() before Wait() is kept, so
// no answer is ever lost; only the first Complete() counts.
class ThrCompletion
{
public:
    void Complete(int answer);
    int Wait();
    bool Done() const;

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    int answer_ = 0;
};

// What a request carries besides its four fields: the results of a job handed over whole with
// its last request, or with its folder change for a preference change (read by the main thread
// only), or what the core asks of the user.
using ThrPayload = std::variant<std::monostate,
                                std::shared_ptr<ListBuildResult>, // RowsReady
                                std::shared_ptr<BaseDonnees>,     // LoadFinished
                                std::shared_ptr<PrefsResult>,     // FolderChange, else CommandWord
                                std::shared_ptr<SuppJobResult>,   // FilesRemoved
                                std::shared_ptr<NouvellesFiches>, // CommandWord after an import
                                Fncts::MainThreadAsk>;            // CoreAsk

struct ThrRequest
{
    ThrCode ThrNo = ThrCode(-1); // request code
    int ThrPn1 = 0;              // number in and out
    QString ThrPt1;              // message text, command word
    QString ThrPt2; // button captions (TAB-separated), import text, new database folder

    ThrPayload payload;

    // The payload of type T, or null.
    template<typename T>
    T *Payload()
    {
        return std::get_if<T>(&payload);
    }

    // Set for a request that a worker waits for.
    std::shared_ptr<ThrCompletion> completion;
};

// A request with its code and fields, the rest left empty.
inline ThrRequest MakeRequest(ThrCode no, int pn1 = 0, const QString &pt1 = {},
                              const QString &pt2 = {})
{
    ThrRequest r;
    r.ThrNo = no;
    r.ThrPn1 = pn1;
    r.ThrPt1 = pt1;
    r.ThrPt2 = pt2;
    return r;
}

// True for the requests that change the record list, the record index, the windows or the files;
// they wait while a multi-step walk of the main window has a dialog up.
bool ChangesListOrIndex(ThrCode thrNo);
// True for the requests that put a dialog up (messages, questions, the core's dialogs and
// messages); they wait while a walk of the main window has a dialog of its own up, so the user
// answers one question at a time, the walk's first.
bool PutsADialogUp(const ThrRequest &req);

// The workers' side of the protocol. Shared by the executor and every job; it outlives the
// executor, so a job that is still running when the window goes away posts into a closed channel
// (its requests are dropped and its waits answered 0) instead of into a dead object.
class RequestChannel
{
public:
    // Posts a request that is not waited for (the last request of a job, or code 4 from the main
    // thread).
    void Post(ThrRequest req);

    // Posts a request and waits until the main thread has run it; returns the answer (ThrPn1
    // after execution). Must not be called on the main thread. Answers 0 at once when the
    // channel is closed.
    int PostAndWait(ThrRequest req);

    // How many requests wait in the queue (any thread).
    qsizetype Waiting() const;

    // The window is going away: jobs stop at the next record and post nothing more.
    bool Abandoned() const { return abandoned_.load(); }
    const std::atomic<bool> &AbandonFlag() const { return abandoned_; }

private:
    friend class RequestExecutor;
    explicit RequestChannel(QObject *executor)
        : exec_(executor)
    {}

    // Main thread: the next request to run, none while they are held, skipping those that must
    // wait for the end of a walk (inWalk) or for its dialog to close (walkDialogUp). Clears the
    // "drain posted" mark when nothing can run, so the next post asks again.
    std::optional<ThrRequest> TakeNext(bool held, bool inWalk, bool walkDialogUp);
    // Main thread: asks for a drain again (after a walk ended).
    void ScheduleDrain();
    // Main thread, from the executor's destructor.
    void Close();

    void ScheduleDrainLocked();

    mutable std::mutex m_;
    QObject *exec_ = nullptr; // the executor, whose Drain() runs the queue; null once closed
    std::deque<ThrRequest> queue_;
    bool drainPosted_ = false;
    std::atomic<bool> abandoned_{false};
};
