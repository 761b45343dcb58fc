#include "common/fncts.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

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
