#include "session/appelpremierplan.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AppelPremierPlan {

namespace {

// The longest path a local socket can have on Linux (sun_path holds 108 bytes with the final 0).
constexpr int kSocketPathMax = 107;
constexpr int kHashChars = 32;

// The folder "quellora-<uid>" in parent, made only this user's when it is not there yet.
QString DossierFait(const QString &parent)
{
    if (parent.isEmpty() || !QDir::isAbsolutePath(parent))
        return {};
    const QString dir = parent + QStringLiteral("/quellora-") + QString::number(::geteuid());
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return dir;
}

} // namespace

bool Prive(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QByteArray p = QFile::encodeName(path);
    struct stat st = {};
    return ::lstat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & 077) == 0
           && ::faccessat(AT_FDCWD, p.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

QString Dossier(int nomMax)
{
    // The runtime folder first: it is the user's own and goes at logout. Where it cannot be used,
    // a folder of the user's in the temporary folder: it is on this machine, its path is short,
    // and the temporary folder's sticky bit keeps other users from moving it; only its name is
    // known beforehand, so another user may take it first, and the user's cache folder is the
    // last resort (a home shared by several machines is told apart by the machine in the hash).
    const auto tient = [nomMax](const QString &dir) {
        return Prive(dir) && QFile::encodeName(dir).size() + 1 + nomMax <= kSocketPathMax;
    };
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && tient(runtime))
        return runtime;
    const QString temp = DossierFait(QDir::tempPath());
    if (tient(temp))
        return temp;
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    QDir().mkpath(cache);
    const QString enCache = DossierFait(cache);
    if (tient(enCache))
        return enCache;
    return {};
}

QByteArray AffichageNormal(const QByteArray &display)
{
    // [protocol/][host]:number[.screen]
    const QByteArray d = display.trimmed();
    const qsizetype deuxPoints = d.lastIndexOf(':');
    if (deuxPoints < 0)
        return d;
    QByteArray hote = d.left(deuxPoints);
    QByteArray numero = d.mid(deuxPoints + 1);
    if (const qsizetype point = numero.indexOf('.'); point >= 0)
        numero.truncate(point);
    if (hote.startsWith("unix/"))
        hote.remove(0, 5);
    if (hote == "unix")
        hote.clear();
    return hote + ':' + numero;
}

QString Chemin(const QString &prefix, std::initializer_list<QByteArray> propres)
{
    const QString dir = Dossier(int(QFile::encodeName(prefix).size()) + kHashChars);
    if (dir.isEmpty())
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    QList<QByteArray> parts = {QByteArray::number(quint64(::getuid())), qgetenv("WAYLAND_DISPLAY"),
                               AffichageNormal(qgetenv("DISPLAY")),
                               QFile::encodeName(QDir::homePath()), QSysInfo::machineUniqueId()};
    parts.append(QList<QByteArray>(propres));
    for (const QByteArray &p : parts) {
        h.addData(p);
        h.addData(QByteArrayView("\0", 1));
    }
    return dir + u'/' + prefix + QString::fromLatin1(h.result().toHex().left(kHashChars));
}

bool MemeUtilisateur(const QLocalSocket &socket)
{
    const qintptr fd = socket.socketDescriptor();
    struct ucred c = {};
    socklen_t n = sizeof c;
    return fd >= 0 && ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &c, &n) == 0 && n == sizeof c
           && c.uid == ::geteuid();
}

QLocalServer *Ecouter(const QString &path, std::function<bool()> raise)
{
    if (path.isEmpty())
        return nullptr;
    auto *server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        delete server;
        return nullptr;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server, raise] {
        while (QLocalSocket *s = server->nextPendingConnection()) {
            if (!MemeUtilisateur(*s)) {
                // Another user's process (the socket's mode keeps others out; this is the
                // second lock): never told anything, never a reason to come forward.
                s->abort();
                s->deleteLater();
                continue;
            }
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            QObject::connect(s, &QLocalSocket::readyRead, s, [s, raise] {
                if (!s->canReadLine())
                    return;
                if (s->readLine(64) == kRequest) {
                    s->write(!raise || raise() ? kAnswer : kEnding);
                    s->flush();
                }
                s->disconnectFromServer();
            });
        }
    });
    return server;
}

} // namespace AppelPremierPlan
