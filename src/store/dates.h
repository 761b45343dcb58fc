#pragma once
// Dates and date texts.
//
// A date of the program is a calendar value: a day and a wall-clock time, with no time zone, so
// no daylight-saving gap or shift can ever change it. A null DateHeure stands for "no date".
//
// A date text is day, month and year in one of six orders (the date format number, 0 to 5),
// separated by "/", optionally followed by the time. The order is always passed as an argument:
// nothing here keeps a shared setting, so any thread may read and write date texts.

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

#include <compare>

struct DateHeure
{
    QDate date; // invalid: no date
    QTime time; // always valid when date is valid

    DateHeure() = default;
    DateHeure(QDate d, QTime t)
        : date(d),
          time(t.isValid() ? t : QTime(0, 0))
    {}

    bool isNull() const { return !date.isValid(); }

    // Builds a date from parts that may lie beyond their ranges: a day past its month's end
    // carries into the next month, a second, minute or hour past its range into the next unit
    // (negative values carry backwards). Month 1 to 12 and a year other than 0 are required; a
    // null date is returned otherwise. Never builds an invalid date.
    static DateHeure FromParts(int year, int month, int day, int hour = 12, int minute = 0,
                               int second = 0);

    // The local wall-clock time now, to the second.
    static DateHeure Maintenant();

    // The same day at 12:00:00 (the time every event and every birth date carries).
    DateHeure AMidi() const;

    // "YYYY-MM-DD HH:MM:SS" (the SQL form); "" for a null date.
    QString SqlDateTime() const;
    // Appends SqlDateTime() to out, without a string of its own.
    void AppendSqlDateTime(QString &out) const;
    // Reads the SQL form (also "YYYY-MM-DD" alone, then 00:00:00); null when it is not one.
    static DateHeure FromSql(QStringView text);

    friend bool operator==(const DateHeure &a, const DateHeure &b)
    {
        return a.date == b.date && (a.isNull() || a.time == b.time);
    }
    // Null dates sort first; otherwise by day, then time. A strict weak ordering.
    friend std::strong_ordering operator<=>(const DateHeure &a, const DateHeure &b);
};

Q_DECLARE_TYPEINFO(DateHeure, Q_RELOCATABLE_TYPE);

namespace Store {

// Field positions (1, 2 or 3) of the day, the month and the year in a date text of one order.
struct PosJMA
{
    int j = 1;
    int m = 2;
    int a = 3;
};

// The positions of a date format number; any number outside 0 to 5 gives day / month / year
// (with warn, after reporting the unknown number).
PosJMA DefPosJMA(int noFormDate, bool warn = false);

// Reads a date text written in the order pos. An unreadable text gives a null date when
// nilSiInvalide is set, else the current date and time. A day the month does not have carries
// into the next month.
DateHeure GetDateheure(QStringView texte, PosJMA pos, bool nilSiInvalide);

// True when a date text of the record files gives the day back: its year has four digits and is
// 1601 or later (GetDateheure), so the years 1601 to 9999. A day outside them is written but
// read back as no date.
bool DateRelisible(const QDate &d);

// Writes a date in the order noFormDate with the time to the precision: 0 none, 1 hour,
// 2 hour and minute, 3 hour, minute and second. A null date gives "". A number outside 0 to 5
// or a precision outside 0 to 3 is reported, then day / month / year or no time is written.
QString DateHeureToTxt(const DateHeure &d, int noFormDate, int precision);

// The integer at the start of a text, as a number field is read: leading blanks skipped, an
// optional sign, then digits up to the first other character; a text that starts with no digit
// gives 0. Clamped to the int range.
int ValEnt(QStringView texte);

} // namespace Store
