// The quit signals: the first SIGTERM, SIGHUP or SIGINT reaches the main thread's event loop,
// from whichever thread took it; every later one is part of the same quit, up to the process's
// end, where the signals are ignored; when no quit began, the previous actions come back when the
// handlers go. The real program's answers are in tests/e2e/signal.sh.

#include "app/quitsignals.h"
#include "common/fncts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace tst_quitsignals {

namespace {

// The three signals' actions.
using Actions = std::array<struct sigaction, QuitSignals::kSignals.size()>;

struct Cas
{
    const char *nom;
    int sig;
    bool depuisUnAutreFil; // taken by a worker's thread
};

class QuitSignalsTest : public ::testing::TestWithParam<Cas>
{};

TEST_P(QuitSignalsTest, TheFirstSignalReachesTheMainThreadOnce)
{
    const Cas &c = GetParam();
    Actions avant{};
    for (size_t i = 0; i < avant.size(); ++i)
        ASSERT_EQ(sigaction(QuitSignals::kSignals[i], nullptr, &avant[i]), 0);
    int appels = 0;
    QThread *fil = nullptr;
    {
        QuitSignals signaux([&] {
            ++appels;
            fil = QThread::currentThread();
        });
        if (c.depuisUnAutreFil) {
            std::thread t([&c] { pthread_kill(pthread_self(), c.sig); });
            t.join();
        } else {
            ASSERT_EQ(raise(c.sig), 0);
        }
        // The process goes on: the quit is the event loop's to start.
        EXPECT_TRUE(QTest::qWaitFor([&] { return appels == 1; }, 5000));
        EXPECT_EQ(fil, QCoreApplication::instance()->thread());
        EXPECT_EQ(QuitSignals::received(), 1);
        EXPECT_FALSE(QTest::qWaitFor([&] { return appels > 1; }, 50));
    }
    // The quit began: the signals stay ignored up to the process's end. The next case wants the
    // actions of before.
    for (size_t i = 0; i < avant.size(); ++i) {
        struct sigaction sa = {};
        ASSERT_EQ(sigaction(QuitSignals::kSignals[i], &avant[i], &sa), 0);
        EXPECT_EQ(sa.sa_handler, SIG_IGN);
    }
}

// Every signal after the first, whichever and however late, is part of the quit under way: the
// quit runs once, and the process is not ended by any of them.
TEST_P(QuitSignalsTest, EverySignalAfterTheFirstIsPartOfTheQuit)
{
    const Cas &c = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int appels = 0;
            QuitSignals signaux([&] { ++appels; });
            raise(c.sig);
            // Before the event loop ran, then while the quit runs.
            for (int i = 0; i < 20; ++i)
                raise(QuitSignals::kSignals[size_t(i) % QuitSignals::kSignals.size()]);
            if (!QTest::qWaitFor([&] { return appels == 1; }, 5000))
                std::exit(1);
            for (int i = 0; i < 20; ++i) {
                if (c.depuisUnAutreFil) {
                    std::thread t([&c] { pthread_kill(pthread_self(), c.sig); });
                    t.join();
                } else {
                    kill(getpid(), c.sig);
                }
            }
            const bool une = !QTest::qWaitFor([&] { return appels > 1; }, 100);
            std::exit(une && QuitSignals::received() == 41 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A signal that comes while the quit is held by a slow step is part of it.
TEST_P(QuitSignalsTest, ASignalDuringASlowQuitIsPartOfIt)
{
    const Cas &c = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QuitSignals signaux([&] {
                // The slow step, taking the signal in its midst.
                if (c.depuisUnAutreFil) {
                    std::thread t([&c] { pthread_kill(pthread_self(), c.sig); });
                    t.join();
                } else {
                    raise(c.sig);
                }
                std::exit(QuitSignals::received() == 2 ? 0 : 1);
            });
            raise(c.sig);
            QTest::qWait(240000);
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Once a quit began, the signals stay ignored after the handlers went, up to the process's end
// (the application's and the static objects' destruction come after): the status stays 0.
// Without the handlers nor a quit begun, the previous actions are back.
struct Fin
{
    const char *nom;
    bool unSignal;    // a signal came before the handlers went
    bool boucleFinie; // the event loop ran and ended (the application's aboutToQuit)
    bool ignores;     // the signals are then ignored, not given their previous actions
};

class QuitSignalsFinTest : public ::testing::TestWithParam<Fin>
{};

TEST_P(QuitSignalsFinTest, AfterTheHandlersWent)
{
    const Fin &c = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Actions avant{};
            for (size_t i = 0; i < avant.size(); ++i)
                sigaction(QuitSignals::kSignals[i], nullptr, &avant[i]);
            {
                int appels = 0;
                QuitSignals signaux([&] { ++appels; });
                if (c.unSignal) {
                    raise(SIGTERM);
                    if (!QTest::qWaitFor([&] { return appels == 1; }, 5000))
                        std::exit(1);
                }
                if (c.boucleFinie) {
                    QTimer::singleShot(0, QCoreApplication::instance(),
                                       [] { QCoreApplication::exit(0); });
                    QCoreApplication::exec();
                    // The event loop's end is enough: the handlers are still there.
                    for (const int sig : QuitSignals::kSignals) {
                        struct sigaction sa = {};
                        sigaction(sig, nullptr, &sa);
                        if (sa.sa_handler != SIG_IGN)
                            std::exit(2);
                    }
                }
            }
            for (size_t i = 0; i < avant.size(); ++i) {
                struct sigaction sa = {};
                sigaction(QuitSignals::kSignals[i], nullptr, &sa);
                if (sa.sa_handler != (c.ignores ? SIG_IGN : avant[i].sa_handler))
                    std::exit(3);
            }
            if (c.ignores) {
                for (const int sig : QuitSignals::kSignals)
                    raise(sig);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Signaux, QuitSignalsFinTest,
                         ::testing::Values(Fin{"AfterASignal", true, false, true},
                                           Fin{"AfterTheEventLoop", false, true, true},
                                           Fin{"AfterASignalAndTheEventLoop", true, true, true},
                                           Fin{"NoQuit", false, false, false}),
                         [](const ::testing::TestParamInfo<Fin> &i) {
                             return std::string(i.param.nom);
                         });

INSTANTIATE_TEST_SUITE_P(Signaux, QuitSignalsTest,
                         ::testing::Values(Cas{"Term", SIGTERM, false}, Cas{"Hup", SIGHUP, false},
                                           Cas{"Int", SIGINT, false},
                                           Cas{"TermOnAWorker", SIGTERM, true}),
                         [](const ::testing::TestParamInfo<Cas> &i) {
                             return std::string(i.param.nom);
                         });

// A signal the program was started with ignored (nohup, a script's background job) stays so.
TEST(QuitSignalsIgnored, ASignalIgnoredAtStartStaysIgnored)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction avant = {};
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &avant), 0);
    int appels = 0;
    {
        QuitSignals signaux([&] { ++appels; });
        ASSERT_EQ(raise(SIGHUP), 0);
        EXPECT_FALSE(QTest::qWaitFor([&] { return appels > 0; }, 100));
        EXPECT_EQ(QuitSignals::received(), 0);
    }
    struct sigaction sa = {};
    ASSERT_EQ(sigaction(SIGHUP, &avant, &sa), 0);
    EXPECT_EQ(sa.sa_handler, SIG_IGN);
}

// Signals that come together are one request to quit (a logout's SIGTERM and SIGHUP, a closed
// terminal's two SIGHUPs): the process goes on, the quit runs once.
struct Ensemble
{
    const char *nom;
    int premier;
    int second;
    int ecartMs;           // between the two
    bool depuisUnAutreFil; // the second taken by a worker's thread
};

class QuitSignalsEnsembleTest : public ::testing::TestWithParam<Ensemble>
{};

TEST_P(QuitSignalsEnsembleTest, SignalsThatComeTogetherAreOneQuit)
{
    const Ensemble &c = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int appels = 0;
            QuitSignals signaux([&] { ++appels; });
            raise(c.premier);
            if (c.ecartMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(c.ecartMs));
            if (c.depuisUnAutreFil) {
                std::thread t([&c] { pthread_kill(pthread_self(), c.second); });
                t.join();
            } else {
                raise(c.second);
            }
            const bool une = QTest::qWaitFor([&] { return appels == 1; }, 5000)
                             && !QTest::qWaitFor([&] { return appels > 1; }, 100);
            std::exit(une && QuitSignals::received() == 2 && Fncts::QuitDemande.load() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Signaux, QuitSignalsEnsembleTest,
    ::testing::Values(Ensemble{"TermThenHupAtOnce", SIGTERM, SIGHUP, 0, false},
                      Ensemble{"TermThenHup1ms", SIGTERM, SIGHUP, 1, false},
                      Ensemble{"HupTwice", SIGHUP, SIGHUP, 0, false},
                      Ensemble{"IntTwice", SIGINT, SIGINT, 0, false},
                      Ensemble{"TermThenHupOnAWorker", SIGTERM, SIGHUP, 0, true}),
    [](const ::testing::TestParamInfo<Ensemble> &i) { return std::string(i.param.nom); });

} // namespace

} // namespace tst_quitsignals
