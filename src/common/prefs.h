#pragma once
// The preferences file "Quellora Prefs.txt": where it lies, and what the main window hands to
// its loader and its saver.
//
// The file is one small UTF-8 text with 32 lines in a fixed order, "key :@: value", each ending
// with the platform's line end; a 33rd, "Fiches Renommees", follows them only while a start has
// yet to tell which new records were stored under another name (App::FichesRenommees). It is
// read once at start-up (App::PrefsCharger) and written whole, atomically, at quit, once a
// database folder is chosen or changed and once that note is told (App::PrefsSauver); the App
// methods are declared in app.h.
//
// The core knows no widget: what the file keeps of the main window (its bounds, the record
// list's column widths and sort, the search controls) travels in a PrefsWinMain value. Before
// saving, the main window fills one from its controls. Before loading, it fills one with its
// design values and the screen's size; after loading, it applies the value back to itself:
//   its place and its content's size (Bounds), ListboxFichCP column widths, sort column and direction (without
//   sorting), TextFieldCherch, ChBoxRech(0..9), PopMenuChRang's row, and ThrPn1.
// When loading fails part-way, the fields not yet read keep what the window put in, so applying
// the value back changes nothing for them.

#include "settings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

struct PrefsWinMain
{
    // ---- facts the loader needs (filled by the window, never changed) --------------------------
    int MinWidth = 660; // design minimum size of the main window's content
    int MinHeight = 300;
    // The far edges of the primary screen's available area (the screen less its panels), from
    // the screen's origin: the saved place must lie within them. 0 when there is no screen.
    int AreaRight = 0;
    int AreaBottom = 0;
    int ColumnCount = 11;         // columns of the record list ListboxFichCP
    int RankCount = 14;           // rows of the rank filter PopMenuChRang
    QStringList OpenWindowTitles; // titles of the open windows, frontmost first; the main window
                                  // counts among them even before it is first shown

    // ---- state read by the saver, and set by the loader -----------------------------------------
    WinCoord Bounds{};         // Left, Top of the main window, Width, Height of its content
    QString ColumnWidths;      // record list, one comma-separated entry per column
    int HeadingIndex = -1;     // record list sort column, -1 when none
    bool SortAscending = true; // sort direction of column HeadingIndex
    QString SearchText;        // TextFieldCherch
    std::array<bool, 10> SearchBoxes{}; // ChBoxRech(0) to ChBoxRech(9)
    int RankIndex = 0;                  // PopMenuChRang's selected row
    int ThrPn1 = -1; // loader: -4 opens the events window after the first list, -5 not

    // ---- state read by the saver only ------------------------------------------------------------
    struct TypeSegment
    {
        QString Title; // a record-type code
        bool Selected = false;
    };
    QList<TypeSegment> TypeSegments; // SegCtrlChType, in segment order
    int BrandIndex = 0;              // PopMenuMarques's selected row, 0 for all brands
    QString BrandText;               // the text of that row
};

// The file's name, inside App::DossierPref.
QString PrefsFichNom();

// Where the preferences folder was looked for, and the one found.
struct PrefsDossier
{
    QString Dossier; // the folder to use, ending with "/"; empty when neither place could be had
    QString Config;  // the user's configuration folder, looked at first
    QString Local;   // "QuelloraPrefs" beside the program, the fallback
};

// Finds the preferences folder at start-up: the configuration folder config when it is a folder
// or can be made one, else the folder local, made when missing. A missing configuration folder
// is created readable by its owner only (0700, as the XDG base directory rules ask); only the
// folder itself is made, never a missing folder above it (a home that is not there stays so).
// Config and Local of the answer are the two folders with their final "/", for a message that
// names them when neither could be had.
PrefsDossier PrefsDossierChercher(const QString &config, const QString &local);

// The same with the real places: QStandardPaths::GenericConfigLocation (XDG_CONFIG_HOME,
// ~/.config) and "QuelloraPrefs" in the program's folder.
PrefsDossier PrefsDossierTrouver();
