#pragma once
// The record window's list editing as pure functions: the Tab and Return moves, the cleaning of
// a finished cell, the birth-date cells, the rows pasted from the clipboard and the series of
// questions that deletes selected rows. The window feeds them its cells and applies what they
// return. QtCore only; main thread.

#include "store/dates.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace FicheEdit {

// ---- Cell navigation -------------------------------------------------------------------------

struct Cellule
{
    int ligne = 0;
    int col = 0;
    friend bool operator==(const Cellule &, const Cellule &) = default;
};

// The cell whose edit starts after Tab (tab) or Return / Enter, from the cell last edited:
// Tab goes to the next column up to column 5, then to column 0 of the next row; Return goes to
// the next row in the same column; both wrap after the last row. nbLignes must be at least 1.
Cellule CelluleSuivante(Cellule depuis, int nbLignes, bool tab);
// The cell whose edit starts after Shift+Tab, the way back of Tab: the column before, and from
// column 0 to column 5 of the row above; the first row goes back to the last one.
Cellule CellulePrecedente(Cellule depuis, int nbLignes);

// ---- Cleaning a finished cell -----------------------------------------------------------------

// The text a cell keeps when its edit ends: line ends removed, NUL and the list's forbidden
// characters removed (TAB everywhere, also "\" in the establishment name, also every blank in
// the phone columns when pasEspTel), runs of blanks collapsed and the ends trimmed (but in
// those phone columns), cut to 60 characters, and no run of 14 "=" or 50 "-" left. Columns 6
// and beyond are not cleaned: the text comes back unchanged. The window beeps and rewrites the
// cell only when the result differs from the text.
QString NettoyerCellule(bool pers, int col, const QString &texte, bool pasEspTel);

// The single-line fields cleaned when they are left: line ends removed, runs of blanks
// collapsed and the ends trimmed, TAB (and ":" in the access id and code, which the record
// keeps joined by ":") removed, cut to 60 characters (200 for the web sites), no run of 14 "="
// left. Runs of "-" stay.
enum class Champ { CodeClient, SiteWeb, IdAcces, CodeAcces };
QString NettoyerChamp(Champ champ, const QString &texte);

// The notes when they are left: line ends made CR, no run of 14 "=" left, trailing CR, TAB and
// blanks removed. change is false when the notes differ from that only by their kind of line
// ends: such notes are neither rewritten nor announced.
struct Notes
{
    QString texte;
    bool change = false;
};
Notes NettoyerNotes(const QString &texte);

// ---- Birth dates ------------------------------------------------------------------------------

// The text a birth-date cell shows for a slot: the date alone in the date format number, ""
// without a date. Every way a slot is set rewrites its cell with this text, so the cell shows
// exactly what is saved.
QString TexteDateNaiss(const DateHeure &slot, int noFormDate);
// The date a birth-date slot stores for a chosen date: the same day at 12:00:00.
DateHeure DateNaissStockee(const DateHeure &choisie);
// The slot index that hidden column 8 names, -1 when it names none of nbSlots.
int SlotDeCellule(const QString &col8, int nbSlots);
// The key that sorts persons by birth date: "YYYY-MM-DD", "zz" without a date (after every
// date in ascending order).
QString CleTriDateNaiss(const DateHeure &slot);

// ---- Rows pasted from the clipboard -----------------------------------------------------------

// The clipboard text cut into rows: every line end (CR LF, LF, CR) ends a line; one final line
// end does not add a row, a second one adds an empty row; an empty text gives one empty row.
// Each row holds exactly nbChamps fields, the texts between TABs (missing ones empty, further
// ones dropped).
QList<QStringList> LignesCollees(const QString &clip, int nbChamps);

// A pasted persons row: its visible cells 0 to 6 and its birth-date slot. The seventh field is
// read as a date in the date format number; the slot holds it at 12:00:00, or nothing when the
// field is not a date, and cell 6 is rewritten from the slot (empty when unreadable).
struct PersonneCollee
{
    QStringList cells; // 7 cells
    DateHeure dateNaiss;
};
PersonneCollee PersonneDeLigne(const QStringList &champs, int noFormDate);

// ---- Moving rows by dragging --------------------------------------------------------------------

// The rows' order once the rows deplacees (numbered as before, in any order) are dropped just
// above row avant (nbLignes or beyond: below the last row), keeping their order among
// themselves: entry i is the former number of the row that ends at i. Numbers outside the list
// are ignored.
QList<int> OrdreApresDeplacement(int nbLignes, const QList<int> &deplacees, int avant);

// ---- Deleting selected rows -------------------------------------------------------------------

// The answers of the deletion question.
enum Reponse {
    RepAutre = 0, // the question ended another way: the series stops
    RepSupprimer = 1,
    RepGarder = 2,
    RepSupprimerTous = 3,
    RepArret = 4, // "Ne pas supprimer" with Shift held: the series stops
};

struct ResultatSuppr
{
    QList<int> supprimees;        // the rows removed, as numbered before the series, last first
    int nbQuestions = 0;          // each question is preceded by the system beep
    int nbSons = 0;               // deletion sounds (the first of "Supprimer tous" only)
    bool aucuneSelection = false; // nothing selected: one beep, nothing else
    bool derniereGardee = false;  // the list's last row was kept (one beep)
    int aSelectionner = -1; // the row to select once the rows are removed; -1: leave the selection
};

// The series over the selected rows, from the last row up to the first. ask(row) asks about one
// row (numbered as before the series) and returns its answer, RepGarder with Shift held being
// RepArret. With garderUne (the establishments) the list's last remaining row is never removed:
// the window's closing reads the main establishment from row 0.
ResultatSuppr SerieSuppression(const QList<bool> &selection, bool garderUne,
                               const std::function<int(int row)> &ask);

// The deletion question: its message (the list's question, a line end, then how Shift ends
// the series) and its explanation (name, postcode and town of an establishment; function, first
// and last name of a person, joined by single blanks).
QString QuestionSuppr(bool pers);
QString ExplicationSuppr(const QStringList &cells, bool pers);

// The bookkeeping of a deleted person: the record's birth-date entry that hidden column 7 names
// (when 0 or more) is noted in idSupp, and the slot that column 8 names is emptied (never
// removed, so the other rows' slot indexes stay right).
void LibererDateNaiss(const QString &col7, const QString &col8, QList<DateHeure> &slots,
                      QList<int> &idSupp);

} // namespace FicheEdit
