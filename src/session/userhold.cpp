#include "session/userhold.h"

#include "session/appelpremierplan.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char kLockSuffix[] = ".lock";

QString socketPath(const QString &lock)
{
    return lock.left(lock.size() - int(sizeof kLockSuffix - 1));
}

bool lockNow(int fd, int &err)
{
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    err = r == 0 ? 0 : errno;
    return r == 0;
}

} // namespace

UserHold::UserHold(int fd)
    : m_fd(fd)
{}

UserHold::~UserHold()
{
    // The socket goes first: a start that still finds it would ask a copy that is going away.
    // The lock file stays: removing it could let two starts lock two different files.
    delete m_server;
    if (m_fd >= 0)
        ::close(m_fd); // drops the lock
}

QString UserHold::lockPath()
{
    const QString rendezVous = AppelPremierPlan::Chemin(QStringLiteral("quellora-user-"), {});
    return rendezVous.isEmpty() ? QString() : rendezVous + QLatin1String(kLockSuffix);
}

UserHold::Outcome UserHold::take(std::unique_ptr<UserHold> &hold, std::function<bool()> raise,
                                 int waitMs)
{
    hold.reset();
    // No folder only this user can enter: no hold, rather than one another user could take.
    const QString lock = lockPath();
    if (lock.isEmpty())
        return Outcome::Unheld;
    // Close-on-exec: a program started from here (a browser, a file manager) must not inherit
    // the descriptor, or the hold would outlive this copy. Never through a link another user
    // could have put there.
    const int fd = ::open(QFile::encodeName(lock).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Outcome::Unheld;
    const QDeadlineTimer deadline(waitMs);
    const QString path = socketPath(lock);
    QLocalSocket s;
    bool asked = false;  // the request went out on s
    bool ending = false; // the holder's quit has begun: only its end is waited for
    for (;;) {
        int err = 0;
        if (lockNow(fd, err)) {
            hold.reset(new UserHold(fd));
            hold->listen(path, std::move(raise));
            return Outcome::Held;
        }
        // Only "already held" means another copy: a file system that keeps no lock must never
        // stop the program, and neither may a copy that does not answer.
        if (err != EWOULDBLOCK || deadline.hasExpired()) {
            ::close(fd);
            return Outcome::Unheld;
        }
        const int slice = int(std::clamp<qint64>(deadline.remainingTime(), 1, 100));
        if (ending) {
            QThread::msleep(20);
            continue;
        }
        if (s.state() != QLocalSocket::ConnectedState) {
            // Not there yet (the holder starts and listens a moment after it locked), or gone.
            s.abort();
            asked = false;
            s.connectToServer(path);
            if (!s.waitForConnected(slice)) {
                s.abort();
                QThread::msleep(20);
                continue;
            }
            if (!AppelPremierPlan::MemeUtilisateur(s)) {
                // Another user answers there: nothing it says is believed, and this start goes
                // on without the hold rather than end or wait on it.
                ::close(fd);
                return Outcome::Unheld;
            }
        }
        if (!asked) {
            s.write(AppelPremierPlan::kRequest);
            asked = s.waitForBytesWritten(slice);
            if (!asked) {
                s.abort();
                continue;
            }
        }
        if (!s.canReadLine())
            s.waitForReadyRead(slice);
        if (s.canReadLine()) {
            if (s.readLine(64) == AppelPremierPlan::kAnswer) {
                ::close(fd);
                return Outcome::Raised;
            }
            ending = true;
            s.abort();
        }
    }
}

void UserHold::listen(const QString &socket, std::function<bool()> raise)
{
    // This copy holds the lock: a socket left there belongs to a copy that ended without
    // removing it. Without the socket a second start waits, then goes on to the folder's hold.
    m_server = AppelPremierPlan::Ecouter(socket, std::move(raise));
}
