#include "common/fncts.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimeZone>

TEST(Flags, ModalGuardRestoresCommandsOnEveryWayOut)
{
    Fncts::SetStartupDone(true);
    ASSERT_TRUE(Fncts::DrapMenu());
    {
        Fncts::ModalGuard outer;
        EXPECT_FALSE(Fncts::DrapMenu());
        try {
            Fncts::ModalGuard inner;
            throw 1;
        } catch (int) {
        }
        EXPECT_FALSE(Fncts::DrapMenu());
    }
    EXPECT_TRUE(Fncts::DrapMenu());
    Fncts::SetJobRunning(true);
    EXPECT_FALSE(Fncts::DrapMenu());
    Fncts::SetJobRunning(false);
    Fncts::SetStartupDone(false);
    EXPECT_FALSE(Fncts::DrapMenu());
}

// The main window makes again an enabling pass that it made while commands were refused; the
// hook runs once, when the last guard goes, and only on the main thread.
TEST(Flags, CommandsBackHookRunsWhenTheLastGuardGoes)
{
    int calls = 0;
    Fncts::SetCommandsBackHook([&calls] { ++calls; });
    {
        Fncts::ModalGuard outer;
        {
            Fncts::ModalGuard inner;
        }
        EXPECT_EQ(calls, 0);
    }
    EXPECT_EQ(calls, 1);

    QThread *worker = QThread::create([] { Fncts::ModalGuard onAWorker; });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_EQ(calls, 1);
    Fncts::SetCommandsBackHook({});
}

TEST(Reports, WorkerReportIsShownByTheMainThread)
{
    testsupport::resetFakeUi();
    QThread *shownOn = nullptr;
    Fncts::UiHooks saved = Fncts::CurrentUiHooks();
    Fncts::UiHooks h = saved;
    h.plainMessage = [&](const QString &t) {
        shownOn = QThread::currentThread();
        testsupport::fakeUi().messages.append(t);
    };
    Fncts::SetUiHooks(h);

    QThread *worker = QThread::create([] { Fncts::ErrorReport(QStringLiteral("Place, 12")); });
    worker->start();
    // The worker waits for the main thread; keep the event loop turning until it is done.
    while (!worker->wait(10))
        QCoreApplication::processEvents();
    delete worker;
    Fncts::SetUiHooks(saved);

    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().messages.first(),
              QStringLiteral("Error ! Please contact the authors.\nPlace, 12"));
    EXPECT_EQ(shownOn, QCoreApplication::instance()->thread());
}

TEST(MemeDate, CopiesToTheSecondAndStandsApart)
{
    EXPECT_TRUE(Fncts::MemeDate(QDateTime()).isNull());

    const struct { const char *what; QDateTime date; } cases[] = {
        {"local time with a fraction", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999))},
        {"UTC", QDateTime(QDate(1999, 12, 31), QTime(8, 5, 7, 1), QTimeZone::utc())},
        {"an offset of its own", QDateTime(QDate(2030, 6, 1), QTime(0, 0, 0, 500), QTimeZone(3600))},
        {"whole seconds already", QDateTime(QDate(2024, 1, 1), QTime(12, 0))},
    };
    for (const auto &c : cases) {
        const QDateTime copy = Fncts::MemeDate(c.date);
        EXPECT_EQ(copy.date(), c.date.date()) << c.what;
        EXPECT_EQ(copy.time(), QTime(c.date.time().hour(), c.date.time().minute(), c.date.time().second())) << c.what;
        EXPECT_EQ(copy.timeSpec(), c.date.timeSpec()) << c.what;
        EXPECT_EQ(copy.offsetFromUtc(), c.date.offsetFromUtc()) << c.what;
        // What the SQL text of the date reads back as.
        EXPECT_EQ(copy.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                  c.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(".000"))
            << c.what;
    }

    QDateTime original(QDate(2024, 5, 6), QTime(7, 8, 9, 10));
    QDateTime copy = Fncts::MemeDate(original);
    copy = copy.addDays(1);
    EXPECT_EQ(original, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10)));
    original.setTime(QTime(1, 2, 3));
    EXPECT_EQ(copy, QDateTime(QDate(2024, 5, 7), QTime(7, 8, 9)));
}
