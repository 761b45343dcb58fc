#pragma once
// SIGTERM, SIGHUP and SIGINT (a plain kill, a closed terminal, Ctrl+C, a service manager's stop, a
// logout that only signals) end the program as its Quit command does, with everything saved.
//
// The handlers only write one byte into a pipe, which is safe in a signal handler and on any
// thread the system picks (a worker's included); a notifier on the main thread reads it and
// starts the quit on the event loop. Signals that come together are one request: a logout sends
// SIGTERM and SIGHUP in the same instant, a closed terminal two SIGHUPs, and the quit runs once.
// Someone who insists ends the process at once, from the handler, with the status 128 + signal:
// a signal more than kTogetherMs after the first (the time read in the handler from the
// monotonic clock), or a third one. A program stuck in its quit can so always be stopped, and a
// save it interrupts leaves the previous file whole (every save is atomic).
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
    // How long after the first signal a second one still belongs to the same request.
    static constexpr int kTogetherMs = 1500;

    // onSignal runs on the main thread's event loop after the first signal; by default the main
    // window's quit for a signal (WinMain::QuitterSurSignal).
    explicit QuitSignals(std::function<void()> onSignal = {}, QObject *parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

    // The signals received since the handlers were installed (one that ends the process never
    // returns). The first also sets Fncts::QuitDemande.
    static int received();

private:
    void readPipe();

    std::function<void()> m_onSignal;
    QSocketNotifier *m_notifier = nullptr;
    std::array<struct sigaction, kSignals.size()> m_previous{};
};
