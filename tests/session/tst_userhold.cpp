// One running copy per user, display and home, whatever folder it opens: between two processes
// (this program run again as the other copy), a second start brings the running copy forward; a
// copy whose quit has begun is waited for, then the start takes its place; another home is
// another copy; a killed copy never blocks the next start.
#include "session/session.h"
#include "session/userhold.h"

#include "common/app.h"
#include "common/fncts.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using Outcome = UserHold::Outcome;

// ---- the other copy: holds, says so, says each time it came forward; in its quit when asked --

TEST(UserHoldChild, DISABLED_Holder)
{
    App app;
    Session session(app);
    QObject::connect(&session.Avis(), &AvisSession::premierPlanDemande, &session, [] {
        std::printf("RAISED\n");
        std::fflush(stdout);
    });
    ASSERT_FALSE(session.Tenues().RejoindreExemplaire());
    const QByteArray quit = qgetenv("QUELLORA_HOLD_QUIT");
    if (quit == "sequence")
        app.DrapOkQuit = true;
    else if (quit == "signal")
        Fncts::QuitDemande = true;
    std::printf("HELD\n");
    std::fflush(stdout);
    // A copy in its quit ends a moment later; the others run until the test kills them, and a
    // test that went wrong leaves no copy running for long.
    QTest::qWait(quit.isEmpty() ? 120000 : 1500);
    Fncts::QuitDemande = false;
}

class UserHoldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(autreHome.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    void TearDown() override
    {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(30000);
        }
        qputenv("HOME", home);
        if (runtimeAvant.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtimeAvant);
    }

    // Starts the other copy and waits until it holds (quit: where its quit stands).
    void StartHolder(const QString &quit = {})
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QUELLORA_HOLD_QUIT"), quit);
        child.setProcessEnvironment(e);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=UserHoldChild.DISABLED_Holder")});
        ASSERT_TRUE(child.waitForStarted(30000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return Read().contains("HELD\n"); }, 60000))
            << out.constData();
    }

    const QByteArray &Read() { return out.append(child.readAllStandardOutput()); }

    QTemporaryDir runtime;
    QTemporaryDir autreHome;
    QProcess child;
    QByteArray out;
    const QByteArray home = qgetenv("HOME");
    const QByteArray runtimeAvant = qgetenv("XDG_RUNTIME_DIR");
};

TEST_F(UserHoldTest, ASecondStartBringsTheRunningCopyForward)
{
    StartHolder();
    std::unique_ptr<UserHold> hold;
    EXPECT_EQ(UserHold::take(hold, {}), Outcome::Raised);
    EXPECT_EQ(hold, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Read().contains("RAISED\n"); }, 30000))
        << out.constData();
    EXPECT_EQ(child.state(), QProcess::Running);

    // Another home (another user alike) is another copy: it holds for itself.
    qputenv("HOME", QFile::encodeName(autreHome.path()));
    EXPECT_EQ(UserHold::take(hold, {}), Outcome::Held);
    EXPECT_NE(hold, nullptr);
    hold.reset();
    qputenv("HOME", home);
    EXPECT_EQ(out.count("RAISED\n"), 1);
}

// A copy whose quit has begun (its quit sequence, or a quit signal not yet read) does not come
// forward: the start waits for its end and takes its place.
class UserHoldQuitTest : public UserHoldTest, public ::testing::WithParamInterface<const char *>
{};

TEST_P(UserHoldQuitTest, ACopyInItsQuitIsWaitedForThenReplaced)
{
    StartHolder(QString::fromLatin1(GetParam()));
    std::unique_ptr<UserHold> hold;
    // A busy machine may slow the other copy's end: the wait is longer than the program's here.
    EXPECT_EQ(UserHold::take(
                  hold, [] { return true; }, 60000),
              Outcome::Held);
    EXPECT_NE(hold, nullptr);
    EXPECT_TRUE(child.waitForFinished(30000));
    EXPECT_FALSE(Read().contains("RAISED\n")) << out.constData();

    // The start that waited is the running copy now: the next one brings it forward.
    bool venue = false;
    hold.reset();
    ASSERT_EQ(UserHold::take(hold, [&] { return venue = true; }), Outcome::Held);
    QProcess autre;
    autre.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=UserHoldChild.DISABLED_Asker")});
    ASSERT_TRUE(autre.waitForStarted(30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return autre.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(autre.exitCode(), 0) << autre.readAll().constData();
    EXPECT_TRUE(venue);
}

INSTANTIATE_TEST_SUITE_P(Quit, UserHoldQuitTest, ::testing::Values("sequence", "signal"));

// A start that asks the running copy forward (the test's own process holds).
TEST(UserHoldChild, DISABLED_Asker)
{
    std::unique_ptr<UserHold> hold;
    ASSERT_EQ(UserHold::take(hold, {}), Outcome::Raised);
}

TEST_F(UserHoldTest, AKilledCopyNeverBlocksTheNextStart)
{
    StartHolder();
    child.kill(); // SIGKILL: nothing of the holder runs any more; its socket stays behind
    ASSERT_TRUE(child.waitForFinished(30000));
    std::unique_ptr<UserHold> hold;
    EXPECT_EQ(UserHold::take(hold, {}), Outcome::Held);
    hold.reset();

    // The next holder takes the socket's place and answers there.
    out.clear();
    StartHolder();
    EXPECT_EQ(UserHold::take(hold, {}), Outcome::Raised);
}

} // namespace
