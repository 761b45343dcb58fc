#pragma once
// Work handed to a thread and back: the one way the program runs a long step of the main thread's
// work away from it and puts the result in place on the main thread (the end of a large
// deletion, the events list's rebuild, the sort of a heading click). The jobs that ask the user
// questions while they run (the load, the list build, the preference changes, the file moves,
// the import) go through the request channel instead (threadrequests.h).
//
//     BackgroundTask<Inputs, Result> task;   // a member of its owner, made on the owner's thread
//     task.start({.inputs = shared copies of the data,
//                 .work = [](const Inputs &in, std::stop_token stop) { return Result(...); },
//                 .unchanged = [this](const Inputs &in) { return in.rows.isSharedWith(m_rows); },
//                 .deliver = [this](Inputs &&in, Result &&r) { ... put r in place ... },
//                 .stale = [this](Inputs &&) { ... the step again over the data as it is ... }});
//
// - The work runs on a std::thread of its own. It reads only its inputs (shared copies of the
//   owner's data: copying them costs nothing, and nobody may write through them) and makes its
//   result; it never touches the owner. It may poll its stop token to end early once its result
//   is no longer wanted.
// - The result comes back on the thread the task was made on: the worker stores it and raises
//   "done" under the run's std::mutex, and wakes the task with its signal runDone(), queued to
//   wakeUp() and carrying nothing. The hand-over is the mutex's, which ThreadSanitizer sees; the
//   connection is made on the task's thread, so no object made on one thread is run or freed by
//   Qt on the other.
// - Only the last run started delivers. start() while a run is in flight supersedes it, cancel()
//   drops it, and so does the task's end (its owner going away): such a run is never delivered,
//   its stop token is raised, and it wakes nobody. A run whose inputs changed meanwhile
//   (unchanged answers false when it is done) is not delivered either: stale gets its inputs
//   back instead, for the owner to do the step again over the data as it is now.
// - The task's thread never waits for a worker: a run it lets go of (superseded, cancelled,
//   delivered) hands its thread to the disposal thread (system/disposal.h), which joins it and
//   is waited for by nobody. What that run still holds is freed there too, in one piece, never
//   on the owner's thread. Tearing the owner down mid-run costs no wait at all, however long the
//   work.
// - deliver and stale get the inputs back. A shared copy let go of while the owner still holds
//   the data costs nothing, and the owner's own list handed to Disposal::Later later is then
//   freed a few thousand elements at a time, stepping aside for work in parts; a copy that may be
//   the last owner of data replaced meanwhile goes to Disposal::Later itself.

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

class BackgroundTaskBase : public QObject
{
    Q_OBJECT
public:
    ~BackgroundTaskBase() override;

    // A run was started and has been neither delivered, stale, superseded nor cancelled.
    bool running() const { return m_run != nullptr; }
    // Drops the run in flight, if any: never delivered, its stop token raised. Nothing is waited
    // for.
    void cancel();

protected:
    explicit BackgroundTaskBase(QObject *parent);

    // One run: what its worker shares with the task's thread.
    struct Run
    {
        virtual ~Run() = default;
        // On the worker, outside the lock: reads the run's inputs, writes its result.
        virtual void work(std::stop_token stop) = 0;

        std::mutex m;
        BackgroundTaskBase *wake = nullptr; // under m: woken once done; null once not wanted
        bool done = false;                  // under m
    };
    // Starts run on a thread of its own (no run is in flight: cancel() came first).
    void launch(std::shared_ptr<Run> run);
    // The run in flight is done and its result may be read: the derived task delivers it. The
    // task is no longer running when this is called, so the callbacks may start another run.
    virtual void finish(Run &run) = 0;
    // The run in flight was dropped: its callbacks go.
    virtual void forget() = 0;

Q_SIGNALS:
    // Emitted by the worker, under the run's mutex: a run is done. Queued to wakeUp().
    void runDone();

private:
    void wakeUp();
    // Lets go of the run in flight: it wakes nobody, and its thread and what it still holds go to
    // the disposal thread.
    void release();

    std::shared_ptr<Run> m_run;
    std::jthread m_thread;
};

template<typename Inputs, typename Result>
class BackgroundTask : public BackgroundTaskBase
{
public:
    struct Job
    {
        Inputs inputs;
        // On the worker.
        std::function<Result(const Inputs &, std::stop_token)> work;
        // On the task's thread, once the run is done: whether the result still holds for the
        // data as it is now. Empty: it always does.
        std::function<bool(const Inputs &)> unchanged;
        // On the task's thread: the inputs back and the result.
        std::function<void(Inputs &&, Result &&)> deliver;
        // On the task's thread, instead of deliver when unchanged answered false. Empty: the
        // result is dropped.
        std::function<void(Inputs &&)> stale;
    };

    explicit BackgroundTask(QObject *parent = nullptr)
        : BackgroundTaskBase(parent)
    {}
    // The owner goes away: the run in flight is told to stop and wakes nobody; nothing waits.
    ~BackgroundTask() override { cancel(); }

    // Starts a run, superseding the one in flight.
    void start(Job job)
    {
        cancel();
        auto run = std::make_shared<TypedRun>();
        run->inputs = std::move(job.inputs);
        run->fn = std::move(job.work);
        m_unchanged = std::move(job.unchanged);
        m_deliver = std::move(job.deliver);
        m_stale = std::move(job.stale);
        launch(std::move(run));
    }

private:
    void forget() override
    {
        m_unchanged = {};
        m_deliver = {};
        m_stale = {};
    }

    struct TypedRun : Run
    {
        void work(std::stop_token stop) override { result.emplace(fn(inputs, std::move(stop))); }
        Inputs inputs;
        std::function<Result(const Inputs &, std::stop_token)> fn;
        std::optional<Result> result;
    };

    void finish(Run &done) override
    {
        auto &run = static_cast<TypedRun &>(done);
        // Taken out first: a callback may start the next run.
        auto unchanged = std::exchange(m_unchanged, {});
        auto deliver = std::exchange(m_deliver, {});
        auto stale = std::exchange(m_stale, {});
        if (unchanged && !unchanged(run.inputs)) {
            if (stale)
                stale(std::move(run.inputs));
            return;
        }
        if (deliver && run.result)
            deliver(std::move(run.inputs), std::move(*run.result));
    }

    std::function<bool(const Inputs &)> m_unchanged;
    std::function<void(Inputs &&, Result &&)> m_deliver;
    std::function<void(Inputs &&)> m_stale;
};
