#pragma once
// Reading whole text files, and loading a database folder into the record index.
//
// No thread and no widget here: the load job calls LireTsFichs on its own thread with the
// index it fills, then hands the index to the main thread whole.

#include "store/fiche.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Store {

enum class EtatLecture {
    Ok,           // read whole and valid UTF-8 (an empty file is Ok)
    Illisible,    // could not be opened or read (missing, a folder, no permission, I/O error)
    Utf8Invalide, // read, but not valid UTF-8: the text holds replacement characters
};

struct TexteLu
{
    QString texte; // "" when Illisible; the decoded text otherwise
    EtatLecture etat = EtatLecture::Ok;
    bool ok() const { return etat == EtatLecture::Ok; }
};

// Reads a whole text file as UTF-8 (a leading byte-order mark is dropped) and turns every line
// end (CR LF, LF, CR) into CR.
TexteLu LireTxt(const QString &chemin);

// The files of a load to tell the user about, once.
struct FichsASignaler
{
    // Files that could not be read or are not valid UTF-8 (record files, turnover files as
    // "@@_ChiAff/<name>", the list files as "@@_Parametres/<name>"), record files whose name is
    // no text, or the database folder itself when it exists but cannot be read.
    QStringList illisibles;
    // Record files whose record name is that of a file loaded before them, letter case ignored
    // and a TAB, CR or LF taken for a blank (as an event names its record: NomLien).
    QStringList enDouble;
    // Events of the event list whose date could not be read (they are dated today), described
    // as AjoutEvnts does.
    QStringList evntsDateIllisible;
    // Access files of the brand list file, as stored, whose path is a symbolic link to a path the
    // file could not hold (Store::LireMarques): they keep their stored path.
    QStringList cheminsMarquesGardes;
    bool isEmpty() const
    {
        return illisibles.isEmpty() && enDouble.isEmpty() && evntsDateIllisible.isEmpty()
               && cheminsMarquesGardes.isEmpty();
    }
};

// Appends to bd one record per record file of the database folder dossBdD, in the order the
// folder lists them: its regular files whose name ends in ".txt", letter case ignored, and whose
// record name (the name without those four characters) is neither "", "." nor ".." (such files
// are passed over like any other file). Symbolic links, folders and everything below the first
// level are passed over. Each record keeps its real file name and gets the text of its turnover
// file ("@@_ChiAff/<record name>_$.txt", trailing line ends removed).
//
// A record file that cannot be read or is not valid UTF-8 is still listed (with what could be
// decoded) but marked never to be written back; likewise a turnover file. So is a record file
// whose record name, letter case ignored, is that of a file listed before it in the folder's
// order (records already in bd included): the first keeps the name, the events and the turnover
// file; a later one under exactly the same name ("Acme.TXT" after "Acme.txt") has no turnover
// file of its own (ChiAffAutreFiche). Returns those files, for the caller to tell the user once;
// a database folder that exists but cannot be read is returned the same way, and nothing is
// loaded.
FichsASignaler LireTsFichs(BaseDonnees &bd, const QString &dossBdD);

// For tests: f is called by every load once the folder is listed, right before its files are
// read (on the load's thread), until it is replaced (an empty function for none). A test changes
// the folder there as another program could while the load reads it.
void AvantLecturePourTests(std::function<void()> f);

// A message naming files: the introduction, one quoted name a line (twenty at most, then how
// many more), the closing sentence; "" for an empty list.
QString TexteListeFichiers(const QString &intro, const QStringList &noms, const QString &fin);

// The same with the lines as given, not quoted.
QString TexteListe(const QString &intro, const QStringList &lignes, const QString &fin);

// The message that names the files that could not be read; "" for an empty list.
QString TexteFichsIlisibles(const QStringList &noms);

// The message that names the record files whose name is another record's; "" for an empty list.
QString TexteFichsEnDouble(const QStringList &noms);

// The message that names the events whose date could not be read; "" for an empty list.
QString TexteEvntsDateIllisible(const QStringList &evnts);

// The message that names the brands' access files kept as stored because their link's target
// has a path the brand list file could not hold; "" for an empty list.
QString TexteCheminsMarquesGardes(const QStringList &chemins);

// The one message of a load about its files: the files that could not be read, then those whose
// name is another record's, then the events whose date could not be read, a blank line between
// them; "" when there is nothing to tell.
QString TexteFichsASignaler(const FichsASignaler &f);

} // namespace Store
