#pragma once
// The values that come back from record to record (a record type, a rank, a brand, a town, a
// country, the persons' functions...), kept once for the whole process.
//
// Each value kept is given a number, and the records' blocks hold that number instead of the
// text. The text is stored once, in storage that never moves and is never freed: a view of it
// (Texte) stays valid on every thread for the life of the process, across any later growth of
// the table. Numbers are never reused.
//
// What the table holds, and why it stays small: a value is kept only once it has been met for
// kRencontres records (Partager); the records before stored it as text. A value met for fewer
// records (a town typed for one customer) is stored in its record's block as before and costs the
// table nothing: what notes the values met is a fixed-size array of their hashes and counts, so
// it never grows. A record changed again does not meet its unchanged values again. The table
// thus holds values that several records held at some time; it only grows (a value kept stays
// even when no record holds it any more), bounded by the distinct repeated values the loads and
// edits of the process have met.
//
// Thread-safe without contention: each thread first looks in a small cache of its own; a value
// missing there is looked up under the lock of one of sixteen parts of the table, chosen by its
// hash. Reading a value's text takes no lock.
//
// QtCore only.

#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace Communs {

// Values longer than this are never kept by Partager: they hardly ever come back.
constexpr qsizetype kLongueurMax = 1024;
// Partager keeps a value once it has met it this many times (the records before stored it as
// text): a value's place in the table (its text, its number, its lookup: some 50 bytes beside a
// short text) pays only for a value that many records hold.
constexpr int kRencontres = 4;

// The number of v when the table holds it; never adds.
std::optional<quint32> Chercher(QStringView v);

// The number of v, added when missing (any length). nullopt only when the table is full (16.7
// million values).
std::optional<quint32> Ajouter(QStringView v);

// The number to store for v in a record instead of its text: v's number when the table holds it,
// or when v is met for the kRencontres-th time (it is added then); nullopt for a value met fewer
// times (the meeting is noted), an empty value or one longer than kLongueurMax. The count of
// meetings is not certain (the note of values met is lossy: two values may share a place), only
// likely: a value is then stored as text a little longer, which reads the same.
std::optional<quint32> Partager(QStringView v);

// The text of value number no (a number the table gave). Valid for the life of the process.
QStringView Texte(quint32 no);

// What the table holds: for measuring.
struct Etat
{
    qint64 valeurs = 0; // values kept
    qint64 octets = 0;  // their storage, numbering and lookup included
};
Etat Mesurer();

} // namespace Communs
