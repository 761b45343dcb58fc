#pragma once
// Reading the brand list file "ListeMarques.txt" in "@@_Parametres" into the brand lists of the
// record index (its writer belongs to the brands window).
//
// One line per brand: the name, then optionally the in-line separator (blank, TAB, blank) and
// the absolute path of the brand's access file. The base brand "⊂  ⊃" is always in the list;
// the file writes it as "⊂  ⊃ " and a caption, and any name whose second and third characters
// are two blanks is read as the base brand.

#include "store/fiche.h"

#include <QList>

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class App;

namespace Store {

inline constexpr QStringView MarqueBase = u"\u2282  \u2283"; // ⊂  ⊃

struct ListeMarques
{
    QStringList noms;    // in file order, the base brand among them
    QStringList chemins; // parallel to noms: the access file's path text as written, "" for none
};

// The brands of a brand list text (lines separated by CR, as read). A line without a name is
// dropped with its path; when no line is the base brand it is put first, without access file.
// An empty text gives the base brand alone.
ListeMarques LireTexteMarques(QStringView texte);

// Reads the brand list file of the database folder into bd.TabMarques and bd.TabMarqFich (the
// access files as absolute paths, "" for none). A missing file is no error: the list then holds
// the base brand alone. A file that exists but cannot be read gives the base brand alone too,
// and one that is not valid UTF-8 gives what could be decoded; both set bd.MarquesIllisibles,
// so the file is never replaced from these lists, and return false for the caller to tell the
// user. The lists are expected empty (after a reset); when they are not, that is reported and
// they are replaced whole, so they always stay parallel.
// Runs on the load thread; a report is shown by the main thread while it waits.
//
// A writer of the brand list file must not write while bd.MarquesIllisibles is set: the lists
// do not hold what the file holds, and the file would lose its brands and access files.
// An access file whose stored path is a symbolic link is replaced by the link's target, unless
// the target's path fails CheminMarqueValide (CheminAccesMarque): the path is then kept as
// stored and appended to cheminsGardes, for the caller to tell the user.
bool LireMarques(BaseDonnees &bd, const QString &dossBdD, QStringList *cheminsGardes = nullptr);

// ---- The brands window's rules, without the window ----

// Longest brand name, in characters (code points).
inline constexpr int LongMaxNomMarque = 60;
// Joins the names of a record's brands text.
inline constexpr QStringView SepMarques = u"    ";

// Whether the brand list file can hold chemin as a brand's access file. Its lines end with a
// line end and its fields are joined by SepInLigne: a path holding either (a folder so named)
// would cut the brand's line, giving a phantom brand and a path cut short.
bool CheminMarqueValide(QStringView chemin);

// The access file a brand takes from a path, wherever the path comes from (a line of the brand
// list file at the load, the brands window's file dialog): the item the path names, absolute and
// clean, a symbolic link followed one step with suivreLien (as the load does: "" when the path
// names nothing GetFitemAbsPath can find). Nothing when that item's path fails
// CheminMarqueValide: the caller keeps what it had, the stored path or the row's file.
std::optional<QString> CheminAccesMarque(const QString &chemin, bool suivreLien);

// A typed or pasted brand name made fit for the list, in this order: CR, LF, TAB and NUL
// deleted; runs of blanks made one blank and the blank at either end cut; cut to
// LongMaxNomMarque code points; a blank left at either end by that cut removed; runs of 14 "="
// shortened until none is left (App::PurgeSep). Deleting TAB before collapsing blanks is what
// keeps "A \t B" from becoming "A  B", which the reader of the brand list file would take for
// the base brand; and a name never ends in a blank, which would merge with the four blanks that
// join the names of a brands text.
QString NettoieNomMarque(const QString &saisie, const App &app);

// One line of the brand list file (without its line end): the base brand is written as
// "⊂  ⊃ " and libelleBase, any other brand as its name; then the in-line separator and the path.
QString LigneMarque(bool base, const QString &nom, const QString &chemin,
                    const QString &libelleBase);

// The brand list text of parallel names and access-file paths ("" for none), the base brand
// known as MarqueBase: one line per brand, each ended by CR. LireTexteMarques reads it back to
// the same lists. Compared before and after an edit to decide whether the file is written.
QString TexteListeMarques(const QStringList &noms, const QStringList &chemins,
                          const QString &libelleBase);

// One row of the brands window's list, as OK finds it.
struct RangMarque
{
    QString nom;    // the name cell as it stands (for the base row, whatever it shows)
    QString chemin; // the access file's path text, "" for none
    bool coche = false;
    bool base = false; // the base row: a role of the row, never read from its text
};

// What OK makes of the rows.
struct MarquesValidees
{
    QStringList TabMarques;  // names in row order, the base brand as MarqueBase
    QStringList TabMarqFich; // parallel: the access file's path, "" for none
    QStringList TabMarqSel;  // the checked names in row order; MarqueBase first when it was
                             // not checked but other rows were; empty when none is checked
    QString texte;           // TexteListeMarques of the two lists above
    QList<int> nonNettoyes;  // rows whose name cell was not clean (the cleaned name is used)
};

// The brand arrays rebuilt from the rows at OK. A row whose cleaned name is empty, or equal
// (letter case ignored) to a name kept above it, is dropped with its check and its access file.
// The base row always gives MarqueBase, whatever its cell shows; a second base row is dropped
// as a duplicate; when there is no base row at all, the base brand is put first without an
// access file, as the reader of the brand list file does, so the lists always hold it once.
MarquesValidees ValiderMarques(const QList<RangMarque> &rangs, const App &app,
                               const QString &libelleBase);

// OK's effect on the shared brand lists: bd.TabMarques and bd.TabMarqFich replaced by what
// ValiderMarques makes of the rows (paths compared and written as given). changed: the brand list
// text differs (letter case counts) from the one the lists gave before, so the brand filter and
// the brand list file are to be refreshed; a change of checks alone changes nothing.
struct OkMarques
{
    MarquesValidees v;
    bool changed = false;
};
OkMarques AppliquerMarques(BaseDonnees &bd, const QList<RangMarque> &rangs, const App &app,
                           const QString &libelleBase);

// What writing the brand list file came to.
enum class SauvMarques {
    Written,    // the file holds the text
    NotWritten, // the database folder or "@@_Parametres" could not be had, or the write failed
                // (told to the user by App::SauvTxt)
    KeptUnread, // the file could not be read at the load (bd.MarquesIllisibles): it is kept,
                // since it may hold brands the lists do not; the user is told so
};

// Writes the brand list text (TexteListeMarques) to "ListeMarques.txt" in "@@_Parametres" of the
// database folder, made when missing, through App::SauvTxt (messages on; the sound "Msg" with
// playSound). A failed write sets bd.MarquesEcritureEchouee, a write clears it. Main thread (it
// may show messages).
SauvMarques SauvListeMarques(BaseDonnees &bd, const QString &texte, const App &app, bool playSound);

// Writes the brand list file again from bd's lists when its last write failed
// (bd.MarquesEcritureEchouee), as the quit does; Written when there was nothing to write.
SauvMarques ResauverListeMarques(BaseDonnees &bd, const App &app);

// The message telling that the brand list file, unread at the load, was not replaced.
QString MessageMarquesNonRemplacees(const QString &chemin);

// A record's brands text from the checked names.
QString TexteMarquesFiche(const QStringList &tabMarqSel);

// Which brands of the list the record's brands text checks when the window opens: each name of
// the text checks the brand of equal name (letter case ignored); names the list does not hold
// check nothing. When any brand is checked the base brand is checked too.
QList<bool> CochesMarques(QStringView texteFiche, const QStringList &tabMarques);

// The check boxes after the user changed row `rang` (already toggled in `coches`): checking a
// brand checks the first base row; unchecking the base row unchecks every row; checking it with
// Shift checks every row. estBase gives each row's role.
QList<bool> RegleCoches(QList<bool> coches, const QList<bool> &estBase, int rang, bool shift);

} // namespace Store
