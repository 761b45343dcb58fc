#pragma once
// Moving the files of many deleted records out of the database folder, on the main thread or as
// a job of its own.
//
// The deletion walk asks its questions on the main thread. When the user confirms every
// remaining record at once and they are many, their files are moved (or deleted for good) by a
// job on its own thread, so the window stays responsive; the main thread then removes the
// records whose file left from the index and the list, once, when the job's last request (code
// 9) arrives. The job works on a snapshot of the records' file names and of the settings: it
// never touches the index. A failure is told to the user as in the walk (the job waits for the
// message); a record whose file stays keeps its record.

#include "common/settings.h"
#include "store/fiche.h"

#include <QList>

#include <atomic>
#include <memory>

class App;
class RequestChannel;
struct ThrRequest;

struct SuppJobInput
{
    QList<int> nos;        // record numbers, in the order the walk confirmed them
    QList<Fiche> fichiers; // same order: only the names of each record's files
    // The index as the walk saw it, shared (nothing copied): the names of the records that
    // fichiers does not hold yet are taken from it where the files are moved, so that the walk
    // does not build thousands of records' names on the main thread. Let go of once read.
    QList<Fiche> index;
    bool pourDeBon = false; // deleted for good instead of moved into "@@_FichsSupp"
    AppSettings settings;   // the database folder (DossBdD) when the job starts
    // Records done so far, for the progress shown while the job runs.
    std::shared_ptr<std::atomic<int>> faits = std::make_shared<std::atomic<int>>(0);
};

struct SuppJobResult
{
    QList<int> partis; // record numbers whose record file left the folder, in order
};

// The records' file names and nothing else of them (what Store::SuppFichiersFiche reads).
Fiche NomsFichiers(const Fiche &f);

// Completes in.fichiers from in.index for the records it does not hold yet, then lets go of the
// index. A record number outside the index gets an empty entry, which moves nothing.
void CompleterNomsFichiers(SuppJobInput &in);

// Moves (or deletes) the files of every record of in, in order, as the walk does one by one:
// a record whose file stays keeps its record; an unreachable database folder is told once and
// ends the run. Stops early when `stop` is set. Any thread; reports go through Fncts.
SuppJobResult DeplacerFichiers(const App &app, const SuppJobInput &in,
                               const std::atomic<bool> *stop = nullptr);

// Body of the file-moving job: the names completed, DeplacerFichiers on a copy of the settings,
// then its last request (code 9 with the result).
ThrRequest RunSuppJob(SuppJobInput in, RequestChannel &ch);
