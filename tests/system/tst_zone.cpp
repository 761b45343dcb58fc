#include "system/zone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace tst_zone {

namespace {

// Fills [debut, fin) of z with a pattern that tells each byte's place.
void remplir(Zone &z, qsizetype debut, qsizetype fin)
{
    for (qsizetype i = debut; i < fin; ++i)
        z.data()[i] = char(i * 7 + i / 4096);
}

bool intact(const Zone &z, qsizetype fin)
{
    for (qsizetype i = 0; i < fin; ++i)
        if (z.data()[i] != char(i * 7 + i / 4096))
            return false;
    return true;
}

} // namespace

// A zone grown step by step keeps every byte written before, across its first mapping's size and
// across growths that move it.
TEST(Zone, GrowingKeepsWhatWasWritten)
{
    const qsizetype tailles[][2] = {
        {1, 1},                            // a byte
        {4096, 4097},                      // a page, then one byte more
        {(1 << 20) - 1, 1 << 20},          // up to the first mapping's end
        {1 << 20, (1 << 20) + 1},          // just past it
        {300000, 5 << 20},                 // a jump over several doublings
        {(256 << 10) + 5, (3 << 20) + 17}, // past a step made present, then far on
    };
    for (const auto &[premier, second] : tailles) {
        SCOPED_TRACE(testing::Message() << premier << " then " << second);
        Zone z;
        z.assurer(premier);
        remplir(z, 0, premier);
        z.assurer(second);
        ASSERT_TRUE(intact(z, premier));
        remplir(z, premier, second);
        z.assurer(second / 2); // asking for less changes nothing
        ASSERT_TRUE(intact(z, second));
    }
}

// A zone given its block at once keeps what was written when it outgrows it, and a reservation
// made once the zone holds bytes changes nothing.
TEST(Zone, AReservedBlockGrowsLikeAnother)
{
    const qsizetype cas[][2] = {
        {0, 5000}, {1, 2}, {4096, 4096}, {5000, 3 << 20}, {(2 << 20) + 3, 1 << 20}};
    for (const auto &[reserve, fin] : cas) {
        SCOPED_TRACE(testing::Message() << reserve << " reserved, " << fin << " written");
        Zone z;
        z.reserver(reserve);
        z.assurer(fin / 2);
        remplir(z, 0, fin / 2);
        z.reserver(fin * 4);
        z.assurer(fin);
        ASSERT_TRUE(intact(z, fin / 2));
        remplir(z, fin / 2, fin);
        ASSERT_TRUE(intact(z, fin));
    }
}

TEST(Zone, MovesHandTheBlockOver)
{
    Zone a;
    a.assurer(10000);
    remplir(a, 0, 10000);
    Zone b(std::move(a));
    EXPECT_EQ(a.data(), nullptr);
    ASSERT_TRUE(intact(b, 10000));
    Zone c;
    c.assurer(5);
    c = std::move(b);
    EXPECT_EQ(b.data(), nullptr);
    ASSERT_TRUE(intact(c, 10000));
    c.assurer(3 << 20);
    EXPECT_TRUE(intact(c, 10000));
}

} // namespace tst_zone
