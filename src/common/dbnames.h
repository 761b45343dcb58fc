#pragma once
// The names of what a database folder holds besides its record files. They are part of the
// folder's layout on disk, which users and other copies of the program rely on: never change
// them. Kept here, below the store, so that the application object (which renames turnover
// files and creates the sub-folders) and the windows (which name them to the user) share them.

#include <QLatin1String>
#include <QString>

namespace DbNames {

// Sub-folders of the database folder.
inline constexpr QLatin1String DossChiAff("@@_ChiAff");         // turnover files
inline constexpr QLatin1String DossFichsSupp("@@_FichsSupp");   // deleted records (the trash)
inline constexpr QLatin1String DossParametres("@@_Parametres"); // the two list files below

// List files in DossParametres.
inline constexpr QLatin1String FichEvnts("ListeEvenmts.txt");
inline constexpr QLatin1String FichMarques("ListeMarques.txt");

// A record's turnover file in DossChiAff is its record name, this suffix and ".txt".
inline constexpr QLatin1String SuffixeChiAff("_$");

inline QString NomFichChiAff(const QString &nomFiche)
{
    return nomFiche + SuffixeChiAff + QLatin1String(".txt");
}

} // namespace DbNames
