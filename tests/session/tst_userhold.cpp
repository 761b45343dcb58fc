// One running copy per user, display and home, whatever folder it opens: between two processes
// (this program run again as the other copy), a second start brings the running copy forward,
// however the display is written and wherever the runtime folder cannot be used; a copy whose
// quit has begun is waited for, then the start takes its place, while a copy still asking
// whether to quit comes forward; another home is another copy; a killed copy never blocks the
// next start. The rendezvous lies in a folder only the user can enter, and only the user's own
// processes are believed or answered there.
#include "session/appelpremierplan.h"
#include "session/session.h"
#include "session/userhold.h"

#include "common/app.h"
#include "common/fncts.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tst_userhold {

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
    else if (quit == "question")
        app.DrapOkQuit = app.QuitAnnulable = true;
    else if (quit == "signal")
        Fncts::QuitDemande = true;
    std::printf("HELD\n");
    std::fflush(stdout);
    // A copy in its quit ends a moment later; the others run until the test kills them, and a
    // test that went wrong leaves no copy running for long.
    QTest::qWait(quit.isEmpty() || quit == "question" ? 120000 : 1500);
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
        for (const auto &[nom, valeur] : avant) {
            if (valeur.isNull())
                qunsetenv(nom);
            else
                qputenv(nom, valeur);
        }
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
    // What the tests change in the environment, given back at the end.
    const std::vector<std::pair<const char *, QByteArray>> avant = {
        {"HOME", home},
        {"XDG_RUNTIME_DIR", qgetenv("XDG_RUNTIME_DIR")},
        {"XDG_CACHE_HOME", qgetenv("XDG_CACHE_HOME")},
        {"TMPDIR", qgetenv("TMPDIR")},
        {"DISPLAY", qgetenv("DISPLAY")},
    };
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

// A copy whose quit sequence asks whether to quit although some data could not be written has
// not begun its quit (the user may stay): it comes forward, its question with it.
TEST_F(UserHoldTest, ACopyAskingWhetherToQuitComesForward)
{
    StartHolder(QStringLiteral("question"));
    std::unique_ptr<UserHold> hold;
    EXPECT_EQ(UserHold::take(hold, {}), Outcome::Raised);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Read().contains("RAISED\n"); }, 30000))
        << out.constData();
    EXPECT_EQ(child.state(), QProcess::Running);
}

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

// ---- where the rendezvous lies, and who is believed there -------------------------------------

// The display as a desktop, a terminal or ssh writes it: one display, one copy; another display
// number or another machine's display is another copy.
TEST_F(UserHoldTest, EveryFormOfTheDisplayReachesTheSameCopy)
{
    qputenv("DISPLAY", ":77.0");
    StartHolder();
    const struct
    {
        const char *display;
        Outcome attendu;
    } cas[] = {{":77", Outcome::Raised},       {"unix:77", Outcome::Raised},
               {"unix:77.1", Outcome::Raised}, {":77.0", Outcome::Raised},
               {":78", Outcome::Held},         {"machine:77", Outcome::Held}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.display);
        qputenv("DISPLAY", c.display);
        std::unique_ptr<UserHold> hold;
        EXPECT_EQ(UserHold::take(hold, {}), c.attendu);
    }
}

constexpr uid_t kAutreUid = 65534; // nobody
const bool kRacine = ::geteuid() == 0;

// Ways a folder may not be the user's alone; each makes the folder at path so (false: it cannot
// be made so by this user).
struct FolderCase
{
    const char *nom;
    bool (*faire)(const QByteArray &path);
};

const FolderCase kPasAUtiliser[] = {
    {"another user's",
     [](const QByteArray &p) {
         return kRacine && ::mkdir(p.constData(), 0700) == 0
                && ::chown(p.constData(), kAutreUid, kAutreUid) == 0;
     }},
    // Root writes in any folder: only another user meets this one.
    {"not writable",
     [](const QByteArray &p) { return !kRacine && ::mkdir(p.constData(), 0500) == 0; }},
    {"open to others",
     [](const QByteArray &p) {
         return ::mkdir(p.constData(), 0700) == 0 && ::chmod(p.constData(), 0777) == 0;
     }},
    {"a link",
     [](const QByteArray &p) {
         const QByteArray cible = p + "-cible";
         return ::mkdir(cible.constData(), 0700) == 0
                && ::symlink(cible.constData(), p.constData()) == 0;
     }},
};

class UserHoldFolderTest : public UserHoldTest
{
protected:
    void SetUp() override
    {
        UserHoldTest::SetUp();
        ASSERT_TRUE(base.isValid());
        // A temporary folder as the system's is: anyone writes there, nobody moves another's.
        ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 01777), 0);
        qputenv("TMPDIR", QFile::encodeName(base.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(base.path() + QStringLiteral("/cache")));
    }
    void StopHolder()
    {
        child.kill();
        child.waitForFinished(30000);
        out.clear();
    }
    // Nothing was put in the folder at path (or where its link leads).
    static bool Vide(const QString &path)
    {
        return QDir(path)
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
            .isEmpty();
    }
    QString Prive(const QString &parent) const
    {
        return parent + QStringLiteral("/quellora-") + QString::number(::geteuid());
    }

    QTemporaryDir base;
};

// After su without -l or sudo -u, the runtime folder named is another user's or cannot be used:
// the hold goes to a folder of the user's own, and a second start still finds the copy.
TEST_F(UserHoldFolderTest, AnUnusableRuntimeFolderIsReplacedByAPrivateOne)
{
    int n = 0;
    for (const FolderCase &c : kPasAUtiliser) {
        SCOPED_TRACE(c.nom);
        const QString dir = base.path() + QStringLiteral("/runtime") + QString::number(n++);
        if (!c.faire(QFile::encodeName(dir)))
            continue;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
        const QString lock = UserHold::lockPath();
        EXPECT_TRUE(lock.startsWith(Prive(base.path()) + u'/')) << lock.toStdString();
        StartHolder();
        std::unique_ptr<UserHold> hold;
        EXPECT_EQ(UserHold::take(hold, {}), Outcome::Raised);
        EXPECT_TRUE(Vide(dir));
        StopHolder();
    }
}

// Without a runtime folder, the hold goes to a folder of the user's in the temporary folder,
// made only theirs; a name there taken first by someone else is left alone, and the user's cache
// folder used instead.
TEST_F(UserHoldFolderTest, WithoutARuntimeFolderTheHoldIsInAFolderOnlyTheUserEnters)
{
    qunsetenv("XDG_RUNTIME_DIR");
    const QString temp = Prive(base.path());
    const QString lock = UserHold::lockPath();
    EXPECT_TRUE(lock.startsWith(temp + u'/')) << lock.toStdString();
    struct stat st = {};
    ASSERT_EQ(::lstat(QFile::encodeName(temp).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    ASSERT_TRUE(QDir(temp).removeRecursively());

    for (const FolderCase &c : kPasAUtiliser) {
        SCOPED_TRACE(c.nom);
        QDir(temp).removeRecursively();
        QFile::remove(temp);
        QDir(temp + QStringLiteral("-cible")).removeRecursively();
        if (!c.faire(QFile::encodeName(temp)))
            continue;
        const QString enCache = UserHold::lockPath();
        EXPECT_TRUE(enCache.startsWith(Prive(base.path() + QStringLiteral("/cache")) + u'/'))
            << enCache.toStdString();
        StartHolder();
        std::unique_ptr<UserHold> hold;
        EXPECT_EQ(UserHold::take(hold, {}), Outcome::Raised);
        EXPECT_TRUE(Vide(temp));
        StopHolder();
        ::chmod(QFile::encodeName(temp).constData(), 0700); // removable again
    }
}

// Another user's process holding the lock and answering on the socket (taken there first) is
// not believed: the start goes on without the user's hold, never ends on its word.
TEST_F(UserHoldTest, AnAnswerFromAnotherUserIsNotBelieved)
{
    if (!kRacine)
        GTEST_SKIP() << "running a process as another user needs root";
    const QByteArray lock = QFile::encodeName(UserHold::lockPath());
    ASSERT_FALSE(lock.isEmpty());
    const QByteArray chemin = lock.left(lock.size() - 5);
    sockaddr_un adresse = {};
    adresse.sun_family = AF_UNIX;
    ASSERT_LT(size_t(chemin.size()), sizeof adresse.sun_path);
    std::memcpy(adresse.sun_path, chemin.constData(), size_t(chemin.size()));
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Only async-signal-safe calls in the child. The lock and the socket are made here, then
        // the process becomes the other user before it listens: its peer credentials are that
        // user's.
        const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const int ecoute = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::unlink(chemin.constData());
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ecoute < 0
            || ::bind(ecoute, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0
            || ::setgroups(0, nullptr) != 0 || ::setgid(kAutreUid) != 0 || ::setuid(kAutreUid) != 0
            || ::listen(ecoute, 8) != 0)
            ::_exit(2);
        if (::write(tube[1], "L", 1) != 1)
            ::_exit(3);
        for (;;) {
            const int c = ::accept(ecoute, nullptr, nullptr);
            if (c < 0)
                ::_exit(4);
            char lu[64];
            if (::read(c, lu, sizeof lu) > 0 && ::write(c, "ok\n", 3) != 3)
                ::_exit(5);
            ::close(c);
        }
    }
    ::close(tube[1]);
    char pret = 0;
    const bool ecoute = ::read(tube[0], &pret, 1) == 1;
    ::close(tube[0]);
    std::unique_ptr<UserHold> hold;
    const Outcome o = ecoute ? UserHold::take(hold, {}, 3000) : Outcome::Held;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(ecoute) << "the other user's process did not listen";
    EXPECT_EQ(o, Outcome::Unheld);
}

// A request from another user's process (the socket's mode opened to it) is never answered,
// and brings nothing forward; the user's own still is.
TEST_F(UserHoldTest, ARequestFromAnotherUserIsNotAnswered)
{
    if (!kRacine)
        GTEST_SKIP() << "running a process as another user needs root";
    QTemporaryDir ouvert;
    ASSERT_TRUE(ouvert.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(ouvert.path()).constData(), 0777), 0);
    const QByteArray chemin = QFile::encodeName(ouvert.path() + QStringLiteral("/appel"));
    int appels = 0;
    std::unique_ptr<QLocalServer> serveur(
        AppelPremierPlan::Ecouter(QFile::decodeName(chemin), [&appels] { return ++appels > 0; }));
    ASSERT_NE(serveur, nullptr);
    ASSERT_EQ(::chmod(chemin.constData(), 0777), 0);
    sockaddr_un adresse = {};
    adresse.sun_family = AF_UNIX;
    ASSERT_LT(size_t(chemin.size()), sizeof adresse.sun_path);
    std::memcpy(adresse.sun_path, chemin.constData(), size_t(chemin.size()));

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The other user: connects, asks, and ends 1 when it was answered, 0 when not.
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0 || ::setgroups(0, nullptr) != 0 || ::setgid(kAutreUid) != 0
            || ::setuid(kAutreUid) != 0
            || ::connect(s, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0)
            ::_exit(2);
        const size_t n = sizeof AppelPremierPlan::kRequest - 1;
        if (::write(s, AppelPremierPlan::kRequest, n) != ssize_t(n))
            ::_exit(0); // closed before it could ask: not answered
        pollfd p = {s, POLLIN, 0};
        char lu[64] = {};
        ::_exit(::poll(&p, 1, 10000) == 1 && ::read(s, lu, sizeof lu - 1) > 0 ? 1 : 0);
    }
    int status = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 30000));
    if (status == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(appels, 0);

    QLocalSocket propre;
    propre.connectToServer(QFile::decodeName(chemin));
    ASSERT_TRUE(propre.waitForConnected(5000));
    propre.write(AppelPremierPlan::kRequest);
    EXPECT_TRUE(QTest::qWaitFor([&] { return propre.canReadLine(); }, 30000));
    EXPECT_EQ(propre.readLine(64), QByteArray(AppelPremierPlan::kAnswer));
    EXPECT_EQ(appels, 1);
}

} // namespace

} // namespace tst_userhold
