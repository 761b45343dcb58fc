#pragma once
// The application's settings: plain values with their defaults, copied whole into a
// worker's snapshot when a job starts. Reading or writing a member runs no code.
//
// A default-constructed value holds the defaults. Loading the preferences (App::PrefsCharger,
// prefs.h) gives them again at every start-up, then reads the preferences file over them.
// DiffTypes stays empty until loading ends; it then holds the loaded or the default types.
//
// The two dates are calendar values: the local wall-clock time held in a QDateTime of spec
// Qt::UTC, so that no zone rule can shift or refuse them (DateHeure(d.date(), d.time()) in the
// store turns one into the program's date type).
//
// Not here: "start-up finished" is Fncts::StartupDone() (commands are computed from it), and
// the front window belongs to the application shell (a widget pointer has no place in the core).

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

// Left, Top, Width, Height of a window, in this order.
using WinCoord = std::array<int, 4>;

struct AppSettings
{
    // ---- saved in the preferences file -------------------------------------------------------
    bool AutoCheckUpdt = false; // check for a newer version at start-up
    QDateTime DateDerLaunch;    // previous start-up (default: DateDuJour)
    QString DossBdD;            // database folder, absolute path ending in "/"; empty when none
    bool FermCalClic = false;   // the date picker closes at the first click on a date
    int NoFormDate = 1;         // date order, 0 to 5 (0 when the catalogue is English)
    QString LargeColListMarq;   // column widths of the brands list ("N", "N*", "0" per column)
    WinCoord WmarqCoord{};      // brands window
    WinCoord WficheCoord{};     // record window
    QString LargeColListEts;    // record window, establishments list
    QString LargeColListPers;   // record window, persons list
    bool Sfx = true;            // sound effects
    WinCoord WevntCoord{};      // events window
    bool AffHelpTag = true;     // help tags shown
    QStringList DiffTypes;      // record types: 1 to 5 codes after loading (App::CtrlDiffTypes)
    int StTxtSepA = 192;        // record window splitters, top in pixels
    int StTxtSepB = 268;
    int StTxtSepC = 330;
    int NbLignHtAcs = 3;        // lines kept at the top of access files, 0 to 99
    WinCoord WchiaffCoord{};    // turnover window
    QString LargeColListChiAff; // turnover list column widths
    int PosTotChiAff = 1;       // turnover total row: 0 top, 1 where the user put it, 2 bottom
    bool MasqValNul = true;     // zero turnover values hidden
    bool PasEspTel = false;     // phone numbers stored without spaces
    bool FiltrChJocker = true;  // search text: wildcard mode (true) or quote mode (false)
    bool CopPremEmail = false;  // e-mail copy takes only each record's first address

    // Saved search filters, held from loading until the main window applies them:
    // [0] the selected type codes joined by TAB, [1] the selected brand (empty for all brands).
    // Always exactly two elements.
    std::array<QString, 2> RechTypMarq;

    // ---- run-time values, never saved ------------------------------------------------------
    bool DrapOkQuit = false; // the program is quitting
    QDateTime DateDuJour;    // when this run started, to the whole second
    QString DossierPref;     // folder of the preferences file; empty when none
    int AnneeCour = 0;       // current year (year N of the turnover figures)
    // The quit sequence writes what memory holds and may still ask whether to quit all the same
    // (DrapOkQuit is set): the user may still stay, so the quit has not begun for a second start.
    bool QuitAnnulable = false;
};
