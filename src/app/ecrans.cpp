#include "app/ecrans.h"

#include "common/localisation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

#include <cstdio>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace Ecrans {

namespace {

// An option as Qt reads it: with one dash or two.
QString NomOption(const QString &arg)
{
    return arg.startsWith(u"--") ? arg.mid(1) : arg;
}

} // namespace

QList<Essai> Essais(const QStringList &arguments, const QProcessEnvironment &env)
{
    // Qt's default, then what a Wayland session changes (QGuiApplication's platform choice).
    QString noms = QStringLiteral("xcb");
    if (env.contains(QStringLiteral("WAYLAND_DISPLAY"))
        || env.value(QStringLiteral("XDG_SESSION_TYPE")) == u"wayland")
        noms = QStringLiteral("wayland;xcb");
    const QString variable = env.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (!variable.isEmpty())
        noms = variable;

    // The command line as QGuiApplication reads it: the options it takes out with their values
    // before it makes the platform; then as the X11 platform reads what is left, for its
    // "-display".
    QStringList reste;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (!arg.startsWith(u'-')) {
            reste.append(arg);
            continue;
        }
        const QString nom = NomOption(arg);
        const bool xcbDefaut = noms.startsWith(u"xcb");
        const bool avecValeur =
            nom == u"-plugin" || nom == u"-session" || nom == u"-platformpluginpath"
            || nom == u"-platformtheme" || nom == u"-qwindowgeometry" || nom == u"-qwindowtitle"
            || nom == u"-qwindowicon"
            || (xcbDefaut && (nom == u"-geometry" || nom == u"-title" || nom == u"-icon"));
        if (nom == u"-platform") {
            if (++i < arguments.size())
                noms = arguments.at(i);
        } else if (avecValeur) {
            ++i;
        } else {
            reste.append(arg);
        }
    }
    QString ecranX = env.value(QStringLiteral("DISPLAY"));
    for (qsizetype i = 0; i < reste.size(); ++i) {
        const QString nom = NomOption(reste.at(i));
        if (i + 1 >= reste.size())
            break;
        if (nom == u"-display")
            ecranX = reste.at(++i);
        else if (nom == u"-name" || nom == u"-visual")
            ++i;
    }
    const QString ecranWayland = env.contains(QStringLiteral("WAYLAND_DISPLAY"))
                                     ? env.value(QStringLiteral("WAYLAND_DISPLAY"))
                                     : QStringLiteral("wayland-0");

    QList<Essai> essais;
    for (const QString &avecArguments : noms.split(u';', Qt::SkipEmptyParts)) {
        const QString plateforme = avecArguments.section(u':', 0, 0).toLower();
        if (plateforme.isEmpty())
            continue;
        if (plateforme == u"xcb")
            essais.append({Genre::X11, plateforme, ecranX});
        else if (plateforme.startsWith(u"wayland"))
            essais.append({Genre::Wayland, plateforme, ecranWayland});
        else
            essais.append({Genre::Autre, plateforme, {}});
    }
    return essais;
}

QString SocketWayland(const QString &ecran, const QProcessEnvironment &env)
{
    if (ecran.startsWith(u'/'))
        return ecran;
    const QString dossier = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (dossier.isEmpty())
        return {};
    return dossier + u'/' + ecran;
}

QStringList DossiersPlugins(const QStringList &arguments, const QProcessEnvironment &env,
                            const QStringList &cheminsBibliotheques)
{
    QString direct = env.value(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"));
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i)
        if (NomOption(arguments.at(i)) == u"-platformpluginpath")
            direct = arguments.at(++i);
    QStringList dossiers;
    if (!direct.isEmpty())
        dossiers.append(direct);
    for (const QString &chemin : cheminsBibliotheques)
        dossiers.append(chemin + QStringLiteral("/platforms"));
    return dossiers;
}

bool PluginPlateforme(const QString &plateforme, const QStringList &dossiers)
{
    for (const QString &dossier : dossiers) {
        const QDir dir(dossier);
        for (const QString &nom : dir.entryList(QDir::Files)) {
            if (!QLibrary::isLibrary(nom))
                continue;
            // Only the description the plugin carries is read; nothing of it is loaded or run.
            const QJsonObject description = QPluginLoader(dir.filePath(nom)).metaData();
            if (!description.value(u"IID").toString().startsWith(
                    u"org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface"))
                continue;
            const QJsonArray cles =
                description.value(u"MetaData").toObject().value(u"Keys").toArray();
            for (const QJsonValue &cle : cles)
                if (cle.toString().compare(plateforme, Qt::CaseInsensitive) == 0)
                    return true;
        }
    }
    return false;
}

QString TexteInjoignable(const QList<Essai> &essais)
{
    QStringList noms;
    for (const Essai &e : essais)
        if (e.genre != Genre::Autre && !e.ecran.isEmpty() && !noms.contains(e.ecran))
            noms.append(e.ecran);
    if (noms.isEmpty())
        return Localisation::Txt_AucunEcran();
    if (noms.size() == 1)
        return Localisation::Txt_EcranInjoignable().arg(noms.first());
    return Localisation::Txt_EcransInjoignables().arg(noms.first(), noms.last());
}

} // namespace Ecrans

namespace {

// The connection to the X display ecran, or null when it does not open. libxcb connects to the
// server whatever the screen the name gives (":0.1"); a screen the server lacks is a display Qt
// cannot open either, and one that does not open here.
xcb_connection_t *ConnexionX(const QString &ecran)
{
    // An empty name fails as libxcb would, without asking it to read DISPLAY again.
    if (ecran.isEmpty())
        return nullptr;
    int numero = 0;
    xcb_connection_t *c = xcb_connect(ecran.toLocal8Bit().constData(), &numero);
    if (xcb_connection_has_error(c) == 0 && numero >= 0
        && numero < xcb_setup_roots_length(xcb_get_setup(c)))
        return c;
    xcb_disconnect(c);
    return nullptr;
}

bool WaylandJoignable(const QString &ecran, const QProcessEnvironment &env)
{
    // A socket handed over already connected (WAYLAND_SOCKET) is Qt's to use.
    if (env.contains(QStringLiteral("WAYLAND_SOCKET")))
        return true;
    const QByteArray chemin = QFile::encodeName(Ecrans::SocketWayland(ecran, env));
    struct sockaddr_un adresse = {};
    adresse.sun_family = AF_UNIX;
    if (chemin.isEmpty() || size_t(chemin.size()) >= sizeof adresse.sun_path)
        return false;
    std::memcpy(adresse.sun_path, chemin.constData(), size_t(chemin.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true; // nothing tells: Qt will see
    const bool ouvert =
        ::connect(fd, reinterpret_cast<const struct sockaddr *>(&adresse), sizeof adresse) == 0;
    ::close(fd);
    return ouvert;
}

} // namespace

void FermerConnexionX::operator()(xcb_connection_t *c) const
{
    xcb_disconnect(c);
}

std::optional<int> EcranInjoignable(int argc, const char *const argv[], EcranTenu &tenu)
{
    QStringList arguments;
    for (int i = 1; i < argc && argv[i]; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QList<Ecrans::Essai> essais = Ecrans::Essais(arguments, env);
    if (essais.isEmpty())
        return std::nullopt;
    for (const Ecrans::Essai &e : essais) {
        switch (e.genre) {
        case Ecrans::Genre::Autre:
            return std::nullopt;
        case Ecrans::Genre::X11:
            if (xcb_connection_t *c = ConnexionX(e.ecran)) {
                tenu.reset(c);
                return std::nullopt;
            }
            break;
        case Ecrans::Genre::Wayland:
            // Without a plugin for it Qt goes on to the next platform, as this does.
            if (WaylandJoignable(e.ecran, env)
                && Ecrans::PluginPlateforme(
                    e.plateforme,
                    Ecrans::DossiersPlugins(arguments, env, QCoreApplication::libraryPaths())))
                return std::nullopt;
            break;
        }
    }
    const QByteArray ligne = Ecrans::TexteInjoignable(essais).toUtf8() + '\n';
    std::fwrite(ligne.constData(), 1, size_t(ligne.size()), stderr);
    std::fflush(stderr);
    return 2;
}
