#pragma once
// Generator of realistic database folders, for benchmarks and for trying the program on a large
// folder: record files written by the program's own writer, turnover files, the event list and
// the brand list, all as the program writes them (UTF-8, CR LF).

#include "store/fiche.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

namespace GenDb {

struct Stats
{
    int fiches = 0;     // record files written
    int personnes = 0;  // persons over all records
    int chiAff = 0;     // turnover files written
    int evenements = 0; // events in the event list
    qint64 octets = 0;  // bytes written over all files
    bool ok = true;     // false when a file could not be written
    QString erreur;     // the first failure
};

// Fills the folder (created when missing) with nbFiches records. The same seed gives the same
// folder. Writes over files of the same names; callers pick an empty folder.
Stats Generer(const QString &dossier, int nbFiches, std::uint32_t graine = 20240305);

// A folder of nbFiches generated records inside a temporary folder, removed with it. path ends
// with "/". A failed generation is printed on stderr; the benchmark then sees too few records.
struct DossierTemp
{
    explicit DossierTemp(int nbFiches);
    QTemporaryDir tmp;
    QString path;
    Stats stats;
};

// An index in memory for the events list: nbFiches records "Client <i>" of two persons each,
// born on known days, and nbEvnts events, one in seven important, a third linked to no record,
// every other one after jour and the rest before it (the day itself left out).
BaseDonnees IndexEvnts(int nbFiches, int nbEvnts, const QDate &jour);

} // namespace GenDb
