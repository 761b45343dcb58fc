#pragma once
// A contact of the address book becomes a record: its name, and its record entry.
//
// Pure functions, table-tested, callable from any thread.

#include "import/addressbook.h"
#include "store/fiche.h"
#include "store/nomnumerote.h"

namespace ImpFiches {

// Longest record name, in characters (as the record window keeps it: Store::NettoyerNomFiche).
using Store::kLongNomMax;

// A contact's company as a record name: the record window's cleaning (Store::NettoyerNomFiche),
// and "" for a name it refuses ("", "." or ".."), which the import takes for no company.
QString NomDeSociete(const QString &societe);

// "name ~n", the numbered name the import gives a contact whose name is taken (the store's).
using Store::NomNumerote;

// A single-line value of a contact: every TAB and line end becomes a blank and NUL goes, so it can
// neither split a list item nor end a line of the record file; runs of 14 "=" and of 50 "-" are
// shortened until none is left (App::PurgeSep), so it can neither open a section nor separate
// blocks. Nothing else changes: no length limit, blanks as the source gives them.
QString ValeurUneLigne(const QString &v);

// What the import gives every record it makes.
struct ParamsImport
{
    QString type;           // record type code, copied unchecked
    QString rang;           // rank, copied unchecked
    int noFormDate = 1;     // date format number in force
    bool pasEspTel = false; // phone numbers stored without blanks
};

// The record entry of one contact, under the record name nomFiche (already checked free).
// slotDateNaiss: the birth-date slot its only person gets (CPPersDateId). The modification
// date stays null and the file name empty: the record has not been written. The contact's
// birthday, if any, goes into that slot at 12:00:00 (DateNaiss below).
Fiche FicheDeContact(const Contact &c, const QString &nomFiche, const ParamsImport &p,
                     int slotDateNaiss);
// The birthday a record keeps: none when the contact gives none or one the record file cannot
// give back (Store::DateRelisible: years 1601 to 9999), which NaissancePerdue tells.
DateHeure DateNaiss(const Contact &c);
bool NaissancePerdue(const Contact &c);

// The message naming what the import could not read: the files of the source (Unreadable), then
// for each contact of contacts a card cut short and a birthday that could not be kept. "" when
// there is nothing to name. At most kLignesIllisibles lines, then how many more.
inline constexpr int kLignesIllisibles = 20;
QString TexteIllisibles(const QStringList &fichiers, const QList<Contact> &contacts);

// The name shown for a contact without company: first and last name joined by a blank, or the
// one that is not empty.
QString NomAffiche(const Contact &c);

} // namespace ImpFiches
