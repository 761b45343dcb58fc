// The quit signals: the first SIGTERM, SIGHUP or SIGINT reaches the main thread's event loop,
// from whichever thread took it; a second one at the same moment is the same request; a third
// one, or one that comes well after the first, ends the process at once with 128 + signal; the
// previous actions come back when the handlers go.

#include "app/quitsignals.h"
#include "common/fncts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <chrono>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace tst_quitsignals {

namespace {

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
    struct sigaction sa = {};
    ASSERT_EQ(sigaction(c.sig, nullptr, &sa), 0);
    EXPECT_EQ(sa.sa_handler, SIG_DFL);
}

// Someone who insists: a third signal ends the process at once, however close together.
TEST_P(QuitSignalsTest, AThirdSignalEndsTheProcessAtOnce)
{
    const Cas &c = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QuitSignals signaux([] {});
            raise(c.sig);
            raise(c.sig);
            // The first two only wait for the event loop, which never runs here.
            if (c.depuisUnAutreFil) {
                std::thread t([&c] { pthread_kill(pthread_self(), c.sig); });
                t.join();
            } else {
                raise(c.sig);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(128 + c.sig), "");
}

// Someone who insists: a signal that comes well after the first, while the quit is held by a
// slow step, ends the process at once.
TEST_P(QuitSignalsTest, ASignalLateInASlowQuitEndsItAtOnce)
{
    const Cas &c = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::thread insiste;
            QuitSignals signaux([&] {
                insiste = std::thread([&c] {
                    std::this_thread::sleep_for(
                        std::chrono::milliseconds(QuitSignals::kTogetherMs + 1000));
                    if (c.depuisUnAutreFil)
                        pthread_kill(pthread_self(), c.sig);
                    else
                        kill(getpid(), c.sig);
                });
                // Not joined: the process ends inside the slow step.
                insiste.detach();
                // The slow step: far longer than anyone waits.
                std::this_thread::sleep_for(std::chrono::seconds(120));
                std::exit(0);
            });
            raise(c.sig);
            QTest::qWait(240000);
            std::exit(0);
        },
        ::testing::ExitedWithCode(128 + c.sig), "");
}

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
