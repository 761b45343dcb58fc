#pragma once
// The command line, read before the application is made: "--help" and "--version" need no
// display and start nothing, and a wrong command line ends before any window or display is
// reached. Qt's own options, and their values, are left to Qt.

#include <QString>
#include <QStringList>

#include <optional>

namespace LigneCommande {

enum class Action {
    Demarrer,         // the program starts (Qt reads its own options)
    Aide,             // "-h", "--help"
    Version,          // "-v", "--version"
    OptionInconnue,   // an option neither the program's nor Qt's
    ValeurManquante,  // a Qt option that takes a value, last with none
    ArgumentInattendu // a word that is no option: the program takes none
};

struct Lecture
{
    Action action = Action::Demarrer;
    QString argument; // what was wrong, as typed
};

// Reads the arguments that follow the program's name, left to right: the first that decides
// (help, version or a mistake) decides. "--" ends the options: an argument after it is
// unexpected. Qt's options are taken with one dash or two, their value as the next argument, or
// after "=" where Qt takes that form too (it reads "-style=fusion", not "-platform=offscreen").
Lecture Lire(const QStringList &arguments);

} // namespace LigneCommande

// The command line answered as a terminal user expects: the usage or the version on standard
// output with status 0 (1 when it could not be written), a mistake named on standard error with
// the hint to ask for help, status 2. Nothing when the program is to start.
std::optional<int> OptionsLigneCommande(int argc, const char *const argv[]);
