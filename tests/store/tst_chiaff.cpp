/*
 * Checks the reading of a tab-separated line of yearly totals, and the writing and reading of
 * single amounts. The first field carries the year the line was written, and the fields after it
 * hold that year's total and then the totals of the years before it. RetCAdeuxAns picks the two
 * totals for a requested year. LireMontant and FormatGroupes read and write amounts with a space
 * between groups of three digits.
 */
#include "printers.h"
#include "store/chiaff.h"

#include <gtest/gtest.h>

#include <limits>

namespace tst_chiaff {

using namespace Store;

namespace {

// One input read for one year, with the expected two-field text for each way of showing zeros.
struct SummaryCase
{
    const char *what;
    QString chiAff;
    int annee;
    QString shown;  // zero values shown
    QString hidden; // zero values hidden
};

TEST(TurnoverSummary, TwoYearsFromTheFirstLine)
{
    // With 2024 written, field 2 is the 2024 total, field 3 the 2023 total and field 4 the 2022
    // total. Asking for 2025 therefore gives nothing and then 12 500, and asking for 2022 gives 7
    // 000 and then nothing.
    const QString line = QStringLiteral("2024-2\t12 500\t9 800\t7 000");
    const SummaryCase cases[] = {
        {"year written", line, 2024, "12 500\t9 800", "12 500\t9 800"},
        {"year before", line, 2023, "9 800\t7 000", "9 800\t7 000"},
        {"written in an earlier year", line, 2025, "0\t12 500", "\t12 500"},
        {"oldest total, then nothing", line, 2022, "7 000\t0", "7 000\t"},
        {"years the file does not hold", line, 2019, "0\t0", "\t"},
        {"empty text", QString(), 2024, "0\t0", "\t"},
        {"single field", QStringLiteral("2024-0"), 2024, "0\t0", "\t"},
        {"field 1 without dash", QStringLiteral("2024\t5\t6"), 2024, "5\t6", "5\t6"},
        {"only the first line counts", QStringLiteral("2024-1\t1\t2\r2024-1\t100\t200\r\t300"),
         2024, "1\t2", "1\t2"},
        {"letters keep only digits", QStringLiteral("2024-1\tab1c2\t0"), 2024, "12\t0", "12\t"},
        {"year with no digits reads as 0", QStringLiteral("x-1\t4\t5"), 1, "0\t4", "\t4"},
    };
    // Each case runs twice: with false a zero total is written as "0", and with true it is left
    // empty.
    for (const SummaryCase &c : cases) {
        EXPECT_EQ(RetCAdeuxAns(c.chiAff, c.annee, false), c.shown) << c.what;
        EXPECT_EQ(RetCAdeuxAns(c.chiAff, c.annee, true), c.hidden) << c.what;
    }
}

TEST(TurnoverSummary, LaterYearShowsThirdAndFourthFields)
{
    const QString line = QStringLiteral("2025-1\t1\t2\t3\t4");
    EXPECT_EQ(RetCAdeuxAns(line, 2024, false), QStringLiteral("2\t3"));
}

TEST(TurnoverSummary, NegativeTotalsKeepTheirSign)
{
    // Spaces inside a number are dropped, so "- 7" reads as -7 and is written back without the
    // space.
    const QString line = QStringLiteral("2024-1\t-1 234\t-5\t- 7");
    EXPECT_EQ(RetCAdeuxAns(line, 2024, false), QStringLiteral("-1 234\t-5"));
    EXPECT_EQ(RetCAdeuxAns(line, 2023, true), QStringLiteral("-5\t-7"));
    const MontantsCA m = LireMontantsCA(line, 2024);
    EXPECT_EQ(m.annee, -1234);
    EXPECT_EQ(m.anneePrec, -5);
}

TEST(TurnoverSummary, AmountsBeyond32BitsStayExact)
{
    // Both totals need more than 32 bits, so any narrower integer along the way would change them.
    const QString line = QStringLiteral("2024-1\t9 876 543 210 123\t-3 000 000 000");
    const MontantsCA m = LireMontantsCA(line, 2024);
    EXPECT_EQ(m.annee, Q_INT64_C(9876543210123));
    EXPECT_EQ(m.anneePrec, Q_INT64_C(-3000000000));
    EXPECT_EQ(RetCAdeuxAns(line, 2024, false), QStringLiteral("9 876 543 210 123\t-3 000 000 000"));
}

TEST(Amounts, FormatAndReadBack)
{
    struct Case
    {
        qint64 n;
        const char *text;
    } const cases[] = {
        {0, "0"},
        {5, "5"},
        {-5, "-5"},
        {999, "999"},
        {1000, "1 000"},
        {1234, "1 234"},
        {-1234, "-1 234"},
        {32767, "32 767"},
        {1234567, "1 234 567"},
        {-100000, "-100 000"},
        {std::numeric_limits<qint64>::max(), "9 223 372 036 854 775 807"},
        {std::numeric_limits<qint64>::min(), "-9 223 372 036 854 775 808"},
    };
    // Each pair must round-trip: formatting n gives the text, and reading that text gives n back,
    // up to both int64 limits.
    for (const Case &c : cases) {
        EXPECT_EQ(FormatGroupes(c.n), QString::fromUtf8(c.text)) << c.n;
        EXPECT_EQ(LireMontant(QString::fromUtf8(c.text)), c.n) << c.text;
    }
}

TEST(Amounts, ReadingOddTexts)
{
    EXPECT_EQ(LireMontant(u""), 0);
    EXPECT_EQ(LireMontant(u"abc"), 0);
    EXPECT_EQ(LireMontant(u"-"), 0);
    EXPECT_EQ(LireMontant(u"12-3"), 123); // a dash after the first digit is no sign
    // Digits beyond the int64 range saturate at the nearest limit rather than wrapping.
    EXPECT_EQ(LireMontant(u"99999999999999999999"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(LireMontant(u"-99999999999999999999"), std::numeric_limits<qint64>::min());
}

} // namespace

} // namespace tst_chiaff
