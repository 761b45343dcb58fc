#pragma once
// A contact of the address book becomes a record: its name, and its record entry.
//
// Pure functions, table-tested, callable from any thread.

#include "import/addressbook.h"
#include "store/fiche.h"

namespace ImpFiches {

// Longest record name, in characters (as the record window keeps it: Store::NettoyerNomFiche).
inline constexpr int kLongNomMax = 60;

// A contact's company as a record name: the record window's cleaning (Store::NettoyerNomFiche),
// and "" for a name it refuses ("", "." or ".."), which the import takes for no company.
QString NomDeSociete(const QString &societe);

// "name ~n": the name cut (at a character, trailing blanks dropped) so that the whole stays
// within kLongNomMax characters.
QString NomNumerote(const QString &nom, int n);

// A single-line value of a contact: every TAB, CR and LF becomes a blank, so it can neither
// split a list item nor end a line of the record file.
QString ValeurUneLigne(const QString &v);

// What the import gives every record it makes.
struct ParamsImport
{
    QString type;            // record type code, copied unchecked
    QString rang;            // rank, copied unchecked
    int noFormDate = 1;      // date format number in force
    bool pasEspTel = false;  // phone numbers stored without blanks
};

// The record entry of one contact, under the record name nomFiche (already checked free).
// slotDateNaiss: the birth-date slot its only person gets (CPPersDateId). The modification
// date stays null and the file name empty: the record has not been written. The contact's
// birthday, if any, goes into that slot at 12:00:00 (DateNaiss below).
Fiche FicheDeContact(const Contact &c, const QString &nomFiche, const ParamsImport &p,
                     int slotDateNaiss);
DateHeure DateNaiss(const Contact &c);

// The name shown for a contact without company: first and last name joined by a blank, or the
// one that is not empty.
QString NomAffiche(const Contact &c);

} // namespace ImpFiches
