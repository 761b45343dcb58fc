#pragma once
// The main window's start-up steps that need no window (WinMain, winmain.h, runs the rest in its
// open event, winmain_startup.cpp).

#include "common/prefs.h"
#include "session/session.h"
#include "session/threadrequests.h"

#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace Demarrage {

// The start-up's first steps, which need no window: the flags and working data reset, the
// preferences' folder found and the file read; then, when they name a database folder that
// is there and no first-run window is to come, the load started in the background, so that
// it runs while the windows are built. Its requests wait (a hold of the session's executor)
// until the start-up's end, so they run after it as when the window starts the load itself.
// main() takes these steps before it builds the windows; trouverDossierPrefs finds the
// preferences' folder (tests replace it).
struct Debut
{
    bool fait = false;            // these steps were taken
    PrefsDossier prefs;           // the preferences' folder, as found
    PrefsWinMain pw;              // what the preferences give the window (PrefsAvantFenetre)
    bool prefsManquantes = false; // App::PrefsCharger's answer
    bool chargementLance = false; // the load runs
    // The database folder's hold (TenuesSession::TenirDossierBdD), taken before the load.
    TenuesSession::TenueDossier tenue = TenuesSession::TenueDossier::Libre;
    std::unique_ptr<RequestExecutor::HoldGuard> attente; // holds its requests until the end
};
Debut Commencer(Session &session,
                const std::function<PrefsDossier()> &trouverDossierPrefs = PrefsDossierTrouver);

// The flags and the working data at their start values, and today's date.
void Reinitialiser(Session &session);

// What the window hands the preferences' loader before they are read (LirePrefsWinMain on a
// window just built, as far as the loader and AppliquerPrefsWinMain use it), without the window.
PrefsWinMain PrefsAvantFenetre();

// The open windows, for the check of windows opened before the help-tag setting was read: every
// visible window of the program other than the main window (an untitled one too: it is open all
// the same), then the main window, principale, or its title "Quellora" when it is not built yet;
// while it is not shown every other window lies in front of it. Hidden windows are not open, and
// Qt's own helpers (tool tips, pop-ups) are no windows of the program.
QStringList TitresFenetresOuvertes(const QWidget *principale);

// Tells which new records the last run's end stored under another name than the one typed
// (App::FichesRenommees) and where it kept the copies of what it could not write
// (App::CopiesGardees), or that this folder is no longer found as the user's own, the requests
// that would change the index held while a box is up, and clears each note once the user
// answered its message. A box that the program's end closed (a
// quit signal, or finDeSession() true: the desktop session ends) was not answered: its note
// stays, for the next start to tell, and the next box is not shown. Answers whether there was a
// note: the preferences are then to be written again.
bool DireFichesRenommees(Session &session, const std::function<bool()> &finDeSession = {});

} // namespace Demarrage
