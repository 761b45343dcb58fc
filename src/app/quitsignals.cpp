#include "app/quitsignals.h"

#include "mainwindow/winmain.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler's whole state: the pipe's two ends and the count of signals received. A lock-free
// atomic is safe to use from a signal handler, on whatever thread it runs.
int s_pipe[2] = {-1, -1};
std::atomic<int> s_received{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Only async-signal-safe calls here: the first signal is written into the pipe for the event
// loop; any later one ends the process at once.
void onQuitSignal(int sig)
{
    if (s_received.fetch_add(1) > 0)
        ::_exit(128 + sig);
    const int savedErrno = errno;
    const char byte = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(s_pipe[1], &byte, 1);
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
