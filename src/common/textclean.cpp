#include "textclean.h"

#include "app.h"

#include <algorithm>

namespace Fncts {

QString NormLineEnds(const QString &text, const QString &lineEnd)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            out += lineEnd;
            if (i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += lineEnd;
        } else {
            out += c;
        }
    }
    return out;
}

QString PurgeTexte(const QString &text, int maxLength, const QString &toRemove,
                   const QString &toCollapse, bool trimEnds, bool noLineEnds)
{
    QString t = noLineEnds ? NormLineEnds(text, QString()) : text;

    for (const QChar c : toCollapse) {
        QString collapsed;
        collapsed.reserve(t.size());
        for (const QChar x : std::as_const(t)) {
            if (x == c && !collapsed.isEmpty() && collapsed.back() == c)
                continue;
            collapsed += x;
        }
        t = std::move(collapsed);
        if (trimEnds) {
            if (t.startsWith(c))
                t.remove(0, 1);
            if (t.endsWith(c))
                t.chop(1);
        }
    }

    QString kept;
    kept.reserve(t.size());
    for (const QChar x : std::as_const(t)) {
        if (x != QChar(u'\0') && !toRemove.contains(x))
            kept += x;
    }

    if (maxLength > 0 && kept.size() > maxLength) {
        qsizetype cut = maxLength;
        // Never keep the first half of a pair without its second half.
        if (kept.at(cut - 1).isHighSurrogate() && kept.at(cut).isLowSurrogate())
            --cut;
        kept.truncate(cut);
    }
    return kept;
}

QString PurgQueCe(const QString &text, int n, const QString &allowed)
{
    const qsizetype bound = std::clamp<qsizetype>(n, 0, text.size());
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < bound; ++i) {
        if (allowed.contains(text.at(i)))
            out += text.at(i);
    }
    out += QStringView(text).mid(bound);
    return out;
}

QString PurgDerCar(const QString &text, const QString &toStrip)
{
    qsizetype end = text.size();
    while (end > 0 && toStrip.contains(text.at(end - 1)))
        --end;
    return text.left(end);
}

bool VerifNbreEnt(const QString &text, int n)
{
    if (n <= 0)
        return true;
    if (text.size() < n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int InStrDG(int start, const QString &text, int end, const QString &search, int n, bool fromRight)
{
    if (start < 1)
        start = 1;
    if (end < start || n < 1 || text.isEmpty() || search.isEmpty())
        return 0;

    if (!fromRight) {
        qsizetype from = start - 1;
        qsizetype pos = -1;
        for (int k = 0; k < n; ++k) {
            if (from > text.size())
                return 0;
            pos = text.indexOf(search, from, Qt::CaseSensitive);
            if (pos < 0)
                return 0;
            from = pos + 1; // occurrences may overlap
        }
        return int(pos + 1);
    }

    const QStringView part = QStringView(text).left(qsizetype(end) - start + 1);
    qsizetype from = part.size() - search.size();
    qsizetype pos = -1;
    for (int k = 0; k < n; ++k) {
        if (from < 0)
            return 0;
        pos = part.lastIndexOf(search, from, Qt::CaseSensitive);
        if (pos < 0)
            return 0;
        from = pos - 1;
    }
    // pos is 0-based; the left position within the part is pos + 1.
    return int(start + part.size() - (pos + 1 + search.size() - 1));
}

} // namespace Fncts

QString App::PurgeSep(const QString &text, bool shortenEquals, bool shortenDashes) const
{
    // A line that begins with 14 "=" is a section line of a record file and a line of 50 "-" a
    // block separator: no typed text may hold either. One pass of replacements is not enough
    // (18 "=" would keep 14 in a row), so each replacement is repeated until no run is left.
    static const QString equals14(14, u'=');
    static const QString equals10(10, u'=');
    static const QString dashes50(50, u'-');
    static const QString dashes10(10, u'-');

    QString t = text;
    if (shortenEquals) {
        while (t.contains(equals14))
            t.replace(equals14, equals10);
    }
    if (shortenDashes) {
        while (t.contains(dashes50))
            t.replace(dashes50, dashes10);
    }
    return t;
}
