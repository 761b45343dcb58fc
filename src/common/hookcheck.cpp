/*
 * Checks a start-up list of hooks and reports the ones left empty. When Strict() is on, it hands
 * them to the replaceable Failure() action, which by default stops the program.
 */
#include "common/hookcheck.h"

#include <QtGlobal>

namespace HookCheck {

QStringList Missing(std::initializer_list<Hook> hooks)
{
    QStringList manque;
    // Duplicate names are kept, once per empty entry.
    for (const Hook &h : hooks)
        if (!h.installed)
            manque.append(QString::fromLatin1(h.name));
    return manque;
}

bool &Strict()
{
#ifdef NDEBUG
    static bool strict = false;
#else
    static bool strict = true;
#endif
    return strict;
}

std::function<void(const QStringList &)> &Failure()
{
    static std::function<void(const QStringList &)> echec = [](const QStringList &missing) {
        qFatal("Hooks not installed at start-up: %s",
               qPrintable(missing.join(QStringLiteral(", "))));
    };
    return echec;
}

void Report(const QStringList &missing)
{
    if (missing.isEmpty())
        return;
    qCritical("Hooks not installed at start-up: %s",
              qPrintable(missing.join(QStringLiteral(", "))));
    // An empty Failure() function makes a strict check only log.
    if (Strict() && Failure())
        Failure()(missing);
}

} // namespace HookCheck
