/*
 * Exercises the pure splitter arithmetic behind the record window's three splitters A, B and C,
 * with no window involved. It covers moving one splitter through SeparFenetres and the pushes that
 * move passes to its neighbours. It also covers the limits the window height sets, placement on
 * opening with SepOuverture, and the adjustment on shrinking with SepRedim. Each table case starts
 * from a set of tops, applies its moves in order, then compares the tops reached and, where given,
 * the pane heights from HauteursPanneaux. The figures agree with ets = A − 142, pers = B − A − 26,
 * notes = C − B − 26 and rapports = h − C − 53, held at least 34, 34, 20 and 20.
 */
#include "recordwindow/separfenetres.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QString>

#include <ostream>

// Found by argument-dependent lookup: beside the type.
namespace RecordWindow {
// Lets googletest print a SepTops as {A, B, C} in failure messages.
void PrintTo(const SepTops &t, std::ostream *os)
{
    *os << "{" << t.A << ", " << t.B << ", " << t.C << "}";
}
} // namespace RecordWindow

namespace tst_separfenetres {

using namespace RecordWindow;

namespace {

const SepTops kDefaut{192, 268, 330}; // the default saved tops
// At height 455 these are the lowest values the tops can take: A = 142 + 34, B = A + 60, C = B +
// 46.
const SepTops kHaut{176, 236, 282};   // the laid-out (uppermost) tops

// One drag of deltaY pixels, negative meaning up, through the splitter named by sep.
struct Move
{
    int deltaY;
    const char *sep;
};

struct SepCase
{
    const char *what;
    SepTops from;
    int h;
    std::vector<Move> moves; // applied one after the other
    SepTops expected;
    PaneHeights heights; // of the tops reached; -1 where not checked
};

} // namespace

TEST(SeparFenetres, MovesPushesAndLimits)
{
    // Example: "B up 20" takes B from 268 to 248, which would leave the persons pane 248 − 192 −
    // 26 = 30, under its 34. So A is pushed up to 248 − 60 = 188, while C, below B, stays.
    const SepCase cases[] = {
        {"no move at the default tops: tags 50, 50, 36",
         kDefaut,
         455,
         {{0, "SepA"}},
         kDefaut,
         {50, 50, 36, 72}},
        {"no move through B or C either",
         kDefaut,
         455,
         {{0, "SepB"}, {0, "SepC"}},
         kDefaut,
         {50, 50, 36, -1}},
        {"B up 20 pushes A to keep 60",
         kDefaut,
         455,
         {{-20, "SepB"}},
         {188, 248, 330},
         {-1, -1, -1, -1}},
        {"C far up pushes everything to the top",
         kDefaut,
         455,
         {{-1000, "SepC"}},
         kHaut,
         {34, 34, 20, -1}},
        {"A far down pushes everything to the bottom",
         kDefaut,
         455,
         {{1000, "SepA"}},
         {276, 336, 382},
         {-1, 34, 20, 20}},
        {"pushes never pull back",
         kDefaut,
         455,
         {{-60, "SepC"}, {48, "SepC"}},
         {176, 236, 330},
         {-1, -1, -1, -1}},
        {"minimum height: A down", kHaut, 355, {{50, "SepA"}}, kHaut, {-1, -1, -1, -1}},
        {"minimum height: B both ways",
         kHaut,
         355,
         {{-30, "SepB"}, {30, "SepB"}},
         kHaut,
         {-1, -1, -1, -1}},
        {"minimum height: C both ways",
         kHaut,
         355,
         {{40, "SepC"}, {-40, "SepC"}},
         kHaut,
         {34, 34, 20, 20}},
        {"a downward zero move brings a splitter below its range back up",
         {192, 268, 400},
         455,
         {{0, "SepA"}},
         {192, 268, 382},
         {-1, -1, -1, -1}},
        {"an upward move brings a splitter above its range back down",
         {150, 268, 330},
         455,
         {{-1, "SepC"}},
         {176, 268, 329},
         {-1, -1, -1, -1}},
    };
    for (const SepCase &c : cases) {
        SCOPED_TRACE(c.what);
        SepTops t = c.from;
        // Each move starts from the tops the previous one reached. In "pushes never pull back", C
        // up 60 clamps at 282 and pushes B and A to 236 and 176. C's return 48 down to 330 leaves
        // them there.
        for (const Move &m : c.moves)
            t = SeparFenetres(t, c.h, m.deltaY, QString::fromLatin1(m.sep)).tops;
        EXPECT_EQ(t, c.expected);
        const PaneHeights ht = HauteursPanneaux(t, c.h);
        // A −1 in the expected heights skips that pane.
        if (c.heights.ets >= 0) {
            EXPECT_EQ(ht.ets, c.heights.ets);
        }
        if (c.heights.pers >= 0) {
            EXPECT_EQ(ht.pers, c.heights.pers);
        }
        if (c.heights.notes >= 0) {
            EXPECT_EQ(ht.notes, c.heights.notes);
        }
        if (c.heights.rapports >= 0) {
            EXPECT_EQ(ht.rapports, c.heights.rapports);
        }
    }
    // None of the cases above may raise an error message.
    EXPECT_TRUE(testsupport::fakeUi().messages.isEmpty());
}

TEST(SeparFenetres, MovesAreTheDifferences)
{
    // Each delta is the new top minus the old one: A pushed from 192 to 188 gives −4, B from 268
    // to 248 gives −20, and C unmoved gives 0.
    const SepMove m = SeparFenetres(kDefaut, 455, -20, u"SepB");
    EXPECT_EQ(m.dA, -4);
    EXPECT_EQ(m.dB, -20);
    EXPECT_EQ(m.dC, 0);
}

TEST(SeparFenetres, UnknownSplitterIsReportedAndMovesNothing)
{
    // The fake UI is emptied before and after, so the count of one message is exact and nothing
    // carries over into later tests.
    testsupport::resetFakeUi();
    const SepMove m = SeparFenetres(kDefaut, 455, 30, u"SepD");
    EXPECT_EQ(m.tops, kDefaut);
    ASSERT_EQ(testsupport::fakeUi().messages.size(), 1);
    EXPECT_EQ(testsupport::fakeUi().messages.at(0),
              QStringLiteral("Error ! Please contact the authors, SeparFenetres\n"
                             "Which case ?  CeSep = 'SepD'"));
    testsupport::resetFakeUi();
}

TEST(SeparFenetres, OpeningReachesTheSavedTopsWithinTheLimits)
{
    EXPECT_EQ(SepOuverture(192, 268, 330, 455), kDefaut);
    // Saved tops above the range clamp to the uppermost ones, and tops below it clamp to the
    // lowest.
    EXPECT_EQ(SepOuverture(100, 100, 100, 455), kHaut);
    EXPECT_EQ(SepOuverture(500, 600, 700, 455), (SepTops{276, 336, 382}));
}

TEST(SeparFenetres, ShrinkingMovesCUpAndGrowingMovesNothing)
{
    bool needed = false;
    // At height 380, C may be at most 380 − 73 = 307, so it drops from 330 and pushes B to 307 −
    // 46 = 261. A at 192 is already under 261 − 60 and stays.
    const SepMove m = SepRedim(kDefaut, 380, &needed);
    EXPECT_TRUE(needed);
    EXPECT_EQ(m.tops, (SepTops{192, 261, 307}));
    // Growing back reports nothing needed, and the splitters do not return to where they were
    // before the shrink.
    const SepMove back = SepRedim(m.tops, 455, &needed);
    EXPECT_FALSE(needed);
    EXPECT_EQ(back.tops, m.tops);
}

} // namespace tst_separfenetres
