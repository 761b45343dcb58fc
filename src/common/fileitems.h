#pragma once
// Files and folders named by their absolute path, and the path texts kept in stored data.
//
// A file item is a QString holding an absolute POSIX path; an empty QString stands for "no
// item". A folder's path may or may not end in "/" (everything here accepts both); the path
// texts this program stores always end a folder's path with "/". A symbolic link plays the part
// of an alias. Nothing here keeps state except the address opener installed by the GUI layer.

#include "safewriter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Fncts {

// ---- absolute path texts -------------------------------------------------------------------------

// The stored text of an item: its clean absolute path, with a final "/" when folderSlash is set
// and the item is a folder. The root folder is "/" either way. An empty item gives "".
QString AbsPath_f(const QString &item, bool folderSlash);

// The item named by a path text written by AbsPath_f (a folder's text with or without its final
// "/" names the same folder). The folder that holds the item must exist; the item itself need
// not (a file still to be made). With trueItem false a symbolic link named by the text is
// followed one step and its target is the result. The result of an existing folder, or of a
// missing item whose text ended in "/", ends in "/".
// Empty when the text is empty, not absolute, holds an empty, "." or ".." name between two
// slashes, or names a folder that does not exist.
QString GetFitemAbsPath(const QString &pathText, bool trueItem);

// True when the item can be used: it is not empty and exists (a symbolic link exists even when
// its target does not). With checkAlias, a symbolic link is accepted only when its target
// exists and is not itself a symbolic link.
bool PasNil_Existe_Alias(const QString &item, bool checkAlias);

// The item a symbolic link points to (one step, made absolute); any other item is returned as
// it is. Empty for an empty item.
QString GetTargetItem_f(const QString &item);

// A fresh copy of the item's path, made absolute and clean, links not followed; empty stays empty.
QString MemeItem(const QString &item);

// "." and the text after the last "." of the item's name; empty when the name holds no "." or is
// a single leading "." and a text (".htaccess"). "x." gives ".".
QString Extension_f(const QString &item);

// No folder is shown as a single file on this system: always false.
bool IsPackage_f(const QString &item);

// True when the item is a folder (a link to a folder counts).
bool DossPasPack_f(const QString &item);

// The folder that RevealEltFinder opens: the item's parent folder, or the item itself when it is
// the root folder; empty when there is nothing to open.
QString RevealFolder(const QString &item);

// Opens the item's parent folder in the file manager (the item itself is not selected).
void RevealEltFinder(const QString &item);

// ---- path helpers --------------------------------------------------------------------------------

// The path without its final "/" ("/" stays "/").
QString WithoutFolderSlash(const QString &path);
// The path with one final "/"; empty stays empty.
QString WithFolderSlash(const QString &path);
// The path of the child named name inside folder.
QString ChildPath(const QString &folder, const QString &name);
// True for a name that stays inside its folder: not empty, not "." or "..", no "/" and no NUL.
bool IsPlainFileName(const QString &name);
// True when two paths name the same place once made absolute and clean (letter case counts).
bool SamePath(const QString &a, const QString &b);

// Whether the names a and b of one folder, which differ in letter case only, are one entry of a
// folder whose names are listing: it lists one entry alone under either spelling (letter case
// ignored). A file system that ignores letter case finds that one entry under both names, while
// one that counts it lists every name it finds; the inode cannot tell, since some file systems
// (exFAT through FUSE) give each spelling an inode of its own. False when a and b are equal or
// differ otherwise than in letter case. Asked once both names were found (a stat, a refused
// link or rename): a folder that lists a alone does not tell whether b exists.
bool SameEntryByCase(const QStringList &listing, const QString &a, const QString &b);
// The same over the folder's own listing, read only when a and b differ in letter case only;
// false when it cannot be read.
bool SameEntryByCase(const QString &folder, const QString &a, const QString &b);

// ---- opening addresses ---------------------------------------------------------------------------

// Hands an address (https:, mailto:, file:) to the desktop: browser, mail client or file manager.
// The GUI layer installs the opener at start-up (on the main thread, before any worker starts);
// with none installed nothing opens. Tests install a recorder. From a worker the address is
// opened by the main thread.
using ShowUrlHook = std::function<void(const QString &url)>;
void SetShowUrlHook(ShowUrlHook hook);
void ShowURL(const QString &url);

} // namespace Fncts

// The program's two file types; QueText filters the open dialog that picks an access file.
namespace FileTypes {

struct FileType
{
    QString Name;       // "any", "text"
    QString Extensions; // "", ".txt"
    QString MacType;    // "????" (any content), "TEXT" (plain text)
    // The filter text of a file dialog: "any (*)", "text (*.txt *)". Plain text is a matter of
    // content, which no name tells here: an access file ".htaccess" has no extension. So the
    // plain-text type takes its extension and every other name; the dialog shows hidden files
    // whenever its filter takes them.
    QString NameFilter() const;
};

const FileType &Any();
const FileType &QueText();
// Every file type, in the order they were made: Any, QueText.
const QList<FileType> &pAllFileTypes();

} // namespace FileTypes
