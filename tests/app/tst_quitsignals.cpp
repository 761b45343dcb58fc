// The quit signals: the first SIGTERM, SIGHUP or SIGINT reaches the main thread's event loop,
// from whichever thread took it; a second one ends the process at once with 128 + signal; the
// previous actions come back when the handlers go.

#include "app/quitsignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <pthread.h>
#include <thread>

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

TEST_P(QuitSignalsTest, ASecondSignalEndsTheProcessAtOnce)
{
    const Cas &c = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QuitSignals signaux([] {});
            raise(c.sig);
            // The first one only waits for the event loop, which never runs here.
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

} // namespace
