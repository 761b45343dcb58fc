/*
 * Carries worker requests to the main thread through a queue guarded by one mutex, and wakes each
 * waiting worker through that request's own completion. Post queues a request and asks the
 * executor for a single queued Drain; the executor then pulls requests with TakeNext, which can
 * pass over some while a walk is in progress. Close empties the queue and answers every dropped
 * wait with 0, so no worker stays blocked.
 */
#include "session/requestchannel.h"

#include <QMetaObject>
#include <QObject>

// ---- ThrCompletion -------------------------------------------------------------------------

void ThrCompletion::Complete(int answer)
{
    {
        std::lock_guard lock(m_);
        // Only the first call sets the answer; any later Complete returns without changing it.
        if (done_)
            return;
        done_ = true;
        answer_ = answer;
    }
    cv_.notify_all();
}

int ThrCompletion::Wait()
{
    std::unique_lock lock(m_);
    // The predicate checks done_ under the lock, so a Complete that ran before Wait is still seen
    // and Wait returns at once.
    cv_.wait(lock, [this] { return done_; });
    return answer_;
}

bool ThrCompletion::Done() const
{
    std::lock_guard lock(m_);
    return done_;
}

bool ChangesListOrIndex(ThrCode thrNo)
{
    switch (thrNo) {
    case ThrCode::RowsReady:
    case ThrCode::SelectShownRow:
    case ThrCode::CommandWord:
    case ThrCode::LoadFinished:
    case ThrCode::FolderChange:
    case ThrCode::FilesRemoved:
        return true;
    default:
        return false;
    }
}

bool PutsADialogUp(const ThrRequest &req)
{
    switch (req.ThrNo) {
    case ThrCode::Message:
    case ThrCode::Question:
        return true;
    case ThrCode::CoreAsk:
        if (const auto *ask = std::get_if<Fncts::MainThreadAsk>(&req.payload))
            return std::holds_alternative<Fncts::DialogRequest>(*ask)
                   || std::holds_alternative<Fncts::PlainMessageAsk>(*ask);
        return false;
    default:
        return false;
    }
}

// ---- RequestChannel ------------------------------------------------------------------------

void RequestChannel::Post(ThrRequest req)
{
    std::unique_lock lock(m_);
    // Once closed, a waited request is answered 0 here, so PostAndWait returns instead of blocking
    // forever.
    if (!exec_) {
        lock.unlock();
        if (req.completion)
            req.completion->Complete(0);
        return;
    }
    queue_.push_back(std::move(req));
    ScheduleDrainLocked();
}

int RequestChannel::PostAndWait(ThrRequest req)
{
    auto done = std::make_shared<ThrCompletion>();
    req.completion = done;
    Post(std::move(req));
    return done->Wait();
}

qsizetype RequestChannel::Waiting() const
{
    std::lock_guard lock(m_);
    return qsizetype(queue_.size());
}

void RequestChannel::ScheduleDrainLocked()
{
    // At most one Drain call is pending at a time; TakeNext clears the mark when nothing can run.
    if (drainPosted_ || !exec_)
        return;
    drainPosted_ = true;
    // The queued call carries no data: the requests themselves stay in queue_, under m_, so the
    // hand-over between threads is the mutex's and stays visible to ThreadSanitizer.
    QMetaObject::invokeMethod(exec_, "Drain", Qt::QueuedConnection);
}

void RequestChannel::ScheduleDrain()
{
    std::lock_guard lock(m_);
    ScheduleDrainLocked();
}

// GCC 12 takes the moved request's QStrings for uninitialized through the variant it sits in.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
std::optional<ThrRequest> RequestChannel::TakeNext(bool held, bool inWalk, bool walkDialogUp)
{
    std::lock_guard lock(m_);
    // When held is true the loop never runs; requests that are passed over stay in place, so the
    // rest keep their order.
    for (auto it = queue_.begin(); !held && it != queue_.end(); ++it) {
        if (inWalk && ChangesListOrIndex(it->ThrNo))
            continue;
        if (walkDialogUp && PutsADialogUp(*it))
            continue;
        ThrRequest req = std::move(*it);
        queue_.erase(it);
        return req;
    }
    // Cleared under the lock, so a Post that comes after this schedules a fresh Drain.
    drainPosted_ = false;
    return std::nullopt;
}
#pragma GCC diagnostic pop

void RequestChannel::Close()
{
    std::deque<ThrRequest> dropped;
    {
        std::lock_guard lock(m_);
        exec_ = nullptr;
        abandoned_ = true;
        dropped.swap(queue_);
    }
    // The completions run after m_ is released, so a woken worker that posts again does not wait
    // on this lock.
    for (ThrRequest &r : dropped)
        if (r.completion)
            r.completion->Complete(0);
}
