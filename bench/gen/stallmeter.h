#pragma once
// The main thread's longest stall while some work goes on: a precise 2 ms timer on the main
// thread, and the largest gap between two of its ticks, less the interval. Above about 16 ms a
// frame is lost; above about 50 ms the user sees the window freeze.

#include "attente.h"
#include "stallprobe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <functional>
#include <utility>

class StallMeter
{
public:
    static constexpr int kTickMs = 2;

    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            StallProbe::instance().tick();
            m_maxGap = std::max(m_maxGap, now - m_last);
            if (m_late && m_late())
                m_maxLateGap = std::max(m_maxLateGap, now - m_last);
            else
                m_maxEarlyGap = std::max(m_maxEarlyGap, now - m_last);
            m_last = now;
            const qint64 cpu = threadCpuNs();
            m_maxBusy = std::max(m_maxBusy, cpu - m_lastCpu);
            m_lastCpu = cpu;
        });
    }
    // late, when given, tells whether the work is in its last stage: lateStall() is then the
    // longest stall among those that ended while it was (the stage's own holds, and the one
    // that brought the work into it).
    void start(std::function<bool()> late = {})
    {
        m_late = std::move(late);
        m_maxGap = 0;
        m_maxLateGap = 0;
        m_maxEarlyGap = 0;
        m_maxBusy = 0;
        m_clock.start();
        m_last = 0;
        m_lastCpu = threadCpuNs();
        m_timer.start();
        StallProbe::instance().running(true);
    }
    // The longest stall so far, in ms (the gap up to now included).
    double stop()
    {
        m_timer.stop();
        StallProbe::instance().running(false);
        m_maxGap = std::max(m_maxGap, m_clock.nsecsElapsed() - m_last);
        m_maxBusy = std::max(m_maxBusy, threadCpuNs() - m_lastCpu);
        if (m_late && m_late())
            m_maxLateGap = std::max(m_maxLateGap, m_clock.nsecsElapsed() - m_last);
        return std::max(0.0, double(m_maxGap) / 1e6 - kTickMs);
    }
    // The main thread's own processor time between two ticks, the longest: what a stall would be
    // with a processor always free at once (others' work, the scheduler's and the virtual
    // machine's late wake-ups left out). In ms.
    double busiest() const { return double(m_maxBusy) / 1e6; }
    double lateStall() const { return std::max(0.0, double(m_maxLateGap) / 1e6 - kTickMs); }
    // The longest stall among those that ended before the work reached its last stage.
    double earlyStall() const { return std::max(0.0, double(m_maxEarlyGap) / 1e6 - kTickMs); }
    // The floor of this machine at this moment: the longest stall of the idle window over half a
    // second (other programs, the scheduler), to set beside the stalls measured just before.
    // Over a long work, measure it over as long (lengthMs): a virtual machine's late wake-ups come
    // seldom, so the longest of a minute is far above the longest of half a second.
    double idleStall(qint64 lengthMs = 500)
    {
        StallProbe::instance().phase("idle window");
        start();
        benchfen::Boucler(lengthMs);
        return stop();
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_maxGap = 0;
    qint64 m_maxLateGap = 0;
    qint64 m_maxEarlyGap = 0;
    qint64 m_lastCpu = 0;
    qint64 m_maxBusy = 0;
    std::function<bool()> m_late;

    static qint64 threadCpuNs()
    {
        timespec t{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
};
