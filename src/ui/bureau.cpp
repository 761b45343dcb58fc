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
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>
#include <vector>

namespace Bureau {

namespace {

// How long a file manager may take to answer before it counts as absent.
constexpr int kDelaiShowItemsMs = 5000;

// Tells the user that no program of the desktop took what was asked: the text names it.
void DirePasOuvert(const QString &texte, const QString &nom)
{
    Fncts::MsgBox(Fncts::FracTexte(texte, 1) + nom + Fncts::FracTexte(texte, 2));
}

// The openers started and not yet ended. One still running when the program quits is left
// running, never destroyed: a QProcess destroyed kills its process, which may be the program the
// desktop opened (an opener that waits for it).
std::vector<QProcess *> &Suivis()
{
    static std::vector<QProcess *> suivis;
    return suivis;
}

// The desktop's opener, when Qt would hand the address to it: xdg-open found on the path, and no
// sandbox whose portal Qt would go through instead.
QString XdgOpen()
{
    if (QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP"))
        return {};
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

// Hands url to the desktop: to xdg-open, as Qt would, but watched, so that an opener that finds
// no program for it (it ends with a status other than 0) is said as no opener at all; without
// xdg-open, to Qt. Returns false when it was refused at once (and said); the opener's answer
// comes later, from the event loop.
bool Ouvrir(const QUrl &url, const QString &texte, const QString &nom)
{
    const QString xdgOpen = XdgOpen();
    if (xdgOpen.isEmpty()) {
        if (QDesktopServices::openUrl(url))
            return true;
        DirePasOuvert(texte, nom);
        return false;
    }
    auto *p = new QProcess;
    p->setProgram(xdgOpen);
    p->setArguments({QString::fromLatin1(url.toEncoded())});
    // Like Qt's own start of it: its output on ours, nothing to read, a session of its own (a
    // signal to the program's terminal does not reach the program it opened).
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->setStandardInputFile(QProcess::nullDevice());
    p->setChildProcessModifier([] { ::setsid(); });
    const auto fin = [p] {
        auto &suivis = Suivis();
        suivis.erase(std::remove(suivis.begin(), suivis.end(), p), suivis.end());
        p->deleteLater();
    };
    QObject::connect(p, &QProcess::finished, p,
                     [fin, texte, nom](int code, QProcess::ExitStatus etat) {
                         fin();
                         if (etat != QProcess::NormalExit || code != 0)
                             DirePasOuvert(texte, nom);
                     });
    // A process that could not start never finishes.
    QObject::connect(p, &QProcess::errorOccurred, p, [fin, texte, nom](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        fin();
        DirePasOuvert(texte, nom);
    });
    Suivis().push_back(p);
    p->start();
    return true;
}

bool OuvrirDossier(const QString &dossier)
{
    return Ouvrir(QUrl::fromLocalFile(dossier), Localisation::Txt_PasDeGestFich(),
                  QDir::toNativeSeparators(dossier));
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
    if (url.isValid())
        return Ouvrir(url, Localisation::Txt_PasDeNavigateur(), url.toDisplayString());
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
    return Ouvrir(QUrl::fromLocalFile(chemin), Localisation::Txt_PasDEditeur(),
                  QDir::toNativeSeparators(chemin));
}

int OuverturesEnCours()
{
    return int(Suivis().size());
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
