#include "textclean.h"

#include "app.h"

#include <QList>

#include <algorithm>

namespace Fncts {

namespace {

// The QString offset just past the first n characters of text (a surrogate pair is one
// character); the text's size when it holds fewer.
qsizetype unitsOfChars(QStringView text, qsizetype n)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    for (; n > 0 && i < size; --n)
        i += (text.at(i).isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) ? 2
                                                                                               : 1;
    return i;
}

} // namespace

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
    const QString t = noLineEnds ? NormLineEnds(text, QString()) : text;

    QString kept;
    kept.reserve(t.size());
    for (const QChar x : t) {
        if (x != QChar(u'\0') && !toRemove.contains(x))
            kept += x;
    }

    // Collapsing and trimming run until nothing changes: with several characters to collapse,
    // trimming one of them can bring another to an end.
    for (bool change = !toCollapse.isEmpty(); change;) {
        change = false;
        for (const QChar c : toCollapse) {
            QString collapsed;
            collapsed.reserve(kept.size());
            for (const QChar x : std::as_const(kept)) {
                if (x == c && !collapsed.isEmpty() && collapsed.back() == c)
                    continue;
                collapsed += x;
            }
            if (trimEnds) {
                if (collapsed.startsWith(c))
                    collapsed.remove(0, 1);
                if (collapsed.endsWith(c))
                    collapsed.chop(1);
            }
            change = change || collapsed.size() != kept.size();
            kept = std::move(collapsed);
        }
    }

    if (maxLength > 0) {
        const qsizetype cut = unitsOfChars(kept, maxLength);
        if (cut < kept.size()) {
            kept.truncate(cut);
            // A cut that falls just after a collapsed character leaves it at the end.
            while (trimEnds && !kept.isEmpty() && toCollapse.contains(kept.back()))
                kept.chop(1);
        }
    }
    return kept;
}

QString PurgQueCe(const QString &text, int n, const QString &allowed)
{
    const QStringView t(text);
    const qsizetype bound = unitsOfChars(t, std::max(n, 0));
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < bound;) {
        const QStringView c = t.sliced(i, unitsOfChars(t.sliced(i), 1));
        if (allowed.contains(c))
            out += c;
        i += c.size();
    }
    out += t.sliced(bound);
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
    // A digit is one QChar, so the first n characters are digits exactly when the first n QChar
    // are: counting either way gives the same answer.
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

    // Searched character by character, so that positions count characters.
    const QList<uint> t = text.toUcs4();
    const QList<uint> s = search.toUcs4();

    if (!fromRight) {
        auto from = t.cbegin() + std::min<qsizetype>(start - 1, t.size());
        auto pos = t.cend();
        for (int k = 0; k < n; ++k) {
            pos = std::search(from, t.cend(), s.cbegin(), s.cend());
            if (pos == t.cend())
                return 0;
            from = pos + 1; // occurrences may overlap
        }
        return int(pos - t.cbegin()) + 1;
    }

    const qsizetype partSize = std::min<qsizetype>(qsizetype(end) - start + 1, t.size());
    const auto part = t.cbegin();
    auto last = part + partSize; // the n-th occurrence from the right ends before it
    auto pos = last;
    for (int k = 0; k < n; ++k) {
        pos = std::find_end(part, last, s.cbegin(), s.cend());
        if (pos == last)
            return 0;
        // The next one may overlap this one: it only has to begin before it.
        last = pos + s.size() - 1;
    }
    // The left position within the part is pos + 1.
    return int(start + partSize - ((pos - part) + 1 + s.size() - 1));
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

    // Both kinds are shortened in turn until neither is left, whatever their order in the text.
    QString t = text;
    for (bool change = shortenEquals || shortenDashes; change;) {
        change = false;
        if (shortenEquals && t.contains(equals14)) {
            t.replace(equals14, equals10);
            change = true;
        }
        if (shortenDashes && t.contains(dashes50)) {
            t.replace(dashes50, dashes10);
            change = true;
        }
    }
    return t;
}
