#pragma once
// Waiting in a benchmark as the program's own event loop waits: the events run as they come and
// the thread sleeps between them. QCoreApplication::processEvents(flags, ms) returns at once when
// no event is waiting, so a loop over it keeps the main thread running at full processor time:
// its processor time, and the stalls a meter on it sees, then measure that spinning as much as
// the work they are there for.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace benchfen {

// Runs the event loop for ms milliseconds.
inline void Boucler(qint64 ms)
{
    if (ms <= 0)
        return;
    QEventLoop boucle;
    QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, &boucle, &QEventLoop::quit);
    boucle.exec();
}

// Runs the event loop until done answers true, asked at once and then every pasMs milliseconds;
// false after timeoutMs.
inline bool AttendreQue(const std::function<bool()> &done, qint64 timeoutMs, int pasMs = 1)
{
    if (done())
        return true;
    QElapsedTimer t;
    t.start();
    QEventLoop boucle;
    bool fait = false;
    QTimer regard;
    regard.setTimerType(Qt::PreciseTimer);
    regard.setInterval(pasMs);
    QObject::connect(&regard, &QTimer::timeout, &boucle, [&] {
        fait = done();
        if (fait || t.elapsed() > timeoutMs)
            boucle.quit();
    });
    regard.start();
    boucle.exec();
    return fait;
}

} // namespace benchfen
