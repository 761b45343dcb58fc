#include "emails.h"

#include "textclean.h"

#include <QStringList>

namespace Fncts {

namespace {

bool validAddress(const QString &a)
{
    // Positions and the length count characters, as InStrDG does (1-based).
    const int len = int(a.toUcs4().size());
    if (len < 5)
        return false;

    const int at = InStrDG(1, a, len, QStringLiteral("@"), 1, false);
    if (at <= 1 || InStrDG(1, a, len, QStringLiteral("@"), 2, false) > 0)
        return false;

    // The last "." counted from the right end, turned back into a position from the left.
    const int lastDotFromRight = InStrDG(1, a, len, QStringLiteral("."), 1, true);
    if (lastDotFromRight == 0)
        return false;
    const int lastDot = len - lastDotFromRight + 1;
    if (lastDot <= at || lastDot == len)
        return false;

    // The address holds one "@": a "." beside it shows as one of these pairs.
    if (a.contains(QStringLiteral(".@")) || a.contains(QStringLiteral("@.")))
        return false;
    if (a.contains(QStringLiteral("..")))
        return false;

    return PurgeTexte(a, 0, QStringLiteral(" ,\t"), QString(), false, true) == a;
}

} // namespace

QString SepEmailsVirg(const QString &list, bool spaced)
{
    QString t = list;
    t.replace(QStringLiteral(" , "), QStringLiteral(","));
    t.replace(QStringLiteral(" ,"), QStringLiteral(","));
    t.replace(QStringLiteral(", "), QStringLiteral(","));
    while (t.contains(QStringLiteral(",,")))
        t.replace(QStringLiteral(",,"), QStringLiteral(","));
    if (t.startsWith(u','))
        t.remove(0, 1);
    if (t.endsWith(u','))
        t.chop(1);
    if (spaced)
        t.replace(QStringLiteral(","), QStringLiteral(" , "));
    return t;
}

bool ValidEmails(const QString &list)
{
    const QString normalised = SepEmailsVirg(list, false);
    if (normalised.isEmpty())
        return false;
    const QStringList addresses = normalised.split(u',');
    for (const QString &a : addresses) {
        if (!validAddress(a))
            return false;
    }
    return true;
}

} // namespace Fncts
