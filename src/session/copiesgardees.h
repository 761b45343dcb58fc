#pragma once
// What a quit could not write into the database folder (a read-only, full or immutable folder),
// kept rather than lost: the files as they would have been written there, under the same
// relative names, in a folder of their own in the user's data folder, which the next start
// names (App::CopiesGardees). The user copies them back where they belong. The copies are the
// user's alone: their folders are made readable by the user only, a copy is no more open than
// the file it copies, and they go only into folders of the user's own, reached through no link
// another user made.
// QtCore; main thread.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class DonneesSession;

namespace CopiesGardees {

struct Copie
{
    QString chemin; // relative to the database folder: "Acme.txt", "@@_ChiAff/Acme_$.txt"
    QByteArray octets;
    int mode = 0600; // the permission bits of the file copied, 0600 for a file never written
};

// What the index holds and the folder dossBdD lacks: the records, turnover tables and brand
// list whose last write failed, and the event list when its file does not hold it. Records and
// tables that could not be read are never written, and have nothing here. A new record whose
// name holds a character other systems refuse (Store::NomPortable) is named as a quit that
// cannot ask would store it: the first free numbered name made without them.
QList<Copie> NonEcrits(const DonneesSession &donnees, const QString &dossBdD);

// Where the folders of copies go: the user's data folder, reached as it is (the parts of it
// that are missing are made, readable by the user alone), then the program's own folders below
// it, which must be the user's, and are made his alone when others may write them: else another
// user could put a folder of his own, or a link, where a quit makes the one of its copies. One
// that the user's own link leads to (a folder he shares with his group) is his to set, never
// changed, and takes nothing when others may write it.
struct Lieu
{
    QString donnees;     // absolute: XDG_DATA_HOME, or ~/.local/share
    QStringList propres; // "Quellora", Txt_DossCopies
    QString Chemin() const;
};
// XDG_DATA_HOME when it is an absolute path (a relative one is ignored, as the desktop's rules
// ask), else ~/.local/share.
Lieu LieuCopies();
// Its path: ~/.local/share/Quellora/Données non enregistrées.
QString Base();

// A file or folder a quit made in its folder of copies, as it made it: a file removed and
// another made under its name may get its inode number, not its bytes.
struct Faite
{
    QString chemin; // relative to the folder of copies; "" for that folder itself
    quint64 dev = 0;
    quint64 ino = 0;
    QByteArray empreinte; // a file's bytes' SHA-256; "" for a folder
    qint64 taille = -1;   // a file's size; -1 for a folder
};

// What Garder kept, and what it could not.
struct Gardees
{
    QString dossier;        // the folder of copies, ending in "/"; "" when nothing was kept
    QString nom;            // its name in the place of the copies
    QStringList nonGardees; // each file or folder not made, named with the system's reason
    QList<Faite> faites;    // the folder of copies, its folders, then the files, as made
    bool Toutes() const { return nonGardees.isEmpty(); }
};

// Writes the copies into a new folder of lieu named after maintenant ("2026-12-15 17.05.12",
// numbered when taken), never replacing a file. The copies go only into the folder made here,
// once opened found to be a folder of the user's own, never a link: every file is written
// through that open folder. What cannot be kept goes to the standard error and into the
// answer; a folder that kept nothing is removed.
Gardees Garder(const QList<Copie> &copies, const Lieu &lieu, const QDateTime &maintenant);

// Removes what g made in lieu (the user stays: the copies were not needed), through the same
// checks as Garder: each file it made, when it is still that file (of the size made, and then
// of the bytes, read a piece at a time), then its folders, when nothing else was put in them.
// Nothing else there is touched, no link is followed.
void Retirer(const Gardees &g, const Lieu &lieu);

// Whether dossier, the folder of copies an earlier quit named, is still there to be named: a
// folder of the user's own, not a link, reached as Garder reaches the place of the copies
// (nothing made or changed on the way).
bool Retrouve(const QString &dossier);

// The files of a folder of copies, by relative path, sorted.
QStringList Fichiers(const QString &dossier);

} // namespace CopiesGardees
