/*
 * Checks the report list codec. CreerTxtRapp writes parallel lists of dates and texts as one text
 * of blocks separated by runs of 50 dashes, and CreerTabRapp reads such a text back into the
 * lists. TexteRapportValide cleans a typed report so that it cannot hold a separator, TriRapDate
 * orders reports newest first, and DateRapport stamps a new report. The helpers lire and ecrire
 * wrap the two codec calls with one date format and one opening time, so each test can go from
 * text to lists and back and compare.
 */
#include "fichetest.h"
#include "printers.h"
#include "store/rapports.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tst_rapports {

using namespace Store;

using testsupport::dh;

namespace {

const QString CR = QStringLiteral("\r");
// The separator between report blocks. Three reports written give two of these runs, so no stored
// report text may hold one.
const QString DASH50(50, u'-');
const int kFormat = 1; // day/month/year
const DateHeure kMaintenant = DateHeure::FromParts(2026, 3, 14, 9, 26, 53);

// Mirrors the lists the codec works on. dates[i] goes with texts[i], last is the index of the last
// report (-1 for none), and illisibles counts the dates that could not be read.
struct Rapports
{
    QList<DateHeure> dates;
    QStringList texts;
    int last = -1;
    int illisibles = 0;
};

Rapports lire(const QString &texte)
{
    Rapports r;
    r.last = CreerTabRapp(texte, DefPosJMA(kFormat), kMaintenant, r.dates, r.texts, &r.illisibles);
    return r;
}

// pos is a character position in the written text. When noRapp is given, it receives the index of
// the report whose block holds that position.
QString ecrire(const Rapports &r, int pos = -2, int *noRapp = nullptr)
{
    return CreerTxtRapp(r.dates, r.texts, pos, r.last, kFormat, noRapp);
}

} // namespace

// What a committed report becomes, and that it reads back as one report with that text.
TEST(Rapports, CommittedTextNeverSplitsTheReport)
{
    testsupport::resetFakeUi();
    struct Case
    {
        QString typed;
        QString stored;
    };
    // A run of 50 or more dashes ends under 50 (50 and 90 give 10, 99 gives 19, 149 gives 29), and
    // 14 or 18 equals give 10. LF and CRLF become CR, and trailing blank lines and tabs go while
    // leading blanks stay.
    const Case cases[] = {
        {"avant\n" + DASH50 + "\napres", "avant\r" + QString(10, u'-') + "\rapres"},
        {DASH50, QString(10, u'-')},
        {QString(90, u'-'), QString(10, u'-')},
        {QString(99, u'-'), QString(19, u'-')},
        {QString(149, u'-'), QString(29, u'-')},
        {"x" + QString(14, u'=') + "y", "x" + QString(10, u'=') + "y"},
        {QString(18, u'='), QString(10, u'=')},
        {"a\r\nb\rc\n\n \t\r\n", "a\rb\rc"},
        {"  début\tTAB\t", "  début\tTAB"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const QString t = TexteRapportValide(c.typed);
        EXPECT_EQ(t, c.stored);
        EXPECT_FALSE(t.contains(DASH50));
        // Saved between two other reports and read back.
        Rapports r;
        // Newest first, with the cleaned text between two others: a text that split its block
        // would shift dernier and change last.
        r.dates = {dh(2024, 5, 3, 10, 0), dh(2024, 5, 2, 10, 0), dh(2024, 5, 1, 10, 0)};
        r.texts = {"premier", t, "dernier"};
        r.last = 2;
        const Rapports back = lire(ecrire(r));
        EXPECT_EQ(back.last, 2);
        EXPECT_EQ(back.texts, r.texts);
        EXPECT_EQ(back.dates, r.dates);
    }
}

TEST(Rapports, RoundTripKeepsTextsAndDates)
{
    testsupport::resetFakeUi();
    Rapports r;
    r.dates = {dh(2024, 3, 5, 9, 7), dh(2023, 12, 31, 23, 59), dh(1904, 1, 1, 0, 0)};
    r.texts = {"ligne 1\r\rligne 3  \t", "col1\tcol2\t\tcol4", ""};
    r.last = 2;
    const QString t = ecrire(r);
    EXPECT_EQ(t.count(DASH50), 2);
    const Rapports back = lire(t);
    EXPECT_EQ(back.last, 2);
    EXPECT_EQ(back.texts, r.texts);
    EXPECT_EQ(back.dates, r.dates);
    EXPECT_EQ(back.illisibles, 0);
    EXPECT_EQ(ecrire(back), t);
}

TEST(Rapports, UnreadableDateTakesTheOpeningTimeAndIsCounted)
{
    testsupport::resetFakeUi();
    struct Case
    {
        QString texte;
        int last;
        int illisibles;
    };
    // A block is a TAB line holding the date, followed by the text lines. An empty first block
    // before a separator, a block without its TAB line, or a blank or non-date TAB line each count
    // once.
    const Case cases[] = {
        {"\tpas une date\rTexte\r", 0, 1},
        {"\t\rTexte\r", 0, 1},
        {DASH50 + "\r\t3/05/2024 10:00\rB\r", 1, 1}, // the empty first block
        {"\t3/05/2024 10:00\rA\r" + DASH50 + "\rsans TAB\r", 1, 1},
        {"\t31/02/2024 10:00\rA\r", 0, 0}, // rolls over into March, readable
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.texte.toStdString());
        const Rapports r = lire(c.texte);
        EXPECT_EQ(r.last, c.last);
        EXPECT_EQ(r.illisibles, c.illisibles);
        for (const DateHeure &d : r.dates)
            EXPECT_FALSE(d.isNull());
    }
    EXPECT_EQ(lire("\tx\rA\r").dates.at(0), kMaintenant);
    // 2024 is a leap year, so 31/02/2024 is two days past 29 February and reads as 2 March.
    EXPECT_EQ(lire("\t31/02/2024 10:00\rA\r").dates.at(0), dh(2024, 3, 2, 10, 0));
}

TEST(Rapports, SortNewestFirstAndStable)
{
    Rapports r;
    r.dates = {dh(2020, 1, 1, 10, 0), dh(2021, 3, 5, 9, 0), dh(2020, 2, 3, 18, 30),
               dh(2020, 1, 1, 10, 0), dh(2020, 1, 1, 10, 0, 1)};
    r.texts = {"a", "b", "c", "d", "e"};
    TriRapDate(r.dates, r.texts, 4);
    // b (2021) and c (February 2020) lead. e is one second after a and d, so it precedes them, and
    // a keeps its place before d because their dates are equal.
    EXPECT_EQ(r.texts, (QStringList{"b", "c", "e", "a", "d"}));
    EXPECT_EQ(r.dates.at(0), dh(2021, 3, 5, 9, 0));

    // Only entries 0 to last move; a last beyond the lists is clamped.
    Rapports p;
    p.dates = {dh(2020, 1, 1), dh(2022, 1, 1), dh(2024, 1, 1)};
    p.texts = {"x", "y", "z"};
    TriRapDate(p.dates, p.texts, 1);
    EXPECT_EQ(p.texts, (QStringList{"y", "x", "z"}));
    TriRapDate(p.dates, p.texts, 99);
    EXPECT_EQ(p.texts, (QStringList{"z", "y", "x"}));
    QList<DateHeure> none;
    QStringList noText;
    TriRapDate(none, noText, -1);
    EXPECT_TRUE(none.isEmpty());
}

TEST(Rapports, NewReportsOfTheSameMinuteKeepTheirOrderAfterAReload)
{
    testsupport::resetFakeUi();
    // Two reports added in one minute, the second one first in the list.
    Rapports r;
    // DateRapport drops the seconds, so both reports carry 10:15:00 and only the stable sort keeps
    // second before premier, both before and after the reload.
    r.dates = {DateRapport(dh(2024, 6, 1, 10, 15, 50)), DateRapport(dh(2024, 6, 1, 10, 15, 10))};
    r.texts = {"second", "premier"};
    r.last = 1;
    EXPECT_EQ(r.dates.at(0).time.second(), 0);
    TriRapDate(r.dates, r.texts, r.last);
    const QString t = ecrire(r);
    Rapports back = lire(t);
    TriRapDate(back.dates, back.texts, back.last);
    EXPECT_EQ(back.texts, r.texts);
    EXPECT_EQ(back.dates, r.dates);
    EXPECT_TRUE(DateRapport(DateHeure()).isNull());
}

TEST(Rapports, PositionsBeyond32767FindTheirReport)
{
    testsupport::resetFakeUi();
    Rapports r;
    for (int i = 0; i < 60; ++i) {
        r.dates.append(dh(2024, 1, 1).AMidi());
        r.texts.append(QString(1000, QChar(u'a' + i % 26)));
    }
    r.last = 59;
    QList<int> fins; // the length of the text up to the end of each block
    QString t;
    for (int i = 0; i <= r.last; ++i) {
        Rapports un = r;
        un.last = i;
        // fins[i] is the length of the text holding reports 0 to i, which is where block i ends in
        // the full text.
        fins.append(int(ecrire(un).size()));
    }
    t = ecrire(r);
    ASSERT_GT(t.size(), 50000);
    struct Case
    {
        int pos;
        int report;
    };
    // A position at a block's end still belongs to that block, one past it belongs to the next,
    // and the text's own length maps to the last report.
    const Case cases[] = {
        {0, 0},         {fins[0], 0},        {fins[0] + 1, 1},   {fins[40] - 1, 40},
        {fins[40], 40}, {fins[40] + 10, 41}, {fins[37] + 1, 38}, {int(t.size()), 59}};
    for (const Case &c : cases) {
        int no = -1;
        ecrire(r, c.pos, &no);
        EXPECT_EQ(no, c.report) << c.pos;
    }
}

} // namespace tst_rapports
