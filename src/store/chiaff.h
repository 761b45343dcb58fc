#pragma once
// Turnover summary of the main list: the totals of a year and of the year before, read from the
// first line of a record's turnover text (CP_ChiAff).
//
// First line of a turnover text: "<year written>-<total row index>" TAB total(year written) TAB
// total(year written - 1) ... Totals are written as the turnover table shows them, digits grouped
// by blanks, with a "-" in front of a negative total.
//
// Pure functions: safe on any thread.

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace Store {

// Digits in groups of three from the right, one blank between groups, "-" in front of a negative
// amount and nothing else: 0, 5, 1 234, -1 234 567.
QString FormatGroupes(qint64 n);

// Reads an amount as the turnover table writes it ("12 500", "-1 234"): its digits, negative when
// a "-" comes before the first digit; every other character is passed over. No digit reads as 0;
// a value beyond 64 bits is held at the nearest limit.
qint64 LireMontant(QStringView text);

struct MontantsCA
{
    qint64 annee = 0;     // total of the year asked for
    qint64 anneePrec = 0; // total of the year before
};

// The totals of `annee` and of the year before, from the first line of `chiAff`. A year the text
// does not hold, an empty text or a first line without totals gives 0.
MontantsCA LireMontantsCA(QStringView chiAff, int annee);

// The text of one amount for the list: empty for 0 when zero values are hidden, else FormatGroupes.
QString TexteMontantCA(qint64 montant, bool masqValNul);

// The two cell texts of the list's columns "CA N" and "CA N-1", joined by a TAB.
QString RetCAdeuxAns(QStringView chiAff, int annee, bool masqValNul);

} // namespace Store
