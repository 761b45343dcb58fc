// The command line as the program reads it before anything else: what each kind of argument
// decides, and what Qt's own options leave to Qt. The real program's answers (its texts on each
// stream, its statuses, with no display) are in options_check.sh.
#include "app/lignecommande.h"

#include <gtest/gtest.h>

namespace tst_lignecommande {

namespace {

using LigneCommande::Action;

struct Cas
{
    const char *arguments; // split at blanks
    Action action;
    const char *argument; // what is named as wrong
};

const Cas kCas[] = {
    {"", Action::Demarrer, ""},
    {"-h", Action::Aide, ""},
    {"--help", Action::Aide, ""},
    {"-v", Action::Version, ""},
    {"--version", Action::Version, ""},
    // The first that decides decides.
    {"--version --help", Action::Version, ""},
    {"-h --hlep", Action::Aide, ""},
    {"--hlep --help", Action::OptionInconnue, "--hlep"},
    {"--hlep", Action::OptionInconnue, "--hlep"},
    {"-x", Action::OptionInconnue, "-x"},
    {"-hv", Action::OptionInconnue, "-hv"},
    {"--help=1", Action::OptionInconnue, "--help=1"},
    {"-reverse=1", Action::OptionInconnue, "-reverse=1"},
    {"fiche.txt", Action::ArgumentInattendu, "fiche.txt"},
    {"-", Action::ArgumentInattendu, "-"},
    // Qt's options, with one dash or two, their values next, whatever they are.
    {"-platform offscreen", Action::Demarrer, ""},
    {"--platform offscreen", Action::Demarrer, ""},
    {"-display :1 -geometry 800x600+0+0 -style fusion -stylesheet a.qss", Action::Demarrer, ""},
    {"-qwindowgeometry 100x100 -qwindowtitle --help -qwindowicon i.png", Action::Demarrer, ""},
    {"-platformpluginpath /p -platformtheme gtk3 -plugin evdevtablet", Action::Demarrer, ""},
    {"-session 1234 -name n -title t -visual TrueColor -ncols 8", Action::Demarrer, ""},
    {"-fn f -font f -bg red -fg blue -btn grey -im xim -inputstyle root", Action::Demarrer, ""},
    {"-reverse -widgetcount -nograb -dograb -sync -cmap", Action::Demarrer, ""},
    // After "=" only where Qt reads that form: any other it would leave unread.
    {"-qmljsdebugger=port:1234", Action::Demarrer, ""},
    {"-style=fusion --stylesheet=a.qss --style=windows", Action::Demarrer, ""},
    {"-style=fusion --help", Action::Aide, ""},
    {"-platform=offscreen", Action::OptionInconnue, "-platform=offscreen"},
    {"--platform=offscreen", Action::OptionInconnue, "--platform=offscreen"},
    {"-style fusion -platform=offscreen --help", Action::OptionInconnue, "-platform=offscreen"},
    {"-qwindowgeometry=100x100", Action::OptionInconnue, "-qwindowgeometry=100x100"},
    {"-qwindowtitle=t", Action::OptionInconnue, "-qwindowtitle=t"},
    {"-display=:1", Action::OptionInconnue, "-display=:1"},
    {"-platformtheme=gtk3", Action::OptionInconnue, "-platformtheme=gtk3"},
    {"-plugin=evdevtablet", Action::OptionInconnue, "-plugin=evdevtablet"},
    {"-session=1234", Action::OptionInconnue, "-session=1234"},
    {"-geometry=800x600", Action::OptionInconnue, "-geometry=800x600"},
    {"-style fusion --help", Action::Aide, ""},
    {"-title -v", Action::Demarrer, ""},
    {"-style", Action::ValeurManquante, "-style"},
    {"-reverse -platform", Action::ValeurManquante, "-platform"},
    // "--" ends the options: what follows is an argument, and the program takes none.
    {"--", Action::Demarrer, ""},
    {"-style fusion --", Action::Demarrer, ""},
    {"-- fichier.txt", Action::ArgumentInattendu, "fichier.txt"},
    {"-- --hlep", Action::ArgumentInattendu, "--hlep"},
    {"-- --help", Action::ArgumentInattendu, "--help"},
    {"-- -style=fusion", Action::ArgumentInattendu, "-style=fusion"},
    {"-- --", Action::ArgumentInattendu, "--"},
    {"-style -- fichier.txt", Action::ArgumentInattendu, "fichier.txt"},
};

TEST(LigneCommande, EachKindOfArgumentDecides)
{
    for (const Cas &c : kCas) {
        SCOPED_TRACE(c.arguments);
        const QStringList arguments =
            QString::fromUtf8(c.arguments).split(u' ', Qt::SkipEmptyParts);
        const LigneCommande::Lecture l = LigneCommande::Lire(arguments);
        EXPECT_EQ(l.action, c.action);
        EXPECT_EQ(l.argument, QString::fromUtf8(c.argument));
    }
}

} // namespace

} // namespace tst_lignecommande
