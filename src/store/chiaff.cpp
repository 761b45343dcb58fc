#include "chiaff.h"

#include <limits>

namespace Store {

QString FormatGroupes(qint64 n)
{
    // Work on the magnitude as unsigned so that the most negative value formats too.
    const bool neg = n < 0;
    quint64 mag = neg ? quint64(0) - quint64(n) : quint64(n);
    QChar buf[32]; // 20 digits, 6 blanks, a sign
    int pos = 32;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            buf[--pos] = u' ';
        buf[--pos] = QChar(u'0' + char16_t(mag % 10));
        mag /= 10;
        ++digits;
    } while (mag != 0);
    if (neg)
        buf[--pos] = u'-';
    return QString(buf + pos, 32 - pos);
}

qint64 LireMontant(QStringView text)
{
    constexpr quint64 maxPos = quint64(std::numeric_limits<qint64>::max());
    bool neg = false;
    bool seenDigit = false;
    quint64 mag = 0;
    bool overflow = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            seenDigit = true;
            if (!overflow) {
                const quint64 d = u - u'0';
                if (mag > (maxPos + 1 - d) / 10)
                    overflow = true;
                else
                    mag = mag * 10 + d;
            }
        } else if (u == u'-' && !seenDigit) {
            neg = true;
        }
    }
    if (!neg)
        return (overflow || mag > maxPos) ? std::numeric_limits<qint64>::max() : qint64(mag);
    if (overflow || mag > maxPos)
        return std::numeric_limits<qint64>::min();
    return -qint64(mag);
}

namespace {

// The year part of field 1: the digits before its first "-", 0 when there are none.
int LireAnnee(QStringView field)
{
    const qsizetype dash = field.indexOf(u'-');
    if (dash >= 0)
        field = field.left(dash);
    qint64 v = 0;
    for (QChar c : field) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            v = v * 10 + (u - u'0');
            if (v > std::numeric_limits<int>::max())
                return std::numeric_limits<int>::max();
        }
    }
    return int(v);
}

} // namespace

MontantsCA LireMontantsCA(QStringView chiAff, int annee)
{
    MontantsCA r;
    const qsizetype cr = chiAff.indexOf(u'\r');
    const QStringView line = cr >= 0 ? chiAff.left(cr) : chiAff;

    // Fields of the line: [0] year-row, [1] total of year0, [2] total of year0 - 1, ...
    // Only the first field and the two wanted totals are looked at.
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0)
        return r; // fewer than two fields: every amount is 0
    const int annee0 = LireAnnee(line.left(tab));
    // Index (from 1) of the field holding the total of `annee`: 2 for annee0, 3 for annee0 - 1...
    const qint64 kAnnee = qint64(annee0) - annee + 2;
    const qint64 kPrec = kAnnee + 1;
    if (kPrec < 2)
        return r;

    qint64 k = 2;
    qsizetype start = tab + 1;
    while (k <= kPrec) {
        qsizetype end = line.indexOf(u'\t', start);
        const QStringView field = line.mid(start, (end < 0 ? line.size() : end) - start);
        if (k == kAnnee)
            r.annee = LireMontant(field);
        else if (k == kPrec)
            r.anneePrec = LireMontant(field);
        if (end < 0)
            break;
        start = end + 1;
        ++k;
    }
    return r;
}

QString TexteMontantCA(qint64 montant, bool masqValNul)
{
    if (montant == 0 && masqValNul)
        return QString();
    return FormatGroupes(montant);
}

QString RetCAdeuxAns(QStringView chiAff, int annee, bool masqValNul)
{
    const MontantsCA m = LireMontantsCA(chiAff, annee);
    return TexteMontantCA(m.annee, masqValNul) + u'\t' + TexteMontantCA(m.anneePrec, masqValNul);
}

} // namespace Store
