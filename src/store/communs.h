#pragma once
// The values that come back from record to record (a record type, a rank, a brand, a town, a
// country, the persons' functions...), kept once for the whole process.
//
// Each value kept is given a number, and the records' blocks hold that number instead of the
// text. The text is stored once, in storage that never moves and is never freed: a view of it
// (Texte) stays valid on every thread for the life of the process, across any later growth of
// the table. Numbers are never reused.
//
// What the table holds, and why it stays small: a value is kept only once it has been met for a
// record at least twice (Partager). A value met once (a town typed for one customer) is stored in
// its record's block as before and costs the table nothing; what notes the values met once is a
// fixed-size array of their hashes, so it never grows. The table thus holds values that several
// records held at some time; it only grows (a value kept stays even when no record holds it any
// more), bounded by the distinct repeated values the loads and edits of the process have met.
//
// Thread-safe without contention: each thread first looks in a small cache of its own; a value
// missing there is looked up under the lock of one of sixteen parts of the table, chosen by its
// hash. Reading a value's text takes no lock.
//
// QtCore only.

#include <QtGlobal>
#include <QStringView>

#include <optional>

namespace Communs {

// Values longer than this are never kept by Partager: they hardly ever come back.
constexpr qsizetype kLongueurMax = 1024;

// The number of v when the table holds it; never adds.
std::optional<quint32> Chercher(QStringView v);

// The number of v, added when missing (any length). nullopt only when the table is full (16.7
// million values).
std::optional<quint32> Ajouter(QStringView v);

// The number to store for v in a record instead of its text: v's number when the table holds it,
// or when v was met before (it is added then); nullopt for a value met for the first time (it is
// noted as met), an empty value or one longer than kLongueurMax. Whether a value met before is
// recognised is not certain (the note of values met is lossy), only likely: a value is then
// stored as text, which reads the same.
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
