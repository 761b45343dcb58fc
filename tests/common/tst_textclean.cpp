/*
 * Checks the text-cleaning functions through tables of input and expected output. Each row is
 * passed to the function under test, compared with its expected result, and named in the failure
 * message. Lengths, counts and positions are measured in characters, so a surrogate pair counts as
 * one; several tables check this with an emoji built from UCS-4. The separator shortening is also
 * checked for the absence of long runs and for giving the same text when run again on its own
 * result.
 */
#include "common/app.h"
#include "common/textclean.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <QString>

namespace tst_textclean {

namespace {

const QString TAB = QStringLiteral("\t");
const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");
// QString built from a const char* stops at the first NUL, so the character is made from a QChar.
const QString NUL = QString(QChar(u'\0'));

// n copies of c; used to build runs of separators and long texts.
QString rep(char16_t c, int n)
{
    return QString(n, QChar(c));
}

} // namespace

// ---- PurgeTexte --------------------------------------------------------------------------------

struct PurgeCase
{
    const char *what;
    QString text;
    // A maximum of 0 or less means no cut, as the last table rows show.
    int maxLength;
    // Characters deleted wherever they stand, before any collapsing, trimming or cutting.
    QString remove;
    // Runs of each character in this set shrink to one, set by set in order; trimming strips only
    // these characters, so an empty set trims nothing.
    QString collapse;
    bool trim;
    bool noLineEnds;
    QString expected;
};

TEST(PurgeTexte, CleansTypedValuesStepByStep)
{
    // A70 holds 60 x characters, exactly the maximum of the case that uses it.
    const QString A70 = rep(u'x', 60);
    QString withTabs;
    // Ten TAB-then-y pairs, 20 characters, of which 10 survive TAB removal.
    for (int i = 0; i < 10; ++i)
        withTabs += TAB + rep(u'y', 1);
    // Worked example: "a \t b" loses its TAB to give "a  b", then the double blank collapses to "a
    // b". In "- x-", collapsing and trimming both " " and "-" leave "x".
    const PurgeCase cases[] = {
        {"blanks collapsed and trimmed, line end dropped", "  Acme   SA  \r\n", 60, TAB, " ", true,
         true, "Acme SA"},
        {"line ends deleted, sides joined", "Rue\r\nHaute", 60, TAB, " ", true, true, "RueHaute"},
        {"lone CR and lone LF deleted too", "a\rb\nc\n\rd", 60, TAB, " ", true, true, "abcd"},
        {"TAB removed", "a\tb", 60, TAB, " ", true, true, "ab"},
        // Removal comes before collapsing and trimming: no blank is left where a TAB stood.
        {"blanks around a removed TAB become one", "a \t b", 60, TAB, " ", true, true, "a b"},
        {"a blank behind a removed TAB is trimmed", "\t x", 60, TAB, " ", true, true, "x"},
        {"a blank the cut leaves at the end goes", "abc def", 4, TAB, " ", true, true, "abc"},
        {"without trimming the cut keeps it", "abc def", 4, TAB, " ", false, true, "abc "},
        {"trimming one collapsed character may bring another to an end", "- x-", 0, "", " -", true,
         true, "x"},
        {"phone without blanks", "06 12\t34 56", 60, TAB + " ", "", false, true, "06123456"},
        {"type code without blank", "Cl x", 3, " ", "", false, true, "Clx"},
        {"cut to the maximum", "ABCDEFG", 3, " ", "", false, true, "ABC"},
        {"NUL always removed", "x" + NUL + "y", 0, "", "", false, false, "xy"},
        {"line ends kept and untouched without noLineEnds", " a\r\n\r\nb ", 0, "", " ", true, false,
         "a\r\n\r\nb"},
        {"trim without a collapse set trims nothing", "  a  ", 0, "", "", true, true, "  a  "},
        {"cut after removal keeps 60 other characters", A70 + withTabs, 60, TAB, "", false, true,
         A70},
        {"record name loses the backslash", "A\\B", 60, TAB + "\\", " ", true, true, "AB"},
        {"collapse sets are applied in order", "x--  --y", 0, "", "- ", true, true, "x- -y"},
        {"max 0 or less keeps everything", rep(u'z', 100), -1, "", "", false, true, rep(u'z', 100)},
    };
    for (const PurgeCase &c : cases) {
        EXPECT_EQ(
            Fncts::PurgeTexte(c.text, c.maxLength, c.remove, c.collapse, c.trim, c.noLineEnds),
            c.expected)
            << c.what;
    }
    // "cut after removal" must keep exactly 60 x, not the TABs' neighbours.
    EXPECT_EQ(Fncts::PurgeTexte(rep(u'x', 55) + withTabs, 60, TAB, "", false, true),
              rep(u'x', 55) + rep(u'y', 5));
}

// Lengths count characters: a character outside the basic plane is one, never cut in two.
TEST(PurgeTexte, CountsCharactersNotQChars)
{
    // U+1F600 takes two UTF-16 units, which the next line asserts, yet it must count as one
    // character.
    const QString smiley = QString::fromUcs4(U"\U0001F600");
    ASSERT_EQ(smiley.size(), 2);
    QString smileys60, smileys61;
    for (int i = 0; i < 60; ++i)
        smileys60 += smiley;
    smileys61 = smileys60 + smiley;
    const struct
    {
        const char *what;
        QString text;
        int maxLength;
        QString expected;
    } cases[] = {
        {"the cut keeps the third character whole", "ab" + smiley + "c", 3, "ab" + smiley},
        {"a cut after a pair", "ab" + smiley + "c", 4, "ab" + smiley + "c"},
        {"a cut before a pair", "ab" + smiley + "c", 2, "ab"},
        {"a name of 60 emoji stays whole", smileys60, 60, smileys60},
        {"a 61st emoji goes", smileys61, 60, smileys60},
        {"a type code of three emoji", smiley + smiley + smiley + smiley, 3,
         smiley + smiley + smiley},
        {"a lone half counts as one", QString(QChar(0xD83D)) + "abc", 2,
         QString(QChar(0xD83D)) + "a"},
        {"accented letters are single characters", QStringLiteral("ÉtéÀÇ"), 3,
         QStringLiteral("Été")},
    };
    // Every row uses the same options: TAB removed, blanks collapsed and trimmed, line ends
    // dropped.
    for (const auto &c : cases)
        EXPECT_EQ(Fncts::PurgeTexte(c.text, c.maxLength, TAB, " ", true, true), c.expected)
            << c.what;

    // The record types cut their codes the same way.
    EXPECT_EQ(theApp().CtrlDiffTypes("ab" + smiley + "c" + TAB + "Pr"),
              QStringList({"ab" + smiley, "Pr"}));
}

// ---- PurgeSep ----------------------------------------------------------------------------------

struct SepCase
{
    QString text;
    bool equals;
    bool dashes;
    QString expected;
};

TEST(PurgeSep, ShortensRunsUntilNoneIsLeft)
{
    // A run of 14 "=" loses 4 and a run of 50 "-" loses 40, again and again until no such run is
    // left. So 28 "=" goes 24, 20, 16, 12; 18 goes 14, then 10; and 90 "-" goes 50, then 10.
    const SepCase cases[] = {
        {rep(u'=', 14) + " Notes", true, true, rep(u'=', 10) + " Notes"},
        {rep(u'=', 13), true, true, rep(u'=', 13)},
        {rep(u'=', 15), true, false, rep(u'=', 11)},
        {rep(u'-', 50), true, true, rep(u'-', 10)},
        {rep(u'-', 50), true, false, rep(u'-', 50)},
        {rep(u'-', 60), false, true, rep(u'-', 20)},
        {rep(u'=', 20) + rep(u'-', 60), false, false, rep(u'=', 20) + rep(u'-', 60)},
        // A single pass would leave 14 and 20 "=" and 50 "-" in a row.
        {rep(u'=', 18), true, true, rep(u'=', 10)},
        {rep(u'=', 20), true, false, rep(u'=', 12)},
        {rep(u'=', 28), true, true, rep(u'=', 12)},
        {rep(u'-', 90), true, true, rep(u'-', 10)},
        {"a" + rep(u'=', 1000) + "b", true, false, QString()},
        // Both kinds, in either order, directly after one another.
        {rep(u'-', 50) + rep(u'=', 14), true, true, rep(u'-', 10) + rep(u'=', 10)},
        {rep(u'=', 14) + rep(u'-', 50), true, true, rep(u'=', 10) + rep(u'-', 10)},
        {rep(u'-', 99) + rep(u'=', 99) + rep(u'-', 99), true, true, QString()},
    };
    for (const SepCase &c : cases) {
        const QString r = theApp().PurgeSep(c.text, c.equals, c.dashes);
        // A null expected value leaves the exact result open; only the two run limits and the
        // repeat check apply.
        if (!c.expected.isNull()) {
            EXPECT_EQ(r, c.expected) << qPrintable(c.text);
        }
        if (c.equals) {
            EXPECT_FALSE(r.contains(rep(u'=', 14))) << qPrintable(c.text);
        }
        if (c.dashes) {
            EXPECT_FALSE(r.contains(rep(u'-', 50))) << qPrintable(c.text);
        }
        // A second pass must change nothing, so no output still holds a run long enough to
        // shorten.
        EXPECT_EQ(theApp().PurgeSep(r, c.equals, c.dashes), r) << qPrintable(c.text);
    }
}

// ---- PurgQueCe, PurgDerCar, VerifNbreEnt --------------------------------------------------------

TEST(PurgQueCe, KeepsAllowedCharactersOfTheFirstN)
{
    const QString digits = QStringLiteral("0123456789");
    const struct
    {
        QString text;
        int n;
        QString expected;
    } cases[] = {
        {QStringLiteral("45 300,50 €"), 11, "4530050"},
        {"a1b2c3", 4, "12c3"},
        {"abc", 0, "abc"},
        {"", 0, ""},
        {"a1", 9, "1"}, // a count beyond the text stops at its end
        // The first n characters, a pair being one: "😀1" is looked at, "ab" is kept.
        {QString::fromUcs4(U"\U0001F6001ab"), 2, "1ab"},
        {QString::fromUcs4(U"\U0001F6001ab"), 3, "1b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Fncts::PurgQueCe(c.text, c.n, digits), c.expected) << qPrintable(c.text);
}

TEST(PurgDerCar, StripsTrailingCharactersOfTheSet)
{
    // Only the trailing run of characters from the set is removed; a CR inside the text stays, and
    // a text made only of the set becomes empty.
    const struct
    {
        QString text;
        QString strip;
        QString expected;
    } cases[] = {
        {"Note\r\t ", CR + TAB + " ", "Note"},
        {"  x  ", " ", "  x"},
        {"   ", " ", ""},
        {"", " ", ""},
        {"x\r\ny", CR, "x\r\ny"},
        {QString(40000, u'a') + "\r\r", CR, QString(40000, u'a')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Fncts::PurgDerCar(c.text, c.strip), c.expected);
}

TEST(VerifNbreEnt, OnlyAsciiDigitsCount)
{
    // True when the first n characters are all ASCII digits 0 to 9; a text shorter than n fails,
    // and n of 0 succeeds even on an empty text.
    const struct
    {
        QString text;
        int n;
        bool expected;
    } cases[] = {
        {"2024", 4, true},
        {"20a4", 4, false},
        {"123x", 3, true},
        {"", 0, true},
        {"12", 3, false},
        {QStringLiteral("１２"), 2, false}, // full-width digits
        {"-1", 2, false},
        {" 1", 2, false},
        {QString::fromUcs4(U"12\U0001F600"), 2, true},
        {QString::fromUcs4(U"1\U0001F600"), 2, false},
        {QString::fromUcs4(U"\U0001F600"), 2, false}, // one character, not two
    };
    for (const auto &c : cases)
        EXPECT_EQ(Fncts::VerifNbreEnt(c.text, c.n), c.expected) << qPrintable(c.text);
}

// ---- InStrDG -----------------------------------------------------------------------------------

TEST(InStrDG, FindsTheNthOccurrenceFromEitherSide)
{
    // Start and end are 1-based character positions; the result is the 1-based position of the nth
    // match, or 0. Matches may overlap: "aa" in "aaaa" is found at 1, 2 and 3. A start of 0 gives
    // the same answer as 1 here.
    const struct
    {
        int start;
        QString text;
        int end;
        QString search;
        int n;
        bool right;
        int expected;
    } cases[] = {
        {1, "a/b/c", 5, "/", 2, false, 4},
        {3, "a/b/c", 5, "/", 1, false, 4},
        {1, "a/b", 3, "/", 2, false, 0},
        {0, "aaaa", 4, "aa", 2, false, 2},
        {1, "aaaa", 4, "aa", 3, false, 3},
        {1, "a.b.c", 5, ".", 1, true, 2},
        {1, "a.b.c", 5, ".", 2, true, 4},
        {1, "a.b.c", 5, ".", 3, true, 0},
        {1, "name.txt", 8, ".txt", 1, true, 1},
        {1, "abc", 3, ".", 1, true, 0},
        {1, "aaaa", 4, "aa", 2, true, 2}, // overlapping, counted from the right
        {4, "abc", 3, "a", 1, false, 0},
        {5, "abc", 9, "a", 1, false, 0},
        {1, "", 0, "a", 1, false, 0},
        {1, "abc", 3, "", 1, false, 0},
        {1, "abc", 3, "a", 0, false, 0},
        {1, "ab", 1, "ab", 1, true, 0},  // the searched part is only "a"
        {1, "x.y", 99, ".", 1, true, 2}, // end beyond the text: the whole text is searched
        // Positions count characters: the emoji before or after is one.
        {1, QString::fromUcs4(U"\U0001F600/b/c"), 5, "/", 2, false, 4},
        {3, QString::fromUcs4(U"a/\U0001F600/c"), 5, "/", 1, false, 4},
        {1, QString::fromUcs4(U"a.b.\U0001F600"), 5, ".", 1, true, 2},
        {1, QString::fromUcs4(U"a.\U0001F600.c"), 5, ".", 2, true, 4},
        {1, QString::fromUcs4(U"\U0001F600\U0001F600x"), 2, "x", 1, true,
         0}, // the part is the two emoji
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Fncts::InStrDG(c.start, c.text, c.end, c.search, c.n, c.right), c.expected)
            << c.start << " " << qPrintable(c.text) << " " << c.end << " " << qPrintable(c.search)
            << " " << c.n << " " << c.right;
    }
}

TEST(NormLineEnds, EveryKindOfLineEndBecomesOne)
{
    // "\n\r" counts as two line ends, not one pair, so "d\n\r" gives two CR LF.
    EXPECT_EQ(Fncts::NormLineEnds("a\r\nb\rc\nd\n\r", "\r\n"), "a\r\nb\r\nc\r\nd\r\n\r\n");
    EXPECT_EQ(Fncts::NormLineEnds("a\r\n\r\n", "\r"), "a\r\r");
    EXPECT_EQ(Fncts::NormLineEnds("", "\r\n"), "");
}

} // namespace tst_textclean
