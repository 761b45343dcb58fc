// A long job's thread lowered beside the main thread: the calling thread alone, never raised.

#include "common/threadprio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

TEST(ThreadPrio, LowersTheCallingThreadAloneAndNeverRaisesIt)
{
    const int principal = ThreadPrio::NiceThreadCourant();
    const struct
    {
        const char *what;
        int depart;   // the thread's nice value before the call
        int demande;  // asked
        int attendu;  // after
    } cases[] = {
        {"a thread at 0 goes to the long job's value", 0, ThreadPrio::kNiceTravailLong,
         ThreadPrio::kNiceTravailLong},
        {"a thread already lower stays lower", 15, ThreadPrio::kNiceTravailLong, 15},
        {"the same value asked again changes nothing", ThreadPrio::kNiceTravailLong,
         ThreadPrio::kNiceTravailLong, ThreadPrio::kNiceTravailLong},
    };
    for (const auto &c : cases) {
        if (c.depart < principal)
            continue; // a thread can only be lowered from where the test runs
        bool ok = false;
        int apres = -100;
        std::thread t([&] {
            if (c.depart > ThreadPrio::NiceThreadCourant()) {
                ASSERT_TRUE(ThreadPrio::AbaisserThreadCourant(c.depart));
            }
            ok = ThreadPrio::AbaisserThreadCourant(c.demande);
            apres = ThreadPrio::NiceThreadCourant();
        });
        t.join();
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(apres, std::max(c.attendu, principal)) << c.what;
        // The thread that started it keeps its own value.
        EXPECT_EQ(ThreadPrio::NiceThreadCourant(), principal) << c.what;
    }
}

TEST(ThreadPrio, AThreadStartedAfterwardsBeginsAtItsCreatorsValue)
{
    // Linux hands a new thread its creator's value: lowering a job's thread must not reach the
    // main thread's later threads.
    const int principal = ThreadPrio::NiceThreadCourant();
    std::thread([] { ThreadPrio::AbaisserThreadCourant(); }).join();
    int suivant = -100;
    std::thread([&] { suivant = ThreadPrio::NiceThreadCourant(); }).join();
    EXPECT_EQ(suivant, principal);
}
