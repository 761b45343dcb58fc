// The display the program is to open, before the application is made: the platforms Qt 6.4 tries,
// in its order, with the display each opens; the socket of a Wayland display; the line that names
// the displays that could not be opened; a Wayland socket tried, and the platform plugins Qt has.
// The real program's answers with no display (its line, its status) are in options_check.sh; as
// its X server's only client, in tests/e2e/seul_client.sh.
#include "app/ecrans.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>

namespace tst_ecrans {

namespace {

using Ecrans::Essai;
using Ecrans::Genre;

// "NAME=value" words, split at blanks.
QProcessEnvironment Env(const char *variables)
{
    QProcessEnvironment env;
    for (const QString &v : QString::fromUtf8(variables).split(u' ', Qt::SkipEmptyParts))
        env.insert(v.section(u'=', 0, 0), v.section(u'=', 1, -1));
    return env;
}

const Essai kX{Genre::X11, QStringLiteral("xcb"), {}};

Essai X(const char *ecran)
{
    return {Genre::X11, QStringLiteral("xcb"), QString::fromUtf8(ecran)};
}

Essai W(const char *ecran, const char *plateforme = "wayland")
{
    return {Genre::Wayland, QString::fromUtf8(plateforme), QString::fromUtf8(ecran)};
}

Essai A(const char *plateforme)
{
    return {Genre::Autre, QString::fromUtf8(plateforme), {}};
}

struct Cas
{
    const char *env;
    const char *arguments;
    QList<Essai> essais;
};

TEST(Ecrans, ThePlatformsQtTriesInItsOrder)
{
    const Cas cas[] = {
        // Qt's default, and what a Wayland session puts before it.
        {"", "", {kX}},
        {"DISPLAY=:0", "", {X(":0")}},
        {"DISPLAY=", "", {kX}},
        {"WAYLAND_DISPLAY=wayland-1 DISPLAY=:0", "", {W("wayland-1"), X(":0")}},
        {"WAYLAND_DISPLAY=", "", {W(""), kX}},
        {"XDG_SESSION_TYPE=wayland", "", {W("wayland-0"), kX}},
        {"XDG_SESSION_TYPE=x11 DISPLAY=:1", "", {X(":1")}},
        {"XDG_SESSION_TYPE=Wayland", "", {kX}},
        // QT_QPA_PLATFORM, a list tried in turn, its plugins' arguments and case.
        {"QT_QPA_PLATFORM=offscreen WAYLAND_DISPLAY=w", "", {A("offscreen")}},
        {"QT_QPA_PLATFORM=xcb;offscreen", "", {kX, A("offscreen")}},
        {"QT_QPA_PLATFORM=XCB:nolisten=1;;minimal", "", {kX, A("minimal")}},
        {"QT_QPA_PLATFORM=wayland-egl WAYLAND_DISPLAY=/run/w", "", {W("/run/w", "wayland-egl")}},
        {"QT_QPA_PLATFORM= DISPLAY=:2", "", {X(":2")}},
        // The last "-platform" wins over all, with one dash or two.
        {"QT_QPA_PLATFORM=offscreen", "-platform xcb", {kX}},
        {"DISPLAY=:0", "--platform minimal", {A("minimal")}},
        {"", "-platform minimal -platform xcb", {kX}},
        {"", "-platform", {kX}},
        // "-display" names the X display, over DISPLAY, with one dash or two; the last wins.
        {"DISPLAY=:0", "-display :5", {X(":5")}},
        {"", "--display unix:3 -display :4.1", {X(":4.1")}},
        {"", "-display", {kX}},
        {"", "-display :5 -platform offscreen", {A("offscreen")}},
        {"WAYLAND_DISPLAY=w", "-display :5", {W("w"), X(":5")}},
        // The values Qt takes with their options are no "-display" nor "-platform".
        {"", "-qwindowtitle -display :5", {kX}},
        {"", "-platformtheme -platform offscreen", {kX}},
        {"", "-geometry -display :5", {kX}},
        {"QT_QPA_PLATFORM=wayland;xcb WAYLAND_DISPLAY=w",
         "-geometry -display :5",
         {W("w"), X(":5")}},
        {"", "-name -display :7", {kX}},
        {"", "-style fusion -display :7", {X(":7")}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.env) + " | " + c.arguments);
        const QStringList arguments =
            QString::fromUtf8(c.arguments).split(u' ', Qt::SkipEmptyParts);
        EXPECT_EQ(Ecrans::Essais(arguments, Env(c.env)), c.essais);
    }
}

TEST(Ecrans, TheSocketOfAWaylandDisplay)
{
    const QProcessEnvironment env = Env("XDG_RUNTIME_DIR=/run/user/1000");
    EXPECT_EQ(Ecrans::SocketWayland(QStringLiteral("wayland-0"), env),
              QStringLiteral("/run/user/1000/wayland-0"));
    EXPECT_EQ(Ecrans::SocketWayland(QStringLiteral("/tmp/w"), env), QStringLiteral("/tmp/w"));
    EXPECT_EQ(Ecrans::SocketWayland(QStringLiteral("/tmp/w"), Env("")), QStringLiteral("/tmp/w"));
    EXPECT_EQ(Ecrans::SocketWayland(QStringLiteral("wayland-0"), Env("")), QString());
}

TEST(Ecrans, TheLineNamesTheDisplaysTried)
{
    const struct
    {
        QList<Essai> essais;
        const char *ligne;
    } cas[] = {
        {{kX}, "quellora : aucun écran n'est indiqué, la variable DISPLAY est vide"},
        {{X(":5")}, "quellora : impossible d'ouvrir l'écran “:5”"},
        {{W("wayland-0"), kX}, "quellora : impossible d'ouvrir l'écran “wayland-0”"},
        {{W("w"), X(":5")}, "quellora : impossible d'ouvrir l'écran “w” ni l'écran “:5”"},
        {{X(":5"), W("w"), W("w", "wayland-egl")},
         "quellora : impossible d'ouvrir l'écran “:5” ni l'écran “w”"},
        {{W(""), kX}, "quellora : aucun écran n'est indiqué, la variable DISPLAY est vide"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Ecrans::TexteInjoignable(c.essais), QString::fromUtf8(c.ligne));
}

TEST(Ecrans, TheFoldersQtLooksForAPlatformPluginIn)
{
    const QStringList bibliotheques = {QStringLiteral("/a"), QStringLiteral("/b")};
    const struct
    {
        const char *env;
        const char *arguments;
        QStringList dossiers;
    } cas[] = {
        {"", "", {QStringLiteral("/a/platforms"), QStringLiteral("/b/platforms")}},
        {"QT_QPA_PLATFORM_PLUGIN_PATH=/p",
         "",
         {QStringLiteral("/p"), QStringLiteral("/a/platforms"), QStringLiteral("/b/platforms")}},
        {"QT_QPA_PLATFORM_PLUGIN_PATH=/p",
         "-platformpluginpath /q --platformpluginpath /r",
         {QStringLiteral("/r"), QStringLiteral("/a/platforms"), QStringLiteral("/b/platforms")}},
        {"",
         "-platformpluginpath",
         {QStringLiteral("/a/platforms"), QStringLiteral("/b/platforms")}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string(c.env) + " | " + c.arguments);
        const QStringList arguments =
            QString::fromUtf8(c.arguments).split(u' ', Qt::SkipEmptyParts);
        EXPECT_EQ(Ecrans::DossiersPlugins(arguments, Env(c.env), bibliotheques), c.dossiers);
    }
}

// A plugin is known by the platforms its description names, in any case, and by nothing else:
// Qt's own plugins, the test's description-only plugin, a file that only bears a plugin's name.
TEST(Ecrans, APlatformPluginIsKnownByItsDescription)
{
    QTemporaryDir vide;
    QTemporaryDir faux;
    QFile nom(faux.filePath(QStringLiteral("libqwayland-generic.so")));
    ASSERT_TRUE(nom.open(QIODevice::WriteOnly));
    nom.write("{\"Keys\": [\"wayland\"]}\n");
    nom.close();
    const QString qt = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    const QString essai = QStringLiteral(QUELLORA_PLUGIN_ESSAI);
    const struct
    {
        const char *plateforme;
        QStringList dossiers;
        bool connue;
    } cas[] = {
        {"xcb", {qt}, true},
        {"XCB", {vide.path(), qt}, true},
        {"offscreen", {qt}, true},
        {"wayland-quellora-essai", {qt}, false},
        {"wayland-quellora-essai", {essai}, true},
        {"Wayland-Quellora-Essai", {vide.path(), essai}, true},
        {"wayland-quellora", {essai}, false},
        {"xcb", {essai}, false},
        {"wayland", {faux.path(), vide.path()}, false},
        {"xcb", {}, false},
        {"xcb", {QStringLiteral("/quellora/aucun")}, false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(std::string(c.plateforme) + " in " + c.dossiers.join(u' ').toStdString());
        EXPECT_EQ(Ecrans::PluginPlateforme(QString::fromUtf8(c.plateforme), c.dossiers), c.connue);
    }
}

// The start's answer for "-platform wayland-quellora-essai" on the display "wayland-9" of a
// runtime folder of its own, where a local server listens or nothing does, with Qt's plugins
// looked for first in the folder of the test's plugin for that platform, or in an empty one: 0 to
// go on, else its status.
int EssaiWayland(bool ecoute, bool plugin)
{
    QTemporaryDir dossier;
    QTemporaryDir sansPlugin;
    QLocalServer serveur;
    if (ecoute && !serveur.listen(dossier.filePath(QStringLiteral("wayland-9"))))
        return 3;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dossier.path()));
    qputenv("WAYLAND_DISPLAY", "wayland-9");
    qunsetenv("WAYLAND_SOCKET");
    qputenv("QT_QPA_PLATFORM_PLUGIN_PATH",
            plugin ? QByteArray(QUELLORA_PLUGIN_ESSAI) : QFile::encodeName(sansPlugin.path()));
    const char *const argv[] = {"quellora", "-platform", "wayland-quellora-essai", nullptr};
    EcranTenu tenu;
    return EcranInjoignable(3, argv, tenu).value_or(0);
}

// A Wayland display is tried on its socket, and counts only when Qt has a plugin for its
// platform: a socket that listens lets the start go on only then; without the plugin, or with no
// socket, the start ends with status 2. In a child process: the environment is the process's.
TEST(Ecrans, AWaylandDisplayIsTriedOnItsSocketAndItsPlugin)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(EssaiWayland(true, true)), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(EssaiWayland(true, false)), ::testing::ExitedWithCode(2),
                "impossible d'ouvrir l'écran “wayland-9”");
    EXPECT_EXIT(std::exit(EssaiWayland(false, true)), ::testing::ExitedWithCode(2),
                "impossible d'ouvrir l'écran “wayland-9”");
}

} // namespace

} // namespace tst_ecrans
