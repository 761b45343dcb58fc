#pragma once
// The display the program is to open, looked at before the application is made. When Qt's
// platform plugin cannot open its display, Qt ends the process with abort() (status 134, its
// English lines and a core file), and nothing tells it to do otherwise; so the program tries the
// display first, as Qt will, and ends as for a wrong command line when none opens.
//
// The platforms are those Qt 6.4 tries, in its order: "xcb" by default, "wayland;xcb" when
// WAYLAND_DISPLAY is set or XDG_SESSION_TYPE is "wayland", else QT_QPA_PLATFORM when it is not
// empty, else the last "-platform" of the command line; Qt takes the first that starts. Only the
// X11 and Wayland displays are tried here; any other platform (offscreen, minimal, vnc, eglfs...)
// is left to Qt. A Wayland display counts only when Qt has a plugin for that platform: without
// one, Qt goes on to the next platform.
//
// The X connection the look opened stays open until the application has its own: an X server
// whose only client leaves resets (or ends, with "-terminate"), and Qt's connection, a moment
// later, would land in the reset. xvfb-run, xinit, a kiosk session or a CI job start the program
// as the server's only client.

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct xcb_connection_t;

namespace Ecrans {

enum class Genre {
    X11,     // "xcb"
    Wayland, // "wayland", "wayland-egl"...
    Autre    // a platform with no display to open here
};

struct Essai
{
    Genre genre = Genre::Autre;
    QString plateforme; // as Qt names it, lowercase, without its ":" arguments
    // X11: the value of "-display", else DISPLAY (empty when neither names one); Wayland:
    // WAYLAND_DISPLAY when set, else "wayland-0"; Autre: empty.
    QString ecran;
    bool operator==(const Essai &) const = default;
};

// The platforms Qt will try, in its order, each with the display it would open; the arguments
// are those that follow the program's name.
QList<Essai> Essais(const QStringList &arguments, const QProcessEnvironment &env);

// The socket of a Wayland display, as libwayland finds it: its name when that is a path, else
// under XDG_RUNTIME_DIR; empty when it has none (a relative name without XDG_RUNTIME_DIR).
QString SocketWayland(const QString &ecran, const QProcessEnvironment &env);

// The folders Qt looks for a platform plugin in, in its order: the one "-platformpluginpath"
// names, else QT_QPA_PLATFORM_PLUGIN_PATH, then the "platforms" folder of each library path.
QStringList DossiersPlugins(const QStringList &arguments, const QProcessEnvironment &env,
                            const QStringList &cheminsBibliotheques);

// Whether one of dossiers holds a platform plugin of Qt's that answers to plateforme (any case),
// read from the plugins' descriptions without loading them.
bool PluginPlateforme(const QString &plateforme, const QStringList &dossiers);

// The line standard error gets when no display opens, naming the displays tried that have a
// name; "no display named" when none has.
QString TexteInjoignable(const QList<Essai> &essais);

} // namespace Ecrans

// The X connection the look at the display opened, held until the application has made its own
// (reset() then).
struct FermerConnexionX
{
    void operator()(xcb_connection_t *c) const;
};
using EcranTenu = std::unique_ptr<xcb_connection_t, FermerConnexionX>;

// Nothing when a platform Qt will try opens its display, or needs none; else the display named
// on standard error in one French line, status 2. A display is opened as Qt will: an X display
// through libxcb (the address and the authorisation), on a screen the server has, its connection
// then kept in tenu; a Wayland one by a connection to its socket (one handed over in
// WAYLAND_SOCKET is left to Qt), when Qt has a plugin for it.
std::optional<int> EcranInjoignable(int argc, const char *const argv[], EcranTenu &tenu);
