#include "typecompil.h"

#include <QSysInfo>
#include <QtGlobal>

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
    // The width the program was compiled for, not that of the machine it runs on.
    const QString bits =
        QT_POINTER_SIZE == 8 ? QStringLiteral(" 64-bit") : QStringLiteral(" 32-bit");
    return system + bits + QStringLiteral(" (Qt ") + QStringLiteral(QT_VERSION_STR) + u')';
}

} // namespace Fncts
