/*
 * Tests the turnover-table codec: how typed and stored amounts are read, capped at MontantMax and
 * written; how column totals are kept; how the total row is found or made again; how a stored text
 * is loaded into a table; how a save is decided; how rows and columns are added or deleted; and
 * whether texts stay stable through write and read. The helper Table builds a TableChiAff whose
 * total row carries the default total text, and Col reads one column out of it. Most tests loop
 * over a table of cases and stream each case's name into failure messages. The stability tests
 * load, save and reload texts and compare them, ending with a seeded fuzz of mutated seed texts.
 */
#include "common/textclean.h"
#include "printers.h"
#include "store/chiaff.h"
#include "store/chiaffcodec.h"
#include "store/load.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

#include <deque>

namespace tst_chiaffcodec {

using namespace Store;

namespace {

// The default total-row designation, computed once; the expected rows compare designations against
// it.
const QString T = CeTextTotalDefaut();

// The column count comes from the first row, so lignes must not be empty. The designation of row
// total is overwritten with T, so whatever text the caller put there is ignored, and total must be
// a valid row index.
TableChiAff Table(int annee, const QList<QStringList> &lignes, int total)
{
    TableChiAff t;
    t.AnneeCAlist = annee;
    t.NbColonnes = int(lignes.first().size());
    t.Lignes = lignes;
    t.Lignes[total][0] = T;
    t.LignDuTotal = total;
    return t;
}

// value() yields an empty string for a row shorter than col, so short rows give "" instead of
// failing.
QStringList Col(const TableChiAff &t, int col)
{
    QStringList c;
    for (const QStringList &l : t.Lignes)
        c << l.value(col);
    return c;
}

// Each case gives the typed text, the value read, whether characters were refused and whether the
// sum was capped; Bip is expected exactly when either flag is set. For example, in "12a+3" the
// letter is refused while 12 and 3 still add to 15; in "12,5" the comma is refused and the digits
// read as 125; "-5" refuses the minus and keeps 5.
TEST(TurnoverAmounts, TypedSumsAtTheCapAndNegative)
{
    struct Case
    {
        const char *saisie;
        qint64 valeur;
        bool refus, plafonne;
    } cases[] = {
        {"1 000+250+", 1250, false, false},
        {"12a+3", 15, true, false},
        {"-5", 5, true, false},
        {"-1 250", 1250, true, false},
        {"12,5", 125, true, false},
        {"", 0, false, false},
        {" + ", 0, false, false},
        {"1 234 567", 1234567, false, false},
        {"5000000000", 5'000'000'000, false, false},
        {"999999999999999999", MontantMax, false, false},
        {"000000000000000000000007", 7, false, false},
        {"1000000000000000000", MontantMax, false, true},
        {"99999999999999999999999999", MontantMax, false, true},
        {"999999999999999999+1", MontantMax, false, true},
        {"500000000000000000+500000000000000000", MontantMax, false, true},
        {"12\t3", 123, true, false}, // other white space is refused
    };
    for (const Case &c : cases) {
        const SaisieMontant s = LireSaisieMontant(QString::fromUtf8(c.saisie));
        EXPECT_EQ(s.Valeur, c.valeur) << c.saisie;
        EXPECT_EQ(s.Refus, c.refus) << c.saisie;
        EXPECT_EQ(s.Plafonne, c.plafonne) << c.saisie;
        EXPECT_EQ(s.Bip(), c.refus || c.plafonne) << c.saisie;
    }
    // Digits are grouped by threes with blanks; the second argument true shows zero as an empty
    // cell and false shows it as "0".
    EXPECT_EQ(TexteMontant(5'000'000'000, true), u"5 000 000 000");
    EXPECT_EQ(TexteMontant(MontantMax, true), u"999 999 999 999 999 999");
    EXPECT_EQ(TexteMontant(0, true), u"");
    EXPECT_EQ(TexteMontant(0, false), u"0");
    // Stored amounts skip any non-digit, so "12a3" reads 123 and "-7" reads 7; a value past the
    // cap reads as MontantMax, and AjoutMontants saturates instead of overflowing.
    EXPECT_EQ(LireMontantStocke(u"1 234"), 1234);
    EXPECT_EQ(LireMontantStocke(u"12a3"), 123);
    EXPECT_EQ(LireMontantStocke(u"-7"), 7);
    EXPECT_EQ(LireMontantStocke(u"12345678901234567890"), MontantMax);
    EXPECT_EQ(AjoutMontants(MontantMax, MontantMax), MontantMax);
}

TEST(TurnoverTotals, ColumnSumsSaturateAndSkipTheTotalRow)
{
    // The total row is row 1. Its own empty cell is not summed, and MontantMax + 5 stays at
    // MontantMax.
    TableChiAff t = Table(2025, {{"a", "999 999 999 999 999 999"}, {"", ""}, {"b", "5"}}, 1);
    CalculTotCol(t, 1, 1, true);
    EXPECT_EQ(t.Lignes[1][1], u"999 999 999 999 999 999");

    // The total row 0 holds "7", which is left out of the sum: 5 000 000 000 + 1 = 5 000 000 001.
    t = Table(2025, {{"", "7"}, {"a", "5 000 000 000"}, {"b", "1"}}, 0);
    CalculTotCol(t, 1, 1, true);
    EXPECT_EQ(t.Lignes[0][1], u"5 000 000 001");

    // A typed amount is read as a sum; the total follows, a typed total is replaced with a beep.
    t.Lignes[2][1] = QStringLiteral("2+3");
    // The return value counts beeps: none here, since "2+3" reads cleanly as 5, and the total
    // becomes 5 000 000 000 + 5 = 5 000 000 005.
    EXPECT_EQ(FinEditionMontant(t, 2, 1, 1, true), 0);
    EXPECT_EQ(t.Lignes[2][1], u"5");
    EXPECT_EQ(t.Lignes[0][1], u"5 000 000 005");
    t.Lignes[0][1] = QStringLiteral("12");
    // A value typed into the total row while other rows exist is thrown away and the sum put back,
    // with one beep.
    EXPECT_EQ(FinEditionMontant(t, 0, 1, 1, true), 1);
    EXPECT_EQ(t.Lignes[0][1], u"5 000 000 005");
    // The minus is refused, which costs one beep, and the cell keeps the digit 1.
    t.Lignes[1][1] = QStringLiteral("-1");
    EXPECT_EQ(FinEditionMontant(t, 1, 1, 1, true), 1);
    EXPECT_EQ(t.Lignes[1][1], u"1");

    // The total row alone: what is typed stays.
    TableChiAff seul = Table(2025, {{"", ""}}, 0);
    // With no other row, the total row's typed sum is kept and regrouped: 1 000 + 5 gives "1 005".
    seul.Lignes[0][1] = QStringLiteral("1 000 + 5");
    EXPECT_EQ(FinEditionMontant(seul, 0, 1, 1, false), 0);
    EXPECT_EQ(seul.Lignes[0][1], u"1 005");
}

// With no total row present, CherchLignTot returns false and makes one: first under setting 0,
// last (index 2 after two rows) under settings 1 and 2, holding 3 + 4 = 7. The next call finds it
// and returns true.
TEST(TurnoverTotals, MissingTotalRowIsMadeAgainWhereTheSettingsPutIt)
{
    struct Case
    {
        int posTot, ligne;
    } cases[] = {{0, 0}, {1, 2}, {2, 2}};
    for (const Case &c : cases) {
        TableChiAff t;
        t.AnneeCAlist = 2025;
        t.NbColonnes = 2;
        t.Lignes = {{"a", "3"}, {"b", "4"}};
        t.LignDuTotal = -1;
        EXPECT_FALSE(CherchLignTot(t, c.posTot, true));
        EXPECT_EQ(t.LignDuTotal, c.ligne);
        EXPECT_EQ(t.Lignes[c.ligne][0], T);
        EXPECT_EQ(t.Lignes[c.ligne][1], u"7");
        EXPECT_TRUE(CherchLignTot(t, c.posTot, true));
    }
    // After a drag, the total row is looked for by its text.
    TableChiAff t = Table(2025, {{"a", "3"}, {"x", ""}, {"b", "4"}}, 1);
    t.LignDuTotal = -1;
    EXPECT_TRUE(CherchLignTot(t, 1, true));
    EXPECT_EQ(t.LignDuTotal, 1);
}

// The worked example: a table of 2025 with three year columns.
TableChiAff Exemple(bool masq)
{
    // The total row sits at index 2 below two empty rows. The last column is empty in every row,
    // so its total is zero, which shows as empty when masq is set.
    TableChiAff t = Table(2025,
                          {{"Entretien", "1 200", "950", ""},
                           {"", "", "", ""},
                           {"", "", "", ""},
                           {QString::fromUtf8("Pièces détachées"), "12 500", "", ""}},
                          2);
    // Fills the total of each year column; column 0 holds designations.
    for (int c = 1; c < 4; ++c)
        CalculTotCol(t, c, 1, masq);
    return t;
}

// The save drops empty rows, so the header "2025-1" counts one kept row above the total, and the
// header line carries the totals; the all-zero third column is written "0" or left empty depending
// on masq.
TEST(TurnoverFile, WorkedExampleRoundTrips)
{
    struct Case
    {
        bool masq;
        const char *texte;
    } cases[] = {
        {false, "2025-1\t13 700\t950\t0\rEntretien\t1 200\t950\t0\rPièces détachées\t12 500\t0\t0"},
        {true, "2025-1\t13 700\t950\t\rEntretien\t1 200\t950\t\rPièces détachées\t12 500\t\t"},
    };
    for (const Case &c : cases) {
        const QString attendu = QString::fromUtf8(c.texte);
        TableChiAff t = Exemple(c.masq);
        // An empty old text with the record already stored gives Stocker.
        const SauvChiAff s = DecideSauvChiAff(t, QString(), true, 1, c.masq);
        EXPECT_EQ(s.Act, SauvChiAff::Stocker);
        EXPECT_EQ(s.Texte, attendu);
        // RetCAdeuxAns reads the totals of the first two years back out of the stored text.
        EXPECT_EQ(RetCAdeuxAns(s.Texte, 2025, c.masq), u"13 700\t950");

        // Read back in the same year, as the total row was left, then written again unchanged.
        ChargementChiAff ch = ChargeTableChiAff(attendu, 2025, 1, c.masq);
        EXPECT_FALSE(ch.AnneesRecentes);
        EXPECT_FALSE(ch.AnneeIllisible);
        EXPECT_EQ(ch.Table.NbColonnes, 4);
        EXPECT_EQ(ch.Table.LignDuTotal, 1);
        EXPECT_EQ(Col(ch.Table, 0),
                  (QStringList{"Entretien", T, QString::fromUtf8("Pièces détachées")}));
        EXPECT_EQ(ch.Table.Lignes[1][1], u"13 700");
        // Saving the loaded table against the text it came from changes nothing, so the action is
        // Rien.
        EXPECT_EQ(DecideSauvChiAff(ch.Table, attendu, true, 1, c.masq).Act, SauvChiAff::Rien);
    }
}

// Each case loads a text in a year under a total-row setting. Example: "2023-0" read in 2025
// shifts the amounts two columns right, giving 4 columns with 0 for 2025 and 2024, and " a  b " is
// trimmed to "a b". "2027-1" read in 2025 drops the two later years and keeps 3, which sets the
// recent-years flag. A stored index of 9 past two rows puts the total last.
TEST(TurnoverFile, LoadingMovesValuesToTheirYears)
{
    struct Case
    {
        const char *what;
        const char *texte;
        int annee, posTot;
        bool masq;
        int nbCols, lignDuTotal;
        QList<QStringList> lignes;
        bool recents = false, illisible = false;
    } cases[] = {
        {"empty text", "", 2025, 1, false, 2, 0, {{T, ""}}},
        {"header emptied and saved", "2025-0", 2025, 1, false, 2, 0, {{T, ""}}},
        {"header alone with totals, shown as stored",
         "2024-0\t10\t20",
         2025,
         1,
         true,
         4,
         0,
         {{T, "", "10", "20"}}},
        {"written two years before",
         "2023-0\t5\r a  b \t5",
         2025,
         1,
         false,
         4,
         0,
         {{T, "0", "0", "5"}, {"a b", "0", "0", "5"}}},
        {"later year: dropped values",
         "2027-1\t1\t2\t3\rx\t1\t2\t3",
         2025,
         1,
         true,
         2,
         1,
         {{"x", "3"}, {T, "3"}},
         true},
        {"year without digits is the table's year",
         "ab-0\t4\rx\t4",
         2025,
         1,
         true,
         2,
         0,
         {{T, "4"}, {"x", "4"}},
         false,
         true},
        {"stored index within the rows",
         "2025-2\ra\t1\rb\t2\rc\t3\rd\t4\re\t5",
         2025,
         1,
         true,
         2,
         2,
         {{"a", "1"}, {"b", "2"}, {T, "15"}, {"c", "3"}, {"d", "4"}, {"e", "5"}}},
        {"stored index past the rows",
         "2025-9\ra\t1\rb\t2",
         2025,
         1,
         true,
         2,
         2,
         {{"a", "1"}, {"b", "2"}, {T, "3"}}},
        {"total first",
         "2025-1\ra\t1\rb\t2",
         2025,
         0,
         true,
         2,
         0,
         {{T, "3"}, {"a", "1"}, {"b", "2"}}},
        {"total last",
         "2025-0\ra\t1\rb\t2",
         2025,
         2,
         true,
         2,
         2,
         {{"a", "1"}, {"b", "2"}, {T, "3"}}},
        {"stray characters and group blanks",
         "2025-0\rx\t1 2a3\t",
         2025,
         1,
         true,
         2,
         0,
         {{T, "123"}, {"x", "123"}}},
        {"LF line ends read too", "2025-0\nx\t1", 2025, 1, true, 2, 0, {{T, "1"}, {"x", "1"}}},
    };
    for (const Case &c : cases) {
        const ChargementChiAff ch =
            ChargeTableChiAff(QString::fromUtf8(c.texte), c.annee, c.posTot, c.masq);
        EXPECT_EQ(ch.Table.NbColonnes, c.nbCols) << c.what;
        EXPECT_EQ(ch.Table.LignDuTotal, c.lignDuTotal) << c.what;
        EXPECT_EQ(ch.Table.Lignes, c.lignes) << c.what;
        EXPECT_EQ(ch.AnneesRecentes, c.recents) << c.what;
        EXPECT_EQ(ch.AnneeIllisible, c.illisible) << c.what;
        // Whatever year the header names, header 1 is always the table's own year.
        EXPECT_EQ(ch.Table.Entete(1), QString::number(c.annee)) << c.what;
    }

    // Only the first 50 fields of a line are read.
    QString ligne = QStringLiteral("x");
    // Sixty amounts follow the designation; the loader keeps no more than NbColMaxChiAff columns.
    for (int i = 0; i < 60; ++i)
        ligne += QStringLiteral("\t1");
    const ChargementChiAff ch =
        ChargeTableChiAff(QStringLiteral("2025-0\r") + ligne, 2025, 1, true);
    EXPECT_EQ(ch.Table.NbColonnes, NbColMaxChiAff);
}

// A record not yet stored that holds amounts gives NonSauvee and writes nothing. Rows that are
// empty or blank are left out of the text, and the header counts only the rows kept above the
// total. An emptied table keeps just the header field. The comparison with the old text is
// case-sensitive.
TEST(TurnoverFile, SaveDecisions)
{
    struct Case
    {
        const char *what;
        QList<QStringList> lignes;
        int total;
        QString ancien;
        bool stockee;
        SauvChiAff::Action act;
        QString texte;
    } cases[] = {
        {"new record with amounts: beep, nothing written",
         {{"", ""}, {"a", "5"}},
         0,
         "",
         false,
         SauvChiAff::NonSauvee,
         ""},
        {"new record, empty table", {{"", ""}}, 0, "", false, SauvChiAff::Rien, ""},
        {"empty stays empty", {{"", ""}, {"  ", ""}}, 0, "", true, SauvChiAff::Rien, ""},
        {"emptied table keeps the header's first field",
         {{"", ""}},
         0,
         "2025-0\t5\ra\t5",
         true,
         SauvChiAff::Stocker,
         "2025-0"},
        {"unchanged", {{"", "5"}, {"a", "5"}}, 0, "2025-0\t5\ra\t5", true, SauvChiAff::Rien, ""},
        {"letter case counts",
         {{"", "5"}, {"A", "5"}},
         0,
         "2025-0\t5\ra\t5",
         true,
         SauvChiAff::Stocker,
         "2025-0\t5\rA\t5"},
        {"two empty rows above the total",
         {{"", ""}, {"", ""}, {"", "9"}, {"z", "9"}},
         2,
         "",
         true,
         SauvChiAff::Stocker,
         "2025-0\t9\rz\t9"},
        {"blank designation with an amount is kept",
         {{"  ", "3"}, {"", "3"}},
         1,
         "",
         true,
         SauvChiAff::Stocker,
         "2025-1\t3\r  \t3"},
        {"total row alone with typed totals",
         {{"", "7"}},
         0,
         "",
         true,
         SauvChiAff::Stocker,
         "2025-0\t7"},
    };
    for (const Case &c : cases) {
        TableChiAff t = Table(2025, c.lignes, c.total);
        const SauvChiAff s = DecideSauvChiAff(t, c.ancien, c.stockee, 1, true);
        EXPECT_EQ(s.Act, c.act) << c.what;
        EXPECT_EQ(s.Texte, c.texte) << c.what;
        // Deciding a save never removes rows from the table itself.
        EXPECT_EQ(t.NbLignes(), c.lignes.size()) << c.what; // the table keeps every row
    }

    // Every year column is written, however many, its total the sum of its rows (a total row
    // whose cells are still empty included).
    TableChiAff t = Table(2025, {{"", "", "", "", ""}, {"a", "1", "", "", ""}}, 0);
    // With masq false, all four year columns are written, each "0" where nothing is entered; the
    // total row's designation is written as an empty field.
    EXPECT_EQ(CreerTxtChiAff(t, 1, false), u"\t1\t0\t0\t0\ra\t1\t0\t0\t0");

    // NomFichChiAff appends "_$.txt"; an empty name, ".", "..", or a name holding a slash gives an
    // empty name.
    EXPECT_EQ(NomFichChiAff(QStringLiteral("Boulangerie du Port")), u"Boulangerie du Port_$.txt");
    for (const char *bad : {"", ".", "..", "a/b"})
        EXPECT_EQ(NomFichChiAff(QString::fromUtf8(bad)), QString()) << bad;
}

// AjoutLigneChiAff returns the new row's index and moves the total row as needed. When the total
// row is alone, its typed amount passes to the new row. Under the bottom setting, a total that is
// last stays below the new row (new row 1, total moves to 2). Settings 0 and 1 otherwise append
// the row at the end.
TEST(TurnoverRows, AddWithTheTotalRowInEachPosition)
{
    struct Case
    {
        const char *what;
        int posTot;
        QList<QStringList> lignes;
        int total;
        int r, totalApres;
    } cases[] = {
        {"total alone, at the bottom setting", 2, {{"", "7"}}, 0, 0, 1},
        {"total alone, as placed", 1, {{"", "7"}}, 0, 1, 0},
        {"bottom setting, total last", 2, {{"a", ""}, {"", ""}}, 1, 1, 2},
        {"bottom setting, total dragged to the top", 2, {{"", ""}, {"a", ""}}, 0, 1, 0},
        {"top setting, total first", 0, {{"", ""}, {"a", ""}}, 0, 2, 0},
        {"as placed, total last: the new row below it", 1, {{"a", ""}, {"", ""}}, 1, 2, 1},
        {"as placed, total in the middle", 1, {{"a", ""}, {"", ""}, {"b", ""}}, 1, 3, 1},
    };
    for (const Case &c : cases) {
        TableChiAff t = Table(2025, c.lignes, c.total);
        const int r = AjoutLigneChiAff(t, c.posTot, true);
        EXPECT_EQ(r, c.r) << c.what;
        EXPECT_EQ(t.LignDuTotal, c.totalApres) << c.what;
        EXPECT_EQ(t.Lignes[t.LignDuTotal][0], T) << c.what;
        EXPECT_EQ(t.Lignes[r][0], QString()) << c.what;
        if (c.lignes.size() == 1) {
            EXPECT_EQ(t.Lignes[r][1], u"7") << c.what; // the typed total became the row's amount
            EXPECT_EQ(t.Lignes[t.LignDuTotal][1], u"7") << c.what;
        }
    }
}

TEST(TurnoverRows, YearColumnsUpToFifty)
{
    // Starting from two columns, 48 additions reach the 50-column cap. Headers count back from the
    // year, so column 49 is 2025 − 48 = 1977.
    TableChiAff t = Table(2025, {{"", ""}}, 0);
    int ajoutees = 0;
    while (AjoutColonneChiAff(t))
        ++ajoutees;
    EXPECT_EQ(ajoutees, 48);
    EXPECT_EQ(t.NbColonnes, NbColMaxChiAff);
    EXPECT_EQ(t.Lignes[0].size(), NbColMaxChiAff);
    EXPECT_EQ(t.Entete(2), u"2024");
    EXPECT_EQ(t.Entete(49), u"1977");

    // The new column takes the last listed width. LargeursParDefaut trims each entry and pads with
    // the last width up to the count.
    EXPECT_EQ(LargeursAjoutColonne(u"120, 80", 2), u"120, 80, 80");
    EXPECT_EQ(LargeursAjoutColonne(u"120,80 ,60", 3), u"120,80 ,60, 60");
    EXPECT_EQ(LargeursParDefaut(u" 150 , 70 ", 4), u"150, 70, 70, 70");
    EXPECT_EQ(LargeursParDefaut(u"150,70", 2), u"150, 70");
}

TEST(TurnoverRows, DeleteWithTheTotalRowInEachPosition)
{
    struct Case
    {
        const char *what;
        int total; // position of the total row among 4 rows
        QList<int> selectionnees;
        std::deque<ReponseSupp> reponses;
        int messageTotal;    // answer of the total row's message
        QStringList restent; // designations, "T" for the total row
        int questions, messages, whit, ajoutee, bips;
    } cases[] = {
        {"total first, delete two",
         0,
         {1, 3},
         {{1, false}, {1, false}},
         1,
         {"T", "b"},
         2,
         0,
         2,
         1,
         0},
        {"total last, delete all", 3, {0, 1, 2}, {{3, false}}, 1, {"T"}, 1, 0, 1, 0, 0},
        {"total in the middle, selected too, Continue",
         1,
         {0, 1, 2, 3},
         {{1, false}, {2, false}, {1, false}},
         1,
         {"T", "b"},
         3,
         1,
         2,
         1,
         0},
        {"total in the middle, selected too, Cancel",
         1,
         {0, 1, 2, 3},
         {{1, false}, {1, false}},
         2,
         {"a", "T"},
         2,
         1,
         2,
         1,
         0},
        {"Shift on keep stops",
         0,
         {1, 2, 3},
         {{1, false}, {2, true}},
         1,
         {"T", "a", "b"},
         2,
         0,
         1,
         2,
         0},
        {"nothing selected", 2, {}, {}, 1, {"a", "b", "T", "c"}, 0, 0, 0, -1, 1},
        {"total row alone selected", 2, {2}, {}, 1, {"a", "b", "T", "c"}, 0, 1, 0, -1, 0},
    };
    for (Case &c : cases) {
        QList<QStringList> lignes;
        const char *noms[] = {"a", "b", "c"};
        int k = 0;
        // Four rows: the total at c.total, and a, b, c each holding 1, so the total starts at 3.
        for (int i = 0; i < 4; ++i)
            lignes.append(i == c.total ? QStringList{"", ""} : QStringList{noms[k++], "1"});
        TableChiAff t = Table(2025, lignes, c.total);
        CalculTotCol(t, 1, 1, true);
        QList<bool> sel(4, false);
        for (int r : c.selectionnees)
            sel[r] = true;
        // A copy, so each case pops its own queue of answers. Once the queue is empty, the
        // question callback returns a default-constructed ReponseSupp.
        std::deque<ReponseSupp> rep = c.reponses;
        const ResultatSuppChiAff res = SuppLignesChiAff(
            t, sel, 1, true,
            [&rep](int) {
                ReponseSupp r;
                if (!rep.empty()) {
                    r = rep.front();
                    rep.pop_front();
                }
                return r;
            },
            [&c] { return c.messageTotal; });
        QStringList restent;
        for (int i = 0; i < t.NbLignes(); ++i)
            restent << (i == t.LignDuTotal ? QStringLiteral("T") : t.Lignes[i][0]);
        EXPECT_EQ(restent, c.restent) << c.what;
        EXPECT_EQ(t.Lignes[t.LignDuTotal][0], T) << c.what; // never deleted
        EXPECT_EQ(res.NbQuestions, c.questions) << c.what;
        EXPECT_EQ(res.NbMessagesTotal, c.messages) << c.what;
        EXPECT_EQ(res.NbWhit, c.whit) << c.what;
        EXPECT_EQ(res.LigneAjoutee, c.ajoutee) << c.what;
        EXPECT_EQ(res.NbBips, c.bips) << c.what;
        // The selection list is kept the same length as the table.
        EXPECT_EQ(sel.size(), t.NbLignes()) << c.what;
        // The sums follow while other rows remain; a lone total row keeps its amounts.
        const int autres = t.NbLignes() - 1;
        EXPECT_EQ(t.Lignes[t.LignDuTotal][1], QString::number(autres > 0 ? autres : 3)) << c.what;
    }
}

} // namespace

// Reading alone never makes a table worth saving: whatever the text (years dropped, amounts and
// totals written under the other zero-values setting, designations an earlier cleaning left
// with two blanks), a table loaded and saved untouched is not stored, and the text it gives
// reads back to itself.
TEST(TurnoverFile, AnUntouchedTableIsNotSaved)
{
    // Texts covering dropped years, amounts under either zero setting, blank cells, doubled blanks
    // and trailing line ends, each tried under both masq values and all three total positions.
    const QStringList textes = {
        "",
        "2025-0",
        "2025-1\t5\rVente\t5",
        "2025-1\t\t5\rVente\t\t5",
        "2025-1\t0\t5\rVente\t0\t5",
        "2025-0\t\t\t",
        "2025-0\t5\t\t",
        "2024-0\t10\t20",
        "2023-0\t5\r a  b \t5",
        "2027-1\t1\t2\t3\rx\t1\t2\t3",
        "9-1\t5\rVente\t5",
        "0-0\t5",
        "ab-0\t4\rx\t4",
        "2025-2\ra\t1\rb\t\rc\t3",
        "2025-1\r\t\rVente\t5\t\t",
        "2025-1\t5\rVente\t5\r",
    };
    for (const QString &texte : textes) {
        for (const bool masq : {false, true}) {
            for (const int posTot : {0, 1, 2}) {
                SCOPED_TRACE(testing::Message() << '"' << texte.toStdString() << "\" masq " << masq
                                                << " posTot " << posTot);
                ChargementChiAff ch = ChargeTableChiAff(texte, 2025, posTot, masq);
                EXPECT_LE(ch.Table.NbColonnes, NbColMaxChiAff);
                // The sixth argument is the text the load itself produced, so a table that differs
                // only in how it was read is not stored.
                EXPECT_EQ(DecideSauvChiAff(ch.Table, texte, true, posTot, masq, ch.Texte).Act,
                          SauvChiAff::Rien);
                // Loading the loaded text again gives that same text back.
                const ChargementChiAff relu = ChargeTableChiAff(ch.Texte, 2025, posTot, masq);
                EXPECT_EQ(relu.Texte, ch.Texte);
            }
        }
    }
}

// A header year far back gives at most the window's 50 columns: the amounts of older years are
// dropped and said so, and the table is stored only once changed.
TEST(TurnoverFile, YearsOlderThanTheTableAreDropped)
{
    // Read in 2025, 1977 is exactly 48 years back, so its amount lands in the last column, 49. The
    // amount for 1976 does not fit and is dropped, which sets AnneesAnciennes.
    ChargementChiAff ch =
        ChargeTableChiAff(QStringLiteral("1977-1\t1\t2\rVente\t1\t2"), 2025, 1, true);
    EXPECT_TRUE(ch.AnneesAnciennes);
    EXPECT_FALSE(ch.AnneesRecentes);
    ASSERT_EQ(ch.Table.NbColonnes, NbColMaxChiAff);
    EXPECT_EQ(ch.Table.Entete(NbColMaxChiAff - 1), QStringLiteral("1977"));
    EXPECT_EQ(ch.Table.Lignes.at(0).at(NbColMaxChiAff - 1), QStringLiteral("1"));
    EXPECT_EQ(ch.Table.Lignes.at(1).at(NbColMaxChiAff - 1), QStringLiteral("1"));

    // Year 9 lies far before the window. The table still has 50 columns and stays unstored until a
    // designation changes. Once stored, the text has the header line and one row, and that row has
    // 49 tabs.
    ch = ChargeTableChiAff(QStringLiteral("9-1\t5\rVente\t5"), 2025, 1, false);
    EXPECT_TRUE(ch.AnneesAnciennes);
    EXPECT_EQ(ch.Table.NbColonnes, NbColMaxChiAff);
    EXPECT_EQ(
        DecideSauvChiAff(ch.Table, QStringLiteral("9-1\t5\rVente\t5"), true, 1, false, ch.Texte)
            .Act,
        SauvChiAff::Rien);
    ch.Table.Lignes[0][0] = QStringLiteral("Ventes");
    const SauvChiAff s =
        DecideSauvChiAff(ch.Table, QStringLiteral("9-1\t5\rVente\t5"), true, 1, false, ch.Texte);
    EXPECT_EQ(s.Act, SauvChiAff::Stocker);
    EXPECT_EQ(s.Texte.count(u'\r'), 1);
    EXPECT_EQ(s.Texte.section(u'\r', 1).count(u'\t'), NbColMaxChiAff - 1);

    // A year in the table's range loses nothing.
    EXPECT_FALSE(ChargeTableChiAff(QStringLiteral("2025-0\rx\t1"), 2025, 1, true).AnneesAnciennes);
}

namespace {

// What a save writes after a read of texte, read and written again: the text it gives must be
// the same.
void expectStable(const QString &texte)
{
    // Every zero setting and total position; the text loaded from texte must survive a second load
    // unchanged.
    for (const bool masq : {false, true}) {
        for (const int posTot : {0, 1, 2}) {
            const ChargementChiAff ch = ChargeTableChiAff(texte, 2025, posTot, masq);
            const ChargementChiAff relu = ChargeTableChiAff(ch.Texte, 2025, posTot, masq);
            ASSERT_EQ(relu.Texte, ch.Texte)
                << '"' << texte.toStdString() << "\" masq " << masq << " posTot " << posTot;
        }
    }
}

} // namespace

// Every text the reader accepts, once written, reads back to the same text: write, read, write
// never changes it. The sample file of tests/data (a total row with an empty cell, saved with
// zero values shown), then a quick fuzz: texts cut, spliced and sprinkled with the characters
// and pieces that matter to the reader.
TEST(TurnoverFile, WriteReadWriteIsStable)
{
    // The sample file has a total row with an empty cell and was saved with zero values shown.
    QFile f(testDataDir() + QStringLiteral("chiaff/Total vide_$.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QString exemple = QString::fromUtf8(f.readAll());
    ASSERT_FALSE(exemple.isEmpty());
    expectStable(exemple);

    const QStringList graines = {
        exemple,
        "2025-1\t13 700\t950\t0\rEntretien\t1 200\t950\t0\rPièces détachées\t12 500\t0\t0",
        "2025-1\t5\rVente\t5",
        "2025-1\t\t5\rVente\t\t5",
        "2025-0\t\t\t",
        "2024-0\t10\t20",
        "2023-0\t5\r a  b \t5",
        "2027-1\t1\t2\t3\rx\t1\t2\t3",
        "2025-2\ra\t1\rb\t\rc\t3",
        "2025-1\r\t\rVente\t5\t\t",
        "ab-0\t4\rx\t4",
    };
    const QStringList pieces = {"\t",   "\r",   "\n",   "-", " ", "0",    "7",    "1 000",
                                "2025", "2024", "2026", "x", "é", "\t\t", "\r\r", " Total\t"};
    // A fixed seed, so any failing text reproduces from run to run.
    QRandomGenerator rng(20261214);
    for (int i = 0; i < 4000; ++i) {
        QString t = graines.at(rng.bounded(int(graines.size())));
        const int n = rng.bounded(1, 6);
        for (int k = 0; k < n; ++k) {
            const int pos = rng.bounded(int(t.size()) + 1);
            // One to five mutations each: insert a piece, remove one to three characters, or
            // insert a slice of a seed. mid() past the end gives a shorter or empty slice.
            switch (rng.bounded(3)) {
            case 0:
                t.insert(pos, pieces.at(rng.bounded(int(pieces.size()))));
                break;
            case 1:
                t.remove(pos, rng.bounded(1, 4));
                break;
            default:
                t.insert(pos, graines.at(rng.bounded(int(graines.size())))
                                  .mid(rng.bounded(20), rng.bounded(12)));
                break;
            }
        }
        expectStable(t);
        // An ASSERT inside expectStable returns only from that helper, so the loop checks for a
        // fatal failure and stops at the first one.
        if (HasFatalFailure())
            return;
    }
}

} // namespace tst_chiaffcodec
