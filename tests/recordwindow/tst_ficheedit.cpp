/*
 * Table-driven tests of the FicheEdit helpers behind the record window's grids. They cover moving
 * between cells with Tab, Return and Shift+Tab; cleaning cells, fields and notes when they are
 * left; and how birth dates are shown, stored and sorted. They also cover turning pasted text into
 * rows, deletion series and their date bookkeeping, the deletion question texts, and the row order
 * after a drag. Each test walks a case array and streams or traces the inputs of a failing case,
 * and the cleaning tests reset the fake UI first.
 */
#include "fichetest.h"
#include "printers.h"
#include "recordwindow/ficheedit.h"
#include "testsupport.h"
#include "textesdifficiles.h"

#include <gtest/gtest.h>

#include <QDate>

namespace tst_ficheedit {

using namespace FicheEdit;

using testsupport::dh;

namespace {} // namespace

TEST(FicheEditNavigation, TabAndReturn)
{
    struct Case
    {
        Cellule from;
        int rows;
        bool tab;
        Cellule to;
    };
    // Rows have columns 0–5. Tab moves right, from column 5 to column 0 of the next row, and from
    // the last row back to (0, 0). Return moves down in the same column and wraps from the last
    // row to row 0, so with one row it stays put.
    const Case cases[] = {
        {{0, 0}, 3, true, {0, 1}},  {{1, 4}, 3, true, {1, 5}},
        {{1, 5}, 3, true, {2, 0}},  {{2, 5}, 3, true, {0, 0}}, // last row wraps to (0, 0)
        {{2, 3}, 3, false, {0, 3}}, {{0, 3}, 3, false, {1, 3}},
        {{0, 5}, 1, true, {0, 0}},  {{0, 2}, 1, false, {0, 2}}, // one row
    };
    for (const Case &c : cases) {
        const Cellule to = CelluleSuivante(c.from, c.rows, c.tab);
        EXPECT_EQ(to, c.to) << c.from.ligne << "," << c.from.col << (c.tab ? " tab" : " return");
    }
}

// Shift+Tab goes back the way Tab goes.
TEST(FicheEditNavigation, ShiftTabGoesBack)
{
    struct Case
    {
        Cellule from;
        int rows;
        Cellule to;
    };
    const Case cases[] = {
        {{0, 1}, 3, {0, 0}}, {{1, 5}, 3, {1, 4}},
        {{2, 0}, 3, {1, 5}}, {{0, 0}, 3, {2, 5}}, // the first row goes back to the last
        {{0, 0}, 1, {0, 5}}, {{0, 3}, 1, {0, 2}}, // one row
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CellulePrecedente(c.from, c.rows), c.to) << c.from.ligne << "," << c.from.col;
        // The reverse check proves that Tab undoes each Shift+Tab step.
        EXPECT_EQ(CelluleSuivante(c.to, c.rows, true), c.from) << c.to.ligne << "," << c.to.col;
    }
}

TEST(FicheEditNettoyage, CellsOnLeave)
{
    testsupport::resetFakeUi();
    const QString eq14(14, u'='), eq20(20, u'='), dash50(50, u'-');
    struct Case
    {
        bool pers;
        int col;
        bool pasEspTel;
        QString in;
        QString out;
    };
    // The expected results: blanks trimmed and collapsed; a backslash removed in column 0 but kept
    // in column 1; CR and LF removed; establishment column 2 cut to 60 characters. In person
    // cells, runs of "=" are shortened (14 to 10, 20 to 12) and 50 dashes in column 5 become 10.
    // With pasEspTel set, person column 3 loses every space, and column 6 is left as it is.
    const Case cases[] = {
        {false, 1, false, "  12   rue  des Lilas  ", "12 rue des Lilas"},
        {false, 0, false, "Dupont\\Fils", "DupontFils"},
        {false, 1, false, "rue\\2", "rue\\2"},
        {false, 4, false, "Saint\r\nÉtienne", "SaintÉtienne"},
        {false, 2, false, QString(75, u'x'), QString(60, u'x')},
        {false, 5, false, "a \t b", "a b"}, // the TAB goes before the blanks are collapsed
        {true, 0, false, eq14, QString(10, u'=')},
        {true, 1, false, eq20, QString(12, u'=')}, // shortened until no run of 14 is left
        {true, 5, false, dash50, QString(10, u'-')},
        {true, 3, true, " 01 23  45 67 89 ", "0123456789"},
        {true, 4, false, " 06  12 34 ", "06 12 34"},
        {true, 2, false, "Martin", "Martin"},
        {true, 6, false, " 1/02/1970 \t", " 1/02/1970 \t"}, // not cleaned
        {false, 6, false, "x\ty", "x\ty"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NettoyerCellule(c.pers, c.col, c.in, c.pasEspTel), c.out)
            << (c.pers ? "pers " : "ets ") << c.col << " " << c.in.toStdString();
    }
}

TEST(FicheEditDatesNaiss, CellsShowWhatIsStored)
{
    // With format 1 the date reads day/month/year and a null date shows as empty. The stored date
    // drops the time of day. The sort key is year-month-day, and "zz" puts a null date after any
    // date.
    EXPECT_EQ(TexteDateNaiss(dh(1970, 12, 31, 8, 30), 1), "31/12/1970");
    EXPECT_EQ(TexteDateNaiss(DateHeure(), 1), "");
    EXPECT_EQ(DateNaissStockee(dh(1970, 12, 31, 8, 30, 12)), dh(1970, 12, 31));
    EXPECT_TRUE(DateNaissStockee(DateHeure()).isNull());
    EXPECT_EQ(CleTriDateNaiss(dh(1970, 2, 3, 23, 59)), "1970-02-03");
    EXPECT_EQ(CleTriDateNaiss(DateHeure()), "zz");
    EXPECT_LT(CleTriDateNaiss(dh(2020, 1, 1)), CleTriDateNaiss(DateHeure()));
    struct Case
    {
        const char *col8;
        int slots;
        int slot;
    };
    // The column-8 text is read as a slot index and kept only in [0, slots); anything else gives
    // -1.
    const Case cases[] = {{"0", 3, 0}, {"2", 3, 2}, {"3", 3, -1}, {"-1", 3, -1}, {"", 0, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(SlotDeCellule(c.col8, c.slots), c.slot) << c.col8;
}

TEST(FicheEditCollage, LinesToRows)
{
    struct Case
    {
        QString clip;
        int rows;
        QString firstCells;
        QString lastCells;
    };
    // Every line becomes a row of exactly 6 cells, padded or cut, as with the 8 fields cut to 6.
    // CRLF, LF and CR all end a line. A final line end adds no row, but a blank line before it
    // does, so "a\nb\n\n" gives 3 rows. An empty clipboard gives one empty row.
    const Case cases[] = {
        {"N\tS\tS2\tC\tT\tP\r\n", 1, "N|S|S2|C|T|P", "N|S|S2|C|T|P"},
        {"a\nb", 2, "a|||||", "b|||||"},
        {"a\nb\n\n", 3, "a|||||", "|||||"},
        {"a\r\rb\r", 3, "a|||||", "b|||||"},
        {"", 1, "|||||", "|||||"},
        {"a\tb\tc\td\te\tf\tg\th", 1, "a|b|c|d|e|f", "a|b|c|d|e|f"},
        {"\n", 1, "|||||", "|||||"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clip.toStdString());
        const QList<QStringList> l = LignesCollees(c.clip, 6);
        ASSERT_EQ(l.size(), c.rows);
        for (const QStringList &row : l)
            EXPECT_EQ(row.size(), 6);
        EXPECT_EQ(l.first().join(u'|'), c.firstCells);
        EXPECT_EQ(l.last().join(u'|'), c.lastCells);
    }
}

TEST(FicheEditCollage, PersonsBirthDates)
{
    testsupport::resetFakeUi();
    struct Case
    {
        int noFormDate;
        QString field;
        DateHeure slot;
        QString shown;
    };
    // Format 1 reads day first and format 0 month first, where 31 is no month, so nothing is
    // stored. The time is dropped. Text that is not a date leaves the slot null and the cell
    // empty. An impossible day rolls into the next month, and the cell shows the rolled date.
    const Case cases[] = {
        {1, "31/12/1970", dh(1970, 12, 31), "31/12/1970"},
        {0, "31/12/1970", DateHeure(), ""}, // no month 31 in month/day/year: nothing stored
        {1, "31/12/1970 08:15", dh(1970, 12, 31), "31/12/1970"},
        {1, "pas une date", DateHeure(), ""},
        {1, "", DateHeure(), ""},
        {1, "31/02/1970", dh(1970, 3, 3), "3/03/1970"}, // rolls over, and shows it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const PersonneCollee p =
            PersonneDeLigne({"F", "Prénom", "Nom", "01", "06", "a@b.fr", c.field}, c.noFormDate);
        EXPECT_EQ(p.dateNaiss, c.slot);
        EXPECT_EQ(p.cells.at(6), c.shown);
        EXPECT_EQ(p.cells.at(1), "Prénom");
    }
    // An establishment line pasted into the persons list: no birth date.
    const PersonneCollee e = PersonneDeLigne({"N", "S", "S2", "C", "T", "P"}, 1);
    // A 6-cell establishment line is padded to the 7 cells of a person, with no date.
    EXPECT_EQ(e.cells.size(), 7);
    EXPECT_TRUE(e.dateNaiss.isNull());
}

// A series over the selected rows: the answers given to the questions, in order, and what the
// series removes and selects.
TEST(FicheEditSuppression, Series)
{
    struct Case
    {
        const char *name;
        QList<bool> selection;
        bool garderUne;
        QList<int> answers;
        QList<int> removed;
        int questions, sons, select;
        bool none, kept;
    };
    // Selected rows are asked about from the last upward. For the first case, row 3 is asked first
    // and Supprimer removes it, then row 1 is asked and Garder keeps it. That gives 2 questions,
    // one sound, and row 3, now the former row 4, to select. SupprimerTous removes the rest
    // without asking. RepArret and RepAutre end the series. With garderUne, the last remaining
    // establishment is kept.
    const Case cases[] = {
        {"delete 3, keep 1",
         {false, true, false, true, false},
         false,
         {RepSupprimer, RepGarder},
         {3},
         2,
         1,
         3,
         false,
         false}, // the former row 4
        {"delete all at once",
         {true, true, true, false},
         false,
         {RepSupprimerTous},
         {2, 1, 0},
         1,
         1,
         0,
         false,
         false},
        {"delete, then delete all",
         {true, true, true, true, false},
         false,
         {RepSupprimer, RepSupprimerTous},
         {3, 2, 1, 0},
         2,
         2,
         0,
         false,
         false},
        {"shift stops the series",
         {true, true, true},
         false,
         {RepArret},
         {},
         1,
         0,
         -1,
         false,
         false},
        {"other end stops",
         {true, true, true},
         false,
         {RepSupprimer, RepAutre},
         {2},
         2,
         1,
         1,
         false,
         false},
        {"nothing selected", {false, false}, false, {}, {}, 0, 0, -1, true, false},
        {"last row selected: the new last row",
         {false, false, true},
         false,
         {RepSupprimer},
         {2},
         1,
         1,
         1,
         false,
         false},
        {"every person deleted",
         {true, true},
         false,
         {RepSupprimerTous},
         {1, 0},
         1,
         1,
         -1,
         false,
         false},
        {"the last establishment stays",
         {true, true, true},
         true,
         {RepSupprimerTous},
         {2, 1},
         1,
         1,
         0,
         false,
         true},
        {"the only establishment stays", {true}, true, {}, {}, 0, 0, -1, false, true},
        {"row 0 goes when others stay",
         {true, false},
         true,
         {RepSupprimer},
         {0},
         1,
         1,
         0,
         false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> asked;
        int k = 0;
        const ResultatSuppr r = SerieSuppression(c.selection, c.garderUne, [&](int row) {
            asked.append(row);
            // Past the case's answers the callback answers RepAutre, and it records each row it
            // was asked about.
            return k < c.answers.size() ? c.answers.at(k++) : RepAutre;
        });
        EXPECT_EQ(r.supprimees, c.removed);
        EXPECT_EQ(r.nbQuestions, c.questions);
        EXPECT_EQ(int(asked.size()), c.questions);
        EXPECT_EQ(r.nbSons, c.sons);
        EXPECT_EQ(r.aSelectionner, c.select);
        EXPECT_EQ(r.aucuneSelection, c.none);
        EXPECT_EQ(r.derniereGardee, c.kept);
        // Only selected rows are ever asked about.
        for (int row : asked)
            EXPECT_TRUE(c.selection.at(row));
    }
}

TEST(FicheEditSuppression, BirthDateBookkeeping)
{
    QList<DateHeure> slots = {dh(1970, 1, 1), dh(1980, 1, 1), dh(1990, 1, 1)};
    QList<int> idSupp;
    // A person's first argument is its id: "5" from the record is added to idSupp, while "-1"
    // (added in the window) and "" are not. Freed slots are set to null rather than removed, so
    // the list keeps its size.
    LibererDateNaiss("5", "1", slots, idSupp);  // a person read from the record
    LibererDateNaiss("-1", "2", slots, idSupp); // a person added in the window
    LibererDateNaiss("", "9", slots, idSupp);   // names nothing
    EXPECT_EQ(idSupp, QList<int>{5});
    EXPECT_EQ(slots.size(), 3);
    EXPECT_EQ(slots.at(0), dh(1970, 1, 1));
    EXPECT_TRUE(slots.at(1).isNull());
    EXPECT_TRUE(slots.at(2).isNull());
}

TEST(FicheEditNettoyage, FieldsOnLeave)
{
    testsupport::resetFakeUi();
    struct Case
    {
        Champ champ;
        QString in;
        QString out;
    };
    // ":" is removed from the access id and code. The client code is cut to 60 characters and the
    // web site to 200. Blanks are collapsed, 14 "=" become 10, and 50 dashes stay in the client
    // code. The web site keeps ":".
    const Case cases[] = {
        {Champ::IdAcces, "moi:toi", "moitoi"},
        {Champ::CodeAcces, " a:b ", "ab"},
        {Champ::CodeClient, QString(61, u'c'), QString(60, u'c')},
        {Champ::SiteWeb, QString(250, u'w'), QString(200, u'w')},
        {Champ::SiteWeb, "  a.fr    b.fr ", "a.fr b.fr"},
        {Champ::CodeClient, "a \t b", "a b"},
        {Champ::IdAcces, ": abc", "abc"},
        {Champ::CodeClient, QString(50, u'-'), QString(50, u'-')},
        {Champ::CodeClient, QString(14, u'='), QString(10, u'=')},
        {Champ::SiteWeb, "x:y", "x:y"},
        {Champ::CodeClient, "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NettoyerChamp(c.champ, c.in), c.out) << c.in.toStdString();
}

// The window's cleanings give values that the same cleaning leaves as they are.
TEST(FicheEditNettoyage, CleaningACleanedValueChangesNothing)
{
    testsupport::resetFakeUi();
    // Every difficult text is run through each cleaner, column and flag twice. The second pass
    // must return the first pass's result unchanged.
    for (const QString &t : testsupport::TextesDifficiles()) {
        SCOPED_TRACE(t.toStdString());
        for (const bool pers : {false, true})
            for (int col = 0; col < 6; ++col)
                for (const bool pasEspTel : {false, true}) {
                    const QString une = NettoyerCellule(pers, col, t, pasEspTel);
                    EXPECT_EQ(NettoyerCellule(pers, col, une, pasEspTel), une)
                        << pers << col << pasEspTel;
                }
        for (const Champ c :
             {Champ::CodeClient, Champ::SiteWeb, Champ::IdAcces, Champ::CodeAcces}) {
            const QString une = NettoyerChamp(c, t);
            EXPECT_EQ(NettoyerChamp(c, une), une) << int(c);
        }
        const Notes une = NettoyerNotes(t);
        const Notes deux = NettoyerNotes(une.texte);
        EXPECT_EQ(deux.texte, une.texte);
        EXPECT_FALSE(deux.change);
    }
}

TEST(FicheEditNettoyage, NotesOnLeave)
{
    testsupport::resetFakeUi();
    struct Case
    {
        QString in;
        QString out;
        bool change;
    };
    // Line ends become CR, and trailing blank or whitespace-only lines are dropped. Spaces inside
    // a line are kept. change stays false when only the kind of line end differs.
    const Case cases[] = {
        {"a\r\n\r\nb\n \t\n", "a\r\rb", true},
        {"a\nb", "a\rb", false}, // only the kind of line ends differs
        {"a\rb", "a\rb", false},
        {"  début \rfin", "  début \rfin", false},
        {"x" + QString(14, u'=') + "\r", "x" + QString(10, u'='), true},
        {"", "", false},
    };
    for (const Case &c : cases) {
        const Notes n = NettoyerNotes(c.in);
        EXPECT_EQ(n.texte, c.out) << c.in.toStdString();
        EXPECT_EQ(n.change, c.change) << c.in.toStdString();
    }
}

TEST(FicheEditSuppression, QuestionTexts)
{
    testsupport::resetFakeUi();
    EXPECT_EQ(QuestionSuppr(false),
              QStringLiteral("Êtes-vous sûr de vouloir supprimer cet établissement ?\n"
                             "Presser Maj tout en cliquant “Ne pas supprimer” pour annuler."));
    EXPECT_TRUE(QuestionSuppr(true).startsWith(
        QStringLiteral("Êtes-vous sûr de vouloir supprimer ce contact ?\n")));
    // Three cells are joined with single spaces, so an empty cell leaves a double space. A missing
    // cell counts as empty, as in the empty list giving two spaces.
    EXPECT_EQ(ExplicationSuppr({"Nom", "rue", "", "", "Lyon", "FR"}, false), "Nom  Lyon");
    EXPECT_EQ(ExplicationSuppr({"Dir", "Léa", "Roux", "01"}, true), "Dir Léa Roux");
    EXPECT_EQ(ExplicationSuppr({}, true), "  ");
}

TEST(FicheEditDeplacement, RowsDroppedKeepTheirOrder)
{
    struct Case
    {
        int n;
        QList<int> moved;
        int before;
        QList<int> order;
    };
    // The result lists original row numbers in their new order. The moved rows keep their own
    // ascending order and go before row `before`, or at the end when `before` is at or past n. For
    // example, moving {0, 4} before 2 leaves 1, 2, 3 and inserts them to give 1, 0, 4, 2, 3. Rows
    // outside 0..n-1 are ignored.
    const Case cases[] = {
        {5, {3}, 0, {3, 0, 1, 2, 4}}, // to the top: becomes the main establishment
        {5, {0}, 5, {1, 2, 3, 4, 0}}, // below the last row
        {5, {0}, 99, {1, 2, 3, 4, 0}},
        {5, {1, 3}, 5, {0, 2, 4, 1, 3}},
        {5, {3, 1}, 0, {1, 3, 0, 2, 4}}, // their own order, whatever order they were given in
        {5, {1, 2}, 2, {0, 1, 2, 3, 4}}, // dropped onto themselves: nothing moves
        {5, {1, 2}, 3, {0, 1, 2, 3, 4}},
        {5, {0, 4}, 2, {1, 0, 4, 2, 3}},
        {3, {-1, 7}, 0, {0, 1, 2}}, // rows outside the list are ignored
        {0, {}, 0, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OrdreApresDeplacement(c.n, c.moved, c.before), c.order)
            << c.n << " before " << c.before;
}

} // namespace tst_ficheedit
