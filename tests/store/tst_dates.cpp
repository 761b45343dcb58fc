/*
 * Tests the store's date and time helpers. DateHeureToTxt writes a DateHeure in six day/month/year
 * orders at four precisions, and GetDateheure reads that text back under the PosJMA that DefPosJMA
 * gives for the same order number. The file also tests DateHeure's SQL form, FromSql, ordering and
 * ValEnt's integer reading. Formatting errors land in the fake UI, so tests that count its
 * messages first call resetFakeUi. The round trips write and read in the same order, so the writer
 * and the reader must agree on the layout of each order number.
 */
#include "fichetest.h"
#include "store/dates.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace tst_dates {

using testsupport::dh;
using testsupport::show;

namespace {} // namespace

TEST(DateHeureToTxt, SixOrdersAndPrecisions)
{
    // Clears the fake UI's messages so the final check sees only what this test's calls reported.
    testsupport::resetFakeUi();
    const DateHeure d = dh(2024, 3, 5, 9, 7, 3);
    struct Case
    {
        int no;
        const char *p0;
        const char *p3;
    };
    // Precision 0 writes the date alone and 3 adds hours, minutes and seconds; in every order the
    // month is zero-padded and the day is not, as '5' and '03' show.
    const Case cases[] = {
        {0, "03/5/2024", "03/5/2024 09:07:03"}, {1, "5/03/2024", "5/03/2024 09:07:03"},
        {2, "2024/03/5", "2024/03/5 09:07:03"}, {3, "03/2024/5", "03/2024/5 09:07:03"},
        {4, "5/2024/03", "5/2024/03 09:07:03"}, {5, "2024/5/03", "2024/5/03 09:07:03"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Store::DateHeureToTxt(d, c.no, 0), QString::fromUtf8(c.p0)) << c.no;
        EXPECT_EQ(Store::DateHeureToTxt(d, c.no, 3), QString::fromUtf8(c.p3)) << c.no;
    }
    // Precisions 1 and 2 cut the time after the hour or after the minute.
    EXPECT_EQ(Store::DateHeureToTxt(d, 1, 1), QStringLiteral("5/03/2024 09"));
    EXPECT_EQ(Store::DateHeureToTxt(d, 1, 2), QStringLiteral("5/03/2024 09:07"));
    // A null DateHeure writes an empty string rather than any placeholder.
    EXPECT_EQ(Store::DateHeureToTxt(DateHeure(), 3, 3), QString());
    EXPECT_EQ(Store::DateHeureToTxt(dh(1980, 12, 31), 1, 0), QStringLiteral("31/12/1980"));
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

TEST(DateHeureToTxt, UnknownOrderOrPrecisionIsReportedOnce)
{
    testsupport::resetFakeUi();
    const DateHeure d = dh(2024, 3, 5, 9, 7, 3);
    // Order 6 is not one of the six, so the text falls back to day/month/year, as order 1 writes
    // it, and one error message is recorded.
    EXPECT_EQ(Store::DateHeureToTxt(d, 6, 0), QStringLiteral("5/03/2024"));
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_EQ(
        testsupport::fakeUi().messages.at(0),
        QStringLiteral("Error ! Please contact the authors.\nDateHeureToTxt, Which Date Format ?"));
    // Precision 4 lies outside 0..3, so the date alone is written and a second, distinct message
    // is added: each bad call reports once.
    EXPECT_EQ(Store::DateHeureToTxt(d, 1, 4), QStringLiteral("5/03/2024"));
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 2);
    EXPECT_EQ(testsupport::fakeUi().messages.at(1),
              QStringLiteral(
                  "Error ! Please contact the authors.\nDateHeureToTxt, Which HrMnSc Format ?"));
}

TEST(GetDateheure, ReadsTheSixOrdersAndRejectsWhatIsNoDate)
{
    testsupport::resetFakeUi();
    // Failed readings are compared against this null value through show.
    const DateHeure inv; // null: unreadable
    struct Case
    {
        int no;
        const char *text;
        DateHeure want;
    };
    // In order 1 a two-digit year is taken in the 2000s ('99' gives 2099). Three-digit years,
    // years before 1601, a three-digit day, mixed separators, a leading space and the ISO layout
    // are rejected. A time given as a bare hour, with single-digit fields or after two spaces is
    // dropped and the date kept, while 'x' as the hour reads as 0.
    const Case cases[] = {
        {1, "5/3/24", dh(2024, 3, 5)},
        {1, "05-03-2024 14:30", dh(2024, 3, 5, 14, 30)},
        {1, "5/03/2024 9:07:03", dh(2024, 3, 5, 9, 7, 3)},
        {1, "5/03/2024 09", dh(2024, 3, 5)},
        {1, "5/03/2024 9:7:3", dh(2024, 3, 5)},
        {1, "5/03/2024 14:30 PM", dh(2024, 3, 5, 14, 30)},
        {1, "5/03/2024  14:30", dh(2024, 3, 5)},
        {1, "5/03/99", dh(2099, 3, 5)},
        {1, "5/03/1600", inv},
        {1, "5/03/0224", inv},
        {1, "5/03/202", inv},
        {1, "5/13/2024", inv},
        {1, "005/03/2024", inv},
        {1, "5/3-2024", inv},
        {1, "2024-03-05", inv},
        {2, "2024-03-05 08:15:30", dh(2024, 3, 5, 8, 15, 30)},
        {0, "03/5/2024", dh(2024, 3, 5)},
        {3, "03/2024/5", dh(2024, 3, 5)},
        {4, "5/2024/03", dh(2024, 3, 5)},
        {5, "2024/5/03", dh(2024, 3, 5)},
        {2, "5/03/2024", inv},
        {1, "", inv},
        {1, " 5/03/2024", inv},
        {1, "14:30", inv},
        {1, "0/03/2024", inv},
        {1, "32/03/2024", inv},
        {1, "5/03/2024 x:30", dh(2024, 3, 5, 0, 30)},
        {9, "5/03/2024", dh(2024, 3, 5)}, // unknown order: day / month / year
    };
    for (const Case &c : cases) {
        // Passing true asks for a null result on unreadable text; no case here should report
        // anything, so the fake UI stays silent.
        const DateHeure got =
            Store::GetDateheure(QString::fromUtf8(c.text), Store::DefPosJMA(c.no), true);
        EXPECT_EQ(show(got), show(c.want)) << c.no << " \"" << c.text << '"';
    }
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

// A day the month does not have, or a time past its range, carries over; nothing builds an
// invalid date, in any of the six orders.
TEST(GetDateheure, OutOfRangeDaysAndTimesRollOver)
{
    struct Case
    {
        int y, m, d;
        const char *time;
        DateHeure want;
    };
    const Case cases[] = {
        {2024, 4, 31, "", dh(2024, 5, 1)},
        {2023, 2, 29, "", dh(2023, 3, 1)},
        {2024, 2, 30, "", dh(2024, 3, 1)},
        {2024, 2, 29, "", dh(2024, 2, 29)},
        {2024, 12, 31, "25:00", dh(2025, 1, 1, 1, 0)},
        {2024, 3, 5, "10:70", dh(2024, 3, 5, 11, 10)},
        {2024, 3, 5, "23:59:60", dh(2024, 3, 6, 0, 0, 0)},
    };
    // Each case runs in all six orders, so rollover must not depend on where the day, month or
    // year sits: 2024-04-31 becomes 2024-05-01, and 25:00 on 2024-12-31 becomes 01:00 on
    // 2025-01-01.
    for (int no = 0; no <= 5; ++no) {
        for (const Case &c : cases) {
            // Write the parts in this order by hand (the writer never sees an impossible day).
            const Store::PosJMA p = Store::DefPosJMA(no);
            // p.j, p.m and p.a are 1-based positions, hence the minus one when filling the three
            // slots.
            QString parts[3];
            parts[p.j - 1] = QString::number(c.d);
            parts[p.m - 1] = QString::number(c.m);
            parts[p.a - 1] = QString::number(c.y);
            QString text = parts[0] + u'/' + parts[1] + u'/' + parts[2];
            // An empty time string leaves the date alone, with no trailing space.
            if (*c.time)
                text += u' ' + QString::fromUtf8(c.time);
            const DateHeure got = Store::GetDateheure(text, p, true);
            EXPECT_FALSE(got.isNull()) << no << ' ' << text.toStdString();
            EXPECT_TRUE(got.time.isValid());
            EXPECT_EQ(show(got), show(c.want)) << no << ' ' << text.toStdString();
        }
    }
}

TEST(GetDateheure, UnreadableTextGivesNowWhenAsked)
{
    // With the clock fixed, the 700 ms disappear in show, which prints to the second.
    Fncts::SetClock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58, 700)));
    // Passing false makes unreadable text yield the current time from that clock instead of a null
    // value.
    EXPECT_EQ(show(Store::GetDateheure(u"pas une date", Store::DefPosJMA(1), false)),
              "2026-12-31 23:59:58");
    EXPECT_EQ(show(DateHeure::Maintenant()), "2026-12-31 23:59:58");
}

TEST(DateTexts, WrittenDatesReadBackInEveryOrder)
{
    const DateHeure dates[] = {dh(1601, 1, 1, 0, 0, 0), dh(1980, 3, 5, 23, 59, 59),
                               dh(2000, 2, 29, 7, 5, 9), dh(9999, 12, 31, 12, 0, 0)};
    for (int no = 0; no <= 5; ++no) {
        for (const DateHeure &d : dates) {
            const Store::PosJMA p = Store::DefPosJMA(no);
            // A date written alone reads back as that day at noon (AMidi); precision 2 loses the
            // seconds, and only precision 3 restores the whole value.
            EXPECT_EQ(Store::GetDateheure(Store::DateHeureToTxt(d, no, 0), p, true), d.AMidi());
            const DateHeure hm(d.date, QTime(d.time.hour(), d.time.minute()));
            EXPECT_EQ(Store::GetDateheure(Store::DateHeureToTxt(d, no, 2), p, true), hm);
            EXPECT_EQ(Store::GetDateheure(Store::DateHeureToTxt(d, no, 3), p, true), d);
        }
        // Years before 1601 are written but do not read back.
        EXPECT_TRUE(Store::GetDateheure(Store::DateHeureToTxt(dh(1500, 1, 1), no, 0),
                                        Store::DefPosJMA(no), true)
                        .isNull());
    }
}

// The SQL form's digits for every width a year, month, day or time can have; appended, it adds
// the same text after what a string already holds.
TEST(DateHeure, SqlFormOfEveryWidth)
{
    const struct
    {
        DateHeure d;
        const char *sql;
    } cas[] = {
        {dh(2024, 3, 5, 9, 7, 3), "2024-03-05 09:07:03"},
        {dh(2024, 12, 31, 23, 59, 59), "2024-12-31 23:59:59"},
        {dh(1601, 1, 1, 0, 0, 0), "1601-01-01 00:00:00"},
        {dh(1, 2, 3, 4, 5, 6), "0001-02-03 04:05:06"},
        {dh(999, 10, 10, 10, 10, 10), "0999-10-10 10:10:10"},
        {dh(1000, 1, 1, 12, 0, 0), "1000-01-01 12:00:00"},
        {dh(9999, 12, 31, 12, 0, 0), "9999-12-31 12:00:00"},
        {dh(10000, 1, 1, 12, 0, 0), "10000-01-01 12:00:00"},
        {dh(-44, 3, 15, 12, 0, 0), "-44-03-15 12:00:00"},
        {DateHeure(), ""},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.sql);
        // The year is padded to at least four digits, but a five-digit or negative year is written
        // as it is, so -44 gives '-44-03-15'.
        EXPECT_EQ(c.d.SqlDateTime(), QString::fromUtf8(c.sql));
        // AppendSqlDateTime must keep the 'avant ' prefix and add exactly the SqlDateTime text,
        // which is nothing for a null value.
        QString s = QStringLiteral("avant ");
        c.d.AppendSqlDateTime(s);
        EXPECT_EQ(s, QStringLiteral("avant ") + QString::fromUtf8(c.sql));
    }
    // The null DateHeure gives a null QString, not merely an empty one.
    EXPECT_TRUE(DateHeure().SqlDateTime().isNull());
}

TEST(DateHeure, SqlFormAndOrdering)
{
    EXPECT_EQ(dh(2024, 3, 5, 9, 7, 3).SqlDateTime(), QStringLiteral("2024-03-05 09:07:03"));
    EXPECT_EQ(DateHeure::FromSql(u"2024-03-05 09:30:00"), dh(2024, 3, 5, 9, 30, 0));
    // A date without a time reads as midnight, and an impossible day such as February 30 is
    // rejected here rather than rolled over as GetDateheure does.
    EXPECT_EQ(DateHeure::FromSql(u"2024-03-05"), dh(2024, 3, 5, 0, 0, 0));
    EXPECT_TRUE(DateHeure::FromSql(u"2024-02-30 12:00:00").isNull());
    EXPECT_TRUE(DateHeure::FromSql(u"hier").isNull());
    EXPECT_TRUE(DateHeure::FromSql(u"").isNull());
    // A null value sorts before every real date and is not less than itself.
    EXPECT_TRUE(DateHeure() < dh(1601, 1, 1));
    EXPECT_TRUE(dh(2024, 3, 5, 9) < dh(2024, 3, 5, 10));
    EXPECT_FALSE(DateHeure() < DateHeure());
}

TEST(ValEnt, ReadsTheLeadingInteger)
{
    struct Case
    {
        const char *text;
        int want;
    };
    // Only the leading integer counts: fractions are cut, a leading space is skipped, non-digits
    // give 0, and values past the 32-bit range clamp to 2147483647 or -2147483648.
    const Case cases[] = {{"7", 7},
                          {"2.9", 2},
                          {"x", 0},
                          {"", 0},
                          {"-3", -3},
                          {" 12ab", 12},
                          {"99999999999999", 2147483647},
                          {"-99999999999999", -2147483648}};
    for (const Case &c : cases)
        EXPECT_EQ(Store::ValEnt(QString::fromUtf8(c.text)), c.want) << c.text;
}

} // namespace tst_dates
