#include "session/folderhold.h"

#include "session/appelpremierplan.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool identity(const QString &path, quint64 &device, quint64 &inode)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    device = quint64(st.st_dev);
    inode = quint64(st.st_ino);
    return true;
}

} // namespace

FolderHold::FolderHold(int fd, quint64 device, quint64 inode)
    : m_fd(fd),
      m_device(device),
      m_inode(inode)
{}

FolderHold::~FolderHold()
{
    // The socket goes first: a second start that still finds it would ask a copy that no longer
    // holds the folder.
    delete m_server;
    if (m_fd >= 0)
        ::close(m_fd); // drops the lock
}

FolderHold::Outcome FolderHold::take(const QString &folder, std::unique_ptr<FolderHold> &hold,
                                     std::function<bool()> raise)
{
    hold.reset();
    // Close-on-exec: a program started from here (a browser, a file manager) must not inherit
    // the descriptor, or the folder would stay held after this copy ends.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Outcome::Unheld; // the load tells why the folder cannot be used
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return Outcome::Unheld;
    }
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int err = errno;
        ::close(fd);
        // Only "already held" refuses the folder: a file system that keeps no lock (ENOLCK,
        // EOPNOTSUPP, EINVAL, EBADF on some network mounts) must never stop the program.
        return err == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unheld;
    }
    hold.reset(new FolderHold(fd, quint64(st.st_dev), quint64(st.st_ino)));
    hold->listen(std::move(raise));
    return Outcome::Held;
}

bool FolderHold::isFolder(const QString &path) const
{
    quint64 device = 0, inode = 0;
    return identity(path, device, inode) && device == m_device && inode == m_inode;
}

QString FolderHold::socketPath(quint64 device, quint64 inode)
{
    return AppelPremierPlan::Chemin(QStringLiteral("quellora-"),
                                    {QByteArray::number(device), QByteArray::number(inode)});
}

void FolderHold::listen(std::function<bool()> raise)
{
    // A socket left there belongs to a copy of the same user, display, home and folder that
    // ended without removing it: this copy holds the folder now, so that copy is gone. Without
    // the socket a second start tells the user instead of raising this copy.
    m_server = AppelPremierPlan::Ecouter(socketPath(m_device, m_inode), std::move(raise));
}

bool FolderHold::askHolderToRaise(const QString &folder, int timeoutMs)
{
    quint64 device = 0, inode = 0;
    if (!identity(folder, device, inode))
        return false;
    const QString path = socketPath(device, inode);
    if (path.isEmpty())
        return false;
    QLocalSocket s;
    s.connectToServer(path);
    // Only a copy of this user's is asked: another user's answer would end this start.
    if (!s.waitForConnected(timeoutMs) || !AppelPremierPlan::MemeUtilisateur(s))
        return false;
    s.write(AppelPremierPlan::kRequest);
    if (!s.waitForBytesWritten(timeoutMs))
        return false;
    while (!s.canReadLine()) {
        if (!s.waitForReadyRead(timeoutMs))
            return false;
    }
    return s.readLine(64) == AppelPremierPlan::kAnswer;
}
