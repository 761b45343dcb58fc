// Freeing data on the disposal thread.

#include "disposalretenu.h"

#include "system/disposal.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace tst_disposal {

TEST(Disposal, FreesWhatIsHandedOverAndLeavesSharedDataWhole)
{
    // A list that shares its strings with one the caller keeps: the hand-over frees the list's
    // own blocks only, and the kept strings stay readable.
    QList<QString> kept;
    for (int i = 0; i < 10'000; ++i)
        kept.append(QString::number(i).repeated(3));
    QList<QString> given = kept;
    given.detach(); // its own list of the same strings
    EXPECT_FALSE(kept.at(0).isDetached());
    Disposal::Later(std::move(given));
    EXPECT_TRUE(given.isEmpty());

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (Disposal::Pending() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(Disposal::Pending(), 0);
    // The given list let go of every string it shared: the caller's are its alone again.
    for (const QString &s : std::as_const(kept))
        ASSERT_TRUE(s.isDetached());
    EXPECT_EQ(kept.at(9'999), QStringLiteral("999999999999"));
}

TEST(Disposal, ASharedListIsOnlyLetGoOf)
{
    QList<QString> kept;
    for (int i = 0; i < 5'000; ++i)
        kept.append(QString::number(i));
    Disposal::Later(QList<QString>(kept)); // shares kept's elements and its array
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (Disposal::Pending() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(Disposal::Pending(), 0);
    ASSERT_EQ(kept.size(), 5'000);
    EXPECT_TRUE(kept.isDetached());
    EXPECT_EQ(kept.at(4'999), QStringLiteral("4999"));
}

TEST(Disposal, WaitFreedReturnsOnceEverythingHandedOverIsFreedAndNoLaterThanItsLimit)
{
    using namespace std::chrono_literals;
    EXPECT_TRUE(Disposal::WaitFreed(1min));

    // An item that is not done freeing until it is let go: the wait gives up at its limit.
    std::atomic<bool> go{false};
    Disposal::Queue(std::make_unique<testsupport::DisposalRetenu>(go));
    Disposal::Later(QList<QString>(10'000, QStringLiteral("x")));
    const auto avant = std::chrono::steady_clock::now();
    EXPECT_FALSE(Disposal::WaitFreed(30ms));
    EXPECT_GE(std::chrono::steady_clock::now() - avant, 30ms);
    EXPECT_EQ(Disposal::Pending(), 2);

    go = true;
    EXPECT_TRUE(Disposal::WaitFreed(1min));
    EXPECT_EQ(Disposal::Pending(), 0);
}

} // namespace tst_disposal
