#pragma once
// Work over many items split into a few contiguous parts run side by side: the load reads its
// files this way, the list build walks its records and sorts its rows this way.
//
// Each part runs over its own range and writes only its own results; the caller puts them
// together in part order once Run has returned, so the outcome is that of one pass whatever the
// number of cores. Part 0 runs on the calling thread, each other part on a std::thread of its
// own, joined before Run returns: a part must never wait for the main thread.

#include <QThread>
#include <QtGlobal>

#include <algorithm>
#include <thread>
#include <vector>

namespace Parts {

// For work in memory (the list build, its sort), more parts than this bring little: the work is
// mostly memory traffic, and the machine keeps cores for the window and the other jobs.
inline constexpr int kMax = 4;

// The cores this process may run on (its CPU affinity, not the machine's count), at least one.
inline int Cores()
{
    return std::max(1, QThread::idealThreadCount());
}

// How many parts n items are split into: one per core this process may run on up to maxParts,
// each of at least minPerPart items (below that a thread costs more than it saves), and at least
// one. Work that mostly waits on the file system (the load) passes Cores() as maxParts.
inline int Count(qsizetype n, qsizetype minPerPart, int maxParts = kMax)
{
    const int plafond = std::max(1, std::min(maxParts, Cores()));
    return int(std::clamp<qsizetype>(n / std::max<qsizetype>(minPerPart, 1), 1, plafond));
}

// The first item of part k of count parts over n items (part k ends where part k + 1 begins;
// Begin(n, count, count) is n).
inline qsizetype Begin(qsizetype n, int count, int k)
{
    return n * k / count;
}

// How many Run calls are going on in the whole program (the disposal thread frees nothing
// meanwhile, system/disposal.h). Run keeps the count itself.
int Running();
void EnterRun();
void LeaveRun();

// Runs body(k) for every part k from 0 to count - 1, side by side, and returns when all have
// ended.
template<typename Body>
void Run(int count, const Body &body)
{
    struct Counted
    {
        Counted() { EnterRun(); }
        ~Counted() { LeaveRun(); }
    } counted;
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(std::max(count - 1, 0)));
    for (int k = 1; k < count; ++k)
        threads.emplace_back([&body, k] { body(k); });
    if (count > 0)
        body(0);
    for (std::thread &t : threads)
        t.join();
}

} // namespace Parts
