#include "modalhelper.h"
#include "testfiles.h"
#include "testsupport.h"

#include "common/app.h"
#include "common/fncts.h"
#include "ui/sounds.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <optional>

namespace tst_sounds {

namespace {

// The real sound player behind Fncts::PlayT. No audio device exists here: the sounds still load
// and "play", so the tests look at what was started, never at what was heard.
class SoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = Fncts::CurrentUiHooks();
        Fncts::UiHooks h = m_saved;
        h.playSound = &Ui::PlaySoundNamed;
        Fncts::SetUiHooks(h);
        Ui::ResetAssetsForTests();
        Ui::SetSoundTicksForTests({});
        theApp().Sfx = true;
    }
    void TearDown() override
    {
        Fncts::SetUiHooks(m_saved);
        Ui::ResetAssetsForTests();
        Ui::SetSoundTicksForTests({});
        theApp().Sfx = true;
    }

private:
    Fncts::UiHooks m_saved;
};

// The bytes a sound plays: its private part, a device it gives the audio output, tells their
// number once its sample has come (0 before, and for a sample that came empty).
qint64 OctetsJoues(QSoundEffect *sound)
{
    const auto *part = sound->findChild<QIODevice *>(QString(), Qt::FindDirectChildrenOnly);
    return part ? part->size() : -1;
}

TEST_F(SoundTest, EverySoundAndThePictureShipWithTheProgram)
{
    QSoundEffect *(*const accessors[])() = {&Fncts::Bip, &Fncts::Whit, &Fncts::Msg, &Fncts::Zoum,
                                            &Fncts::Coup_de_freins};
    for (auto accessor : accessors) {
        QSoundEffect *sound = accessor();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(accessor(), sound); // kept, not loaded again
        // Decoding runs on Qt Multimedia's own threads: slow under a sanitizer on a busy machine.
        // Asking through the accessor lets a load that Qt lost be asked for again.
        ASSERT_TRUE(uitest::spinUntil(
            [accessor] { return accessor()->status() != QSoundEffect::Loading; }, 120000));
        sound = accessor(); // a new object when it had to be asked for again
        EXPECT_EQ(sound->status(), QSoundEffect::Ready) << sound->objectName().toStdString();
        EXPECT_GT(OctetsJoues(sound), 0) << sound->objectName().toStdString();
    }

    const QIcon icon = Fncts::IconApp_128();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {128, 256, 384})
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
    const QPixmap sharp = icon.pixmap(QSize(128, 128), 2.0);
    EXPECT_EQ(sharp.size(), QSize(256, 256));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(128, 128));
}

TEST_F(SoundTest, MissingSoundIsSkippedAndNotLookedForAgainWhileThePictureIs)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("sounds")));
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("images")));
    Ui::ResetAssetsForTests(tmp.path());

    const int before = Ui::SoundsStarted();
    Fncts::PlayT(QStringLiteral("Bip"), false);
    Fncts::PlayT(QStringLiteral("Msg"), true);
    EXPECT_EQ(Ui::SoundsStarted(), before);
    EXPECT_EQ(Fncts::Bip(), nullptr);
    EXPECT_TRUE(Fncts::IconApp_128().isNull());

    // The files appear: a sound is not tried again, the picture is.
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/sounds/Bip.wav"),
                            tmp.filePath(QStringLiteral("sounds/Bip.wav"))));
    for (const char *name : {"IconApp_128.png", "IconApp_128@2x.png", "IconApp_128@3x.png"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/images/") + QLatin1String(name),
                                tmp.filePath(QStringLiteral("images/") + QLatin1String(name))));
    EXPECT_EQ(Fncts::Bip(), nullptr);
    EXPECT_FALSE(Fncts::IconApp_128().isNull());

    // A file that is not a sound counts as missing.
    writeBytes(tmp.filePath(QStringLiteral("sounds/Whit.wav")), "not a wave");
    EXPECT_EQ(Fncts::Whit(), nullptr);
}

TEST_F(SoundTest, ASoundStillLoadingLongAfterItWasAskedForIsAskedForAgain)
{
    // A folder of its own, so that no sound kept from another test is already in Qt's cache.
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("sounds")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/sounds/Zoum.wav"),
                            tmp.filePath(QStringLiteral("sounds/Zoum.wav"))));
    Ui::ResetAssetsForTests(tmp.path());
    qint64 now = 1000;
    Ui::SetSoundTicksForTests([&now] { return now; });

    // Qt's loading thread may have read the file before the sound looked at its sample (then
    // ready at once), or read it at any moment since; the sound's status changes only while
    // this thread handles events, which it does not between the steps. A sound asked for again
    // is a new object: the old one is deleted.
    QPointer<QSoundEffect> sound = Fncts::Zoum();
    ASSERT_FALSE(sound.isNull());
    const struct
    {
        qint64 tick;
        bool askedAgain; // when still loading
    } steps[] = {
        {1179, false},                // under 3 s
        {1180, true},                 // 3 s after it was asked for
        {1539, false},                // then twice as long: 6 s
        {1540, true},  {2259, false}, // 12 s
        {2260, true},
    };
    for (const auto &s : steps) {
        now = s.tick;
        const bool loading = sound->status() == QSoundEffect::Loading;
        QSoundEffect *again = Fncts::Zoum();
        ASSERT_NE(again, nullptr) << "tick " << s.tick;
        EXPECT_EQ(sound.isNull(), loading && s.askedAgain) << "tick " << s.tick;
        if (!sound.isNull()) {
            EXPECT_EQ(again, sound.data()) << "tick " << s.tick;
        }
        EXPECT_EQ(again->objectName(), QStringLiteral("Zoum"));
        sound = again;
    }

    ASSERT_TRUE(uitest::spinUntil(
        [&now] {
            now += 6; // a tenth of a second a look
            return Fncts::Zoum()->status() != QSoundEffect::Loading;
        },
        120000));
    sound = Fncts::Zoum();
    EXPECT_EQ(sound->status(), QSoundEffect::Ready);
    EXPECT_GT(OctetsJoues(sound), 0);
    EXPECT_EQ(Ui::SoundNamed(QStringLiteral("Zoum"))->source(),
              QUrl::fromLocalFile(tmp.filePath(QStringLiteral("sounds/Zoum.wav"))));

    // A sound that has loaded is never asked for again.
    now += 1000000;
    EXPECT_EQ(Fncts::Zoum(), sound.data());
    EXPECT_EQ(sound->status(), QSoundEffect::Ready);
}

// A load that ended while this thread handled no event has its report still waiting in the
// queue when the sound is asked for again: the sound must still get its samples, not a report
// about the sample it gave up, which would leave it ready with nothing to play.
TEST_F(SoundTest, ALoadThatEndedBeforeItsReportWasHandledStillGivesTheSound)
{
    qint64 now = 1000;
    Ui::SetSoundTicksForTests([&now] { return now; });
    QDeadlineTimer deadline(120000);

    // Qt's loading thread may read the file before the sound has looked at its sample, which is
    // then ready at once: the sound is made again from a fresh folder until it is still loading.
    std::optional<QTemporaryDir> tmp;
    QSoundEffect *sound = nullptr;
    do {
        tmp.emplace();
        ASSERT_TRUE(QDir(tmp->path()).mkpath(QStringLiteral("sounds")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/sounds/Zoum.wav"),
                                tmp->filePath(QStringLiteral("sounds/Zoum.wav"))));
        Ui::ResetAssetsForTests(tmp->path());
        sound = Fncts::Zoum();
        ASSERT_NE(sound, nullptr);
    } while (sound->status() != QSoundEffect::Loading && !deadline.hasExpired());

    // Qt's loading thread reads the file while this thread handles no event: another sound of
    // the same file finds it read in Qt's cache at once. That sound then takes another file, so
    // that the sound's own is again the only one to hold the sample.
    bool lu = false;
    while (!lu && !deadline.hasExpired()) {
        QSoundEffect autre;
        autre.setSource(sound->source());
        lu = autre.status() == QSoundEffect::Ready;
        autre.setSource(QUrl::fromLocalFile(tmp->filePath(QStringLiteral("autre.wav"))));
        if (!lu)
            QThread::msleep(1);
    }
    ASSERT_TRUE(lu);
    ASSERT_EQ(sound->status(), QSoundEffect::Loading); // its report still waits

    now += 180; // 3 s: asked for again
    QPointer<QSoundEffect> perdu = sound;
    sound = Fncts::Zoum();
    EXPECT_TRUE(perdu.isNull());
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(uitest::spinUntil(
        [&now] {
            now += 6;
            return Fncts::Zoum()->status() != QSoundEffect::Loading;
        },
        120000));
    sound = Fncts::Zoum();
    EXPECT_EQ(sound->status(), QSoundEffect::Ready);
    EXPECT_GT(OctetsJoues(sound), 0);
}

TEST_F(SoundTest, NothingPlaysWithSoundEffectsOff)
{
    theApp().Sfx = false;
    const int before = Ui::SoundsStarted();
    for (const char *name : {"Bip", "Whit", "Msg", "Zoum", "Coup_de_freins"})
        Fncts::PlayT(QString::fromLatin1(name), false);
    EXPECT_EQ(Ui::SoundsStarted(), before);
    theApp().Sfx = true;
    Fncts::PlayT(QStringLiteral("Bip"), false);
    EXPECT_EQ(Ui::SoundsStarted(), before + 1);
}

TEST_F(SoundTest, ASoundAskedForWithinFiveTicksOfTheLastOneIsDropped)
{
    qint64 now = 0;
    Ui::SetSoundTicksForTests([&now] { return now; });
    const struct
    {
        qint64 tick;
        bool plays;
    } steps[] = {
        {0, true},  // the first sound of a run always plays
        {5, false}, // 5 ticks after: dropped, and the stamp stays at 0
        {6, true},  // 6 ticks: plays
        {11, false}, {12, true}, {500, true},
    };
    for (const auto &s : steps) {
        now = s.tick;
        const int before = Ui::SoundsStarted();
        Fncts::PlayT(QStringLiteral("Whit"), false);
        EXPECT_EQ(Ui::SoundsStarted() - before, s.plays ? 1 : 0) << "tick " << s.tick;
    }

    // With wait, the stamp is taken when the sound has ended, not when it started.
    now = 1000;
    QTimer::singleShot(0, qApp, [&now] { now = 2000; }); // time passes while the sound plays
    Fncts::PlayT(QStringLiteral("Bip"), true);
    now = 2005;
    const int before = Ui::SoundsStarted();
    Fncts::PlayT(QStringLiteral("Bip"), false);
    EXPECT_EQ(Ui::SoundsStarted(), before);
}

TEST_F(SoundTest, WaitingForASoundKeepsTheEventLoopTurning)
{
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    bool queuedCallRan = false;
    QTimer::singleShot(0, qApp, [&] { queuedCallRan = true; });

    const int before = Ui::SoundsStarted();
    Fncts::PlayT(QStringLiteral("Coup_de_freins"), true);
    EXPECT_EQ(Ui::SoundsStarted(), before + 1);
    EXPECT_TRUE(queuedCallRan);
    EXPECT_GT(ticks, 0);
}

// A wait turns the event loop: a timer or a worker's request that checks whether commands are
// allowed must find them refused until the wait has ended, also when a second wait runs inside
// the first (a worker's sound played while the main thread waits for its own).
TEST_F(SoundTest, CommandsAreRefusedWhileASoundIsWaitedFor)
{
    qint64 now = 0;
    Ui::SetSoundTicksForTests([&now] { return now += 10; }); // no sound is dropped as too close
    Fncts::SetStartupDone(true);
    ASSERT_TRUE(Fncts::DrapMenu());

    struct Seen
    {
        bool ran = false;
        bool allowed = true;
        int depth = 0;
    };
    Seen outer, inner, between;
    QTimer::singleShot(0, qApp, [&] {
        outer = {true, Fncts::DrapMenu(), Fncts::ModalDepth()};
        QTimer::singleShot(0, qApp, [&] {
            inner = {true, Fncts::DrapMenu(), Fncts::ModalDepth()};
        });
        Fncts::PlayT(QStringLiteral("Zoum"), true);
        between = {true, Fncts::DrapMenu(), Fncts::ModalDepth()};
    });
    Fncts::PlayT(QStringLiteral("Coup_de_freins"), true);

    ASSERT_TRUE(outer.ran && inner.ran && between.ran);
    EXPECT_FALSE(outer.allowed);
    EXPECT_EQ(outer.depth, 1);
    EXPECT_FALSE(inner.allowed);
    EXPECT_EQ(inner.depth, 2);
    EXPECT_FALSE(between.allowed); // the outer wait still runs
    EXPECT_EQ(between.depth, 1);
    EXPECT_TRUE(Fncts::DrapMenu());
    EXPECT_EQ(Fncts::ModalDepth(), 0);

    // Refused before, refused after.
    Fncts::SetJobRunning(true);
    Fncts::PlayT(QStringLiteral("Msg"), true);
    EXPECT_FALSE(Fncts::DrapMenu());
    Fncts::SetJobRunning(false);
    Fncts::SetStartupDone(false);
}

// A job that waits for a sound: the main thread starts it and reports its end later, without a
// local wait; a sound that is not played reports at once.
TEST_F(SoundTest, ASoundStartedForAJobReportsItsEndOnTheMainThread)
{
    const int before = Ui::SoundsStarted();
    bool ended = false;
    QThread *endedOn = nullptr;
    const int depth = Fncts::ModalDepth();
    Ui::StartSoundNamed(QStringLiteral("Zoum"), [&] {
        ended = true;
        endedOn = QThread::currentThread();
    });
    EXPECT_EQ(Ui::SoundsStarted(), before + 1);
    EXPECT_EQ(Fncts::ModalDepth(), depth); // no local wait
    ASSERT_TRUE(uitest::spinUntil([&] { return ended; }, 120000));
    EXPECT_EQ(endedOn, qApp->thread());

    // Within five ticks of the end, with sound effects off, or a sound that does not exist.
    Ui::StartSoundNamed(QStringLiteral("Zoum"), [&] { ended = false; });
    EXPECT_FALSE(ended);
    theApp().Sfx = false;
    ended = false;
    Ui::StartSoundNamed(QStringLiteral("Bip"), [&] { ended = true; });
    EXPECT_TRUE(ended);
    theApp().Sfx = true;
    ended = false;
    Ui::StartSoundNamed(QStringLiteral("Nope"), [&] { ended = true; });
    EXPECT_TRUE(ended);
    EXPECT_EQ(Ui::SoundsStarted(), before + 1);
}

TEST_F(SoundTest, BeepsOfASeriesAreAllSoundedAndCounted)
{
    int sounded = 0;
    Ui::SetBeepOutputForTests([&sounded] { ++sounded; });
    Fncts::UiHooks h = Fncts::CurrentUiHooks();
    h.beep = &Ui::SystemBeep;
    Fncts::SetUiHooks(h);

    const int counted = Fncts::BeepCount();
    Fncts::BeepNbT(0);
    Fncts::BeepNbT(-2);
    EXPECT_EQ(Fncts::BeepCount(), counted);
    Fncts::BeepNbT(3);
    EXPECT_EQ(Fncts::BeepCount(), counted + 3);
    EXPECT_TRUE(uitest::spinUntil([&] { return sounded == 3; }));
    Ui::SetBeepOutputForTests({});
}

} // namespace

} // namespace tst_sounds
