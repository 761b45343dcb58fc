/*
 * Test helpers for this program. A single fake user interface, installed as the program's UI
 * hooks, records dialogs, messages and sounds and answers dialogs from a queue. RunInPrivateMount
 * runs one disabled test again in a child inside a private mount namespace. In that child,
 * PetitTmpfs and PetitExfat mount small file systems and print CHILD-CANNOT-MOUNT when they fail;
 * the parent reads that marker from the child's output and reports a reason to skip.
 */
#include "testsupport.h"

#include "common/app.h"
#include "common/textclean.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace testsupport {

FakeUi &fakeUi()
{
    // A function-local static, made at the first call. Every hook and test reaches this same
    // object, and resetFakeUi assigns over it rather than replacing it.
    static FakeUi ui;
    return ui;
}

void resetFakeUi()
{
    fakeUi() = FakeUi{};
}

void EndHeldSounds()
{
    // The list is emptied before any end runs. An end that starts another held sound adds to the
    // fresh list, and that sound waits for the next call.
    const QList<std::function<void()>> ends = std::exchange(fakeUi().heldSoundEnds, {});
    for (const std::function<void()> &end : ends)
        end();
}

void installFakeUi()
{
    Fncts::UiHooks h;
    h.dialogBox = [](const Fncts::DialogRequest &r) {
        FakeUi &ui = fakeUi();
        ui.dialogs.append(r);
        if (ui.onDialog)
            ui.onDialog();
        // Answers are used first first. Once the queue is empty, every dialog gets 0.
        return ui.answers.isEmpty() ? 0 : ui.answers.takeFirst();
    };
    h.plainMessage = [](const QString &t) {
        fakeUi().messages.append(t);
        if (fakeUi().onMessage)
            fakeUi().onMessage(t);
    };
    h.beep = [] {};
    h.playSound = [](const QString &name, bool) { fakeUi().sounds.append(name); };
    h.startSound = [](const QString &name, std::function<void()> ended) {
        FakeUi &ui = fakeUi();
        ui.sounds.append(name);
        // When ends are not held, ended runs inside startSound, before it returns.
        if (ui.holdSoundEnds)
            ui.heldSoundEnds.append(std::move(ended));
        else
            ended();
    };
    Fncts::SetUiHooks(std::move(h));
}

QString RunInPrivateMount(const QString &filter, const QList<std::pair<QString, QString>> &env)
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        return QStringLiteral("needs unshare to mount a file system");
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : env)
        e.insert(name, value);
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child is this same executable. Disabled tests must be enabled so the filter can pick a
    // DISABLED_ test, and private propagation keeps the child's mounts out of the parent's
    // namespace.
    child.start(unshare, {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                          QStringLiteral("private"), QCoreApplication::applicationFilePath(),
                          QStringLiteral("--gtest_also_run_disabled_tests"),
                          QStringLiteral("--gtest_filter=") + filter});
    // A child still running after two minutes records a failure but returns "", so the caller does
    // not skip.
    if (!child.waitForFinished(120000)) {
        ADD_FAILURE() << "the child running " << filter.toStdString() << " did not end";
        return {};
    }
    const QString out = QString::fromLocal8Bit(child.readAll());
    // The marker comes from PetitTmpfs or PetitExfat. Output starting with "unshare:" is unshare's
    // own refusal.
    if (out.contains(QStringLiteral("CHILD-CANNOT-MOUNT"))
        || out.startsWith(QStringLiteral("unshare:")))
        return QStringLiteral("mounting is not permitted here:\n") + out;
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
    return {};
}

PetitTmpfs::PetitTmpfs(const char *options)
{
    // The && means mount is tried only when the temporary folder exists.
    m_ok = m_point.isValid() && ::mount("tmpfs", Point().constData(), "tmpfs", 0, options) == 0;
    if (!m_ok) {
        // Flushed so the marker is in the child's output even if the child ends abruptly.
        std::printf("CHILD-CANNOT-MOUNT\n");
        std::fflush(stdout);
    }
}

PetitTmpfs::~PetitTmpfs()
{
    // Detaching unmounts even while files are busy, before QTemporaryDir removes the folder.
    if (m_ok)
        ::umount2(Point().constData(), MNT_DETACH);
}

QString PetitTmpfs::Dossier() const
{
    return m_point.path() + u'/';
}

QByteArray PetitTmpfs::Point() const
{
    return QFile::encodeName(m_point.path());
}

namespace {

// Runs a system tool to its end; its output, or why it failed, in *sortie.
bool lancer(const QString &outil, const QStringList &args, QString *sortie)
{
    const QString chemin =
        QStandardPaths::findExecutable(outil, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                               QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
    if (chemin.isEmpty()) {
        *sortie = outil + QStringLiteral(" is not installed");
        return false;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(chemin, args);
    const bool fini = p.waitForFinished(30000);
    *sortie = QString::fromLocal8Bit(p.readAll()).trimmed();
    return fini && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

PetitExfat::PetitExfat()
{
    QString sortie;
    const QString image = m_travail.filePath(QStringLiteral("exfat.img"));
    const QString point = m_travail.filePath(QStringLiteral("point"));
    // The chain stops at the first failing step, leaving that step's output in sortie. On success,
    // losetup --show leaves the device name there.
    m_ok = m_travail.isValid() && QDir().mkdir(point)
           && lancer(QStringLiteral("truncate"),
                     {QStringLiteral("-s"), QStringLiteral("8M"), image}, &sortie)
           && lancer(QStringLiteral("mkfs.exfat"), {image}, &sortie)
           && lancer(QStringLiteral("losetup"),
                     {QStringLiteral("-f"), QStringLiteral("--show"), image}, &sortie);
    if (m_ok) {
        // Kept before the mount is tried, so the destructor detaches the loop device even when the
        // mount fails.
        m_boucle = sortie;
        m_ok = lancer(QStringLiteral("mount.exfat-fuse"), {m_boucle, point}, &sortie);
    }
    if (!m_ok) {
        std::printf("CHILD-CANNOT-MOUNT %s\n", qPrintable(sortie));
        std::fflush(stdout);
    }
}

PetitExfat::~PetitExfat()
{
    QString sortie;
    if (m_ok)
        ::umount2(QFile::encodeName(m_travail.filePath(QStringLiteral("point"))).constData(),
                  MNT_DETACH);
    if (!m_boucle.isEmpty())
        lancer(QStringLiteral("losetup"), {QStringLiteral("-d"), m_boucle}, &sortie);
}

QString PetitExfat::Dossier() const
{
    return m_travail.filePath(QStringLiteral("point")) + u'/';
}

QByteArray OctetsEcrits(const QString &texte)
{
    return OctetsTxt(texte);
}

qint64 PidTermine()
{
    // A plain fork, which the sanitizers follow (they do not see into QProcess's way of starting).
    const pid_t pid = ::fork();
    // The child ends at once. _exit skips atexit handlers and the flushing of inherited stdio
    // buffers.
    if (pid == 0)
        ::_exit(0);
    // A failed fork gives 0.
    if (pid < 0)
        return 0;
    int etat = 0;
    // waitpid is retried when a signal interrupts it. Once the child is reaped, the returned
    // number names an ended process.
    while (::waitpid(pid, &etat, 0) < 0 && errno == EINTR) {
    }
    return pid;
}

} // namespace testsupport
