#include "app/lignecommande.h"

#include "app/appshell.h"
#include "common/localisation.h"

#include <cstdio>

namespace LigneCommande {

namespace {

// Qt's options that take a value (QGuiApplication's, QApplication's and the X11 ones Qt still
// reads or has read), and those that take none.
const char *const kQtAvecValeur[] = {"platform",
                                     "platformpluginpath",
                                     "platformtheme",
                                     "plugin",
                                     "qwindowgeometry",
                                     "qwindowicon",
                                     "qwindowtitle",
                                     "session",
                                     "display",
                                     "geometry",
                                     "style",
                                     "stylesheet",
                                     "name",
                                     "title",
                                     "visual",
                                     "ncols",
                                     "fn",
                                     "font",
                                     "bg",
                                     "background",
                                     "fg",
                                     "foreground",
                                     "btn",
                                     "button",
                                     "im",
                                     "inputstyle",
                                     "icon",
                                     "qmljsdebugger",
                                     "dialogs",
                                     "fontengine"};
const char *const kQtSansValeur[] = {"reverse", "widgetcount", "nograb", "dograb",
                                     "sync",    "cmap",        "noxim",  "testability"};
// Those Qt also takes with their value after "=" ("-style=fusion"); with any other, Qt would
// leave "-platform=offscreen" unread and start as if it were not there.
const char *const kQtValeurJointe[] = {"style", "stylesheet", "qmljsdebugger"};

template<size_t N>
bool Parmi(const QString &nom, const char *const (&noms)[N])
{
    for (const char *n : noms)
        if (nom == QLatin1String(n))
            return true;
    return false;
}

} // namespace

Lecture Lire(const QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == u"--") {
            // What follows is no option, and the program takes no argument.
            if (i + 1 < arguments.size())
                return {Action::ArgumentInattendu, arguments.at(i + 1)};
            break;
        }
        if (arg == u"-h" || arg == u"--help")
            return {Action::Aide, {}};
        if (arg == u"-v" || arg == u"--version")
            return {Action::Version, {}};
        if (arg.size() < 2 || !arg.startsWith(u'-'))
            return {Action::ArgumentInattendu, arg};
        // Qt takes its options with one dash or two.
        QString nom = arg.mid(arg.startsWith(u"--") ? 2 : 1);
        const qsizetype egal = nom.indexOf(u'=');
        const bool valeurJointe = egal >= 0;
        if (valeurJointe)
            nom.truncate(egal);
        if (Parmi(nom, kQtSansValeur) && !valeurJointe)
            continue;
        if (!Parmi(nom, kQtAvecValeur) || (valeurJointe && !Parmi(nom, kQtValeurJointe)))
            return {Action::OptionInconnue, arg};
        if (valeurJointe)
            continue;
        if (i + 1 >= arguments.size())
            return {Action::ValeurManquante, arg};
        ++i; // its value, whatever it looks like
    }
    return {};
}

} // namespace LigneCommande

namespace {

// Writes text and a line end on the stream: 0 when it was written whole, else 1.
int Ecrire(std::FILE *flux, const QString &texte)
{
    const QByteArray octets = texte.toUtf8() + '\n';
    const bool ecrit =
        std::fwrite(octets.constData(), 1, size_t(octets.size()), flux) == size_t(octets.size())
        && std::fflush(flux) == 0;
    return ecrit ? 0 : 1;
}

// A mistake: the text naming it, then the hint.
int Erreur(const QString &texte, const QString &argument)
{
    Ecrire(stderr, Fncts::FracTexte(texte, 1) + argument + Fncts::FracTexte(texte, 2) + u'\n'
                       + Localisation::Txt_EssayerAide());
    return 2;
}

} // namespace

std::optional<int> OptionsLigneCommande(int argc, const char *const argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc && argv[i]; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    using LigneCommande::Action;
    const LigneCommande::Lecture l = LigneCommande::Lire(arguments);
    switch (l.action) {
    case Action::Demarrer:
        return std::nullopt;
    case Action::Aide:
        return Ecrire(stdout, Localisation::Txt_Utilisation());
    case Action::Version:
        return Ecrire(stdout, QStringLiteral("Quellora ") + AppShell::ShortVersion());
    case Action::OptionInconnue:
        return Erreur(Localisation::Txt_OptionInconnue(), l.argument);
    case Action::ValeurManquante:
        return Erreur(Localisation::Txt_OptionSansValeur(), l.argument);
    case Action::ArgumentInattendu:
        return Erreur(Localisation::Txt_ArgumentInattendu(), l.argument);
    }
    return std::nullopt;
}
