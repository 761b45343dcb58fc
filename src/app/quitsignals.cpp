#include "app/quitsignals.h"

#include "common/fncts.h"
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
static_assert(std::atomic<bool>::is_always_lock_free);

// Only async-signal-safe calls here. The first signal is written into the pipe for the event
// loop; a later one, whenever it comes and whichever it is, belongs to the quit already under way.
void onQuitSignal(int sig)
{
    if (s_received.fetch_add(1) != 0)
        return;
    const int savedErrno = errno;
    Fncts::QuitDemande.store(true);
    const char byte = char(sig);
    [[maybe_unused]] const ssize_t w = ::write(s_pipe[1], &byte, 1);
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
    Fncts::QuitDemande = false;
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    // The event loop is over: the program ends, everything saved, whichever way the quit came.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &QuitSignals::ignoreToTheEnd);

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
    // The actions first: no handler may write into a pipe being closed. After a signal the
    // process is ending: a default action back now would end it with 128 + signal.
    if (s_received.load() > 0)
        ignoreToTheEnd();
    if (!m_ignored) {
        for (size_t i = 0; i < kSignals.size(); ++i)
            sigaction(kSignals[i], &m_previous[i], nullptr);
        // One taken while they were put back began a quit, which goes on to the end.
        if (s_received.load() > 0)
            ignoreToTheEnd();
    }
    delete m_notifier;
    ::close(s_pipe[0]);
    ::close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
    Fncts::QuitDemande = false;
}

void QuitSignals::ignoreToTheEnd()
{
    if (m_ignored || s_pipe[0] < 0)
        return;
    m_ignored = true;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int sig : kSignals)
        sigaction(sig, &ignore, nullptr);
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
