#include "app/quitsignals.h"

#include "common/fncts.h"
#include "mainwindow/winmain.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler's whole state: the pipe's two ends, the count of signals received and when the
// first one came. Lock-free atomics are safe to use from a signal handler, on whatever thread it
// runs.
int s_pipe[2] = {-1, -1};
std::atomic<int> s_received{0};
std::atomic<qint64> s_firstNs{0};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<qint64>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

qint64 monotonicNs()
{
    struct timespec ts = {};
    ::clock_gettime(CLOCK_MONOTONIC, &ts); // async-signal-safe
    // Never 0, which stands for "no signal yet".
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec + 1;
}

// Only async-signal-safe calls here. The first signal is written into the pipe for the event
// loop; one more within QuitSignals::kTogetherMs of it belongs to the same request (a logout
// sends SIGTERM and SIGHUP at once, a closed terminal two SIGHUPs); a later one, or a third,
// ends the process at once.
void onQuitSignal(int sig)
{
    const int savedErrno = errno;
    const qint64 now = monotonicNs();
    // The time first, then the count: a signal taken on another thread at the same moment that
    // counts second always finds a time set.
    qint64 none = 0;
    s_firstNs.compare_exchange_strong(none, now);
    const int n = s_received.fetch_add(1) + 1;
    if (n == 1) {
        Fncts::QuitDemande.store(true);
        const char byte = char(sig);
        [[maybe_unused]] const ssize_t w = ::write(s_pipe[1], &byte, 1);
    } else if (n > 2 || now - s_firstNs.load() > qint64(QuitSignals::kTogetherMs) * 1000000) {
        ::_exit(128 + sig);
    }
    errno = savedErrno;
}

void quitForSignal()
{
    if (WinMain *w = WinMain::Existing())
        w->QuitterSurSignal();
    else
        QCoreApplication::quit();
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> onSignal, QObject *parent)
    : QObject(parent),
      m_onSignal(onSignal ? std::move(onSignal) : std::function<void()>(quitForSignal))
{
    Q_ASSERT(s_pipe[0] < 0); // one instance at a time
    if (::pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Without the pipe the signals keep their usual action: the program ends at once.
        s_pipe[0] = s_pipe[1] = -1;
        return;
    }
    s_received = 0;
    s_firstNs = 0;
    Fncts::QuitDemande = false;
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPipe);

    struct sigaction sa = {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    for (const int sig : kSignals)
        sigaddset(&sa.sa_mask, sig);
    // An interrupted read or write on the thread that took the signal goes on by itself.
    sa.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], nullptr, &m_previous[i]);
        // A signal the program was started with ignored (nohup, a background job of a script)
        // stays ignored, as the one who started it asked.
        if (m_previous[i].sa_handler != SIG_IGN)
            sigaction(kSignals[i], &sa, nullptr);
    }
}

QuitSignals::~QuitSignals()
{
    if (s_pipe[0] < 0)
        return;
    // The actions first: no handler may write into a pipe being closed.
    for (size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &m_previous[i], nullptr);
    delete m_notifier;
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
    Fncts::QuitDemande = false;
}

int QuitSignals::received()
{
    return s_received.load();
}

void QuitSignals::readPipe()
{
    char bytes[8];
    bool signalled = false;
    while (::read(s_pipe[0], bytes, sizeof bytes) > 0)
        signalled = true;
    if (signalled && m_onSignal)
        m_onSignal();
}
