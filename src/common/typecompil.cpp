#include "typecompil.h"

#include <QSysInfo>

namespace Fncts {

QString TypeCompil()
{
#if defined(Q_OS_LINUX)
    const QString system = QStringLiteral("Linux");
#else
    QString system = QSysInfo::kernelType();
    if (!system.isEmpty())
        system[0] = system[0].toUpper();
#endif
    // Qt's names of the processors, written the usual way.
    const QString arch = QSysInfo::buildCpuArchitecture();
    QString shown = arch;
    if (arch == u"x86_64")
        shown = QStringLiteral("x86-64");
    else if (arch == u"i386")
        shown = QStringLiteral("x86-32");
    else if (arch == u"arm64")
        shown = QStringLiteral("ARM64");
    else if (arch == u"arm")
        shown = QStringLiteral("ARM");

    return system + u' ' + shown
           + QStringLiteral(" (Qt %1.%2)").arg(QT_VERSION_MAJOR).arg(QT_VERSION_MINOR);
}

} // namespace Fncts
