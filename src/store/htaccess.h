#pragma once
// Rewriting the brands' access files from the records' access ids and codes.
//
// Each brand of the brand list may name an access file (".htaccess"). A rewrite keeps the
// file's first App::NbLignHtAcs non-empty lines as its header and lists below them the
// "id:code" of every record that carries the brand, each once (letter case ignored), leaving
// out the bare ":" of a record without id and code.
//
// A record carries a brand when its brands text (names joined by four blanks) holds that exact
// name, letter case ignored; the base brand "⊂  ⊃" is among the names of every record that has
// a brand, so its file gathers every such record. The records are grouped by brand once, in one
// pass, so rewriting every file costs one pass over the records plus the size of the files.
//
// The main window runs the rewrite at quit, from the File menu and before the database folder
// changes.

#include "store/fiche.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

class App;
struct BaseDonnees;

namespace HtAccess {

// The brand names of a record's brands text, as written (empty names dropped).
QStringList MarquesFiche(QStringView cpMarque);

// Record numbers by brand name (case-folded), in record-number order.
QHash<QString, QList<int>> FichesParMarque(const QList<Fiche> &fiches);

// The new text of one access file (lines separated by CR, a final CR), or nothing when the file
// already holds exactly these lines, in whatever order and with whatever empty lines.
// ancien: the file's text as read (CR line ends); idsCodes: the "id:code" of each record
// carrying the brand, in record order; nbLignHtAcs: header lines kept (0 or less keeps none).
std::optional<QString> NouveauTexte(QStringView ancien, const QList<QStringView> &idsCodes,
                                    int nbLignHtAcs);
std::optional<QString> NouveauTexte(QStringView ancien, const QStringList &idsCodes,
                                    int nbLignHtAcs);

// Whether path may be rewritten as an access file: an existing regular file (a symbolic link
// is followed only when its target is not itself a link) whose name begins with ".ht".
bool FichierAcces(const QString &path);

// Whether path names an existing file that is not an access file (a file the user picked
// whose name does not begin with ".ht", or a folder): it is never rewritten, and is reported.
bool AutreFichierChoisi(const QString &path);

// The one report, per rewrite of the access files, of every such file.
QString MessageNonAcces(const QStringList &chemins);

// The report of an access file that exists but could not be read (it is left as it is).
QString MessageIlisible(const QString &chemin);

// One file of a batch: the path of an existing file and the bytes it is to hold.
struct Ecriture
{
    QString chemin;
    QByteArray contenu;
};

// Replaces the contents of every file of the batch, each atomically, with one wait for the disk
// for the whole batch instead of one per file: every new content goes to a file of its target's
// folder that has no name yet (SafeWriter::Prepare), with the target's permissions and never
// more, and is synced (in parallel); then, folder by folder, each gets a temporary name beside
// its target (".ht.~quellora-<pid>-<n>.tmp" beside ".htaccess", a name web servers refuse to
// serve) and at once takes its target's place by rename(2), and each folder is synced once. A
// crash at any moment leaves each file with its old or its new contents, never empty or
// partial; at worst a temporary name, which the next batch removes (CreerHtAccess). A symbolic
// link is written through into its target, and the target keeps its permissions. Answers,
// parallel to lot, "" for a file written and the system's reason for one that was not (that
// file keeps its old contents). A missing file is not made (ENOENT).
QStringList EcrireLot(const QList<Ecriture> &lot);

// Rewrites the access file of every brand of bd whose file may be rewritten (FichierAcces) and
// whose content changes. Every existing file that is not an access file (AutreFichierChoisi) is
// named to the user in one message and left as it is. What a batch stopped by a crash left
// beside the access files (their folders' abandoned temporary files, and the hidden copies
// ".htaccess.~qlXXXXXX" of earlier versions) is removed first. A brand whose name could not be decoded from the brand list file
// (bd.MarquesIllisibles, a replacement character in the name) keeps its file as it is. A file
// that cannot be read is left untouched and named to the user;
// the files that change are written together (EcrireLot); a failed write beeps three times, is
// shown naming the file and the system's reason, and keeps the previous file whole. Returns true when
// at least one file was really written. nonEcrits, when given, receives the path of every file
// whose write failed, so that a caller can ask the user before giving up on them. aSignaler,
// when given, is asked for each file that cannot be used (not an access file, or unreadable)
// whether the user is told of it now (a caller keeps what was told); without it every one is.
// Main thread.
bool CreerHtAccess(const BaseDonnees &bd, const App &app, QStringList *nonEcrits = nullptr,
                   const std::function<bool(const QString &chemin)> &aSignaler = {});

// CreerHtAccess in two steps, so that the work may run away from the thread that tells the user:
// Reecrire reads and writes the files from shared copies of what it needs and notes what is to
// be told; Signaler tells it (in the same order and words, through the same aSignaler) and
// answers whether a file was written. A file that could not be read is told before any file is
// written, as CreerHtAccess does: then Reecrire leaves its batch to Signaler (rare, and a few
// small files), otherwise it writes them itself.
struct Entree
{
    QList<Fiche> fiches;
    QStringList tabMarques;
    QStringList tabMarqFich;
    bool marquesIllisibles = false;
    int nbLignHtAcs = 0;
    static Entree De(const BaseDonnees &bd, const App &app);
    // Whether o is made of the very data this was made of: the same lists, none changed since
    // (a list shares its data with its copies until one of them changes; any record changed,
    // added or removed, any brand name or path changed and any index loaded gives new data),
    // and the same settings. Compares no text: answers at once, whatever the index's size.
    bool MemesDonnees(const Entree &o) const;
};
struct Compte
{
    QString erreur;                            // the brand lists do not match: nothing done
    QStringList illisibles;                    // files that could not be read, in brand order
    QList<std::pair<QString, QString>> echecs; // failed writes: the path and the system's reason
    QStringList autres;                        // files picked that are not access files
    bool ecrit = false;                        // at least one file written
    QList<Ecriture> aEcrire;                   // held until the unreadable files are told
    // Whether every file now holds what its input makes of it (before Signaler): nothing
    // refused, unreadable, held back or failed.
    bool Complet() const
    {
        return erreur.isEmpty() && illisibles.isEmpty() && echecs.isEmpty() && aEcrire.isEmpty();
    }
};
Compte Reecrire(const Entree &e);
bool Signaler(Compte c, QStringList *nonEcrits = nullptr,
              const std::function<bool(const QString &chemin)> &aSignaler = {});

} // namespace HtAccess
