#include "session/appelpremierplan.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace AppelPremierPlan {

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
