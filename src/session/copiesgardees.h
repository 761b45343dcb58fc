#pragma once
// What a quit could not write into the database folder (a read-only, full or immutable folder),
// kept rather than lost: the files as they would have been written there, under the same
// relative names, in a folder of their own in the user's data folder, which the next start
// names (App::CopiesGardees). The user copies them back where they belong.
// QtCore; main thread.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

struct BaseDonnees;

namespace CopiesGardees {

struct Copie
{
    QString chemin; // relative to the database folder: "Acme.txt", "@@_ChiAff/Acme_$.txt"
    QByteArray octets;
};

// What the index holds and the folder lacks: the records, turnover tables and brand list whose
// last write failed, and the event list when its file does not hold it. Records and tables that
// could not be read are never written, and have nothing here.
QList<Copie> NonEcrits(const BaseDonnees &bd);

// Writes the copies into a new folder below base named after maintenant ("2026-12-15 17.05.12",
// numbered when taken), never replacing a file: its path, ending in "/", or "" when nothing was
// kept. What cannot be kept goes to the standard error.
QString Garder(const QList<Copie> &copies, const QString &base, const QDateTime &maintenant);

// Where the folders of copies go: the program's folder in the user's data folder
// (~/.local/share/Quellora), then Txt_DossCopies.
QString Base();

// The files of a folder of copies, by relative path, sorted.
QStringList Fichiers(const QString &dossier);

} // namespace CopiesGardees
