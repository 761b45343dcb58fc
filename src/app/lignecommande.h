#pragma once
// The command line's own options, answered before the application is made: they need no display
// and start nothing.

#include <optional>

// "--help" prints the usage, "--version" the program's name and version, on standard output.
// Returns the exit status when one of them was given (0, or 1 when standard output could not be
// written), nothing when the program is to start. Every other argument is left to Qt, as
// before: the first of the two options found decides, and "--" ends the options looked at.
std::optional<int> OptionsLigneCommande(int argc, const char *const argv[]);
