#include "common/fileitems.h"
#include "common/fncts.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimeZone>

#include <mutex>
#include <thread>

namespace tst_fncts {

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

// Jobs that overlap each hold the busy state: the commands come back once the last of them has
// ended, whichever order they end in; a holder turned on twice still counts once, and one that
// goes lets go. A lift lets the windows close for a while without giving any hold back.
TEST(Flags, OverlappingJobsGiveTheCommandsBackOnlyWhenTheLastEnds)
{
    Fncts::SetStartupDone(true);
    for (const bool executorEndsFirst : {true, false}) {
        SCOPED_TRACE(executorEndsFirst ? "executor's job ends first" : "other job ends first");
        Fncts::JobHolder other;
        Fncts::SetJobRunning(true);
        other.set(true);
        other.set(true);
        EXPECT_EQ(Fncts::JobCount(), 2);
        {
            const Fncts::JobsLifted lift;
            EXPECT_TRUE(Fncts::DrapMenu());
        }
        EXPECT_FALSE(Fncts::DrapMenu());
        if (executorEndsFirst)
            Fncts::SetJobRunning(false);
        else
            other.set(false);
        EXPECT_FALSE(Fncts::DrapMenu());
        EXPECT_TRUE(Fncts::JobRunning());
        if (executorEndsFirst)
            other.set(false);
        else
            Fncts::SetJobRunning(false);
        EXPECT_TRUE(Fncts::DrapMenu());
        EXPECT_EQ(Fncts::JobCount(), 0);
    }
    {
        Fncts::JobHolder goes;
        goes.set(true);
        EXPECT_FALSE(Fncts::DrapMenu());
    }
    EXPECT_TRUE(Fncts::DrapMenu());
    Fncts::SetStartupDone(false);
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

namespace {

std::mutex g_roadMutex;
QList<Fncts::MainThreadAsk> g_asked;

std::optional<int> RecordingRoad(Fncts::MainThreadAsk ask)
{
    std::lock_guard lock(g_roadMutex);
    g_asked.append(ask);
    return Fncts::IsAnswered(ask) ? 3 : 0;
}

} // namespace

// A worker never shows, beeps or plays anything itself: what it asks travels as a value along
// the road to the main thread (the session's request channel, tests/session), and the answer
// comes back. With no road it goes on at once, with the answer of a cancel.
TEST(Reports, AWorkerAsksTheMainThreadAlongTheRoad)
{
    testsupport::resetFakeUi();
    const int beeps = Fncts::BeepCount();
    Fncts::SetWorkerRoad(&RecordingRoad);
    int dialogAnswer = -1;
    std::thread worker([&] {
        dialogAnswer =
            Fncts::MyDialogBox(QStringLiteral("Q"), QStringLiteral("E"), QStringLiteral("Oui"),
                               QStringLiteral("Non"), QString(), 1);
        Fncts::ErrorReport(QStringLiteral("Place, 12"));
        Fncts::Beep();
        Fncts::PlayT(QStringLiteral("Zoum"), true);
        Fncts::PlayT(QStringLiteral("Msg"), false);
        Fncts::ShowURL(QStringLiteral("https://example.org/"));
    });
    worker.join();
    EXPECT_EQ(dialogAnswer, 3);
    EXPECT_EQ(Fncts::BeepCount(), beeps + 1);
    // Nothing was shown on the worker.
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
    EXPECT_TRUE(testsupport::fakeUi().sounds.isEmpty());

    ASSERT_EQ(g_asked.size(), 6);
    const auto *d = std::get_if<Fncts::DialogRequest>(&g_asked[0]);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->message, QStringLiteral("Q"));
    EXPECT_EQ(d->explanation, QStringLiteral("E"));
    EXPECT_EQ(d->cancelCaption, QStringLiteral("Non"));
    EXPECT_EQ(d->icon, 1);
    const auto *m = std::get_if<Fncts::PlainMessageAsk>(&g_asked[1]);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text, QStringLiteral("Error ! Please contact the authors.\nPlace, 12"));
    EXPECT_TRUE(std::holds_alternative<Fncts::BeepAsk>(g_asked[2]));
    const auto *waited = std::get_if<Fncts::SoundAsk>(&g_asked[3]);
    const auto *notWaited = std::get_if<Fncts::SoundAsk>(&g_asked[4]);
    ASSERT_TRUE(waited && notWaited);
    EXPECT_TRUE(waited->name == u"Zoum" && waited->wait);
    EXPECT_TRUE(notWaited->name == u"Msg" && !notWaited->wait);
    EXPECT_TRUE(Fncts::IsAnswered(g_asked[3]) && !Fncts::IsAnswered(g_asked[4])
                && !Fncts::IsAnswered(g_asked[2]));
    const auto *url = std::get_if<Fncts::OpenUrlAsk>(&g_asked[5]);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->url, QStringLiteral("https://example.org/"));

    // No road: the worker does not wait for anyone.
    Fncts::SetWorkerRoad(nullptr);
    std::thread alone([&] {
        dialogAnswer = Fncts::MyDialogBox(QStringLiteral("Q"), QString(), QStringLiteral("Ok"));
    });
    alone.join();
    EXPECT_EQ(dialogAnswer, 0);
    EXPECT_EQ(g_asked.size(), 6);
    EXPECT_TRUE(testsupport::fakeUi().dialogs.isEmpty());
}

// On the main thread an ask is done through the hooks; the answer comes through done, at once
// but for a sound that is waited for, whose end the sound hook reports.
TEST(Reports, TheMainThreadDoesWhatIsAsked)
{
    testsupport::resetFakeUi();
    testsupport::fakeUi().answers = {2};
    testsupport::fakeUi().holdSoundEnds = true;
    QList<int> answers;
    const auto done = [&answers](int a) { answers.append(a); };
    Fncts::PerformAsk(
        Fncts::DialogRequest{
            QStringLiteral("Q"), {}, QStringLiteral("Oui"), QStringLiteral("Non"), {}, 0},
        done);
    Fncts::PerformAsk(Fncts::PlainMessageAsk{QStringLiteral("M")}, done);
    Fncts::PerformAsk(Fncts::SoundAsk{QStringLiteral("Msg"), false}, done);
    EXPECT_EQ(answers, (QList<int>{2, 0, 0}));
    Fncts::PerformAsk(Fncts::SoundAsk{QStringLiteral("Zoum"), true}, done);
    EXPECT_EQ(answers.size(), 3); // still playing
    testsupport::EndHeldSounds();
    EXPECT_EQ(answers, (QList<int>{2, 0, 0, 0}));
    EXPECT_EQ(testsupport::fakeUi().dialogs.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().messages, QStringList{"M"});
    EXPECT_EQ(testsupport::fakeUi().sounds, (QStringList{"Msg", "Zoum"}));
    testsupport::resetFakeUi();
}

TEST(MemeDate, CopiesToTheSecondAndStandsApart)
{
    EXPECT_TRUE(Fncts::MemeDate(QDateTime()).isNull());

    const struct
    {
        const char *what;
        QDateTime date;
    } cases[] = {
        {"local time with a fraction", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999))},
        {"UTC", QDateTime(QDate(1999, 12, 31), QTime(8, 5, 7, 1), QTimeZone::utc())},
        {"an offset of its own",
         QDateTime(QDate(2030, 6, 1), QTime(0, 0, 0, 500), QTimeZone(3600))},
        {"whole seconds already", QDateTime(QDate(2024, 1, 1), QTime(12, 0))},
    };
    for (const auto &c : cases) {
        const QDateTime copy = Fncts::MemeDate(c.date);
        EXPECT_EQ(copy.date(), c.date.date()) << c.what;
        EXPECT_EQ(copy.time(),
                  QTime(c.date.time().hour(), c.date.time().minute(), c.date.time().second()))
            << c.what;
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

TEST(Clock, AFixedTimeIsWhatEveryThreadReads)
{
    const QDateTime fixe(QDate(2026, 12, 31), QTime(23, 59, 58, 250));
    Fncts::SetClock(fixe);
    EXPECT_EQ(Fncts::Maintenant(), fixe);
    EXPECT_EQ(Fncts::Aujourdhui(), QDate(2026, 12, 31));
    QDateTime luAilleurs;
    std::thread([&luAilleurs] { luAilleurs = Fncts::Maintenant(); }).join();
    EXPECT_EQ(luAilleurs, fixe);

    // An invalid time gives the system's clock back.
    Fncts::SetClock({});
    const QDateTime avant = QDateTime::currentDateTime();
    const QDateTime lu = Fncts::Maintenant();
    const QDateTime apres = QDateTime::currentDateTime();
    EXPECT_LE(avant, lu);
    EXPECT_LE(lu, apres);
}

} // namespace tst_fncts
