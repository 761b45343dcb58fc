#pragma once
// SIGTERM, SIGHUP and SIGINT (a plain kill, a closed terminal, Ctrl+C, a service manager's stop, a
// logout that only signals) end the program as its Quit command does, with everything saved.
//
// The handlers only write one byte into a pipe, which is safe in a signal handler and on any
// thread the system picks (a worker's included); a notifier on the main thread reads it and
// starts the quit on the event loop. A second signal while that quit runs ends the process at
// once, from the handler, with the status 128 + signal: a program stuck in its quit can always
// be stopped, and a save it interrupts leaves the previous file whole (every save is atomic).
//
// One instance at a time, made on the main thread once the application object exists; its
// destruction puts the previous actions back.

#include <QObject>

#include <array>
#include <csignal>
#include <functional>

class QSocketNotifier;

class QuitSignals : public QObject
{
public:
    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

    // onSignal runs on the main thread's event loop after the first signal; by default the main
    // window's quit for a signal (WinMain::QuitterSurSignal).
    explicit QuitSignals(std::function<void()> onSignal = {}, QObject *parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

    // The signals received since the handlers were installed (a second one never returns).
    static int received();

private:
    void readPipe();

    std::function<void()> m_onSignal;
    QSocketNotifier *m_notifier = nullptr;
    std::array<struct sigaction, kSignals.size()> m_previous{};
};
