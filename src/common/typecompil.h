#pragma once
// The one-line description of this build, shown by the help command ("Cette version a été
// compilée pour …") and put at the end of the subject of the about window's e-mails.

#include <QString>

namespace Fncts {

// The system, the width of the build, and the release of the Qt it was built with, all fixed
// when the program is built: "Linux 64-bit (Qt 6.4.2)".
QString TypeCompil();

} // namespace Fncts
