// Work handed to a thread and back (BackgroundTask): what it delivers, what it drops, and that
// its owner never waits for a worker, not even when it goes away in the middle of a run.

#include "session/backgroundtask.h"

#include "system/disposal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

namespace tst_backgroundtask {

namespace {

using namespace std::chrono_literals;

// How a job behaves: done at once, held until the test releases it (or its stop token is
// raised), or held until released whatever its stop token says. A held job lets go by itself
// after a while, so that an owner that waited for it would make the test fail, not hang.
enum class Kind { Quick, Held, HeldIgnoringStop };

struct Probe
{
    Kind kind = Kind::Quick;
    std::atomic<bool> released{false};
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> sawStop{false};
};

struct Inputs
{
    int id = 0;
    int version = 0; // of the owner's data when the run started
    std::shared_ptr<Probe> probe;
};

int Work(const Inputs &in, std::stop_token stop)
{
    Probe &p = *in.probe;
    p.started = true;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (p.kind != Kind::Quick && !p.released.load()
           && std::chrono::steady_clock::now() < deadline) {
        if (p.kind == Kind::Held && stop.stop_requested()) {
            p.sawStop = true;
            break;
        }
        std::this_thread::sleep_for(1ms);
    }
    p.ended = true;
    return in.id * 10;
}

// The owner: its data's version, and what came back.
struct Owner
{
    int version = 1;
    std::vector<int> delivered;
    std::vector<int> stale;
    bool restartOnStale = false; // a stale run is started again at once, as id + 100
    std::unique_ptr<BackgroundTask<Inputs, int>> task =
        std::make_unique<BackgroundTask<Inputs, int>>();
    std::map<int, std::shared_ptr<Probe>> probes;

    void Start(int id, Kind kind)
    {
        auto probe = std::make_shared<Probe>();
        probe->kind = kind;
        probes[id] = probe;
        task->start({.inputs = {id, version, probe},
                     .work = Work,
                     .unchanged = [this](const Inputs &in) { return in.version == version; },
                     .deliver =
                         [this](Inputs &&in, int &&r) {
                             EXPECT_EQ(r, in.id * 10);
                             delivered.push_back(in.id);
                         },
                     .stale =
                         [this](Inputs &&in) {
                             stale.push_back(in.id);
                             if (restartOnStale)
                                 Start(in.id + 100, Kind::Quick);
                         }});
    }

    // A run dropped before its worker began never starts its job.
    bool AllEnded() const
    {
        for (const auto &[id, p] : probes)
            if (p->started.load() && !p->ended.load())
                return false;
        return true;
    }

    // Every job started has ended, every thread let go of is joined, and every wake-up posted has
    // run.
    void Settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            if ((!task || !task->running()) && AllEnded() && Disposal::Pending() == 0) {
                QCoreApplication::processEvents();
                return;
            }
            std::this_thread::sleep_for(1ms);
        }
        ADD_FAILURE() << "the runs did not settle";
    }
};

// Waits (with a deadline) for a job's flag, processing no event meanwhile.
bool WaitFor(const std::atomic<bool> &flag)
{
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!flag.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    return flag.load();
}

enum class Op {
    Start,         // id, kind
    Release,       // id
    WaitStarted,   // id: its job has begun
    WaitEnded,     // id: its job is over; no event is processed meanwhile
    ProcessEvents, // once
    ChangeInputs,  // the owner's data changes
    RestartOnStale,
    Cancel,
    Destroy, // the owner goes away
    Settle,
};

struct Step
{
    Op op;
    int id = 0;
    Kind kind = Kind::Quick;
};

struct Case
{
    const char *name;
    std::vector<Step> steps;
    std::vector<int> delivered;
    std::vector<int> stale;
    std::vector<int> stopped; // jobs that saw their stop token raised
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class BackgroundTaskTest : public ::testing::TestWithParam<Case>
{};

TEST_P(BackgroundTaskTest, Contract)
{
    const Case &c = GetParam();
    Owner o;
    for (const Step &s : c.steps) {
        switch (s.op) {
        case Op::Start:
            o.Start(s.id, s.kind);
            ASSERT_TRUE(o.task->running());
            break;
        case Op::Release:
            o.probes.at(s.id)->released = true;
            break;
        case Op::WaitStarted:
            ASSERT_TRUE(WaitFor(o.probes.at(s.id)->started));
            break;
        case Op::WaitEnded:
            ASSERT_TRUE(WaitFor(o.probes.at(s.id)->ended));
            // The outcome is the same whether its wake-up is queued yet or not; this only makes
            // it likely that it is.
            std::this_thread::sleep_for(20ms);
            break;
        case Op::ProcessEvents:
            QCoreApplication::processEvents();
            break;
        case Op::ChangeInputs:
            ++o.version;
            break;
        case Op::RestartOnStale:
            o.restartOnStale = true;
            break;
        case Op::Cancel:
        case Op::Destroy:
            if (s.op == Op::Cancel) {
                o.task->cancel();
                EXPECT_FALSE(o.task->running());
            } else {
                o.task.reset();
            }
            // Nothing was waited for: a job that does not look at its stop token is still held.
            for (const auto &[id, p] : o.probes) {
                if (p->kind == Kind::HeldIgnoringStop && !p->released.load()) {
                    EXPECT_FALSE(p->ended.load()) << "job " << id << " was waited for";
                }
            }
            break;
        case Op::Settle:
            o.Settle();
            break;
        }
    }
    o.Settle();
    EXPECT_EQ(o.delivered, c.delivered);
    EXPECT_EQ(o.stale, c.stale);
    std::vector<int> stopped;
    for (const auto &[id, p] : o.probes)
        if (p->sawStop.load())
            stopped.push_back(id);
    EXPECT_EQ(stopped, c.stopped);
}

using K = Kind;
using O = Op;

INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundTaskTest,
    ::testing::Values(
        Case{"Delivered", {{O::Start, 1}, {O::Settle}}, {1}, {}, {}},
        Case{"DeliveredOneAfterTheOther",
             {{O::Start, 1}, {O::Settle}, {O::Start, 2}, {O::Settle}},
             {1, 2},
             {},
             {}},
        // A second start while the first runs: only the second is delivered, the first is told.
        Case{"SupersededWhileRunning",
             {{O::Start, 1, K::Held}, {O::WaitStarted, 1}, {O::Start, 2}, {O::Settle}},
             {2},
             {},
             {1}},
        Case{"SupersededRunThatIgnoresItsStop",
             {{O::Start, 1, K::HeldIgnoringStop},
              {O::WaitStarted, 1},
              {O::Start, 2},
              {O::Release, 1},
              {O::Settle}},
             {2},
             {},
             {}},
        // The first run's work is over and its wake-up queued when the second starts.
        Case{"SupersededOnceItsWorkWasOver",
             {{O::Start, 1},
              {O::WaitEnded, 1},
              {O::Start, 2, K::Held},
              {O::ProcessEvents},
              {O::Release, 2},
              {O::Settle}},
             {2},
             {},
             {}},
        // The inputs changed meanwhile: no delivery, the owner gets its inputs back instead.
        Case{"InputsChangedMeanwhile",
             {{O::Start, 1, K::Held}, {O::ChangeInputs}, {O::Release, 1}, {O::Settle}},
             {},
             {1},
             {}},
        Case{"InputsChangedThenStartedAgain",
             {{O::Start, 1, K::Held},
              {O::ChangeInputs},
              {O::Release, 1},
              {O::Settle},
              {O::Start, 2},
              {O::Settle}},
             {2},
             {1},
             {}},
        // What the owner does when the inputs changed: the step again, from the stale call itself.
        Case{"InputsChangedThenStartedAgainAtOnce",
             {{O::Start, 1, K::Held},
              {O::RestartOnStale},
              {O::ChangeInputs},
              {O::Release, 1},
              {O::Settle}},
             {101},
             {1},
             {}},
        Case{"Cancelled",
             {{O::Start, 1, K::Held}, {O::WaitStarted, 1}, {O::Cancel}, {O::Settle}},
             {},
             {},
             {1}},
        Case{"CancelledRunThatIgnoresItsStop",
             {{O::Start, 1, K::HeldIgnoringStop},
              {O::WaitStarted, 1},
              {O::Cancel},
              {O::Release, 1},
              {O::Settle}},
             {},
             {},
             {}},
        Case{"CancelledOnceItsWorkWasOver",
             {{O::Start, 1}, {O::WaitEnded, 1}, {O::Cancel}, {O::Settle}},
             {},
             {},
             {}},
        // The owner goes away mid-run: no wait, no delivery, no crash.
        Case{"OwnerGoneMidRun",
             {{O::Start, 1, K::Held}, {O::WaitStarted, 1}, {O::Destroy}, {O::Settle}},
             {},
             {},
             {1}},
        Case{"OwnerGoneMidRunThatIgnoresItsStop",
             {{O::Start, 1, K::HeldIgnoringStop},
              {O::WaitStarted, 1},
              {O::Destroy},
              {O::Release, 1},
              {O::Settle}},
             {},
             {},
             {}},
        Case{"OwnerGoneWithTheWakeUpQueued",
             {{O::Start, 1}, {O::WaitEnded, 1}, {O::Destroy}, {O::Settle}},
             {},
             {},
             {}}),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

} // namespace

} // namespace tst_backgroundtask
