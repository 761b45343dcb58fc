#pragma once
// Building the rows of the record list: a pure function over a snapshot of the record index and
// the filter parameters, and the job that runs it on a worker thread and hands the rows to the
// main thread with request code 3.
//
// A row is ten fields joined by TAB, no TAB at either end:
//   type, rank, name, postcode, town and country of the main establishment, turnover of the
//   year N and of N - 1, last change "YYYY-MM-DD HH:MM:SS", record number in decimal.
// The record number (the last field) is the only link from a row back to its record.
//
// Filters, tested in this order and only while the record still passes: type (the record's type
// occurs in the joined selected codes), rank (the record's rank occurs in the accepted ranks),
// brand (the chosen brand occurs in the record's brands text), text (the prepared search text
// occurs in the record's searched text). All four are substring tests ignoring letter case; an
// empty type or rank text is found in any filter text, so such a record passes.

#include "session/filterparams.h"
#include "session/listrows.h"
#include "store/fiche.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <utility>

class RequestChannel;
struct ThrRequest;

struct ListBuildResult
{
    QStringList rows; // in record-number order (empty when the rows are in sortedRows)
    // The rows split into their cells and sorted by sortColumn and sortOrder on the job's thread,
    // when split is set (the list then only puts them in).
    QList<ListRow> sortedRows;
    bool split = false;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    int anneeCAlist = 0; // year N of the two turnover columns
    // Records that had no modification date: they were given the time of the build, and the
    // main thread writes these dates into its own index.
    QList<std::pair<int, DateHeure>> datesReparees;
    bool stopped = false; // the user's stop request ended the walk early
    // The rows were sorted by sortColumn and sortOrder as they were made (ListBuildOptions::tri).
    bool sorted = false;
    // The texts of the rows whose list was used again (ListBuildOptions::place), to be freed.
    QList<QString> anciensTextes;
};

struct ListBuildOptions
{
    int anneeCA = 0;        // App::AnneeCour
    bool masqValNul = true; // App::MasqValNul
    // The user's stop request: honoured only while a filter is active, so that an unfiltered
    // list always shows every record.
    const std::atomic<bool> *stop = nullptr;
    // The window is going away: the walk ends at once, whatever the filters.
    const std::atomic<bool> *abandon = nullptr;
    // The rows are given as cells (ListBuildResult::sortedRows, split set, in record-number
    // order) instead of texts.
    bool enCellules = false;
    // Rows no longer wanted, whose list becomes the result's once emptied: the memory of the
    // previous list is used again instead of fresh memory (first touches cost page faults).
    QList<ListRow> *place = nullptr;
    // With enCellules and no filter, the sort to give the rows as they are made (a column that
    // sorts): each part of the walk sorts its own rows (ListOrder::PartsSort), then the parts are
    // merged, and the result says it is sorted. A record without a date leaves the rows in
    // record-number order (TrierLignes sorts them).
    const ListSortSpec *tri = nullptr;
    // Called for a record without a modification date (after the user was told); returns the
    // date to give it.
    std::function<DateHeure(int no, const Fiche &f)> dateManquante;
};

namespace ListeFiches {

// The text searched for the search text: a blank, then the ticked fields' values each followed
// by a blank, with the TABs of multi-value fields (and the line ends of notes and reports, and
// the commas between web sites) turned into blanks, so every item stands between blanks.
QString TexteCherche(const Fiche &f, const std::array<bool, Recherche::NbChamps> &champs);

// The list row of record `no`.
QString LigneListe(const Fiche &f, int no, int anneeCA, bool masqValNul);

// Walks the records once and keeps the rows of those that pass the filters.
ListBuildResult Construire(const QList<Fiche> &fiches, const Recherche::Params &params,
                           const ListBuildOptions &opts);

// The report shown for a record without a modification date.
QString MessageDateManquante(const Fiche &f);

} // namespace ListeFiches

struct ListJobInput
{
    QList<Fiche> fiches; // snapshot taken when the job starts
    Recherche::Params params;
    int anneeCour = 0;
    bool masqValNul = true;
    bool sfx = true;
    int followUp = -5;
    ListSortSpec sort; // the list's sort when the job starts
    // The rows the list let go of when it was emptied for this build: their list receives the
    // job's rows (ListBuildOptions::place), and their texts are freed once the job is done.
    QList<ListRow> anciennes;
};

// Body of the list-building job, run on its own thread. Tells the user of every record without
// a modification date (request code 0, waited for), plays the brake sound when the user stopped
// the build, splits the rows into their cells and sorts them as the list is sorted (in.sort, with
// a collator of the job's own), and returns its last request (code 3 with the rows and the
// follow-up value). The texts of in.anciennes go to the disposal thread once the rows are sorted.
ThrRequest RunListJob(ListJobInput in, RequestChannel &ch);

// Sorts res's rows by sort into sortedRows (the rows were in record-number order), splitting
// them into cells first when they came as texts.
void TrierLignes(ListBuildResult &res, const ListSortSpec &sort);
