// Splitting work into parts run side by side.

#include "system/parts.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

namespace tst_parts {

TEST(Parts, CountKeepsPartsLargeEnoughAndFew)
{
    const int cores = std::max(1, QThread::idealThreadCount());
    const struct
    {
        qsizetype n, minPerPart;
        int atMost;
    } cases[] = {
        {0, 100, 1},
        {99, 100, 1},
        {250, 100, 2},
        {1'000'000, 100, Parts::kMax},
        {1'000'000, 0, Parts::kMax}, // no minimum given: treated as 1
    };
    for (const auto &c : cases) {
        const int k = Parts::Count(c.n, c.minPerPart);
        EXPECT_GE(k, 1) << c.n;
        EXPECT_LE(k, std::min({c.atMost, cores, Parts::kMax})) << c.n;
        if (k > 1) {
            EXPECT_GE(c.n / k, c.minPerPart) << c.n;
        }
    }
}

// The load passes the cores themselves as its ceiling: a large folder gets one part per core
// the process may run on, never more, and a small one still keeps its parts large enough.
TEST(Parts, CountWithAGivenCeiling)
{
    const int cores = Parts::Cores();
    EXPECT_EQ(cores, std::max(1, QThread::idealThreadCount()));
    const struct
    {
        qsizetype n, minPerPart;
        int maxParts, expected;
    } cases[] = {
        {10'000'000, 500, cores, cores},
        {10'000'000, 500, cores + 8, cores},
        {10'000'000, 500, 0, 1}, // no ceiling given: one part
        {10'000'000, 500, 2, std::min(2, cores)},
        {1'499, 500, cores, std::min(2, cores)},
        {499, 500, cores, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Parts::Count(c.n, c.minPerPart, c.maxParts), c.expected)
            << c.n << ' ' << c.maxParts;
}

TEST(Parts, RunCoversEveryItemOnceInContiguousParts)
{
    for (const qsizetype n : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(10'001)}) {
        for (int count = 1; count <= 5; ++count) {
            std::vector<std::atomic<int>> seen(static_cast<std::size_t>(n));
            std::vector<int> partOf(static_cast<std::size_t>(n), -1);
            Parts::Run(count, [&](int k) {
                EXPECT_GT(Parts::Running(), 0);
                for (qsizetype i = Parts::Begin(n, count, k); i < Parts::Begin(n, count, k + 1);
                     ++i) {
                    ++seen[std::size_t(i)];
                    partOf[std::size_t(i)] = k;
                }
            });
            EXPECT_EQ(Parts::Begin(n, count, count), n);
            EXPECT_EQ(Parts::Running(), 0);
            for (qsizetype i = 0; i < n; ++i) {
                EXPECT_EQ(seen[std::size_t(i)].load(), 1) << n << " " << count << " " << i;
                if (i > 0) {
                    EXPECT_LE(partOf[std::size_t(i - 1)], partOf[std::size_t(i)]);
                }
            }
        }
    }
}

} // namespace tst_parts
