#pragma once
// The one-line description of this build, shown by the help command ("Cette version a été
// compilée pour …") and put at the end of the subject of the about window's e-mails.

#include <QString>

namespace Fncts {

// The system, the processor the program was built for, and the Qt release it was built with,
// fixed when the program is built: "Linux x86-64 (Qt 6.4)".
QString TypeCompil();

} // namespace Fncts
