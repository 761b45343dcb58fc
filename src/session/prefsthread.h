#pragma once
// The preference-change job: applies to every record a new date order (the report dates are
// rewritten) and changed record-type codes, writes the records that changed, then asks the main
// thread to change the database folder when the user chose a new one.
//
// Task strings, written by the preferences window: two TAB lists of the same length, at least
// three fields each.
//   first fields : old type codes that change (taskOld) and their new codes (taskNew), in order;
//                  a single empty field when no code changes
//   second to last: the old date format number when the date order changes, else empty (taskOld);
//                  empty (taskNew)
//   last         : "Tout-Relancer" when the database folder changes, else empty (taskOld);
//                  the new folder's path text, else empty (taskNew)
// The new date format number is the settings' NoFormDate, already changed.
//
// The job works on a snapshot of the index and hands the changed records back whole with its
// last request (code 5), together with the index as it becomes once they are in, prepared on its
// own thread, which the main thread only swaps in. When the folder changes too, they go with the
// folder-change request (code 8) instead, which puts them in before it writes what the old folder
// still lacks: a record whose write failed is written again there, or listed in its question.
// A record is counted as saved, and gets a new modification date, only when its file was
// written; a record whose write failed keeps its new values in memory, is marked
// EcritureEchouee (it is written again at its next close and at the quit), and the user is told
// once which files were not written (by their paths, with the system's reasons). A record whose
// file could not be read at the load is never written, and so never changed. A
// record never written yet (its first write failed: it has no file name) is changed in memory
// only and stays marked: its next close or the quit makes its file, never replacing another. A stop tells how many records were left unconverted;
// they keep their old type or date order, which their files name, so they stay readable.

#include "common/settings.h"
#include "store/fiche.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class RequestChannel;
class SafeWriter;
struct ThrRequest;

struct TachesPrefs
{
    QStringList anciensTypes;  // old codes that change; empty when none
    QStringList nouveauxTypes; // their new codes, same order
    bool dateChange = false;
    int ancienFormat = 0; // old date format number, when dateChange
    bool dossierChange = false;
    QString nouveauDossier; // path text of the new database folder, when dossierChange
    // The internal-check text when the task strings were malformed (then nothing is changed);
    // "" when they were fine.
    QString rapport;
};

// The record files a job could not write, by path (so that the message names their folder), and
// the system's reasons, each reason once: what ChgtPrefs::TexteFichsNonEcrits tells.
struct FichsNonEcrits
{
    QStringList chemins;
    QStringList raisons;
    void Ajouter(const QString &dossier, const QString &nomFich, const QString &raison);
    bool isEmpty() const { return chemins.isEmpty(); }
    // The message; "" when every file was written.
    QString Texte() const;
};

struct PrefsResult
{
    struct FicheMaj
    {
        int no = -1;
        QString nomFich; // the record's name, checked before the update is applied
        int noFormDate = 0;
        QString type;
        QString rapport;
        bool ecrite = false; // the record's file was written
        DateHeure dateModif; // the time of the write, when ecrite
    };
    QList<FicheMaj> majs;     // in record-number order
    FichsNonEcrits nonEcrits; // the files that could not be written, and why
    // When a record changed: the snapshot the job read (shared with the index while nothing
    // changes it) and the same records with the updates applied.
    QList<Fiche> lues;
    QList<Fiche> appliquees;
};

namespace ChgtPrefs {

TachesPrefs LireTaches(const QString &taskOld, const QString &taskNew);

// Rewrites the date of every report of a reports text from one date order to another. Only the
// date that opens a report block is touched: the text between the block's opening TAB (at the
// start of the text, or after the separator line and its CR) and the next CR. A text there that
// is not a date in the old order is left as it is. The time keeps its seconds when the old text
// had them, else it is written to the minute (12:00 for a date written without a time). A
// report's own text, TABs included, is never changed.
QString ReecrireDatesRapports(const QString &rapport, int ancienFormat, int nouveauFormat);

// Applies the tasks to one record; true when it changed (then its file must be written).
bool AppliquerTaches(Fiche &f, const TachesPrefs &t, int nouveauFormat);

// How many records from number debut on the tasks would still change (the record window's
// record and the records read wrongly are never counted): what a stop leaves unconverted.
int FichesRestantes(const QList<Fiche> &fiches, qsizetype debut, int noFiche, const TachesPrefs &t,
                    int nouveauFormat);
// The message after a stop that left restantes records unconverted: what they keep (their
// type, their date order, or both, as the tasks changed) and what opening one of them shows.
QString TexteArret(int restantes, const TachesPrefs &t);

// The message that names the record files that could not be written, then the system's
// reasons, one a line; "" for an empty list.
QString TexteFichsNonEcrits(const QStringList &noms, const QStringList &raisons = {});

} // namespace ChgtPrefs

struct PrefsJobInput
{
    QString taskOld;
    QString taskNew;
    int noFiche = -1;              // record shown in the record window: left alone
    QList<Fiche> fiches;           // snapshot of the index
    QList<DateHeure> tabDateNaiss; // snapshot of the birth-date store (for the record text)
    AppSettings settings;          // NoFormDate (new), DossBdD, Sfx
    std::shared_ptr<const SafeWriter> writer; // tests make it fail; null: the real writer
};

// Body of the preference-change job. Its last request is code 5 with the command word
// "Tout-Relancer" (the new folder was taken; ThrPn1 the answer of code 8), else
// "InitFiltr-RefaireListe" (ThrPn1 -5) when a record changed, else "NePasRefaireListe" (0).
// The input is taken whole; the snapshot of the index goes into the result (lues) only when a
// record changed, beside the records as they become (appliquees). The result is the payload of
// the folder-change request when there is one, else of the last request.
ThrRequest RunPrefsJob(PrefsJobInput in, RequestChannel &ch);

// One update written into its record.
void AppliquerMaj(Fiche &f, const PrefsResult::FicheMaj &m);

// Main thread: writes the job's results into the index. An update whose record number no longer
// names the same record is reported and dropped. `changed` is told the numbers updated.
void ApplyPrefsResult(BaseDonnees &bd, const PrefsResult &res,
                      const std::function<void(const QList<int> &)> &changed);

// Main thread: puts the job's results in. While the index is still the snapshot the job read
// (nothing wrote it since), the records the job prepared replace it in one step and the old
// array goes to the disposal thread; otherwise ApplyPrefsResult writes the updates in place.
// Either way the index ends the same. `changed` as for ApplyPrefsResult. What the result still
// holds is freed on the disposal thread.
void InstallerPrefsResult(BaseDonnees &bd, std::shared_ptr<PrefsResult> res,
                          const std::function<void(const QList<int> &)> &changed);
