#pragma once
// The rows of the events list, built from the event lists and the record index, and the changes
// the events window makes to them (sorting, removing events, adding one).
//
// Three kinds of rows share the list: one per event, exactly one for today, and one per contact
// person whose birth date is known, placed at the birthday nearest to today (half a year either
// way). A row carries the texts it shows and the hidden values that link it back: the event's
// position in the event lists (-1 for the other kinds), a record number (-1 for none) and its
// day, whose SQL form is the date key the date column sorts on.
//
// Pure functions over the data they are given: the window calls them on the main thread, a
// benchmark or a test anywhere.

#include "store/fiche.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

namespace Store {

inline constexpr QStringView MarqEvntImportant = u"\u2713"; // ✓
inline constexpr QStringView MarqEvnt = u"\u25E6";          // ◦
inline constexpr QStringView MarqAujDhui = u"\u2600\uFE0E"; // ☀︎
inline constexpr QStringView MarqAnniv = u"\u2606";         // ☆

enum class GenreLignEvnt { Evnt, AujDhui, Anniv };

struct LignEvnt
{
    GenreLignEvnt Genre = GenreLignEvnt::Evnt;
    QString Marque;   // column 0: ✓ or ◦ for an event, ☀︎ for today, ☆ for a birthday
    QString DateTxt;  // column 1: the event's day, today, or the date of birth with its year
    QString Texte;    // column 2
    int NoEvnt = -1;  // column 3: position in the event lists, -1 for today and birthdays
    int NoFiche = -1; // column 4: linked record, the person's record, -1 for none
    QDate Jour;       // column 5 as a day: the event's day, today, or the next birthday

    // The date key: the day in SQL form "YYYY-MM-DD".
    QString CleDate() const;
};

struct ListeLignEvnts
{
    QList<LignEvnt> Lignes;
    // Consistency messages for the user ("Error ! Please contact the authors, ..."), in the
    // order met; the rows are built all the same.
    QStringList Erreurs;
};

// The person text of a birthday row: "first last (function establishment)", each part left out
// when empty ("(establishment)" alone for a person without names or function).
QString TextePersonne(QStringView prenom, QStringView nom, QStringView fnct, QStringView etsNom);

// The birthday nearest to jour: the birth date moved to jour's year, then one year back when it
// falls more than 182.5 days after jour, one year forward when more than 182.5 days before. A
// birth date of 29 February moved to a year without that day becomes 1 March (a day past its
// month's end always carries into the next month). A null date gives a null date.
DateHeure ProchainAnniv(const DateHeure &naissance, const DateHeure &jour);

// Every row, in build order: event k at row k (the event lists walked to the shortest of the
// four, with a message when their lengths differ), the today row, then the birthday rows by
// record and, within a record, by person. jour is the build day (its time is taken as 12:00:00);
// dates are written in the order noFormDate. A person's slot that is empty, not a number or
// outside the birth-date store is reported and gives no row; a slot holding no date gives none.
ListeLignEvnts FaireLignesEvnts(const BaseDonnees &bd, const DateHeure &jour, int noFormDate);

// Sorts the rows on column 0 to 5, ascending or not. The date column (1) sorts by day, whatever
// the date order; the other columns by their text, letter case ignored. The sort is stable, so
// rows of equal keys keep their order (for one day: events, today, birthdays, as built).
void TrierLignesEvnts(QList<LignEvnt> &lignes, int colonne, bool croissant);
// The same order as positions: element i is the former position of the row that goes to i.
QList<int> OrdreLignesEvnts(const QList<LignEvnt> &lignes, int colonne, bool croissant);
// Where row l goes among rows already in that order: the place the sort of the rows with l
// appended gives it (after the rows it ties with), so that inserting it there leaves the rows as
// that sort would. -1 when the rows are not in that order (a row re-dated in place, another
// sort), or for a column outside 0 to 5.
qsizetype PlaceLigneEvnt(const QList<LignEvnt> &lignes, const LignEvnt &l, int colonne,
                         bool croissant);

struct TrouveAujDhui
{
    QString Cle;        // the today row's date key, "" when the list has none
    int Ligne = -1;     // its position (the last one found when there are several)
    int NbTrouvees = 0; // more than 1 is reported by the caller, once for each row after the first
    // The top row that shows the today row as the third from the top (0 when none).
    int PositionDefil() const { return Ligne < 2 ? 0 : Ligne - 2; }
};
TrouveAujDhui ChercheAujDhui(const QList<LignEvnt> &lignes);

// The top row to keep after a rebuild that does not scroll to today: the former top row, held
// within the new list.
int PositionGardee(int ancienne, int nbLignes);

// The text an event keeps: no line end (the parts joined), no TAB or NUL, at most 60 characters.
QString NettoieTexteEvnt(const QString &texte);

// ---- Adding an event -------------------------------------------------------------------------

// The day proposed for a new event: two months after now, at 12:00:00 (31 December proposes
// 2 or 3 March: a day past its month's end carries into the next month).
DateHeure DateProposeeEvnt(const DateHeure &maintenant);

// Appends an event of that day (at 12:00:00), unmarked, linked to noFiche (-1, or a number
// outside the index, for none) to the event lists and returns its row. The event stores the
// text its row shows (the linked record's name and a blank, cleaned), so the list and the file
// agree even when the edit of the new text is abandoned.
LignEvnt AjoutEvnt(BaseDonnees &bd, const DateHeure &jour, int noFiche, int noFormDate);

// ---- Deleting and purging events ---------------------------------------------------------

// Answer of one deletion question: the button (1 "Supprimer", 2 "Ne pas supprimer", 3
// "Supprimer tous", anything else: closed otherwise) and Shift read when it returned.
struct ReponseSupp
{
    int Bouton = 0;
    bool Shift = false;
};
// Asks about one row (the caller beeps before the question).
using QuestionSupp = std::function<ReponseSupp(const LignEvnt &)>;

struct ResultatSuppEvnts
{
    int NbBips = 0; // beeps outside the questions: rows that are no events, rows whose
                    // event is outside the event lists, nothing taken
    int NbQuestions = 0;
    int NbWhit = 0; // times the deletion sound is due (when sounds are on)
    int NbSupprimes = 0;
    bool RienPris = false; // no row was taken
    int LigneAjoutee = -1; // the row added to the selection, -1 for none
};

// One click of the events window's "-": with alt, a purge of the events dated before the today
// row (with ctrl too, the important ones included), every row deselected; without alt (or with
// no today row), the selected rows. Rows are visited from the last one up; each taken event is
// asked about until "Supprimer tous" (the rest go without a question) or a stop ("Ne pas
// supprimer" with Shift, or a question closed otherwise). The today and birthday rows are never
// removed (a beep each), nor a row whose event is outside the event lists (a beep; the lists and
// the rows are out of step). Events and rows then leave in one pass; the event numbers of the
// remaining rows follow. selection has one flag per row and follows the rows.
ResultatSuppEvnts SuppEvnts(BaseDonnees &bd, QList<LignEvnt> &lignes, QList<bool> &selection,
                            bool alt, bool ctrl, const QuestionSupp &question);

// SuppEvnts in its two steps, so that a caller may ask the questions over a shared copy of its
// rows and remove them from its own list: ChoisirSuppEvnts asks (the rows only read; selection
// resized to them, and deselected in a purge) and says which rows and events go;
// AppliquerSuppEvnts removes them from the same rows, unchanged since, and from the event lists.
struct ChoixSuppEvnts
{
    ResultatSuppEvnts res;
    std::vector<char> ligneSuppr; // per row
    std::vector<char> evntSuppr;  // per event of the lists
    int focus = -2;
};
ChoixSuppEvnts ChoisirSuppEvnts(const BaseDonnees &bd, const QList<LignEvnt> &lignes,
                                QList<bool> &selection, bool alt, bool ctrl,
                                const QuestionSupp &question);
ResultatSuppEvnts AppliquerSuppEvnts(BaseDonnees &bd, QList<LignEvnt> &lignes,
                                     QList<bool> &selection, const ChoixSuppEvnts &choix);

} // namespace Store
