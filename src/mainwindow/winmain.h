#pragma once
// The main window WinMain: the record list, the buttons under it and the search block. One
// instance lives from start-up to the end of the program; the application shell reaches it
// through its command interface (MainWindowCommands). The program's working data (the record
// index, events and brands), the jobs and the saves that show nothing belong to the session
// (session/session.h), which the window is given at its construction (main() makes it; a window
// made without one, as in tests, makes its own). The other windows are given the session's links
// (LiensSession) by the application when it makes them. The window is the visual half of the
// request interface (RequestView).
//
// Its controls lie directly on the window's content at their designed places (660 x 400) and
// follow a resize by their edge locks: the content's layout is a Ui::EdgeLockLayout fed from
// WinMainLayout::Placements(). The window makes the search block's controls like its others and
// hands them to SearchControls, the block's logic.
//
// Life: construction builds the controls; Event_Open() runs the start-up (preferences, first
// run, load in the background, update check); every way of ending the program goes through
// Event_CancelClose() (close box, Quit command, Ctrl+Q, end of session), which saves the event
// list, the access files and the preferences (through the session) and then ends the program
// through TimerQuit.

#include "common/prefs.h"
#include "mainwindow/demarrage.h"
#include "mainwindow/mainlayout.h"
#include "session/session.h"
#include "session/threadrequests.h"
#include "store/fiche.h"
#include "ui/edgelocklayout.h"
#include "ui/windowframe.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class BevelButton;
class FicheListView;
class ModifierButton;
class ProgressWheel;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSessionManager;
class SearchControls;
class SegCtrl;
struct PrefsWinMain;

namespace Fncts {
class ModalGuard;
}

class WinMain : public QMainWindow, public RequestView
{
    Q_OBJECT
public:
    // The window over session, which outlives it.
    explicit WinMain(Session &session, QWidget *parent = nullptr);
    // The window over a session of its own, made here and ended with it.
    explicit WinMain(QWidget *parent = nullptr);
    ~WinMain() override;

    // Before each showing, the window lies with its frame on its screen's available area; its
    // place is kept for its content (AppliquerPrefsWinMain).
    void setVisible(bool visible) override;

    // The main window while one exists, else nullptr.
    static WinMain *Existing();

    // ---- controls (named as in the designs; each also carries its name as objectName) ------
    FicheListView *ListboxFichCP = nullptr;
    QLabel *LabelEtatListe = nullptr;
    BevelButton *BevButtEvnt = nullptr;
    BevelButton *BevButtCopiEmail = nullptr;
    ProgressWheel *ProgWheelListe = nullptr;
    BevelButton *BevButtChiAff = nullptr;
    BevelButton *BevButtEditFichCP = nullptr;
    BevelButton *BevButtDelFichCP = nullptr;
    BevelButton *BevButtAddFichCP = nullptr;
    SearchControls *BlocRecherche = nullptr; // the search block's logic over the controls below
    QLineEdit *TextFieldCherch = nullptr;
    ModifierButton *BevButtInitFiltr = nullptr;
    QPushButton *PushButtFiltr = nullptr;
    QComboBox *PopMenuChRang = nullptr;
    SegCtrl *SegCtrlChType = nullptr;
    QComboBox *PopMenuMarques = nullptr;
    QCheckBox *ChBoxRech(int index) const;
    QTimer TimerQuit;
    QWidget *Contenu() const { return m_contenu; }

    // ---- size ------------------------------------------------------------------------------------
    // The window's size that gives its content the size `contenu`, and the content's size in a
    // window of size `fenetre`: the menu bar, shown inside the window, takes its height above
    // the content. Both hold before the window is first shown as well, when its layout has not
    // made room for the bar yet. The preferences keep the content's size.
    QSize TailleFenetrePour(QSize contenu) const;
    QSize TailleContenuPour(QSize fenetre) const;

    // ---- working data (the session's) ---------------------------------------------------------
    Session &Sess() const { return *m_session; }
    const BaseDonnees &Bd() const { return m_session->Bd(); }
    RequestExecutor &Executor() { return m_session->Executor(); }
    // A job (load, list build, preference change) is running.
    bool ProcessEnCours() const;
    // The record list's designed column widths, restored by ⌘⌥ "+".
    QString DefLargeColListFichCP() const { return m_defLargeCol; }
    // Year N of the list's two turnover columns.
    int AnneeCAlist() const { return m_anneeCAlist; }
    // The start-up has finished and the data was loaded from a usable preferences folder: only
    // then does quitting write the event list, the access files and the preferences.
    bool InitProg() const { return m_initProg; }

    // ---- start-up (winmain_startup.cpp) -------------------------------------------------------
    // The start-up's first steps, which need no window (mainwindow/demarrage.h): main() takes
    // them before it builds the windows.
    using Debut = Demarrage::Debut;
    static Debut CommencerDemarrage(
        Session &session,
        const std::function<PrefsDossier()> &trouverDossierPrefs = PrefsDossierTrouver)
    {
        return Demarrage::Commencer(session, trouverDossierPrefs);
    }
    // The window's open event: the start-up sequence, from debut when CommencerDemarrage took its
    // first steps, else all of it (with TrouverDossierPrefs). Shows the window.
    void Event_Open(Debut debut);
    void Event_Open();
    static PrefsWinMain PrefsAvantFenetre() { return Demarrage::PrefsAvantFenetre(); }
    // Finds (or makes) the folder of the preferences file; PrefsDossierTrouver unless a test
    // replaces it. An answer without a usable folder ends the program at start-up, writing
    // nothing, with a message naming the two folders tried.
    std::function<PrefsDossier()> TrouverDossierPrefs;

    // ---- closing and quitting (winmain_quit.cpp) ----------------------------------------------
    // The program's quit request (Quit menu command, Ctrl+Q): asked of the main window as an
    // application quit; the sequence then runs through TimerQuit.
    void DemanderQuitter();
    // The close request; returns true to refuse the close.
    bool Event_CancelClose(bool appQuitting);
    void TimerQuit_Action();
    // The Quit command with its shortcut (Ctrl+Q); the application shell puts it in its menu.
    QAction *ActionQuitter() const { return m_actQuitter; }
    // What ends the event loop once everything is saved (QCoreApplication::quit by default).
    std::function<void()> QuitApplication;
    // The desktop session ends, or the event loop is left another way, before the quit
    // sequence has saved: the other windows close keeping what they show, then everything is
    // saved, without a question (connected to commitDataRequest and aboutToQuit).
    void FinDeSession();
    // A signal asks the program to end (QuitSignals): the quit sequence without a question, as at
    // the end of the desktop session, then the program ends with status 0. A job running is let
    // finish and a question up is answered as Escape answers it; the quit runs once the commands
    // are allowed again. Nothing while the quit sequence has saved already and is ending.
    void QuitterSurSignal();

    // ---- commands ---------------------------------------------------------------------------------
    // Enables the window's controls by the enabling rules (Enabling::EnableMenuBoutons, from
    // "commands allowed" and the list's rows); the filter button stays usable while a job runs
    // when keepFilterButton is set. Then emits commandsEnablingChanged.
    void EnableMenuBoutons(bool keepFilterButton) override;

    // Button actions, with the modifier keys of their click.
    void PushButtFiltr_Action();
    void BevButtAddFichCP_Action(Qt::KeyboardModifiers mods);
    void BevButtDelFichCP_Action();
    void BevButtEditFichCP_Action(Qt::KeyboardModifiers mods);
    void BevButtChiAff_Action(Qt::KeyboardModifiers mods);
    void BevButtEvnt_Action(Qt::KeyboardModifiers mods);
    void BevButtCopiEmail_Action(Qt::KeyboardModifiers mods);

    // The record and turnover windows opened, or a beep while they do not exist yet. OuvrFiche:
    // row -2 a new record, -1 the record noFiche; mode -1 saves the record shown first, 0 opens
    // plainly, 2 follows the list's selection. OuvrChiAff: the record of a list row.
    void OuvrFiche(int row, int mode, int noFiche);
    void OuvrChiAff(int row, bool reload);
    // Each on the record the other one shows (Bd().NoFiche).
    void OuvrFicheMontree();
    void OuvrChiAffMontree();

    // Deletes the records of the selected rows, asking for each (winmain_supp.cpp).
    void SuppLignCP();
    // More records than this confirmed at once ("Supprimer tous") have their files moved by a
    // job, the window staying responsive; fewer are moved at once. Tests lower it.
    int SeuilSuppEnFond = 200;
    // From this many records in the index or rows in the list, the end of a deletion (the new
    // index and rows) is prepared on a worker, the commands off meanwhile, and the window only
    // puts the result in place: below it, the whole end takes less than a frame. Tests lower it.
    int SeuilFinSuppEnFond = 10000;

    // Starts an update check (the menu command "Vérifier les mises à jour…"): the session's.
    void LancerVerMaJ() { m_session->MaJ().LancerVerMaJ(); }

    // Row of the record list whose record number is noFiche (-1 when none); with select, that
    // row becomes the only selected row.
    int ChLignListBoxCP(int noFiche, bool select);
    // The status line under the list.
    void AffNbFiches(int nbListees);

    // The list's row of a record after a store (winmain_lignes.cpp), following the session's
    // ficheEnregistree and chiAffEnregistre. A stored record's row is rewritten from the index
    // in place; a record without a row gets one at the end, selected alone and counted; the list
    // is never rebuilt nor sorted again.
    void EcrireLigneFiche(int no);
    // A stored turnover table: the record's row shows its new turnover totals, selected alone;
    // a list sorted by one of the two turnover columns is sorted again, the row staying selected.
    void MajLigneChiAff(int noFiche);

    // ---- the other windows ----------------------------------------------------------------------
    // The record, turnover, events and about windows are commanded through the session's
    // interfaces (Session::Fenetres); whether one is open is their answer, which the buttons
    // "✍", "€" and "⧲" show. Each other window connects itself to the session's signals for
    // what it follows of the shared data; the list's rows after a stored record or turnover
    // table (above) follow them through connections made in the constructor.

    // ---- RequestView: what the requests show -------------------------------------------------
    void SetFilterButtonIdle() override;
    bool ProgressShown() const override;
    // Shown while a job of the session runs (AvisSession::jobDemarre / jobTermine).
    void SetProgressShown(bool shown);
    void RemplirListe(ListBuildResult &res) override;
    ListSortSpec ListSort() const override;
    QList<ListRow> TakeEmptiedRows() override;
    void SortList() override;
    void SelectRowOfRecord(int noFiche) override;
    void InitButtFiltr(bool allBoxes, bool popups) override;
    Recherche::Params InitRecherche() override;
    void FairePopMarques(const QString &marqueChoisie) override;
    void ShowEventsWindow() override;
    void ViderListe() override;
    void SuppFichiersFaits(const SuppJobResult &res) override;
    bool LirePrefsFenetre(PrefsWinMain &p) const override
    {
        LirePrefsWinMain(p);
        return true;
    }

    // The session's saves and whole-index operations, under their usual names.
    void SauvEvnts() { m_session->SauvEvnts(); }
    void CreerHtAccess() { m_session->CreerHtAccess(); }
    // Empties the record index, the brands, the events and the record list.
    void ReInitTout();

    // The main window's part of the preferences file, read from its controls / applied to them.
    void LirePrefsWinMain(PrefsWinMain &p) const;
    void AppliquerPrefsWinMain(const PrefsWinMain &p);

Q_SIGNALS:
    // The enabling of the controls was just recomputed (the shell follows with its menus).
    void commandsEnablingChanged(bool keepFilterButton);
    // The window became the front window.
    void activated();

protected:
    // The main window's close is the program's quit, and so is not the other windows' close
    // (Ui::Fenetre): it never closes in one step (it refuses, starts TimerQuit and lets the quit
    // sequence close the other windows, save, then close it), it must close after that sequence
    // even while the quit holds the commands, and it is the program's one window from its making
    // to its end (s_instance, the first one made, forgotten before its controls go).
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void CreateControls();
    void ConnectControls();
    void FiltrerDemande(); // the filter button, idle: start a list build
    void ArretDemande();   // the filter button, busy: the stop was requested
    void PreferencesFolderFailed(const PrefsDossier &essai);
    // Another copy of the program holds the database folder: the start-up ends without the
    // window (once the user was told, when that copy could not be brought forward). False when
    // the folder is this copy's.
    bool DossierTenuAilleurs(TenuesSession::TenueDossier tenue);
    // Writes the preferences file now, as the quit would (the events window counted open when it
    // is, or is to open after the first list).
    void SauverPrefsMaintenant();
    // The saves of the quit sequence; returns false when the user chose to stay after a failed
    // write. mayAsk: a question may be shown.
    bool SauverPourQuitter(bool eventsWindowWasOpen, bool mayAsk);
    // The end of a deletion: the records whose file left (numbers as the index stands) leave the
    // index (the session's, on a worker from SeuilFinSuppEnFond on) and the list, and the
    // selection and the other windows follow.
    void FinirSuppression(const QList<int> &partis);
    // What follows the records' leaving: the status line, the events window, the index check,
    // the selection, the shown record, the other windows and the commands. derniere: the row
    // that now stands where the lowest deleted row stood (-1 when none); retirees: some records
    // left; ctrl: the index check's messages when a worker made it already.
    void ApresRetrait(int derniere, bool retirees, const std::optional<QStringList> &ctrl);
    // Before a deletion: the record window stores its record and the turnover window its
    // table, the rows chosen for deletion (lignes, the selected rows) staying selected, lignes
    // made again when a store moved them; false when the user went back to the record (the
    // deletion is then abandoned).
    bool StockerFenetresAvantSupp(QList<int> &lignes);

    // The delegated constructor: over session, or over one of its own when it is null.
    WinMain(Session *session, QWidget *parent);
    // The session, made here when none was given (a given one outlives the window).
    std::unique_ptr<Session> m_ownSession;
    Session *m_session = nullptr;
    QWidget *m_contenu = nullptr;
    QList<QCheckBox *> m_boxes;
    QAction *m_actQuitter = nullptr;
    QString m_defLargeCol;
    int m_anneeCAlist = 0;
    int m_thrPn1 = -1; // the events window's follow-up read from the preferences
    bool m_initProg = false;
    bool m_appQuitting = false;
    bool m_quitSaved = false; // the quit saves were made (by the sequence or the session's end)
    std::unique_ptr<Fncts::ModalGuard> m_quitGuard; // commands off for the last moments
    QTimer m_quitSignalAttente; // a signal's quit waits for the commands to be allowed
    // The last enabling pass was made while a dialog or a wait refused the commands; it is made
    // again, with the same filter-button choice, when the last of them goes.
    bool m_enablingBehindModal = false;
    // The desktop session asked its programs to save: it is ending.
    bool m_finDeSession = false;
    bool m_lastKeepFilterButton = false;
    // The progress of a deletion whose files a job moves, shown in the status label.
    QTimer m_suppProgres;
    // The rows chosen for that deletion and their record numbers, unselected while it runs.
    std::pair<QList<int>, QList<int>> m_suppChoisies;
    static WinMain *s_instance;
};
