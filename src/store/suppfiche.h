#pragma once
// Deleting records: their files leave the database folder (moved into "@@_FichsSupp" under a
// date-stamped name, or deleted for good), then the records leave the index.
//
// A deletion is done in two steps so that deleting many records costs one pass, not one per
// record:
//  1. SuppFichiersFiche, per record, in the order the user confirms them: moves or deletes the
//     record file and its turnover file, and tells whether the record file really left;
//  2. RetirerFiches, once: removes every record whose file left from the index, drops their
//     events and lowers every record number above them (events' links, NoFiche), in one pass
//     over each list. The Renumerotation it takes also renumbers the main list's rows.
// SuppFiche and SuppFiches chain the two steps for one record and for a list of them.

#include "store/dates.h"
#include "store/fiche.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class App;
class SafeWriter;

namespace Store {

// The record numbers before and after removing a set of records from an index of nbFiches.
class Renumerotation
{
public:
    Renumerotation() = default;
    // Numbers outside 0 .. nbFiches - 1 and repeated numbers are ignored.
    Renumerotation(int nbFiches, QList<int> supprimes);

    int NbFichesAvant() const { return int(m_nouveau.size()); }
    // The removed numbers, ascending, each once.
    const QList<int> &Supprimes() const { return m_supprimes; }
    bool Supprime(int ancien) const;
    // The new number of a record: -1 for a removed record and for a number beyond the index; a
    // negative number (no record) stays as it is.
    int Nouveau(int ancien) const;

private:
    QList<int> m_nouveau; // by old number: the new number, or -1
    QList<int> m_supprimes;
};

// Removes the records of r from bd in one pass over each list: the records (NbDateNaissSupp
// grows by their persons; their birth-date slots stay), the events linked to them, and the
// links of the other events renumbered. NoFiche becomes -2 when its record was removed (the
// deletion run then picks the record to show), else follows its record.
void RetirerFiches(BaseDonnees &bd, const Renumerotation &r);

// The index's lists that a removal of records changes, as shared copies of them (copying them
// costs nothing; they share the index's data until one side writes).
struct ListesIndex
{
    QList<Fiche> Fiches;
    QList<bool> TbEvntChM;
    QList<DateHeure> TbEvntDate;
    QStringList TbEvntTxt;
    QList<int> TbEvntNoF;

    static ListesIndex De(const BaseDonnees &bd);
    // Every list still shares its data with the index's: nobody wrote either since the copy.
    bool PartageAvec(const BaseDonnees &bd) const;
};

// The same removal as RetirerFiches in two steps, so that the long one runs away from the main
// thread: PreparerRetrait only reads a snapshot of the index (ListesIndex::De) and builds the
// new lists privately; InstallerRetrait then puts them in the index at no cost, provided the
// index has not changed since the snapshot.
struct IndexRetire
{
    ListesIndex listes;
    int personnesRetirees = 0; // the persons of the removed records (NbDateNaissSupp grows by it)
    bool pret = false;         // false: nothing prepared (nothing to remove, or event lists of
                               // different lengths, which RetirerFiches reports)
};
IndexRetire PreparerRetrait(const ListesIndex &snapshot, const Renumerotation &r);
// Puts the prepared lists in bd and renumbers NoFiche as RetirerFiches does. snapshot is the one
// the preparation read: it is let go of here, and the old lists are freed on the disposal
// thread. False (bd untouched) when the preparation is not for this state of the index; the
// caller then removes the records with RetirerFiches.
bool InstallerRetrait(BaseDonnees &bd, ListesIndex &snapshot, IndexRetire &&prep,
                      const Renumerotation &r);

// The main list's rows after RetirerFiches: rows of removed records dropped, every other row's
// record number (column 9) renumbered. One pass.
void RenumLignes(QList<QStringList> &lignes, const Renumerotation &r);

enum class SortieFichier {
    Partie,              // the record file is no longer in the database folder
    DossierInaccessible, // the database folder cannot be reached: nothing was touched
    Echec,               // the record file is still there: the record must stay
};

// "YYYY-MM-DD HH'MM'SS": the date-time added to the names of a deleted record's files.
QString TamponSupp(const DateHeure &d);

// The folders of one deletion run, looked at once for the whole run rather than once per file:
// the database folder (its reachability), its turnover folder and the trash ("@@_FichsSupp",
// created here when missing, also for a deletion for good). Each is kept open, so every file
// then costs one rename or unlink relative to its folders, with no path walk; the folder is
// looked at only when that fails. The folders whose names the run changed are synced when it
// ends (the trash, then the turnover folder, then the database folder: the new names before
// the removal of the old ones), so that a power cut after a deletion never brings a record back;
// once a run rather than once a file, which would cost a deletion of thousands of records
// seconds. Made and used on one thread, for one run.
class DossiersSupp
{
public:
    // writer: what gives the turnover files their second names and syncs the folders; tests
    // count its syncs. Null: the standard writer.
    explicit DossiersSupp(const App &app, const SafeWriter *writer = nullptr);
    ~DossiersSupp();
    DossiersSupp(const DossiersSupp &) = delete;
    DossiersSupp &operator=(const DossiersSupp &) = delete;

    // The database folder could be reached when the run began.
    bool Joignable() const { return m_fdBdD >= 0; }
    // The database folder's path text, as the settings give it.
    const QString &Bdd() const { return m_bdd; }
    bool AvecCA() const { return m_fdCA >= 0; }
    bool AvecCorbeille() const { return m_fdCorbeille >= 0; }

    enum class Ou { Bdd, CA, Corbeille };
    // The item named nom exists in that folder, a symbolic link included (never followed). A
    // name that could lead out of its folder names nothing.
    bool Existe(Ou ou, const QString &nom) const;
    // Deletes the file nom of that folder, or moves it into the trash as nomDest with one rename
    // that never replaces a file; true when it has left its folder.
    bool Traiter(Ou ou, const QString &nom, const QString &nomDest, bool pourDeBon) const;

    enum class Issue {
        Fait,   // the file has left its folder
        Absent, // there was no such file (nothing was touched)
        Pris,   // nomDest is already taken in the trash: nothing was touched
        Echec,  // the file is still there
    };
    // The same as Traiter, tried straight away: the folder is looked at again only when the
    // rename or unlink fails, to tell a missing file from a failure. So the usual case costs
    // one system call per file.
    Issue Tenter(Ou ou, const QString &nom, const QString &nomDest, bool pourDeBon) const;

    // Gives the file nom of folder `de` the second name nomDest in folder `vers`, never replacing
    // a file (SafeWriter::SecondName: a hard link, or a copy where the file system has none):
    // Fait, Absent (no such file), Pris (nomDest taken) or Echec.
    Issue Lier(Ou de, const QString &nom, Ou vers, const QString &nomDest) const;
    // Removes the name nom from that folder; true when it is gone.
    bool Retirer(Ou ou, const QString &nom) const;

    // DateHeure::Maintenant(), read from the system clock for every file but made again only
    // when the clock's second has changed: making the local time costs about 3 µs, a fifth of a
    // file's rename.
    DateHeure Maintenant() const;
    // TamponSupp(d), made once per second of the run rather than once per file.
    const QString &Tampon(const DateHeure &d) const;

private:
    int fdDe(Ou ou) const;
    const QString &cheminDe(Ou ou) const;
    // The folder's list of names changed: it is synced at the end of the run.
    void noterChange(Ou ou) const;

    const SafeWriter *m_writer;
    QString m_bdd;
    QString m_dossCA;
    QString m_corbeille;
    int m_fdBdD = -1;
    int m_fdCA = -1;
    int m_fdCorbeille = -1;
    mutable bool m_changeBdd = false;
    mutable bool m_changeCA = false;
    mutable bool m_changeCorbeille = false;
    mutable long long m_seconde = -1; // of the system clock, for m_maintenant
    mutable DateHeure m_maintenant;
    mutable DateHeure m_dateTampon;
    mutable QString m_tampon;
};

// Moves record f's file (the name it was read from) and its turnover file ("@@_ChiAff", record
// name + "_$.txt") into "@@_FichsSupp" as "<name> <stamp>.txt" and "<name>_$ <stamp>.txt", never
// replacing a file (a name already taken in "@@_FichsSupp" gets " (2)", " (3)"... before ".txt",
// the same for both files); or, with pourDeBon, deletes them. "@@_FichsSupp" is created when
// missing, also for a deletion for good.
// The two files leave together, so that wherever the program stops the next load finds the
// record with its table or neither: the turnover file first gets its name in the trash (or, for
// good, a temporary name beside it) as a second name, then the record file leaves, then the
// turnover file's own name is removed (and the temporary one). A stop in between leaves a
// second name that the next load removes (Store::LireTsFichs). A turnover file that cannot get
// its second name keeps the record from leaving: both stay, and the user is told.
// An unreachable database folder is told (the message names it) and nothing is touched.
// Every failure is told to the user (one beep and one message per file). A record file that is
// already missing counts as gone (told, unless the record was never written). When the record
// file stays, its turnover file is left with it; a turnover file that is another record's
// (ChiAffAutreFiche) is never touched. Main thread.
SortieFichier SuppFichiersFiche(const App &app, const Fiche &f, bool pourDeBon,
                                const DateHeure &maintenant);
// The same within a run of many records, the folders looked at once for all of them (the run's
// DossiersSupp). A database folder gone since the run began is still told as unreachable.
SortieFichier SuppFichiersFiche(const DossiersSupp &d, const Fiche &f, bool pourDeBon,
                                const DateHeure &maintenant);

// One record: its files, then, when its record file left, the index. True when the record was
// removed from the index.
bool SuppFiche(BaseDonnees &bd, const App &app, int noFiche, bool pourDeBon);

struct DemandeSupp
{
    int noFiche = -1;
    bool pourDeBon = false;
};

// Several records, numbered as the index stands before the call: the files of each in turn,
// then the index once. When the database folder cannot be reached the user is told once and no
// record is removed. Returns the renumbering done (to apply to the list's rows).
Renumerotation SuppFiches(BaseDonnees &bd, const App &app, const QList<DemandeSupp> &demandes);

} // namespace Store
