#include "session/appelpremierplan.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace AppelPremierPlan {

QString Chemin(const QString &prefix, std::initializer_list<QByteArray> propres)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    QList<QByteArray> parts = {QByteArray::number(quint64(::getuid())), qgetenv("WAYLAND_DISPLAY"),
                               qgetenv("DISPLAY"), QFile::encodeName(QDir::homePath())};
    parts.append(QList<QByteArray>(propres));
    for (const QByteArray &p : parts) {
        h.addData(p);
        h.addData(QByteArrayView("\0", 1));
    }
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::tempPath();
    return dir + u'/' + prefix + QString::fromLatin1(h.result().toHex().left(32));
}

QLocalServer *Ecouter(const QString &path, std::function<bool()> raise)
{
    auto *server = new QLocalServer;
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        delete server;
        return nullptr;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server, raise] {
        while (QLocalSocket *s = server->nextPendingConnection()) {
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
