#include "safewriter.h"

#include "fileitems.h"
#include "localisation.h"
#include "writesteps.h"

#include "system/lecture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- temporary names ---------------------------------------------------------------------------

namespace TempFiles {

namespace {

constexpr QByteArrayView kDebut = ".~quellora-";
constexpr QByteArrayView kFin = ".tmp";
constexpr QByteArrayView kHt = ".ht";

std::atomic<quint64> g_suivant{0};

// Reads the decimal number at the start of t; its length in *lu (0 when none).
quint64 lireNombre(QByteArrayView t, qsizetype *lu)
{
    quint64 v = 0;
    qsizetype i = 0;
    while (i < t.size() && i < 19 && t.at(i) >= '0' && t.at(i) <= '9')
        v = v * 10 + quint64(t.at(i++) - '0');
    *lu = i;
    return v;
}

// The seconds since the epoch at which the system started, from /proc/stat; -1 when unknown.
qint64 demarrageSysteme()
{
    static const qint64 btime = [] {
        QFile f(QStringLiteral("/proc/stat"));
        if (!f.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray &l : f.readAll().split('\n'))
            if (l.startsWith("btime "))
                return l.mid(6).trimmed().toLongLong();
        return qint64(-1);
    }();
    return btime;
}

// When process pid started, in seconds since the epoch (to the second); -1 when unknown.
qint64 demarrageProcessus(qint64 pid)
{
    const qint64 btime = demarrageSysteme();
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (btime < 0 || ticks <= 0)
        return -1;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = f.readAll();
    // The command name, in parentheses, may hold blanks: the fields are counted after it.
    const qsizetype fin = s.lastIndexOf(')');
    if (fin < 0)
        return -1;
    const QList<QByteArray> champs = s.mid(fin + 2).split(' ');
    // The 22nd field, the start time in clock ticks after boot, is the 20th after the name.
    if (champs.size() < 20)
        return -1;
    bool ok = false;
    const qint64 t = champs.at(19).toLongLong(&ok);
    return ok ? btime + t / ticks : -1;
}

} // namespace

QByteArray Name(QByteArrayView target)
{
    QByteArray n;
    if (target.startsWith(kHt))
        n += kHt;
    n += kDebut;
    n += QByteArray::number(QCoreApplication::applicationPid());
    n += '-';
    n += QByteArray::number(g_suivant.fetch_add(1, std::memory_order_relaxed));
    n += kFin;
    return n;
}

bool IsName(QByteArrayView name, qint64 *pid)
{
    QByteArrayView n = name;
    if (n.startsWith(kHt) && n.sliced(kHt.size()).startsWith(kDebut))
        n = n.sliced(kHt.size());
    if (!n.startsWith(kDebut) || !n.endsWith(kFin))
        return false;
    QByteArrayView milieu = n.sliced(kDebut.size(), n.size() - kDebut.size() - kFin.size());
    qsizetype lu = 0;
    const quint64 p = lireNombre(milieu, &lu);
    if (lu == 0)
        return false;
    milieu = milieu.sliced(lu);
    if (!milieu.isEmpty()) {
        // "-<n>": the name's number within its process.
        if (milieu.at(0) != '-')
            return false;
        lireNombre(milieu.sliced(1), &lu);
        if (lu == 0 || lu + 1 != milieu.size())
            return false;
    }
    if (pid)
        *pid = qint64(p);
    return true;
}

bool Abandoned(qint64 pid, const struct stat &st)
{
    if (pid <= 0)
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    // A process has that number: the file is its own unless it started after the file was last
    // changed (a margin covers the start time, known to the second).
    const qint64 debut = demarrageProcessus(pid);
    return debut >= 0 && debut > qint64(st.st_ctim.tv_sec) + 2;
}

bool RemoveIfAbandoned(int dirFd, const char *name)
{
    qint64 pid = 0;
    if (!IsName(QByteArrayView(name), &pid))
        return false;
    struct stat st
    {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
        || !Abandoned(pid, st))
        return false;
    return ::unlinkat(dirFd, name, 0) == 0;
}

int RemoveAbandoned(int dirFd)
{
    // A descriptor of its own that can be listed (the caller's may be O_PATH).
    const int d = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0)
        return 0;
    DIR *dir = ::fdopendir(d);
    if (!dir) {
        ::close(d);
        return 0;
    }
    int n = 0;
    while (const dirent *e = ::readdir(dir)) {
        if (e->d_type != DT_REG && e->d_type != DT_UNKNOWN)
            continue;
        if (e->d_name[0] == '.' && RemoveIfAbandoned(::dirfd(dir), e->d_name))
            ++n;
    }
    if (n > 0)
        (void)::fsync(::dirfd(dir));
    ::closedir(dir);
    return n;
}

int RemoveAbandoned(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const int n = RemoveAbandoned(fd);
    ::close(fd);
    return n;
}

int RemoveAbandoned(int dirFd, const QList<QByteArray> &names)
{
    int n = 0;
    for (const QByteArray &name : names)
        if (RemoveIfAbandoned(dirFd, name.constData()))
            ++n;
    if (n > 0)
        SafeWriter::SyncOpenFolder(dirFd);
    return n;
}

} // namespace TempFiles

// ---- the writer ---------------------------------------------------------------------------------

namespace {

// Errors that tell a file system without the call asked for (hard links, unnamed files), or a
// system without /proc to name an unnamed file by: the writer then takes the other way.
bool autreVoie(int err)
{
    return err == EPERM || err == EOPNOTSUPP || err == EMLINK || err == ENOSYS || err == EINVAL
           || err == EXDEV || err == ENOENT || err == EISDIR;
}

int ouvrirDossier(const QByteArray &chemin)
{
    int fd;
    do {
        fd = ::open(chemin.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The file read whole; false with errno set.
bool lireTout(int fd, QByteArray &out)
{
    struct stat st
    {};
    qsizetype lu = 0;
    out.clear();
    const bool ok =
        Lecture::JusquAuBout(fd, ::fstat(fd, &st) == 0 ? qsizetype(st.st_size) : 0, out, lu);
    out.truncate(lu);
    return ok;
}

} // namespace

SafeWriter::Pending::~Pending()
{
    release();
}

SafeWriter::Pending::Pending(Pending &&o) noexcept
{
    *this = std::move(o);
}

SafeWriter::Pending &SafeWriter::Pending::operator=(Pending &&o) noexcept
{
    if (this != &o) {
        release();
        m_dir = std::exchange(o.m_dir, -1);
        m_fd = std::exchange(o.m_fd, -1);
        m_name = std::move(o.m_name);
        m_temp = std::exchange(o.m_temp, QByteArray());
        m_folder = std::move(o.m_folder);
        m_path = std::move(o.m_path);
        m_data = std::move(o.m_data);
        m_model = o.m_model;
        m_hasModel = o.m_hasModel;
        m_mode = o.m_mode;
        m_keepTimes = o.m_keepTimes;
        m_existed = o.m_existed;
        m_error = o.m_error;
        m_written = o.m_written;
    }
    return *this;
}

void SafeWriter::Pending::release()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temp.isEmpty() && m_dir >= 0)
        ::unlinkat(m_dir, m_temp.constData(), 0);
    m_temp.clear();
    if (m_dir >= 0)
        ::close(std::exchange(m_dir, -1));
}

qint64 SafeWriter::WriteBytes(int fd, const QByteArray &data) const
{
    const char *p = data.constData();
    qint64 fait = 0;
    while (fait < data.size()) {
        const ssize_t n = ::write(fd, p + fait, size_t(data.size() - fait));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fait > 0 ? fait : -1;
        if (n == 0)
            break;
        fait += n;
    }
    return fait;
}

bool SafeWriter::SyncFile(int fd) const
{
    // The data and what reading it needs (its size); the permissions set before ride with the
    // folder's sync that follows the rename, which commits the file system's journal.
    return ::fdatasync(fd) == 0;
}

int SafeWriter::LinkAt(int fromDir, const char *from, int toDir, const char *to, int flags) const
{
    return ::linkat(fromDir, from, toDir, to, flags);
}

bool SafeWriter::SyncFolder(const QString &folder) const
{
    const int fd = ouvrirDossier(QFile::encodeName(Fncts::WithoutFolderSlash(folder)));
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool SafeWriter::SyncOpenFolder(int dirFd)
{
    if (::fsync(dirFd) == 0)
        return true;
    if (errno != EBADF)
        return false;
    // A handle opened O_PATH: the folder opened again through it.
    const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool SafeWriter::prepareIn(Pending &p, bool named) const
{
    const auto echec = [&p](int err) {
        p.m_error = err != 0 ? err : -1;
        if (p.m_fd >= 0)
            ::close(std::exchange(p.m_fd, -1));
        if (!p.m_temp.isEmpty())
            ::unlinkat(p.m_dir, std::exchange(p.m_temp, QByteArray()).constData(), 0);
        return false;
    };
    p.m_error = 0;
    p.m_written = 0;
    if (p.m_fd >= 0) // an unnamed file that could not be named: written again under a name
        ::close(std::exchange(p.m_fd, -1));
    // A file that replaces another is made readable by its owner alone until it has the
    // other's permissions: access codes are never more open, even for a moment, than the file
    // they replace. A new file takes what the folder's defaults and the umask give, within the
    // bits its caller allows.
    const mode_t mode = p.m_hasModel ? 0600 : p.m_mode;
    int fd = -1;
    if (!named) {
        fd = ::openat(p.m_dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd < 0 && !autreVoie(errno))
            return echec(errno);
    }
    if (fd < 0) {
        for (int k = 0; k < 100 && fd < 0; ++k) {
            p.m_temp = TempFiles::Name(p.m_name);
            fd = ::openat(p.m_dir, p.m_temp.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC,
                          mode);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0) {
            p.m_temp.clear();
            return echec(errno);
        }
    }
    p.m_fd = fd;
    if (p.m_hasModel) {
        const struct stat &m = p.m_model;
        if ((m.st_uid != ::geteuid() || m.st_gid != ::getegid())
            && ::fchown(fd, m.st_uid, m.st_gid) != 0) {
            // Only root may give a file away; the group at least is kept where allowed.
            (void)::fchown(fd, uid_t(-1), m.st_gid);
        }
        // After the owner: a change of owner clears the set-id bits.
        (void)::fchmod(fd, m.st_mode & 07777);
    }
    errno = 0;
    p.m_written = WriteBytes(fd, p.m_data);
    if (p.m_written != p.m_data.size())
        return echec(errno);
    if (p.m_keepTimes) {
        const struct timespec temps[2] = {p.m_model.st_atim, p.m_model.st_mtim};
        if (::futimens(fd, temps) != 0)
            return echec(errno);
    }
    errno = 0;
    if (!SyncFile(fd))
        return echec(errno);
    WriteSteps::Reached("written");
    return true;
}

bool SafeWriter::Prepare(Pending &p, const QString &path, const QByteArray &data,
                         bool writableOnly) const
{
    p = Pending();
    p.m_path = path;
    p.m_data = data;
    // Written through a symbolic link into its target, as an editor does: the link stays.
    QString cible = path;
    for (int i = 0;; ++i) {
        const QFileInfo fi(cible);
        if (!fi.isSymLink())
            break;
        if (i == 40) {
            p.m_error = ELOOP;
            return false;
        }
        cible = fi.symLinkTarget();
    }
    const QFileInfo fi(cible);
    p.m_folder = fi.absolutePath();
    p.m_name = QFile::encodeName(fi.fileName());
    p.m_dir = ouvrirDossier(QFile::encodeName(p.m_folder));
    if (p.m_dir < 0) {
        p.m_error = errno;
        return false;
    }
    if (::fstatat(p.m_dir, p.m_name.constData(), &p.m_model, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(p.m_model.st_mode)) {
            p.m_error = EISDIR;
            return false;
        }
        // A file we may not write is not replaced behind its permissions' back.
        if (writableOnly && ::faccessat(p.m_dir, p.m_name.constData(), W_OK, 0) != 0) {
            p.m_error = errno;
            return false;
        }
        p.m_existed = p.m_hasModel = true;
    } else if (errno != ENOENT) {
        p.m_error = errno;
        return false;
    }
    return prepareIn(p, false);
}

bool SafeWriter::nameUnnamed(Pending &p) const
{
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", p.m_fd);
    for (int k = 0; k < 100; ++k) {
        const QByteArray temp = TempFiles::Name(p.m_name);
        int rc = LinkAt(AT_FDCWD, proc, p.m_dir, temp.constData(), AT_SYMLINK_FOLLOW);
        if (rc != 0 && errno == ENOENT)
            rc = LinkAt(p.m_fd, "", p.m_dir, temp.constData(), AT_EMPTY_PATH); // no /proc
        if (rc == 0) {
            p.m_temp = temp;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool SafeWriter::Replace(Pending &p) const
{
    if (p.m_fd < 0 && p.m_temp.isEmpty())
        return false;
    if (p.m_temp.isEmpty() && !nameUnnamed(p)) {
        const int err = errno;
        // The file cannot be named from its descriptor here: written again, named from the start.
        if (!autreVoie(err) || !prepareIn(p, true)) {
            if (p.m_error == 0)
                p.m_error = err;
            return false;
        }
    }
    WriteSteps::Reached("named");
    if (::renameat(p.m_dir, p.m_temp.constData(), p.m_dir, p.m_name.constData()) != 0) {
        p.m_error = errno;
        ::unlinkat(p.m_dir, std::exchange(p.m_temp, QByteArray()).constData(), 0);
        return false;
    }
    p.m_temp.clear();
    if (p.m_fd >= 0)
        ::close(std::exchange(p.m_fd, -1));
    WriteSteps::Reached("replaced");
    return true;
}

SafeWriter::Creation SafeWriter::publishNew(Pending &p) const
{
    const auto echec = [&p](int err) {
        p.m_error = err != 0 ? err : -1;
        return Creation::Failed;
    };
    const auto cree = [&p] {
        if (p.m_fd >= 0)
            ::close(std::exchange(p.m_fd, -1));
        WriteSteps::Reached("created");
        return Creation::Created;
    };
    if (p.m_temp.isEmpty()) {
        char proc[64];
        std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", p.m_fd);
        int rc = LinkAt(AT_FDCWD, proc, p.m_dir, p.m_name.constData(), AT_SYMLINK_FOLLOW);
        if (rc != 0 && errno == ENOENT)
            rc = LinkAt(p.m_fd, "", p.m_dir, p.m_name.constData(), AT_EMPTY_PATH); // no /proc
        if (rc == 0)
            return cree();
        const int err = errno;
        if (err == EEXIST)
            return Creation::Taken;
        if (!autreVoie(err) || !prepareIn(p, true))
            return echec(p.m_error > 0 ? p.m_error : err);
    }
    // A named file: linked under its name, which refuses a taken one, then its temporary name
    // removed (a kill in between leaves the temporary name to the next load).
    const char *temp = p.m_temp.constData();
    if (LinkAt(p.m_dir, temp, p.m_dir, p.m_name.constData(), 0) == 0) {
        ::unlinkat(p.m_dir, std::exchange(p.m_temp, QByteArray()).constData(), 0);
        return cree();
    }
    int err = errno;
    if (err != EEXIST && autreVoie(err)) {
        // No hard links: the rename that refuses to replace.
        if (::renameat2(p.m_dir, temp, p.m_dir, p.m_name.constData(), RENAME_NOREPLACE) == 0) {
            p.m_temp.clear();
            return cree();
        }
        err = errno;
        if (err == EINVAL || err == ENOSYS) {
            // Nor that: a plain rename once the name is seen free.
            struct stat st
            {};
            if (::fstatat(p.m_dir, p.m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                err = EEXIST;
            } else if (::renameat(p.m_dir, temp, p.m_dir, p.m_name.constData()) == 0) {
                p.m_temp.clear();
                return cree();
            } else {
                err = errno;
            }
        }
    }
    ::unlinkat(p.m_dir, std::exchange(p.m_temp, QByteArray()).constData(), 0);
    if (err == EEXIST)
        return Creation::Taken;
    return echec(err);
}

QString SafeWriter::Reason(const Pending &p) const
{
    if (p.m_error > 0)
        return qt_error_string(p.m_error);
    const qint64 taille = p.m_data.size();
    // Stopped short with no reason given: a file system with no room left tells the usual one.
    QStorageInfo storage(p.m_folder);
    storage.refresh();
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < taille)
        return qt_error_string(ENOSPC);
    return p.m_written != taille
               ? Localisation::Txt_OctetsEcrits().arg(qMax<qint64>(p.m_written, 0)).arg(taille)
               : Localisation::Txt_OctetsNonVides().arg(taille);
}

bool SafeWriter::WriteWhole(const QString &path, const QByteArray &data, QString *reason) const
{
    Pending p;
    const auto echec = [&] {
        if (reason)
            *reason = Reason(p);
        return false;
    };
    if (!Prepare(p, path, data))
        return echec();
    if (!p.m_existed) {
        switch (publishNew(p)) {
        case Creation::Created:
            SyncFolder(p.m_folder);
            return true;
        case Creation::Taken:
            break; // made meanwhile: replaced
        case Creation::Failed:
            return echec();
        }
    }
    if (!Replace(p))
        return echec();
    SyncFolder(p.m_folder);
    return true;
}

SafeWriter::Creation SafeWriter::CreateNew(const QString &path, const QByteArray &data,
                                           QString *reason) const
{
    struct stat st
    {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
        return Creation::Taken; // a link too: its name is taken
    Pending p;
    if (!Prepare(p, path, data)) {
        if (reason)
            *reason = Reason(p);
        return Creation::Failed;
    }
    if (p.m_existed)
        return Creation::Taken;
    const Creation c = publishNew(p);
    if (c == Creation::Created)
        SyncFolder(p.m_folder);
    else if (c == Creation::Failed && reason)
        *reason = Reason(p);
    return c;
}

SafeWriter::Creation SafeWriter::CreateNewAt(int dirFd, const QString &folder, const QString &name,
                                             const QByteArray &data, mode_t mode,
                                             QString *reason) const
{
    Pending p;
    p.m_folder = folder;
    p.m_path = Fncts::ChildPath(folder, name);
    p.m_name = QFile::encodeName(name);
    p.m_data = data;
    p.m_mode = mode & 0777;
    const auto echec = [&] {
        if (reason)
            *reason = Reason(p);
        return Creation::Failed;
    };
    struct stat st
    {};
    if (::fstatat(dirFd, p.m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return Creation::Taken; // a link too: its name is taken
    p.m_dir = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (p.m_dir < 0) {
        p.m_error = errno;
        return echec();
    }
    if (!prepareIn(p, false))
        return echec();
    const Creation c = publishNew(p);
    if (c == Creation::Created)
        SyncOpenFolder(p.m_dir);
    else if (c == Creation::Failed)
        return echec();
    return c;
}

int SafeWriter::SecondName(int fromDir, const QByteArray &from, int toDir,
                           const QByteArray &to) const
{
    if (LinkAt(fromDir, from.constData(), toDir, to.constData(), 0) == 0)
        return 0;
    const int err = errno;
    if (err == EEXIST || err == ENOENT || !autreVoie(err))
        return err;
    // No hard links here: a copy, with the bytes, permissions and times of the file.
    Pending p;
    const int src =
        ::openat(fromDir, from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (src < 0)
        return errno;
    const bool lu =
        ::fstat(src, &p.m_model) == 0 && S_ISREG(p.m_model.st_mode) && lireTout(src, p.m_data);
    const int errLecture = lu ? 0 : (errno != 0 ? errno : EIO);
    ::close(src);
    if (!lu)
        return errLecture;
    p.m_dir = ::fcntl(toDir, F_DUPFD_CLOEXEC, 0);
    if (p.m_dir < 0)
        return errno;
    p.m_name = to;
    p.m_hasModel = p.m_keepTimes = true;
    if (!prepareIn(p, false))
        return p.m_error > 0 ? p.m_error : EIO;
    switch (publishNew(p)) {
    case Creation::Created:
        return 0;
    case Creation::Taken:
        return EEXIST;
    case Creation::Failed:
        break;
    }
    return p.m_error > 0 ? p.m_error : EIO;
}

bool SameOrCopy(const struct stat &sa, int dirA, const char *a, int dirB, const char *b)
{
    struct stat sb
    {};
    if (::fstatat(dirB, b, &sb, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)
        return true;
    if (!S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_nlink != 1 || sb.st_nlink != 1
        || sa.st_size != sb.st_size || sa.st_mtim.tv_sec != sb.st_mtim.tv_sec
        || sa.st_mtim.tv_nsec != sb.st_mtim.tv_nsec)
        return false;
    QByteArray da, db;
    for (const auto &[dir, nom, dest] : {std::tuple{dirA, a, &da}, std::tuple{dirB, b, &db}}) {
        const int fd = ::openat(dir, nom, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            return false;
        const bool ok = lireTout(fd, *dest);
        ::close(fd);
        if (!ok)
            return false;
    }
    return da == db;
}
