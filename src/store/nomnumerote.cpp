/*
 * Builds record names ending in " ~n" and names cleared of characters other file systems refuse.
 * NomNumerote counts the name in code points and cuts it with CouperCar so the suffix always fits;
 * NomNumeroteLibre passes n = 1, 2... through it until the caller's test answers free.
 */
#include "store/nomnumerote.h"

namespace Store {

namespace {

// The first n characters of s, never cutting a surrogate pair.
QString CouperCar(const QString &s, int n)
{
    qsizetype units = 0;
    // A high surrogate with a unit after it counts as one character of two units; for example, n =
    // 2 on "a😀b" keeps 3 units.
    for (int k = 0; k < n && units < s.size(); ++k)
        units += (s.at(units).isHighSurrogate() && units + 1 < s.size()) ? 2 : 1;
    return s.left(units);
}

} // namespace

QString NomNumerote(const QString &nom, int n)
{
    const QString suffixe = QStringLiteral(" ~") + QString::number(n);
    int car = 0;
    for (qsizetype i = 0; i < nom.size(); ++i)
        if (!nom.at(i).isLowSurrogate())
            ++car;
    QString base = nom;
    // For example, a 59-character name with n = 12 gives the suffix " ~12" (4 units, all ASCII),
    // so 63 > 60 and the name is cut to 56 characters before the suffix.
    if (car + suffixe.size() > kLongNomMax) {
        base = CouperCar(nom, kLongNomMax - int(suffixe.size()));
        while (base.endsWith(u' '))
            base.chop(1);
    }
    return base + suffixe;
}

QString NomPortable(const QString &nom)
{
    // A refused character becomes a space; runs of spaces are one, none at either end.
    QString s;
    s.reserve(nom.size());
    for (const QChar c : nom) {
        const bool refuse = c.unicode() < 0x20 || c == u':' || c == u'"' || c == u'<' || c == u'>'
                            || c == u'|' || c == u'?' || c == u'*';
        const QChar d = refuse ? QChar(u' ') : c;
        // A blank is skipped at the start or after another blank, so runs become one and at most
        // one trailing blank is left for the chop below.
        if (d == u' ' && (s.isEmpty() || s.endsWith(u' ')))
            continue;
        s.append(d);
    }
    if (s.endsWith(u' '))
        s.chop(1);
    return s;
}

QString NomNumeroteLibre(const QString &base, const std::function<bool(const QString &)> &pris)
{
    for (int n = 1; n < kNumeroMax; ++n) {
        QString nom = NomNumerote(base, n);
        if (!pris(nom))
            return nom;
    }
    return {};
}

} // namespace Store
