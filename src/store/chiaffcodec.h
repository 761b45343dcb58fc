#pragma once
// The turnover table of one record and its text (the record's "_$.txt" file, CP_ChiAff).
//
// The table: column 0 the designation, column k >= 1 the amounts of year AnneeCAlist - k + 1,
// and exactly one total row, whose first cell is CeTextTotal (" Total" and a TAB: no typed
// designation can hold a TAB, so no other row can look like it). Every cell holds the text the
// window shows.
//
// The text: lines joined by CR, fields by TAB. Line 1 is "<year>-<designation lines above the
// total row>" followed by the totals; then one line per kept designation row: the designation
// and its amounts, year column 1 first. A reader in a later year moves every value to the
// column of its own year.
//
// Amounts and sums are 64-bit and held within 18 digits: a longer typed or stored number, or a
// sum beyond, stays at 999 999 999 999 999 999 (the caller beeps), so no total ever wraps.
// Amounts are never negative: a typed "-" is refused like any other character.
//
// Pure functions over a table value: the window keeps one and shows it; tests run anywhere.

#include "store/evntsrows.h" // ReponseSupp

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace Store {

inline constexpr qint64 MontantMax = 999'999'999'999'999'999; // 18 digits
// The designation and 49 years: the most a line of the file is read back with.
inline constexpr int NbColMaxChiAff = 50;

// The sum of two amounts, held at MontantMax.
qint64 AjoutMontants(qint64 a, qint64 b);

// A designation as a row keeps it: at most 60 characters, no TAB or line end, single blanks and
// none at either end, no separator runs.
QString NettoieDesignation(const QString &texte);

// A stored amount or a cell: its digits alone ("1 234" and "12a34" read 1234 and 12 34), 0
// without any; held at MontantMax.
qint64 LireMontantStocke(QStringView texte);

struct SaisieMontant
{
    qint64 Valeur = 0;
    bool Refus = false;    // a character other than digits, blanks and "+" was dropped
    bool Plafonne = false; // a number or the sum went past 18 digits and was held at the cap
    bool Bip() const { return Refus || Plafonne; }
};
// An amount typed in a cell: blanks (U+0020) removed, the pieces between "+" added, each of its
// digits alone. "1 000+250+" gives 1250; "-5" gives 5, refused; "12,5" 125, refused.
SaisieMontant LireSaisieMontant(QStringView texte);

// The cell text of an amount: "" for 0 when zero values are hidden, else digits grouped by three.
QString TexteMontant(qint64 montant, bool masqValNul);

// " " + "Total" + TAB, the first cell of the total row.
QString CeTextTotalDefaut();

struct TableChiAff
{
    int AnneeCAlist = 0;  // year of column 1
    int LignDuTotal = -1; // index of the total row; -1: to be looked for (after a drag)
    int NbColonnes = 2;   // the designation and the year columns
    QString CeTextTotal = CeTextTotalDefaut();
    QList<QStringList> Lignes; // NbColonnes cells each

    int NbLignes() const { return int(Lignes.size()); }
    // The heading of a year column: its year in plain digits.
    QString Entete(int col) const { return QString::number(AnneeCAlist - col + 1); }
    bool EstTotal(int ligne) const;
};

struct ChargementChiAff
{
    TableChiAff Table;
    // The text was written in a later year: its later years are dropped (warn the user).
    bool AnneesRecentes = false;
    // The header's year holds no digit: read as the table's year (beep) rather than year 0,
    // which would have pushed every value thousands of columns to the right.
    bool AnneeIllisible = false;
    // The text holds amounts of years older than the table's last possible column (a header
    // year far back): they are dropped (warn the user).
    bool AnneesAnciennes = false;
    // The text the table gives as loaded, as DecideSauvChiAff builds it: a table still giving
    // it was not changed.
    QString Texte;
};

// Loads a turnover text into a table of the year anneeCour, of at most NbColMaxChiAff columns.
// posTot: 0 total row first, 1 where the text placed it (held within the rows), 2 last. The sums
// are recomputed from the rows; a text of the header alone shows its totals in the total row as
// they are.
ChargementChiAff ChargeTableChiAff(QStringView texte, int anneeCour, int posTot, bool masqValNul);

// Makes LignDuTotal name the total row: kept when it does, else looked for; a table that has
// lost its total row gets a new one where posTot puts it (first for 0, last otherwise) with its
// sums recomputed. Returns false when the row had to be made again (a consistency fault).
bool CherchLignTot(TableChiAff &t, int posTot, bool masqValNul);

// Writes into the total row the sum of year column col over every other row.
void CalculTotCol(TableChiAff &t, int col, int posTot, bool masqValNul);

// The table's text without the header's first field ("" when it has nothing to keep): rows whose
// designation is blank and whose amounts are all 0 are left out. Amounts are written as the
// reader gives them back, the totals of a table with rows as the sums of its rows, so that a
// text written, read and written again keeps its bytes. Leaves in LignDuTotal the number of
// written lines above the total row (the header's second number).
QString CreerTxtChiAff(TableChiAff &t, int posTot, bool masqValNul);

struct SauvChiAff
{
    enum Action {
        Rien,      // nothing changed: nothing stored, nothing written
        NonSauvee, // no stored record to keep it under: beep, nothing written
        Stocker,   // store Texte in the record index and write the record's file
    } Act = Rien;
    QString Texte;
};
// The decision of the turnover window's save. ficheStockee: the table belongs to a record of the
// index (never for -1, a record not yet saved, nor -2, inside a deletion). ancien is the record's
// text in the index; montre the text the table gave when it was shown or last stored
// (ChargementChiAff::Texte): a table that still gives it is not stored, so that opening and
// closing a table never rewrites its file for what reading alone changed. The comparisons count
// letter case.
SauvChiAff DecideSauvChiAff(TableChiAff &t, QStringView ancien, bool ficheStockee, int posTot,
                            bool masqValNul, QStringView montre = {});

// The turnover file's name of a record, "<name>_$.txt"; "" when the name cannot make a file
// name inside "@@_ChiAff" (empty, "." or "..", or holding "/").
QString NomFichChiAff(const QString &nomFiche);

// ---- Editing ---------------------------------------------------------------------------------

// End of a designation edit: the total row keeps CeTextTotal, any other row its cleaned text (at
// most 60 characters, no TAB or line end, single blanks, no separator runs). Returns true when
// the cell had to change (beep).
bool FinEditionDesignation(TableChiAff &t, int ligne, int posTot, bool masqValNul);

// End of an amount edit: the cell is read as a sum and written back as an amount; with other
// rows, the column's total is recomputed (an amount typed into the total row is replaced by the
// sum, with a beep). Returns the number of beeps (0 to 2).
int FinEditionMontant(TableChiAff &t, int ligne, int col, int posTot, bool masqValNul);

// "+": a new empty row, above the last row when posTot is 2, else at the end; a table of the
// total row alone gives its amounts to the new row. Returns the new row's index.
int AjoutLigneChiAff(TableChiAff &t, int posTot, bool masqValNul);

// "||": one year column more at the right, empty; false (beep) at NbColMaxChiAff columns or more.
bool AjoutColonneChiAff(TableChiAff &t);

// Column widths texts (comma-separated fields): the designed widths for nbColonnes columns (the
// first field of defLarge, then its second once per year column); and w with one field more,
// a copy of field f (counted from 1) for a column added after column f - 1.
QString LargeursParDefaut(QStringView defLarge, int nbColonnes);
QString LargeursAjoutColonne(QStringView w, int f);

struct ResultatSuppChiAff
{
    int NbBips = 0; // no row selected
    int NbQuestions = 0;
    int NbMessagesTotal = 0;
    int NbWhit = 0;
    int NbSupprimes = 0;
    int LigneAjoutee = -1; // the row added to the selection, -1 for none
};
// "-": the selected rows from the last up; each designation row asked about (1 delete, 2 keep,
// with Shift stop, 3 delete the rest without asking, anything else stop); the total row is never
// deleted: its message answers 1 (continue asking) or anything else (2 stop, else closed).
// Rows leave in one pass, the sums follow when other rows remain. selection follows the rows.
ResultatSuppChiAff SuppLignesChiAff(TableChiAff &t, QList<bool> &selection, int posTot,
                                    bool masqValNul,
                                    const std::function<ReponseSupp(int ligne)> &question,
                                    const std::function<int()> &messageTotal);

} // namespace Store
