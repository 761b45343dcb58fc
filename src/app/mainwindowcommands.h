#pragma once
// What the application shell needs of the main window: the states that the enabling rules and
// the Window menu read, and the operations that the menu commands run. The real program
// implements it over WinMain (winmaincommands.h); the shell's tests over a small fake window.
//
// The record, turnover and events windows are the session's command interfaces
// (session/autresfenetres.h, Session::Fenetres), which the shell reads here: whether each is
// open (which the main window's toggles "✍", "€" and "⧲" show), the open window itself, what the
// enabling pass reads of it.

#include <QString>

#include <functional>

class QAction;
class QMainWindow;
struct AutresFenetres;

class MainWindowCommands
{
public:
    virtual ~MainWindowCommands() = default;

    virtual QMainWindow *Window() const = 0;
    // The Quit command (Ctrl+Q) when the main window provides one; the shell makes its own,
    // running DemanderQuitter(), when this is null.
    virtual QAction *ActionQuitter() const = 0;

    // ---- states ---------------------------------------------------------------------------
    virtual bool ProcessEnCours() const = 0; // a background job runs
    virtual int ListCount() const = 0;       // rows of the record list
    virtual int ListIndex() const = 0;       // first selected row, -1 when none
    // The other windows' command interfaces, the session's.
    virtual const AutresFenetres &Fenetres() const = 0;

    // ---- commands -------------------------------------------------------------------------
    // Opens a record: row -2 a new record, mode -1 saving the record shown first, 0 plainly.
    virtual void OuvrFiche(int row, int mode, int noFiche) = 0;
    // Opens the turnover window for the record of a list row (row -1 beeps).
    virtual void OuvrChiAff(int row, bool reload) = 0;
    // Deletes the records of the selected rows, asking first.
    virtual void SuppLignCP() = 0;
    // Rewrites the brands' access files, then fini(true when a file was written), at once or
    // once the work handed to a worker has ended.
    virtual void CreerHtAccess(std::function<void(bool ecrit)> fini) = 0;
    // Starts an update check whose answer is always reported.
    virtual void LancerVerMaJ() = 0;
    // Shows the preferences window modally over the main window, given the session's links.
    virtual void MontrerPrefs() = 0;
    // The program's quit request: the main window's quit sequence saves, then ends the program.
    virtual void DemanderQuitter() = 0;

    // Brings a window to the front, opening it when it is not open: the record window on the
    // record that the turnover window shows; the turnover window on the record shown.
    virtual void AvantPlanFiche() = 0;
    virtual void AvantPlanChiAff() = 0;
    virtual void AvantPlanEvnts() = 0;

    // Ends the edits in progress: the visit report being edited is committed (the session's
    // finEditionRapport); otherwise the window's focus canvas takes the focus, which ends a cell
    // or field edit.
    virtual void FinEditionFiche() = 0;
    virtual void FinEditionChiAff() = 0;
    virtual void FinEditionEvnts() = 0;
};
