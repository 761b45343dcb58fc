#pragma once
// The application object: the settings and the methods that reach the database folder's files.
// One instance lives for the whole program (theApp()); workers take a copy of the settings
// (AppSettings) when their job starts and never read the live object.

#include "settings.h"

#include <QString>
#include <QStringList>

struct PrefsWinMain;
class SafeWriter;

enum class SauvResult {
    NotWritten,     // nothing was written (folder unreachable, write failed)
    Written,        // the file was written and keeps its name
    WrittenRenamed, // the file was written and then took its new name
};

// What saving the preferences came to. Without a preferences folder the save is not attempted
// and nothing is shown; only a real failure is reported (inside) and left for the quit to ask
// about.
enum class PrefsSauvResult {
    NoFolder, // no preferences folder (unset, removed, or an alias of an alias): nothing written
    Written,  // the file was written whole
    Failed,   // the file could not be written; the previous one is unchanged
};

class App : public AppSettings
{
public:
    // Writes the text file folder/name whole and atomically (SafeWriter): UTF-8 without BOM,
    // every line end CR LF, one final CR LF. name and newName are plain file names, never
    // ".txt" or "_$.txt". When newName is set and differs from name (letter case counts), the
    // written file then takes newName (RenomFiche, without turnover file): a refused rename
    // leaves the new contents under name and answers Written. The folder is synced after the
    // replace and after the rename.
    // Failures beep; with showMessages they are also shown: an unreachable folder with
    // Txt_DossBdDerr, a failed write (full disk, read-only folder, missing permission) with
    // TexteFichNonEcrit, naming the file and the system's reason. reason, when given, receives
    // that reason whenever the result is NotWritten, so that callers without messages (workers)
    // can tell it later. Plays "Msg" after the write when Sfx and playSound are both set.
    // Callable from any thread (workers pass false for messages and sound).
    SauvResult SauvTxt(const QString &text, const QString &folder, const QString &name,
                       const QString &newName, bool showMessages, bool playSound,
                       QString *reason = nullptr) const;
    // The same through a given writer (tests make it fail as a full disk would).
    SauvResult SauvTxt(const SafeWriter &writer, const QString &text, const QString &folder,
                       const QString &name, const QString &newName, bool showMessages,
                       bool playSound, QString *reason = nullptr) const;
    // The same for the file of a new record: made only when no file bears that name
    // (SafeWriter::CreateNew), never replacing one made meanwhile. A taken name is NotWritten,
    // its reason the system's "File exists".
    SauvResult SauvTxtNouveau(const SafeWriter &writer, const QString &text, const QString &folder,
                              const QString &name, bool showMessages, bool playSound,
                              QString *reason = nullptr) const;

    // The path (ending in "/") of the sub-folder name of DossBdD, created when missing; empty
    // when the database folder cannot be used (checked unless noCheck), when a file holds that
    // name, or when the folder cannot be created.
    QString VrifCreerSsDoss(const QString &name, bool noCheck) const;
    // When VrifCreerSsDoss(name) gave nothing, for a file to be written there: one beep and, with
    // showMessages, Txt_DossBdDerr naming what stands in the way, the database folder when it
    // cannot be reached, else the sub-folder (a file holding its name, no permission to make it).
    void SsDossInaccessible(const QString &name, bool showMessages) const;

    // Gives the record file folder/name its new name newName (QFile::rename, which never
    // replaces a file; a change of letter case works on every file system) together with its
    // turnover file "@@_ChiAff/<caName>", when caName is set and that file exists, so that
    // wherever the program stops the next load finds the record with its table:
    //   1. the turnover file gets caNewName as a second name (SafeWriter::SecondName: a hard
    //      link, or a copy with the same bytes and times where the file system has none);
    //   2. the record file is renamed;
    //   3. the turnover file's old name is removed;
    // each step's folder synced before the next. The load removes a turnover file whose record
    // does not exist when another turnover file is the same file or such a copy (Store::
    // LireTsFichs). When caNewName is taken by another file, nothing is renamed and the user is
    // told (TexteChiAffPris). True when the record file bears newName. A refused rename beeps
    // and, with showMessages, is shown naming the file. Any thread (workers pass false).
    bool RenomFiche(const SafeWriter &writer, const QString &folder, const QString &name,
                    const QString &newName, const QString &caName, const QString &caNewName,
                    bool showMessages) const;

    // Shortens runs of 14 "=" to 10 (shortenEquals) and runs of 50 "-" to 10 (shortenDashes),
    // both in turn, repeating until no such run of either kind is left, so that no typed text
    // can hold a record file's section line or block separator line. Its result is stable:
    // shortening it again changes nothing.
    QString PurgeSep(const QString &text, bool shortenEquals, bool shortenDashes) const;

    // Preferences file (prefs.h). Loading gives every setting its default, then reads the file
    // over them; it answers true when no usable file was read. Saving writes the file whole,
    // atomically (through writer when given): at quit, at the end of the desktop session, once
    // a change of database folder is done, once the first run's folder is chosen and once the
    // note of FichesRenommees or CopiesGardees is told; a failed write beeps three times and is
    // shown inside (TexteFichNonEcrit: the file and the reason), a missing preferences folder
    // is silent.
    bool PrefsCharger(PrefsWinMain &win);
    PrefsSauvResult PrefsSauver(bool affFEvnts, const PrefsWinMain &win,
                                const SafeWriter *writer = nullptr);

    // The new records a close that could ask nobody stored under a free numbered name instead of
    // the one typed, each "name typed" TAB "name stored" (the name typed empty for an empty first
    // line). Kept in the preferences file until a start has told the user, then forgotten.
    QStringList FichesRenommees;
    // The folder where a quit kept the copies of what it could not write into the database
    // folder (CopiesGardees in the session), "" when none. Kept in the preferences file until a
    // start has told the user, then forgotten.
    QString CopiesGardees;

    // Cleans a TAB-separated list of record types: one to five codes, or the empty list when
    // the text gives none, more than five, or two equal codes (letter case ignored).
    QStringList CtrlDiffTypes(const QString &text) const;

private:
    // What SauvTxt and SauvTxtNouveau share: a replacing write (nouveau false, renamed to newName
    // when given) or a new file under a free name.
    SauvResult EcrireTxt(const SafeWriter &writer, const QString &text, const QString &folder,
                         const QString &name, const QString &newName, bool nouveau,
                         bool showMessages, bool playSound, QString *reason) const;
};

App &theApp();

// The bytes a text file of the database is written with: UTF-8, every line end CR LF, one at
// the end.
QByteArray OctetsTxt(const QString &text);

// The message of a file that could not be written: Txt_PbEcrFich naming its path, then on its own
// line the system's reason ("No space left on device", "Read-only file system"...).
QString TexteFichNonEcrit(const QString &path, const QString &reason);

// The database folder folder cannot be used for a write: one beep and, with showMessages,
// Txt_DossBdDerr with the folder under it, or, when no folder has been chosen at all (a first run
// left with "Continuer"), Txt_DossBdDNonChoisi, which says where one is chosen. Returns that
// message, the reason a caller without messages tells later.
QString DossBdDInutilisable(const QString &folder, bool showMessages);

// The message of a record rename refused because the turnover file's new name, path, is already
// another file's: it is never replaced, and the record keeps its name.
QString TexteChiAffPris(const QString &path);
