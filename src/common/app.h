#pragma once
// The application object: the settings and the methods that reach the database folder's files.
// One instance lives for the whole program (theApp()); workers take a copy of the settings
// (AppSettings) when their job starts and never read the live object.

#include "settings.h"

#include <QString>
#include <QStringList>

struct PrefsWinMain;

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

    // Preferences file (prefs.h). Loading gives every setting its default, then reads the file
    // over them; it answers true when no usable file was read. Saving writes the file whole at
    // quit and answers whether it was written; failures are reported inside.
    bool PrefsCharger(PrefsWinMain &win);
    bool PrefsSauver(bool affFEvnts, const PrefsWinMain &win);

    // Cleans a TAB-separated list of record types: one to five codes, or the empty list when
    // the text gives none, more than five, or two equal codes (letter case ignored).
    QStringList CtrlDiffTypes(const QString &text) const;
};

App &theApp();
