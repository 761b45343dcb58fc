#pragma once
// The record window's form as plain values: filled from a record entry (InitFiche), then cleaned
// and stored back into the record index (FinFiche), without any widget.
//
// The window takes a FormFiche from its controls, asks here, and applies what comes back: the
// texts that cleaning changed go back into its controls, the record entry and the birth-date
// slots into the index (AppliquerFinFiche). Everything here is pure: the index is only read, and
// the only side effects are the internal-error reports of an index or form out of step.
//
// Two comparisons are used and never exchanged: whether a control must show the cleaned text is
// decided ignoring letter case (cleaning never changes it), whether a stored value changed is
// decided with letter case, so a change of letter case alone is stored and written.

#include "store/fiche.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace Store {

// One row of the establishments list: name, street, street 2, postcode, town, country.
struct LigneEts
{
    std::array<QString, 6> col;
    friend bool operator==(const LigneEts &, const LigneEts &) = default;
};

// One row of the persons list.
struct LignePers
{
    std::array<QString, 6> col; // function, first name, last name, landline, mobile, e-mail
    QString dateNaiss;          // the birth date as shown (never read by the store)
    // The person's birth-date slot as decimal text (the item of CPPersDateId); "-1" for a person
    // added in the window, which the store gives a new slot.
    QString dateId = QStringLiteral("-1");
    int noTpDate = -1; // the row's working birth date in FormFiche::TpTabDateNaiss
    friend bool operator==(const LignePers &, const LignePers &) = default;
};

struct FormFiche
{
    QString CodeClient;
    QString Type; // the type popup's text
    QString Rang; // the rank popup's text
    QString SiteWeb;
    QString IdAcces;
    QString CodeAcces;
    QString Marques;       // read-only: set by the brand choice
    QString Notes;         // any line ends; the store gives CR line ends back when it rewrites them
    QString RappVis;       // the whole reports text, no report being edited
    QList<LigneEts> Ets;   // row 0 is the main establishment, whose name is the record name
    QList<LignePers> Pers; // in the order shown
    // One working birth date per person row shown since the window was filled (null: none),
    // addressed by LignePers::noTpDate; the element of a deleted row stays, null.
    QList<DateHeure> TpTabDateNaiss;
    // Correction notes: each "\n - " and the label of a field that was corrected or whose stored
    // value the window could not show.
    QString ListCorrigAuto;
    friend bool operator==(const FormFiche &, const FormFiche &) = default;
};

// ---- filling the window --------------------------------------------------------------------

// Rows of the rank popup, from "5★" down to "--" (no rank).
const QStringList &RangsPopup();
inline constexpr int kRowRangAucun = 5;

// The row of the type popup to select among the record types diffTypes: the last one equal to
// type, letter case ignored; row 0 when none is (the empty text included).
int FairePopType(const QStringList &diffTypes, const QString &type);

struct ChargeFiche
{
    FormFiche form;
    bool nouvelle = false;
    QString titre;
    int rowType = 0;             // row selected in the type popup
    int rowRang = kRowRangAucun; // row selected in the rank popup
    // Grey hints of the empty fields of a new record; empty for a stored record.
    QString phCodeClient, phSiteWeb, phIdAcces, phCodeAcces;
    QList<DateHeure> RappVisDate; // one per report, in the order of the text
    QStringList RappVisText;
    int NoRapp = -1; // 0 with reports, -1 without
};

// What the record window shows for record noFiche of bd (-1: a new record). typeRows are the
// type popup's rows (FairePopType built them from the record types); dates are shown in the
// order noFormDate; a report date that cannot be read takes maintenant. Stored values the window
// cannot show unchanged are listed as correction notes: a type or a rank that is none of the
// popup's rows (an empty rank shows "--", never "5★", and is still listed), an access text that is
// not one id and one code, report dates that could not be read, and reports in the program's
// date order that are not shown exactly as stored.
ChargeFiche InitFiche(const BaseDonnees &bd, int noFiche, const QStringList &typeRows,
                      int noFormDate, const DateHeure &maintenant);

// ---- closing --------------------------------------------------------------------------------

// The record name from the main establishment's cell: at most 60 characters (cut between
// characters), blanks collapsed, without line end, TAB, "\", "/" or NUL, no separator runs, no
// blank at either end. It names the record's files, so it can never lead out of the database
// folder.
QString NettoyerNomFiche(const QString &cell);
// The record name the closing stores under: the main establishment's cell cleaned
// (NettoyerNomFiche), or, for a stored record whose cell still shows its stored name intact (no
// TAB, "\", "/", line end, NUL or separator run, and not refused), that name as it is, so
// that a record the user did not touch is never renamed.
QString NomFermeture(const FormFiche &form, const BaseDonnees &bd, int noFiche);
// The record name f is written under: its own, or for a record never written that has none yet
// (a new one), its main establishment's cell cleaned (NettoyerNomFiche).
QString NomEnregistrement(const Fiche &f);
// A cleaned name that cannot name a record file: "", "." or "..".
bool NomFicheRefuse(const QString &nom);
// The first record whose name equals nom, letter case ignored; -1 when none.
int NoFicheDuNom(const BaseDonnees &bd, const QString &nom);
// True when the user typed nothing: every text field, the brands, both lists' text cells, the
// notes and the reports are empty (the popups and the birth dates do not count).
bool TestTtVide(const FormFiche &form);
// What the closing does with the record shown before anything is stored: drop a new record the
// user typed nothing into; ask the close question (answer 1, "Revenir", keeps the window, and
// goes back to the name cell when editerNom) when Shift is held, when the record name is empty
// or cannot name a file, or when another record bears it (letter case ignored); else store the
// record under nom.
enum class ActionFermeture { Abandonner, Question, Stocker };
struct DecisionFermeture
{
    ActionFermeture action = ActionFermeture::Stocker;
    QString nom;     // the record name (NomFermeture; after the blank and Shift tests)
    QString message; // the close question's message
    int icon = 0;
    bool editerNom = false;
};
DecisionFermeture DeciderFermeture(const FormFiche &form, const BaseDonnees &bd, int noFiche,
                                   bool shiftHeld);

// What the standard error says when a close that can ask nobody stores record nom under the
// name it has because the name typed, refuse, could not be used; when it stores a new record
// under the free numbered name nom instead; and when no such name is left for it.
QString TexteNomNonPris(const QString &nom, const QString &refuse);
QString TexteNouvelleRenommee(const QString &nom, const QString &refuse);
QString TexteNouvelleNonEnregistree(const QString &refuse);

// The correction notice's message.
QString MessageCorrections(const QString &listCorrigAuto);

// ---- storing ------------------------------------------------------------------------------

struct SlotDate
{
    int slot = -1;
    DateHeure date;
    friend bool operator==(const SlotDate &, const SlotDate &) = default;
};

struct ResultatFinFiche
{
    bool echec = false; // noFiche named no record: nothing is to be applied
    FormFiche form;     // the form as the store leaves it: what the window must show
    Fiche fiche;        // the record entry as stored
    int noFiche = -1;   // the entry stored; -1: a new entry to append
    // The record file must be written: a new record, a stored value changed, the record name is
    // not the one the file bears (letter case counting), or the file's last write failed.
    bool mustWrite = false;
    bool datesChanged = false; // a birth date was added, changed or removed: refresh the events
    // Birth-date slots: appended from index baseSlots on, then set in place (filled, replaced,
    // cleared, and freed: those last are counted in nbSlotsLiberes).
    int baseSlots = 0;
    QList<DateHeure> slotsAjoutes;
    QList<SlotDate> slotsModifies;
    int nbSlotsLiberes = 0;
};

// Cleans every field of the form and stores it into the entry of record noFiche of bd (-1: a
// new record). A field or cell that still shows its stored value intact keeps it as stored
// (what the cleaning removes for the file's sake it must not hold; blanks and length are left
// alone), so closing a record the user did not touch never rewrites it. In the fixed order: client code, type, rank, web sites, access id and code, date
// format, brands, establishments, persons with their birth dates, the freed birth dates, notes,
// reports. nom is the record name (NomFermeture), which row 0 of the establishments
// takes. A row whose six text cells are empty after cleaning stays in the list but is not stored;
// a stored person whose row was deleted or emptied has its birth-date slot freed (set to no date
// and counted), so every slot stays referenced by one person or counted. With pasEspTel, the
// landline and mobile cells of a record that is to be written all get the phone cleaning (no
// blank), those left alone included; a record not written keeps them as stored.
ResultatFinFiche FinFiche(const FormFiche &form, const QString &nom, const BaseDonnees &bd,
                          int noFiche, int noFormDate, bool pasEspTel);

// Applies a store to the index it was made from: the slots, then the entry (a new one is
// appended, becomes bd.NoFiche, and the index is checked). Returns the record number, or -1
// when nothing could be applied (a failed store, or an index changed since: reported).
int AppliquerFinFiche(BaseDonnees &bd, const ResultatFinFiche &r);

} // namespace Store
