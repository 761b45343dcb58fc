#pragma once
// SIGTERM, SIGHUP and SIGINT (a plain kill, a closed terminal, Ctrl+C, a service manager's stop, a
// logout that only signals) end the program as its Quit command does, with everything saved.
//
// The handlers only write one byte into a pipe, which is safe in a signal handler and on any
// thread the system picks (a worker's included); a notifier on the main thread reads it and
// starts the quit on the event loop. The first signal starts the quit; every later one, of any of
// the three, is part of it and does nothing more: a logout sends SIGTERM and SIGHUP in the same
// instant, a closed terminal two SIGHUPs, a service manager may send SIGHUP after SIGTERM, and
// the quit runs once and ends with status 0. A program stuck in its quit is stopped by SIGKILL.
//
// Once the quit began, the signals never get their default action back, which would end the
// process with the status 128 + signal after everything was saved: from the moment the event
// loop ends (the application's aboutToQuit), or when this object goes after a signal came, they
// are ignored up to the process's end (the windows', the application's and the static objects'
// destruction). The handlers stay until then, so that a process the program starts while it
// runs gets the usual actions.
//
// One instance at a time, made on the main thread once the application object exists. When no
// quit began (a test's instance), its destruction puts the previous actions back.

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

    // The signals received since the handlers were installed. The first also sets
    // Fncts::QuitDemande.
    static int received();

private:
    void readPipe();
    // The quit has begun and nothing may end the process by these signals any more: each is
    // ignored from now on, for good.
    void ignoreToTheEnd();

    std::function<void()> m_onSignal;
    QSocketNotifier *m_notifier = nullptr;
    std::array<struct sigaction, kSignals.size()> m_previous{};
    bool m_ignored = false;
};
