#pragma once
// Reading the brand list file "ListeMarques.txt" in "@@_Parametres" into the brand lists of the
// record index (its writer belongs to the brands window).
//
// One line per brand: the name, then optionally the in-line separator (blank, TAB, blank) and
// the absolute path of the brand's access file. The base brand "⊂  ⊃" is always in the list;
// the file writes it as "⊂  ⊃ " and a caption, and any name whose second and third characters
// are two blanks is read as the base brand.

#include "store/fiche.h"

#include <QString>
#include <QStringList>
#include <QStringView>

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
bool LireMarques(BaseDonnees &bd, const QString &dossBdD);

} // namespace Store
