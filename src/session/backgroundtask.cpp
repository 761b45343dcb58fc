#include "session/backgroundtask.h"

#include "system/disposal.h"

namespace {

// What a task lets go of: the thread of a run and the run itself. The disposal thread joins the
// thread first (a superseded run may still be working), then drops the run, and with it whatever
// it still holds.
struct Leftover
{
    std::shared_ptr<void> run;
    std::jthread thread; // destroyed first: joined
};

} // namespace

BackgroundTaskBase::BackgroundTaskBase(QObject *parent)
    : QObject(parent)
{
    // Made here, on the task's thread: the worker's emission only posts an event naming it.
    connect(this, &BackgroundTaskBase::runDone, this, &BackgroundTaskBase::wakeUp,
            Qt::QueuedConnection);
}

BackgroundTaskBase::~BackgroundTaskBase()
{
    // Done already by the derived task's destructor, before anything of the object changed
    // under a worker that may be waking it.
    release();
}

void BackgroundTaskBase::cancel()
{
    if (!m_run)
        return;
    release();
    forget();
}

void BackgroundTaskBase::launch(std::shared_ptr<Run> run)
{
    {
        // The worker reads wake under the mutex only, so the task's thread may take it back at
        // any time before the worker wakes it.
        const std::lock_guard<std::mutex> l(run->m);
        run->wake = this;
    }
    m_run = run;
    m_thread = std::jthread([run = std::move(run)](std::stop_token stop) {
        if (!stop.stop_requested())
            run->work(stop);
        const std::lock_guard<std::mutex> l(run->m);
        run->done = true;
        if (run->wake)
            Q_EMIT run->wake->runDone();
    });
}

void BackgroundTaskBase::release()
{
    if (!m_run)
        return;
    {
        // From here on the worker wakes nobody: the task may go away.
        const std::lock_guard<std::mutex> l(m_run->m);
        m_run->wake = nullptr;
    }
    m_thread.request_stop();
    Disposal::Later(Leftover{std::exchange(m_run, {}), std::move(m_thread)});
}

void BackgroundTaskBase::wakeUp()
{
    if (!m_run)
        return; // the run that woke the task was dropped after it had done so
    {
        const std::lock_guard<std::mutex> l(m_run->m);
        if (!m_run->done)
            return; // a wake-up of a run dropped before this one was started
    }
    // What the worker wrote before it raised done under the mutex is this thread's to read now.
    // The worker only returns from here on: its thread and what the run still holds once
    // delivered go to the disposal thread all the same.
    Run &run = *m_run;
    Leftover fait{std::exchange(m_run, {}), std::move(m_thread)};
    finish(run);
    Disposal::Later(std::move(fait));
}
