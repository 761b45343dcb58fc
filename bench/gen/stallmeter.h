#pragma once
// The main thread's longest stall while some work goes on: a precise 2 ms timer on the main
// thread, and the largest gap between two of its ticks, less the interval. Above about 16 ms a
// frame is lost; above about 50 ms the user sees the window freeze.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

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
            m_maxGap = std::max(m_maxGap, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_maxGap = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // The longest stall so far, in ms (the gap up to now included).
    double stop()
    {
        m_timer.stop();
        m_maxGap = std::max(m_maxGap, m_clock.nsecsElapsed() - m_last);
        return std::max(0.0, double(m_maxGap) / 1e6 - kTickMs);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_maxGap = 0;
};
