#include "ui/bureau.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>

namespace Bureau {

namespace {

// How long a file manager may take to answer before it counts as absent.
constexpr int kDelaiShowItemsMs = 5000;

bool OuvrirDossierDe(const QString &path)
{
    const QString dossier = QFileInfo(path).absolutePath();
    return OuvrirUrl(QUrl::fromLocalFile(dossier));
}

} // namespace

bool OuvrirUrl(const QUrl &url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool OuvrirMailto(const QByteArray &encoded)
{
    return OuvrirUrl(QUrl::fromEncoded(encoded, QUrl::StrictMode));
}

bool OuvrirFichier(const QString &path)
{
    return OuvrirUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void MontrerFichier(const QString &path)
{
    const QString absolu = QFileInfo(path).absoluteFilePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        OuvrirDossierDe(absolu);
        return;
    }
    QDBusMessage appel = QDBusMessage::createMethodCall(
        QLatin1String(kServiceFileManager), QLatin1String(kCheminFileManager),
        QLatin1String(kServiceFileManager), QStringLiteral("ShowItems"));
    appel << QStringList{QUrl::fromLocalFile(absolu).toString()} << QString();
    auto *veille = new QDBusPendingCallWatcher(bus.asyncCall(appel, kDelaiShowItemsMs));
    QObject::connect(veille, &QDBusPendingCallWatcher::finished, veille,
                     [absolu](QDBusPendingCallWatcher *w) {
                         w->deleteLater();
                         const QDBusPendingReply<> r = *w;
                         if (!r.isError())
                             return;
                         // No file manager offers the call (none runs, none can be started,
                         // or it did not answer in time): its folder is the next best thing.
                         OuvrirDossierDe(absolu);
                     });
}

} // namespace Bureau
