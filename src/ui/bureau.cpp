#include "ui/bureau.h"

#include "common/fncts.h"
#include "common/localisation.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace Bureau {

namespace {

// How long a file manager may take to answer before it counts as absent.
constexpr int kDelaiShowItemsMs = 5000;

// Tells the user that no program of the desktop took what was asked: the text names it.
void DirePasOuvert(const QString &texte, const QString &nom)
{
    Fncts::MsgBox(Fncts::FracTexte(texte, 1) + nom + Fncts::FracTexte(texte, 2));
}

bool OuvrirDossier(const QString &dossier)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(dossier)))
        return true;
    DirePasOuvert(Localisation::Txt_PasDeGestFich(), QDir::toNativeSeparators(dossier));
    return false;
}

bool OuvrirDossierDe(const QString &path)
{
    return OuvrirDossier(QFileInfo(path).absolutePath());
}

} // namespace

bool OuvrirUrl(const QUrl &url)
{
    if (url.isLocalFile()) {
        const QString chemin = QFileInfo(url.toLocalFile()).absoluteFilePath();
        return QFileInfo(chemin).isDir() ? OuvrirDossier(chemin) : OuvrirFichier(chemin);
    }
    if (url.isValid() && QDesktopServices::openUrl(url))
        return true;
    DirePasOuvert(Localisation::Txt_PasDeNavigateur(), url.toDisplayString());
    return false;
}

bool OuvrirMailto(const QByteArray &encoded)
{
    return OuvrirUrl(QUrl::fromEncoded(encoded, QUrl::StrictMode));
}

bool OuvrirFichier(const QString &path)
{
    const QString chemin = QFileInfo(path).absoluteFilePath();
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(chemin)))
        return true;
    DirePasOuvert(Localisation::Txt_PasDEditeur(), QDir::toNativeSeparators(chemin));
    return false;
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
