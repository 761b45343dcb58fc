#pragma once
// The application object: the settings and the methods that reach the database folder's files.
// One instance lives for the whole program (theApp()); workers take a copy of the settings
// (AppSettings) when their job starts and never read the live object.

#include "settings.h"

#include <QString>

enum class SauvResult {
    NotWritten,     // nothing was written (folder unreachable, write failed)
    Written,        // the file was written and keeps its name
    WrittenRenamed, // the file was written and then took its new name
};

class App : public AppSettings
{
public:
    // Writes a text file of the database folder whole and atomically: UTF-8 without BOM, CR LF
    // line ends, one final CR LF. Renames it afterwards when newName is set and differs from name.
    SauvResult SauvTxt(const QString &text, const QString &folder, const QString &name,
                       const QString &newName, bool showMessages, bool playSound) const;

    // Returns the path of a sub-folder of the database folder, created when missing; empty on failure.
    QString VrifCreerSsDoss(const QString &name, bool noCheck) const;

    // Renames a record's turnover file in "@@_ChiAff" after the record changed name.
    void RenomFichCA(const QString &oldName, const QString &newName) const;

    // Shortens runs of "=" (and "-") that could be taken for a record file's separator lines.
    QString PurgeSep(const QString &text, bool shortenEquals, bool shortenDashes) const;

    // Preferences file: loading answers true when the file is missing or unreadable.
    bool PrefsCharger();
    bool PrefsSauver();
};

App &theApp();
