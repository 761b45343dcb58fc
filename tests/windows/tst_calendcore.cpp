/*
 * Checks the date picker's logic without any widgets, using three types. Grille places a month's
 * days on the day buttons, with column 0 for Monday. Etat holds the month shown, the year list and
 * the date to return, and ChampsHeure holds the three time fields' text, value, focus and timer
 * flag. An Etat built from a proposed DateHeure is driven by month steps, day clicks, "now", the
 * passed-in date and field edits. The tests check that browsing moves only the month shown, while
 * day clicks and field writes change the date returned.
 */
#include "fichetest.h"
#include "windows/calendcore.h"

#include <gtest/gtest.h>

#include <QDate>

namespace tst_calendcore {

using namespace Calend;

using testsupport::dh;
using testsupport::show;

namespace {} // namespace

TEST(CalendGrille, MonthStartsAndLengths)
{
    struct Case
    {
        // premier is the button of day 1, which is its weekday counted from Monday as 0; nbJours
        // is the month's length.
        int y, m, premier, nbJours;
    };
    const Case cases[] = {
        {2021, 2, 0, 28},  // starts on a Monday
        {2019, 12, 6, 31}, // a 31-day month starting on a Sunday fills button 36
        {2024, 3, 4, 31},  {2024, 2, 3, 29}, {2000, 2, 1, 29},  {1904, 2, 0, 29},
        {1900, 2, 3, 28},  {2023, 2, 2, 28}, {2039, 12, 3, 31}, {1904, 1, 4, 31},
        {2026, 4, 2, 30},  {2026, 6, 0, 30}, {2024, 9, 6, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m);
        const Grille g = GrilleMois(c.y, c.m);
        EXPECT_EQ(g.premier, c.premier);
        EXPECT_EQ(g.nbJours, c.nbJours);
        for (int b = 0; b < kNbBoutonsJour; ++b) {
            // A button outside the month reads as day 0.
            const int j = g.jour(b);
            if (j == 0)
                EXPECT_TRUE(b < c.premier || b >= c.premier + c.nbJours) << b;
            else {
                // QDate::dayOfWeek gives Monday 1 to Sunday 7, so subtracting 1 matches the column
                // b % 7. For example, 2024-03-01 is a Friday: 5 - 1 = 4, which is premier.
                EXPECT_EQ(QDate(c.y, c.m, j).dayOfWeek() - 1, b % 7) << b;
                EXPECT_EQ(g.bouton(j), b);
            }
        }
        // Day 0 and the day after the last both map to no button, -1.
        EXPECT_EQ(g.bouton(0), -1);
        EXPECT_EQ(g.bouton(c.nbJours + 1), -1);
    }
}

TEST(CalendGrille, EveryMonthFitsTheButtons)
{
    // The range goes past the year list on purpose, because the grid itself takes any year.
    for (int y = 1890; y <= 2060; ++y)
        for (int m = 1; m <= 12; ++m) {
            const Grille g = GrilleMois(y, m);
            ASSERT_EQ(g.nbJours, QDate(y, m, 1).daysInMonth()) << y << "-" << m;
            // The worst case is a month starting on button 6 with 31 days, which still ends within
            // the buttons.
            ASSERT_LE(g.bouton(g.nbJours), kNbBoutonsJour - 1) << y << "-" << m;
            ASSERT_EQ(g.jour(0) == 1, g.premier == 0);
        }
    // Months 0 and 13 give an empty grid: no days and no day on button 0.
    EXPECT_EQ(GrilleMois(2024, 13).nbJours, 0);
    EXPECT_EQ(GrilleMois(2024, 0).jour(0), 0);
}

TEST(CalendGrille, LeapYears)
{
    struct Case
    {
        int y;
        bool leap;
    };
    // Years divisible by 4 are leap, but century years only when divisible by 400: 1900 and 2100
    // are not, while 2000 and 2400 are.
    const Case cases[] = {{1904, true},  {1900, false}, {2000, true}, {2100, false},
                          {2023, false}, {2024, true},  {2400, true}, {1996, true}};
    for (const Case &c : cases) {
        EXPECT_EQ(Bissextile(c.y), c.leap) << c.y;
        EXPECT_EQ(JoursDansMois(c.y, 2), c.leap ? 29 : 28) << c.y;
    }
}

TEST(CalendNavigation, MonthButtonsStopAtTheListEnds)
{
    struct Case
    {
        DateHeure start;
        int steps;
        int annee, mois;
        // Holds the result of the last step only; false means the step was refused and the month
        // shown stayed put.
        bool lastAccepted;
    };
    const Case cases[] = {
        {dh(2039, 11, 5), 1, 2039, 12, true},
        {dh(2039, 11, 5), 2, 2039, 12, false}, // December 2039: beep, stays
        {dh(2038, 12, 5), 1, 2039, 1, true},
        {dh(1905, 1, 5), -1, 1904, 12, true},
        {dh(1904, 1, 5), -1, 1904, 1, false},
        {dh(2024, 2, 29), 12, 2025, 2, true},
        // Dates outside 1904 to 2039 widen the list to their year and browse without failing.
        {dh(1850, 6, 1), -6, 1850, 1, false},
        {dh(1850, 6, 1), 6, 1850, 12, true},
        {dh(2050, 12, 1), 1, 2050, 12, false},
        {dh(2050, 1, 1), -1, 2049, 12, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(show(c.start) + " steps " + std::to_string(c.steps));
        Etat e(c.start, true);
        bool ok = true;
        // ok is overwritten each step, so it keeps only the last step's answer.
        for (int k = 0; k < std::abs(c.steps); ++k)
            ok = c.steps > 0 ? e.moisSuivant() : e.moisPrecedent();
        EXPECT_EQ(ok, c.lastAccepted);
        EXPECT_EQ(e.affiche(), (Mois{c.annee, c.mois}));
        // Whatever month is shown, its year must have a row in the list.
        EXPECT_TRUE(e.annees().contient(c.annee));
        EXPECT_GE(e.annees().row(c.annee), 0);
        EXPECT_LT(e.annees().row(c.annee), e.annees().count());
        // Browsing never changes the selection.
        EXPECT_EQ(e.dateRet(), c.start);
    }
}

TEST(CalendNavigation, YearListSpansAtLeastTheSupportedYears)
{
    struct Case
    {
        int year, first, last;
    };
    // The list is 1904 to 2039, stretched at one end to hold a year outside it: 1703 gives 1703 to
    // 2039.
    const Case cases[] = {{2024, 1904, 2039},
                          {1904, 1904, 2039},
                          {2039, 1904, 2039},
                          {1703, 1703, 2039},
                          {2100, 1904, 2100}};
    for (const Case &c : cases) {
        const Etat e(dh(c.year, 3, 1), false);
        EXPECT_EQ(e.annees().first, c.first) << c.year;
        EXPECT_EQ(e.annees().last, c.last) << c.year;
        EXPECT_EQ(e.annees().year(e.annees().row(c.year)), c.year);
    }
    // 2039 - 1904 + 1 = 136 rows.
    EXPECT_EQ(PlageAnnees().count(), 136);
}

TEST(CalendEtat, OpeningShowsTheProposedDate)
{
    const Etat e(DateHeure(QDate(2024, 3, 15), QTime(9, 30, 45, 678)), true);
    EXPECT_EQ(e.affiche(), (Mois{2024, 3}));
    // March 2024 starts on button 4, so day 15 is on button 4 + 14 = 18.
    EXPECT_EQ(e.boutonSelectionne(), 4 + 14);
    EXPECT_EQ(e.champs().texte(0), "09");
    EXPECT_EQ(e.champs().texte(1), "30");
    EXPECT_EQ(e.champs().texte(2), "45");
    EXPECT_EQ(e.champs().focus(), 0);
    EXPECT_FALSE(e.champs().timerArme());
    // A fraction of a second is not returned.
    Etat f = e;
    EXPECT_EQ(show(f.valider()), "2024-03-15 09:30:45");
    // The 678 milliseconds proposed are dropped.
    EXPECT_EQ(f.valider().time.msec(), 0);
}

TEST(CalendEtat, DayClicksCloseOrSelect)
{
    struct Case
    {
        bool fermerSurClic, shift, closes;
    };
    // Shift inverts fermerSurClic, so a click closes exactly when one of the two is true.
    const Case cases[] = {
        {true, false, true}, {true, true, false}, {false, false, false}, {false, true, true}};
    for (const Case &c : cases) {
        Etat e(dh(2024, 2, 10, 8, 5, 9), c.fermerSurClic);
        e.moisSuivant(); // March 2024
        // The minute typed before the click goes into the date, which gives 08:42:09.
        e.champs().priseFocus(1);
        e.champs().saisie(1, "42");
        EXPECT_EQ(e.clicJour(12, c.shift), c.closes);
        // The date changes whether or not the click closes.
        EXPECT_EQ(show(e.dateRet()), "2024-03-12 08:42:09");
        if (!c.closes) {
            EXPECT_EQ(e.boutonSelectionne(), GrilleMois(2024, 3).bouton(12));
        }
    }
}

TEST(CalendEtat, ADayPastTheMonthsEndRollsOver)
{
    Etat e(dh(2023, 2, 10), false);
    e.clicJour(31, false);
    // February 2023 has 28 days, so day 31 becomes March 31 - 28 = 3.
    EXPECT_EQ(show(e.dateRet()), "2023-03-03 12:00:00");
    EXPECT_FALSE(e.dateRet().isNull());
}

TEST(CalendEtat, BrowsingThenOkReturnsTheSelectedDay)
{
    Etat e(dh(2024, 2, 10, 8, 5, 9), true);
    e.choisirMois(6);
    EXPECT_EQ(e.affiche(), (Mois{2024, 6}));
    // No day is highlighted, since the selected day is in February.
    EXPECT_EQ(e.boutonSelectionne(), -1);
    e.choisirAnnee(1999);
    e.moisPrecedent();
    e.champs().priseFocus(0);
    e.champs().saisie(0, "17");
    // valider answers the selected February 10 with the typed hour, not the May 1999 that is
    // shown.
    EXPECT_EQ(show(e.valider()), "2024-02-10 17:05:09");
    // Back at the selected month, its day is highlighted again.
    e.choisirAnnee(2024);
    e.choisirMois(2);
    EXPECT_EQ(e.boutonSelectionne(), GrilleMois(2024, 2).bouton(10));
}

TEST(CalendEtat, NowAndTheDatePassedIn)
{
    Etat e(dh(2024, 2, 10, 8, 5, 9), true);
    // maintenant selects and shows the time passed in, minus its milliseconds.
    e.maintenant(DateHeure(QDate(2026, 12, 12), QTime(16, 53, 2, 500)));
    EXPECT_EQ(e.affiche(), (Mois{2026, 12}));
    EXPECT_EQ(show(e.dateRet()), "2026-12-12 16:53:02");
    EXPECT_EQ(e.champs().texte(0), "16");
    e.champs().saisie(2, "33");
    // dateDef restores the passed-in date and its time, which overwrites the 33 typed into the
    // seconds.
    e.dateDef();
    EXPECT_EQ(e.affiche(), (Mois{2024, 2}));
    EXPECT_EQ(show(e.dateRet()), "2024-02-10 08:05:09");
    EXPECT_EQ(e.champs().texte(2), "09");
    EXPECT_EQ(e.champs().valeur(2), 9);
    // "Now" beyond the year list widens it.
    e.maintenant(dh(2045, 1, 1));
    EXPECT_TRUE(e.annees().contient(2045));
}

// One step of the time fields and what it leaves: the field's text and value, the focus and
// whether the reformatting timer is armed (any write that changes the text, an arrow's
// included, arms it again).
TEST(CalendChampsHeure, Steps)
{
    // Fire stands for the reformatting timer's expiry; Up and Down are the arrows.
    enum Op { Focus, Type, Leave, Fire, Up, Down };
    struct Step
    {
        Op op;
        int field;
        const char *text;
        // Only Type can be refused; the other operations leave accepted true.
        bool accepted;
        const char *shown;
        int value;
        bool timer;
    };
    struct Case
    {
        const char *name;
        int h, m, s;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"hour 23 up wraps to 00", 23, 0, 0, {{Up, 0, "", true, "00", 0, true}}},
        {"hour 00 down wraps to 23", 0, 0, 0, {{Down, 0, "", true, "23", 23, true}}},
        {"minute 59 up gives 00, hour kept",
         7,
         59,
         0,
         {{Focus, 1, "", true, "59", 59, false}, {Up, 1, "", true, "00", 0, true}}},
        {"second 00 down gives 59",
         0,
         0,
         0,
         {{Focus, 2, "", true, "00", 0, false}, {Down, 2, "", true, "59", 59, true}}},
        {"2 then 4 refused",
         0,
         0,
         0,
         {{Type, 0, "2", true, "2", 2, true}, {Type, 0, "24", false, "02", 2, true}}},
        {"7 then the timer",
         0,
         0,
         0,
         {{Type, 0, "7", true, "7", 7, true},
          {Fire, 0, "", true, "07", 7, true},
          {Fire, 0, "", true, "07", 7, false}}},
        {"15 typed quickly",
         0,
         0,
         0,
         {{Type, 0, "1", true, "1", 1, true}, {Type, 0, "15", true, "15", 15, true}}},
        {"007 in the minute field",
         0,
         0,
         0,
         {{Focus, 1, "", true, "00", 0, false},
          {Type, 1, "007", true, "007", 7, true},
          {Fire, 1, "", true, "07", 7, true}}},
        {"100 refused", 0, 12, 0, {{Type, 1, "100", false, "12", 12, true}}},
        {"erased gives 0",
         0,
         12,
         0,
         {{Type, 1, "", true, "", 0, true}, {Fire, 1, "", true, "00", 0, true}}},
        {"leaving writes two digits",
         0,
         0,
         0,
         {{Type, 1, "5", true, "5", 5, true}, {Leave, 1, "", true, "05", 5, true}}},
        {"arrows read the text typed",
         3,
         0,
         0,
         {{Type, 0, "9", true, "9", 9, true}, {Up, 0, "", true, "10", 10, true}}},
        {"arrows keep the last focused field",
         0,
         30,
         0,
         {{Focus, 1, "", true, "30", 30, false}, {Up, 1, "", true, "31", 31, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChampsHeure f;
        // redessiner sets the three fields without arming the timer; the Focus steps show it still
        // off.
        f.redessiner(c.h, c.m, c.s);
        for (const Step &s : c.steps) {
            bool accepted = true;
            switch (s.op) {
            case Focus:
                f.priseFocus(s.field);
                break;
            case Type:
                accepted = f.saisie(s.field, QString::fromUtf8(s.text));
                break;
            case Leave:
                f.perteFocus();
                break;
            case Fire:
                f.timerExpire();
                break;
            case Up:
                f.fleche(1);
                break;
            case Down:
                f.fleche(-1);
                break;
            }
            EXPECT_EQ(accepted, s.accepted);
            // After perteFocus the focus still names the field last focused, which is the one the
            // arrows step.
            EXPECT_EQ(f.focus(), s.field);
            EXPECT_EQ(f.texte(s.field), QString::fromUtf8(s.shown));
            EXPECT_EQ(f.valeur(s.field), s.value);
            EXPECT_EQ(f.timerArme(), s.timer);
        }
        // Only this case checks that a minute wrap leaves the hour unchanged.
        if (c.name == std::string("minute 59 up gives 00, hour kept")) {
            EXPECT_EQ(f.valeur(0), 7);
        }
    }
}

TEST(CalendChampsHeure, TwoDigits)
{
    // Values under 10 get a leading zero.
    EXPECT_EQ(ChampsHeure::DeuxChiffres(0), "00");
    EXPECT_EQ(ChampsHeure::DeuxChiffres(7), "07");
    EXPECT_EQ(ChampsHeure::DeuxChiffres(23), "23");
}

} // namespace tst_calendcore
