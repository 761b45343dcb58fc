/*
 * Converts between the calendar value DateHeure and two text forms: the SQL form "YYYY-MM-DD
 * HH:MM:SS" and the user's date text, with day, month and year in one of six orders. The helpers
 * in the anonymous namespace do the digit work: one writes zero-padded numbers into an existing
 * string, one reads a fixed-width digit field, and one cuts a text at a separator. FromParts
 * carries overflowing parts into a valid date, and GetDateheure passes it the fields it finds at
 * the positions DefPosJMA gives. The code keeps no state of its own between calls.
 */
#include "store/dates.h"

#include "common/fncts.h"

#include <QDateTime>

#include <iterator>
#include <limits>

namespace {

constexpr qint64 kSecsPerDay = 86400;

// Appends n in decimal with at least largeur digits, zeros before ("00" format: 7 -> "07",
// 2024 -> "2024"), the sign before them; without a string of its own.
void appendChiffres(QString &out, int n, int largeur)
{
    // Digits are written backwards from the end of the buffer, so the result needs no reversal.
    char16_t chiffres[16];
    qsizetype i = std::size(chiffres);
    // Taking the magnitude in unsigned arithmetic also works for INT_MIN, whose negation would
    // overflow an int.
    unsigned v = n < 0 ? 0u - unsigned(n) : unsigned(n);
    do {
        chiffres[--i] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    // Padding zeros go between the sign and the digits: n = -7 with largeur 2 gives "-07".
    while (qsizetype(std::size(chiffres)) - i < largeur)
        chiffres[--i] = u'0';
    if (n < 0)
        chiffres[--i] = u'-';
    out.append(QStringView(chiffres + i, qsizetype(std::size(chiffres)) - i));
}

void appendDeuxChiffres(QString &out, int n)
{
    appendChiffres(out, n, 2);
}

// Value of a field of 1 to maxLen ASCII digits, -1 for anything else.
int champChiffres(QStringView f, qsizetype minLen, qsizetype maxLen)
{
    // The caller fixes the width: "7" read with minLen 2 gives -1.
    if (f.size() < minLen || f.size() > maxLen)
        return -1;
    int v = 0;
    for (QChar c : f) {
        if (c < u'0' || c > u'9')
            return -1;
        // There is no overflow check; every caller allows at most 4 digits.
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// Field k (from 1) of a text cut at sep; "" when missing.
QStringView champ(QStringView text, QChar sep, int k)
{
    qsizetype start = 0;
    // Skips k-1 separators: champ("12/05/2024", '/', 2) gives "05", and k = 4 gives "" at the
    // third skip.
    for (int i = 1; i < k; ++i) {
        const qsizetype p = text.indexOf(sep, start);
        if (p < 0)
            return {};
        start = p + 1;
    }
    const qsizetype end = text.indexOf(sep, start);
    return text.sliced(start, (end < 0 ? text.size() : end) - start);
}

} // namespace

DateHeure DateHeure::FromParts(int year, int month, int day, int hour, int minute, int second)
{
    // Day 1 checks the month and the year; the day is then added as an offset, so day 32 of
    // January becomes 1 February.
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    qint64 secs = qint64(hour) * 3600 + qint64(minute) * 60 + qint64(second);
    // Example: day 31, hour 25 gives secs 90000, days 30 + 1 = 31, secs 3600, so the date is 1
    // February at 01:00.
    qint64 days = qint64(day) - 1 + secs / kSecsPerDay;
    secs %= kSecsPerDay;
    // % keeps the dividend's sign: hour -1 gives -3600, which becomes 82800 with one day less, so
    // 23:00 the day before.
    if (secs < 0) {
        secs += kSecsPerDay;
        --days;
    }
    const QDate d = first.addDays(days);
    if (!d.isValid())
        return {};
    return DateHeure(d, QTime(0, 0).addSecs(int(secs)));
}

DateHeure DateHeure::Maintenant()
{
    const QDateTime now = Fncts::Maintenant();
    const QTime t = now.time();
    // Milliseconds are dropped so this value compares equal to times read back from text at second
    // precision.
    return DateHeure(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

DateHeure DateHeure::AMidi() const
{
    if (isNull())
        return {};
    return DateHeure(date, QTime(12, 0));
}

QString DateHeure::SqlDateTime() const
{
    QString s;
    if (!isNull()) {
        // 19 is the length of the SQL form with a four-digit year.
        s.reserve(19);
        AppendSqlDateTime(s);
    }
    return s;
}

void DateHeure::AppendSqlDateTime(QString &s) const
{
    if (isNull())
        return;
    const int y = date.year();
    // A positive year is padded to four digits (42 gives "0042"); a negative year gets only its
    // sign and digits.
    appendChiffres(s, y, y >= 0 ? 4 : 1);
    s += u'-';
    appendDeuxChiffres(s, date.month());
    s += u'-';
    appendDeuxChiffres(s, date.day());
    s += u' ';
    appendDeuxChiffres(s, time.hour());
    s += u':';
    appendDeuxChiffres(s, time.minute());
    s += u':';
    appendDeuxChiffres(s, time.second());
}

DateHeure DateHeure::FromSql(QStringView text)
{
    text = text.trimmed();
    // Positions 4 and 7 are checked only after the size is known to be at least 10, so the slices
    // below stay in range.
    if (text.size() < 10 || text.at(4) != u'-' || text.at(7) != u'-')
        return {};
    const int y = champChiffres(text.sliced(0, 4), 4, 4);
    const int m = champChiffres(text.sliced(5, 2), 2, 2);
    const int d = champChiffres(text.sliced(8, 2), 2, 2);
    if (y < 0 || m < 0 || d < 0 || !QDate::isValid(y, m, d))
        return {};
    int h = 0, mi = 0, s = 0;
    if (text.size() > 10) {
        if (text.at(10) != u' ')
            return {};
        const QStringView t = text.sliced(11);
        if (t.size() != 5 && t.size() != 8)
            return {};
        h = champChiffres(t.sliced(0, 2), 2, 2);
        // A bad separator or digit leaves -1, which QTime::isValid rejects, so one check covers
        // every time field.
        mi = (t.at(2) == u':') ? champChiffres(t.sliced(3, 2), 2, 2) : -1;
        if (t.size() == 8)
            s = (t.at(5) == u':') ? champChiffres(t.sliced(6, 2), 2, 2) : -1;
        if (!QTime::isValid(h, mi, s))
            return {};
    }
    return DateHeure(QDate(y, m, d), QTime(h, mi, s));
}

std::strong_ordering operator<=>(const DateHeure &a, const DateHeure &b)
{
    // A null date maps to 0 and any other date to 1, so nulls sort first and two nulls compare
    // equal, as operator== says.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) <=> int(!b.isNull());
    if (a.date != b.date)
        return a.date.toJulianDay() <=> b.date.toJulianDay();
    return a.time.msecsSinceStartOfDay() <=> b.time.msecsSinceStartOfDay();
}

namespace Store {

// The result is {day, month, year} field positions: format 0, {2, 1, 3}, reads month/day/year.
PosJMA DefPosJMA(int noFormDate, bool warn)
{
    switch (noFormDate) {
    case 0:
        return {2, 1, 3};
    case 1:
        return {1, 2, 3};
    case 2:
        return {3, 2, 1};
    case 3:
        return {3, 1, 2};
    case 4:
        return {1, 3, 2};
    case 5:
        return {2, 3, 1};
    default:
        if (warn)
            Fncts::ErrorReport(QStringLiteral("DefPosJMA, Which PopupFDate ?"));
        return {1, 2, 3};
    }
}

int ValEnt(QStringView texte)
{
    qsizetype i = 0;
    while (i < texte.size() && (texte.at(i) == u' ' || texte.at(i) == u'\t'))
        ++i;
    bool neg = false;
    if (i < texte.size() && (texte.at(i) == u'-' || texte.at(i) == u'+')) {
        neg = texte.at(i) == u'-';
        ++i;
    }
    qint64 v = 0;
    // lim is INT_MAX + 1. Clamping at every digit keeps v from overflowing; negated, lim gives
    // exactly INT_MIN, and a positive value is capped at INT_MAX.
    constexpr qint64 lim = qint64(std::numeric_limits<int>::max()) + 1;
    for (; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        if (c < u'0' || c > u'9')
            break;
        v = v * 10 + (c.unicode() - u'0');
        if (v > lim)
            v = lim;
    }
    if (neg)
        return int(-v);
    return int(v >= lim ? lim - 1 : v);
}

DateHeure GetDateheure(QStringView texte, PosJMA pos, bool nilSiInvalide)
{
    const qsizetype blank = texte.indexOf(u' ');
    const QStringView datePart = blank < 0 ? texte : texte.first(blank);
    const QStringView rest = blank < 0 ? QStringView() : texte.sliced(blank + 1);

    int j = -1, m = -1, a = -1;
    if (!datePart.isEmpty()) {
        // The separator is '-' when the date part holds one, otherwise '/'.
        const QChar sep = datePart.contains(u'-') ? u'-' : u'/';
        j = champChiffres(champ(datePart, sep, pos.j), 1, 2);
        m = champChiffres(champ(datePart, sep, pos.m), 1, 2);
        const QStringView fa = champ(datePart, sep, pos.a);
        // A two-digit year means 2000 or later ("24" gives 2024); any other year needs exactly
        // four digits.
        a = fa.size() == 2 ? champChiffres(fa, 2, 2) : champChiffres(fa, 4, 4);
        if (fa.size() == 2 && a >= 0)
            a += 2000;
    }
    // a < 1601 also catches -1 from a bad field. Day 31 is accepted for any month and carried by
    // FromParts, so 31 April gives 1 May.
    if (j < 1 || j > 31 || m < 1 || m > 12 || a < 1601)
        return nilSiInvalide ? DateHeure() : DateHeure::Maintenant();

    // Noon is kept when there is no time or its shape does not match.
    int h = 12, mi = 0, s = 0;
    const qsizetype tEnd = rest.indexOf(u' ');
    const QStringView t = tEnd < 0 ? rest : rest.first(tEnd);
    const qsizetype nbChamps = t.count(u':') + 1;
    // Sizes 7 and 8 allow a one-digit hour such as "9:05:00"; an out-of-range value carries into
    // the next unit in FromParts.
    if (nbChamps == 3 && (t.size() == 7 || t.size() == 8)) {
        h = ValEnt(champ(t, u':', 1));
        mi = ValEnt(champ(t, u':', 2));
        s = ValEnt(champ(t, u':', 3));
    } else if (nbChamps == 2 && (t.size() == 4 || t.size() == 5)) {
        h = ValEnt(champ(t, u':', 1));
        mi = ValEnt(champ(t, u':', 2));
    }
    return DateHeure::FromParts(a, m, j, h, mi, s);
}

bool DateRelisible(const QDate &d)
{
    return d.isValid() && d.year() >= 1601 && d.year() <= 9999;
}

QString DateHeureToTxt(const DateHeure &d, int noFormDate, int precision)
{
    if (d.isNull())
        return {};
    if (noFormDate < 0 || noFormDate > 5) {
        Fncts::ErrorReport(QStringLiteral("DateHeureToTxt, Which Date Format ?"));
        noFormDate = 1;
    }
    const PosJMA pos = DefPosJMA(noFormDate);
    QString out;
    out.reserve(19);
    for (int k = 1; k <= 3; ++k) {
        if (k > 1)
            out += u'/';
        if (k == pos.j)
            out += QString::number(d.date.day());
        else if (k == pos.m)
            appendDeuxChiffres(out, d.date.month());
        else
            appendDeuxChiffres(out, d.date.year());
    }
    // The date is already written, so a bad precision still returns the date without a time.
    if (precision < 0 || precision > 3) {
        Fncts::ErrorReport(QStringLiteral("DateHeureToTxt, Which HrMnSc Format ?"));
        return out;
    }
    if (precision >= 1) {
        out += u' ';
        appendDeuxChiffres(out, d.time.hour());
    }
    if (precision >= 2) {
        out += u':';
        appendDeuxChiffres(out, d.time.minute());
    }
    if (precision >= 3) {
        out += u':';
        appendDeuxChiffres(out, d.time.second());
    }
    return out;
}

} // namespace Store
