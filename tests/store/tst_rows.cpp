/*
 * Checks how a record becomes a row of the record list. LigneCP builds the ten column texts for a
 * record number and a turnover year, TexteLigneCP gives the same fields as one TAB-joined text
 * with each field's start, and ModifLignCP decides whether a row is added or overwritten.
 * LireNoFiche and TexteNoFiche read and write the hidden record number column, and TexteEtatListe
 * builds the status line.
 */
#include "printers.h"
#include "store/rows.h"

#include <gtest/gtest.h>

namespace tst_rows {

using namespace Store;

namespace {

// Two establishments, only the first of which fills the row, and a turnover table whose 12 500
// lands in ColCAN for year 2024 and in ColCAN1 for 2025.
Fiche Exemple()
{
    Fiche f;
    f.setCP_NomFich(QStringLiteral("Garage Martin"));
    f.setCP_Type(QStringLiteral("Cl"));
    f.setCP_Rang(QStringLiteral("3★"));
    f.setCPEtsNom(QStringLiteral("\tGarage Martin\tDépôt Nord"));
    f.setCPEtsCodePost(QStringLiteral("\t75011\t59000"));
    f.setCPEtsVille(QStringLiteral("\tParis\tLille"));
    f.setCPEtsPays(QStringLiteral("\tFrance\tFrance"));
    f.CP_DateModif = DateHeure(QDate(2024, 3, 5), QTime(9, 7, 3));
    f.setCP_ChiAff(QStringLiteral("2024-2\t12 500\t0\t7 000\r2024\t1\t2"));
    return f;
}

TEST(RecordRow, TenColumnsInListOrder)
{
    // Type, rank, the main establishment's name, postcode, city and country, the turnover of the
    // year and of the year before, the modification date, and the record number.
    const QStringList expected = {
        "Cl",     "3★", "Garage Martin",       "75011", "Paris", "France",
        "12 500", "0",  "2024-03-05 09:07:03", "17",
    };
    EXPECT_EQ(LigneCP(Exemple(), 17, 2024, false), expected);
}

TEST(RecordRow, HiddenZeroesAndMissingValues)
{
    Fiche f; // no establishment, no turnover, no date
    f.setCP_Type(QStringLiteral("Pr"));
    const QStringList shown = LigneCP(f, 0, 2024, false);
    // The last argument hides zero turnovers: shown they read 0, hidden they are empty. Other
    // columns are empty whenever the record has no such value.
    const QStringList hidden = LigneCP(f, 0, 2024, true);
    ASSERT_EQ(shown.size(), NbColLigneCP);
    for (int c : {ColNomEts, ColCodePost, ColVille, ColPays, ColDateModif})
        EXPECT_EQ(shown.at(c), QString()) << c;
    EXPECT_EQ(shown.at(ColCAN), QStringLiteral("0"));
    EXPECT_EQ(shown.at(ColCAN1), QStringLiteral("0"));
    EXPECT_EQ(hidden.at(ColCAN), QString());
    EXPECT_EQ(hidden.at(ColCAN1), QString());
    EXPECT_EQ(shown.at(ColNoFiche), QStringLiteral("0"));

    // A main establishment with an empty name, a second one named: column 2 stays empty.
    f.setCPEtsNom(QStringLiteral("\t\tSecond"));
    EXPECT_EQ(LigneCP(f, 3, 2024, false).at(ColNomEts), QString());
}

TEST(RecordRow, OneTextWithWhereEachFieldBegins)
{
    Fiche tab = Exemple();
    tab.setCP_Type(QStringLiteral("C\tl")); // a TAB inside a field stays inside it
    Fiche vide;
    for (const Fiche &f : {Exemple(), tab, vide}) {
        QString ligne = QStringLiteral("ce qui était là");
        DebutsLigneCP debuts{};
        TexteLigneCP(ligne, debuts, f, 17, 2024, true);
        const QStringList champs = LigneCP(f, 17, 2024, true);
        EXPECT_EQ(ligne, champs.join(u'\t'));
        for (int k = 0; k < NbColLigneCP; ++k) {
            // A field ends one character before the next field's start (the TAB between them), and
            // the last one ends at the end of the line. Splitting on TAB would misplace every
            // field after C\tl.
            const qsizetype fin = k + 1 < NbColLigneCP ? debuts[k + 1] - 1 : ligne.size();
            EXPECT_EQ(ligne.mid(debuts[k], fin - debuts[k]), champs.at(k)) << k;
        }
    }
    EXPECT_EQ(LigneCP(tab, 17, 2024, true).at(ColType), QStringLiteral("C\tl"));
}

TEST(RecordRow, HiddenRecordNumberReadBack)
{
    struct Case
    {
        const char *text;
        int n;
    } const cases[] = {{"0", 0}, {"17", 17}, {"1234", 1234}, {"", 0}, {"abc", 0}, {"49999", 49999}};
    for (const Case &c : cases)
        EXPECT_EQ(LireNoFiche(QString::fromUtf8(c.text)), c.n) << c.text;
    EXPECT_EQ(LireNoFiche(TexteNoFiche(40000)), 40000);
}

TEST(StatusLabel, CountsGroupedAndTurnoverYears)
{
    const QString annees = QStringLiteral("     Années CA : 2024 - 2023");
    struct Case
    {
        int listed, records;
        const char *begins;
    } const cases[] = {
        {12, 1234, "12 / 1 234"},
        {0, 0, "0 / 0"},
        {1000, 32767, "1 000 / 32 767"},
        {50000, 50000, "50 000 / 50 000"},
    };
    // Counts are grouped by threes with a space, then followed by five spaces and the turnover
    // year with the one before it.
    for (const Case &c : cases)
        EXPECT_EQ(TexteEtatListe(c.listed, c.records, 2024), QString::fromUtf8(c.begins) + annees);
}

TEST(ModifLignCP, NewRowIsAppendedWithItsRecordNumber)
{
    const LigneModifiee m = ModifLignCP(true, 5, 42, QString(), Exemple(), 2024, true);
    EXPECT_TRUE(m.ajout);
    EXPECT_EQ(m.row, 5);
    EXPECT_TRUE(m.rapport.isEmpty());
    EXPECT_EQ(m.ligne, LigneCP(Exemple(), 42, 2024, true));
    EXPECT_EQ(m.ligne.at(ColNoFiche), QStringLiteral("42"));
}

TEST(ModifLignCP, ExistingRowIsOverwritten)
{
    // The row's hidden number 5 matches the record, so nothing is reported. Year 2025 moves the 12
    // 500 into ColCAN1.
    const LigneModifiee m = ModifLignCP(false, 2, 5, u"5", Exemple(), 2025, false);
    EXPECT_FALSE(m.ajout);
    EXPECT_EQ(m.row, 2);
    EXPECT_TRUE(m.rapport.isEmpty());
    EXPECT_EQ(m.ligne.at(ColCAN), QStringLiteral("0"));
    EXPECT_EQ(m.ligne.at(ColCAN1), QStringLiteral("12 500"));
}

TEST(ModifLignCP, RowOfAnotherRecordIsReportedThenLinkedToTheRightOne)
{
    // The existing row holds 4 while the record is 5. The mismatch comes back in rapport with both
    // numbers, and the row is still rebuilt for record 5.
    const LigneModifiee m = ModifLignCP(false, 0, 5, u"4", Exemple(), 2024, false);
    EXPECT_EQ(m.rapport, QStringLiteral("Error ! Please contact the authors, ModifLignCP\n"
                                        "Should be equal :\n4\n5"));
    // The row then shows record 5 and links to it, never to record 4.
    EXPECT_EQ(m.ligne, LigneCP(Exemple(), 5, 2024, false));
}

} // namespace

} // namespace tst_rows
