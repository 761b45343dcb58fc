#pragma once
// Texts of the main list's record rows and of the status label under the list.
//
// A record row carries ten texts, columns 0 to 9: type, rank, main establishment's name,
// postcode, town, country, turnover of the year N and of the year before, the last change as
// "YYYY-MM-DD HH:MM:SS", and the record number (hidden; the row's only link to its record).
// The list building and the single-row update write them alike, so a row written after a save
// cannot be told from a row of the last build.
//
// Pure functions: the list widget applies what they return.

#include "store/fiche.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace Store {

enum ColLigneCP {
    ColType = 0,
    ColRang = 1,
    ColNomEts = 2,
    ColCodePost = 3,
    ColVille = 4,
    ColPays = 5,
    ColCAN = 6,
    ColCAN1 = 7,
    ColDateModif = 8,
    ColNoFiche = 9,
    NbColLigneCP = 10, // the list has an eleventh column, never written
};

// The ten texts of record f's row, f being record number n.
QStringList LigneCP(const Fiche &f, int n, int anneeCAlist, bool masqValNul);

// The same ten texts joined by TAB into `ligne` (replacing what it held), and where each one
// begins in it: text k runs from debuts[k] to one before debuts[k + 1] (the TAB), the last one to
// the end. One allocation for the whole row, which is how the list build keeps its rows.
using DebutsLigneCP = std::array<int, NbColLigneCP>;
void TexteLigneCP(QString &ligne, DebutsLigneCP &debuts, const Fiche &f, int n, int anneeCAlist,
                  bool masqValNul);

// The columns read in the record's own texts (ColType .. ColPays), and those made for the row
// (the turnovers, the last change, the record number).
constexpr int NbColFicheLigneCP = ColCAN;
// Text k (0 .. NbColFicheLigneCP - 1) of the row of a record with texts t: a view into them.
QStringView CelluleLigneCP(const Fiche::Textes &t, int k);
// The texts of columns NbColFicheLigneCP to 9 of record f's row, f being record number n.
using TextesFinLigneCP = std::array<QString, NbColLigneCP - NbColFicheLigneCP>;
TextesFinLigneCP FinLigneCP(const Fiche &f, int n, int anneeCAlist, bool masqValNul);

// The hidden column's text for a record number, and its reading back: a text that is not a
// number reads as 0, as an empty cell does.
QString TexteNoFiche(int n);
int LireNoFiche(QStringView texte);

// The status label: "<listed> / <records>     Années CA : <N> - <N-1>", the counts grouped by
// three digits ("1 000 / 32 767").
QString TexteEtatListe(int nbListees, int nbFiches, int anneeCAlist);

// What writing one record's row after a save does to the list.
struct LigneModifiee
{
    QStringList ligne;  // the ten texts to write
    bool ajout = false; // true: append `ligne` as the new last row; false: overwrite row `row`
    int row = -1;       // the row written (for an append, the index the new row receives)
    // An internal error to show before writing, or "": the row to overwrite carried another
    // record number. The row is then rewritten whole, record number included, so that it no
    // longer shows one record while linking to another.
    QString rapport;
};

// ModifLignCP: the row of record n after a save. nouvLigne: the record has no row yet, and
// `row` is the list's row count. Otherwise `row` is the record's row and col9Actuelle its hidden
// text.
LigneModifiee ModifLignCP(bool nouvLigne, int row, int n, QStringView col9Actuelle, const Fiche &f,
                          int anneeCAlist, bool masqValNul);

} // namespace Store
