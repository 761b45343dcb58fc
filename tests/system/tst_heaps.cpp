// Memory of the main heap taken ahead of a step, its pages written on the disposal thread.

#include "disposalretenu.h"

#include "system/disposal.h"
#include "system/heaps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace tst_heaps {

namespace {

using namespace std::chrono_literals;

// Waits, with a deadline, until the disposal thread is done with everything handed to it.
void AttendreDisposal()
{
    EXPECT_TRUE(Disposal::WaitFreed(1min));
    EXPECT_EQ(Disposal::Pending(), 0);
}

} // namespace

TEST(ReserveAvance, HeldUntilGivenBackItsPagesWrittenMeanwhile)
{
    Heaps::ReserveAvance r;
    EXPECT_FALSE(r.tenue());
    EXPECT_FALSE(r.prete());
    r.prendre(3 << 20);
    EXPECT_TRUE(r.tenue());
    AttendreDisposal();
    EXPECT_TRUE(r.prete());
    // Taken once: a second call while it is held changes nothing.
    r.prendre(1 << 20);
    EXPECT_TRUE(r.tenue());
    EXPECT_TRUE(r.prete());

    r.liberer();
    EXPECT_FALSE(r.tenue());
    EXPECT_FALSE(r.prete());
    // Given back, it can be taken again.
    r.prendre(1 << 20);
    EXPECT_TRUE(r.tenue());
    AttendreDisposal();
    r.liberer();
    EXPECT_FALSE(r.tenue());
}

TEST(ReserveAvance, NothingTakenForNoBytes)
{
    Heaps::ReserveAvance r;
    for (qsizetype octets : {qsizetype(0), qsizetype(-1)}) {
        r.prendre(octets);
        EXPECT_FALSE(r.tenue());
    }
    r.liberer();
    EXPECT_FALSE(r.tenue());
}

TEST(ReserveAvance, GivenBackBeforeItsPagesAreWrittenTheDisposalThreadLetsItGo)
{
    // The disposal thread is busy: the pages cannot be written yet, and the step comes.
    std::atomic<bool> go{false};
    Disposal::Queue(std::make_unique<testsupport::DisposalRetenu>(go));
    {
        Heaps::ReserveAvance r;
        r.prendre(2 << 20);
        EXPECT_TRUE(r.tenue());
        EXPECT_FALSE(r.prete());
        r.liberer(); // does not wait for the disposal thread
        EXPECT_FALSE(r.tenue());

        // One still unwritten when its holder ends goes the same way.
        Heaps::ReserveAvance r2;
        r2.prendre(2 << 20);
        EXPECT_TRUE(r2.tenue());
    }
    go = true;
    // The disposal thread writes the blocks nobody holds any more and gives them back.
    AttendreDisposal();
}

} // namespace tst_heaps
