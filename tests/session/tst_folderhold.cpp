// One running copy per database folder: the hold on the folder, within this process and between
// two processes (this program run again as the other copy), with the same home (the holder
// comes forward) or another one (the start is refused), and after the holder was killed.
#include "session/folderhold.h"
#include "session/session.h"

#include "common/app.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace tst_folderhold {

namespace {

using Outcome = FolderHold::Outcome;
using Tenue = TenuesSession::TenueDossier;

// ---- the other copy: holds the folder and says so, then says each time it is asked forward --

TEST(FolderHoldChild, DISABLED_Holder)
{
    App app;
    app.DossBdD = qEnvironmentVariable("QUELLORA_HOLD_FOLDER");
    Session session(app);
    QObject::connect(&session.Avis(), &AvisSession::premierPlanDemande, &session, [] {
        std::printf("RAISED\n");
        std::fflush(stdout);
    });
    ASSERT_EQ(session.Tenues().TenirDossierBdD(), Tenue::Libre);
    std::printf("HELD\n");
    std::fflush(stdout);
    // Until the test kills it; a test that went wrong leaves no copy running for long.
    QTest::qWait(120000);
}

class FolderHoldTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(30000);
        }
        qputenv("HOME", home);
    }

    QString Folder() const { return dir.path() + u'/'; }

    // Starts the other copy on the folder and waits until it holds it.
    void StartHolder()
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QUELLORA_HOLD_FOLDER"), Folder());
        child.setProcessEnvironment(e);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=FolderHoldChild.DISABLED_Holder")});
        ASSERT_TRUE(child.waitForStarted(30000));
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return out.append(child.readAllStandardOutput()).contains("HELD\n"); }, 60000))
            << out.constData();
    }

    // The session of this process tries the folder.
    Tenue TryFolder()
    {
        App app;
        app.DossBdD = Folder();
        Session session(app);
        return session.Tenues().TenirDossierBdD();
    }

    QTemporaryDir dir;
    QProcess child;
    QByteArray out;
    const QByteArray home = qgetenv("HOME");
};

TEST_F(FolderHoldTest, OneHoldPerFolderWithinAProcess)
{
    std::unique_ptr<FolderHold> a, b;
    ASSERT_EQ(FolderHold::take(Folder(), a), Outcome::Held);
    // Another open of the same folder, even through a link, is another holder.
    const QString lien = dir.path() + QStringLiteral("-lien");
    ASSERT_TRUE(QFile::link(dir.path(), lien));
    EXPECT_TRUE(a->isFolder(lien));
    EXPECT_EQ(FolderHold::take(lien, b), Outcome::HeldElsewhere);
    EXPECT_EQ(b, nullptr);
    // Nothing was added to the user's folder.
    EXPECT_TRUE(QDir(dir.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());

    // Let go of, it is free again; a folder that is not there is never held, and never refused.
    a.reset();
    EXPECT_EQ(FolderHold::take(Folder(), b), Outcome::Held);
    EXPECT_EQ(FolderHold::take(dir.path() + QStringLiteral("/absent"), a), Outcome::Unheld);
    QFile::remove(lien);
}

TEST_F(FolderHoldTest, SecondCopyBringsTheHolderForwardOrIsRefused)
{
    StartHolder();
    // The same user, display and home: the holder is asked forward, and this copy may end.
    EXPECT_EQ(TryFolder(), Tenue::AuPremierPlan);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return out.append(child.readAllStandardOutput()).contains("RAISED\n"); }, 30000))
        << out.constData();

    // Another home (another user, or another machine sharing the folder, alike): nobody can be
    // asked, and the start is refused.
    QTemporaryDir autreHome;
    qputenv("HOME", QFile::encodeName(autreHome.path()));
    EXPECT_EQ(TryFolder(), Tenue::Refusee);
    qputenv("HOME", home);
    EXPECT_EQ(out.count("RAISED\n"), 1);
}

TEST_F(FolderHoldTest, AKilledHolderNeverBlocksTheNextStart)
{
    StartHolder();
    child.kill(); // SIGKILL: nothing of the holder runs any more
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(TryFolder(), Tenue::Libre);

    // Its socket was left behind: the next holder takes its place and answers there.
    out.clear();
    StartHolder();
    EXPECT_EQ(TryFolder(), Tenue::AuPremierPlan);
}

} // namespace

} // namespace tst_folderhold
