#pragma once
// The figures of a step the benchmarks time in the real program: its duration, the main thread's
// processor time in it, the main thread's longest stall beside the idle window's own, and a
// floor where the step has one; each reported as its median and its largest.

#include "gen/attente.h"
#include "gen/mesures.h"
#include "gen/programme.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace benchfen {

// The main thread's processor time, in ms: the step's own work, whatever the other programs of
// the machine take from it (waits for the disk are not counted).
inline double CpuMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Lets the events posted by a step run (the selection of a row, a window's deferred deletion),
// then waits until the work has ended and the commands are allowed; false after timeoutMs.
inline bool Finir(WinMain &w, qint64 timeoutMs)
{
    Boucler(30);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return Attendre(w, -1, timeoutMs);
}

struct Figures
{
    std::vector<double> pas, cpu, stall, idle, plancher, rapport;

    // dialogues: what the silent stand-ins for dialogs were asked.
    void Compter(benchmark::State &state, int dialogues) const
    {
        const auto compter = [&state](const char *nom, const std::vector<double> &v) {
            if (v.empty())
                return;
            state.counters[std::string(nom)] = mesures::Mediane(v);
            state.counters[std::string(nom) + "_max"] = *std::max_element(v.begin(), v.end());
        };
        compter("step_ms", pas);
        compter("step_cpu_ms", cpu);
        compter("stall_ms", stall);
        if (!stall.empty())
            state.counters["stall_first_ms"] = stall.front(); // the process's first time
        compter("idle_stall_ms", idle);
        if (!stall.empty() && !idle.empty())
            state.counters["x_idle"] =
                mesures::Mediane(stall) / std::max(0.1, mesures::Mediane(idle));
        compter("floor_ms", plancher);
        compter("x_floor", rapport);
        state.counters["dialogs"] = dialogues;
    }
};

} // namespace benchfen
