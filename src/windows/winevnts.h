#pragma once
// The events window WinEvnts: the user's dated events, today's line and the contact persons'
// birthdays in one list sorted by date, with the buttons that add, delete, purge, sort, scroll to
// today, open the linked record and show the main window. At most one exists: Instance() opens
// it with the session's links it is given, Existing() answers the open one (or null).
//
// The rows are the core's (Store::FaireLignesEvnts, Store::AjoutEvnt, Store::SuppEvnts); the
// window shows them through EvntListModel and keeps them in step with the session's event lists
// row by row (mark, text, date, additions, deletions). It writes no file: the event list is
// written by the session at quit and at a folder change.
//
// The window is given the session's links when it is made (LiensSession): the event lists it
// reads and changes through the data (DonneesSession), what changed in them from the notifier
// (AvisSession), the walks that keep the records' numbers from the executor. It reaches the main
// window (the record list's selection, the record window) only through its command interface
// (CommandesPrincipale), installed once at start-up (tests install fakes); its opening, its
// closing and its changes the enabling reads it tells through its kind's notifier (Ui::Fenetre).
// Main thread.

#include "common/fncts.h"
#include "common/settings.h"
#include "session/evntlistmodel.h"
#include "session/lienssession.h"
#include "session/threadrequests.h"
#include "store/evntsrows.h"
#include "system/heaps.h"
#include "ui/fenetre.h"
#include "windows/evntlistview.h"
#include "windows/remplissageevnts.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class ModifierButton;
class QPushButton;

namespace EventsWindow {

// Designed size and smallest size of the window.
inline constexpr int kLargeurDessin = 600;
inline constexpr int kHauteurDessin = 400;
inline constexpr int kLargeurMin = 360;
inline constexpr int kHauteurMin = 160;

// The geometry the window takes when the saved one cannot be used.
inline constexpr WinCoord kCoordDefaut{400, 200, 400, 260};

// Whether a saved geometry (Left, Top, Width, Height) can be used: Left and Top at least 0, at
// least the smallest size, and wholly within the given extent of the main screen's available
// area (Ui::AvailableExtent); the frame is fitted in at the showing (Ui::FitOnScreen). Sums are made wide enough that no saved value can wrap them.
bool CoordEvntsValide(const WinCoord &c, QSize ecran);

// The first line of the question asked before an event is deleted, and the whole message: that
// line, a line end and the Shift hint naming the "Ne pas supprimer" button.
QString QuestionSuppEvnt();
// The explanation under it: the event's date text, a blank and its text.
QString ExplicationSuppEvnt(const Store::LignEvnt &l);

} // namespace EventsWindow

class WinEvnts : public Ui::Fenetre<WinEvnts, QWidget>
{
    Q_OBJECT
public:
    // The open events window, created with the session's links (opened, filled, shown) when
    // there is none.
    static WinEvnts &Instance(const LiensSession &liens);
    // The open events window, or null: Existing() (Ui::SingleWindow).

    ~WinEvnts() override;

    // Controls, in creation order.
    EventsWindow::EvntListView *ListboxEvnt = nullptr;
    ModifierButton *BevButtAddEvnt = nullptr;
    ModifierButton *BevButtDelEvnt = nullptr;
    ModifierButton *BevButtEvFichCP = nullptr;
    QWidget *CanvFocus = nullptr;
    ModifierButton *BevButtAujDhui = nullptr;
    QPushButton *PushButtTrier = nullptr;
    ModifierButton *BevButtEvAfWM = nullptr;

    EvntListModel *Modele() const { return m_modele; }
    // Rows of the list, the today line included (ListCount).
    int ListCount() const;

    // The text the cell being edited had when its edit began; a single CR when none is known.
    QString MemTxtCell;

    // ---- the list
    // Rebuilds the whole list from the event lists and the record index, sorted; scrolled to the
    // today line, or keeping the top row shown (within the new list). No row stays selected.
    // From SeuilEnFond birth dates and events together, the rows are built and sorted on a
    // worker thread from shared copies of the lists, the commands off meanwhile (the list
    // disabled with them), and put in place when it is done (ReconstructionEnCours() until
    // then). The window's opening fills its list the same way: it is shown at once, empty, and
    // an event added meanwhile (AjoutEvnt) gets its row once the others are in.
    void FaireListeEvnts(bool scrollToToday);
    static inline int SeuilEnFond = 20'000;
    // From this many rows, a fill from a worker takes the room its list view's header sections
    // will need in this thread's heap and has a second run make its pages present before the
    // rows go in (Heaps::PagesAvance).
    static inline int SeuilSectionsAvance = 16'000;
    bool ReconstructionEnCours() const { return m_remplissage.EnCours(); }
    // The today line's date key ("" when the list has none); with scroll, the today line is
    // brought in as the third row from the top.
    QString ScrollAujDhui(bool scroll);
    // Ends a cell edit in progress (it goes into the event lists) and rests the focus on
    // CanvFocus.
    void FinEdition();

    // ---- adding
    // Adds an event linked to record noFiche (-1: none) on the date the user chooses in the date
    // picker; with showFirst the window is brought to the front first. The new row is placed
    // by the sort and its text opened for editing. Nothing is added when the picker is cancelled.
    // While the rows are being built on a worker, the date is asked at once and the event added
    // once they are in (the requests that would renumber the index wait meanwhile); a window
    // closed before that still adds the event to the event lists.
    void AjoutEvnt(int noFiche, bool showFirst);

    // ---- the buttons, each with the keys held at its click
    void BevButtAddEvnt_Action(Qt::KeyboardModifiers mods);
    void BevButtDelEvnt_Action(Qt::KeyboardModifiers mods);
    void BevButtEvFichCP_Action(Qt::KeyboardModifiers mods);
    void BevButtAujDhui_Action(Qt::KeyboardModifiers mods);
    void PushButtTrier_Action();
    void BevButtEvAfWM_Action(Qt::KeyboardModifiers mods);

    // ---- the list's own handlers
    void ListboxEvnt_DoubleClick();
    // A committed edit of a cell's text.
    void ListboxEvnt_CellAction(int row, int column, const QString &texte);
    // A press with Alt on a cell: re-dates the event of a date cell through the date picker.
    void ListboxEvnt_CellClick(int row, int column, int yDansCellule, int yGlobal);

protected:
    bool event(QEvent *e) override;
    // The close: an edit in progress goes into the event lists first; the window's own fill
    // does not hold it; the fill still being prepared is dropped, the events chosen meanwhile
    // added, the geometry kept.
    void AvantFermeture() override;
    bool FermetureTenue() const override;
    void SauverFermeture(Fermeture f) override;
    WinCoord *CoordFenetre(Fermeture f) override;

private:
    explicit WinEvnts(const LiensSession &liens);
    // The record index and the event lists, read-only.
    const BaseDonnees &Bd() const;
    // The rebuild on this thread.
    void RemplirListeEvnts(bool scrollToToday);
    // The rebuild prepared on a worker (RemplissageEvnts), and its rows put in place.
    void PreparerListeEvnts(bool scrollToToday);
    // sections: the room taken for the view's header sections, given back right before the
    // rows go in.
    void InstallerListeEvnts(EventsWindow::ListeFaite &&res, int garde,
                             Heaps::PagesAvance &&sections);
    // Adds the event of that day linked to noFiche, its row placed and opened for editing.
    void AjouterLigne(const DateHeure &jour, int noFiche);
    // The events added while the rows were being built: their rows once the rows are in, or,
    // with lignes false (the window closes), only the events.
    void AjoutsEnAttente(bool lignes);
    // The selection, the enabling and the scroll, once a rebuild's rows are in. aujDhui is given
    // by a fill from a worker: where the today line lies among its rows (looked for here
    // otherwise); its enabling pass then waits for the paints (PasseActivationApresPeintures).
    void FinirListeEvnts(bool scrollToToday, int garde,
                         const Store::TrouveAujDhui *aujDhui = nullptr);
    // The enabling pass when a rebuild on a worker starts and once its rows are in, run after
    // the paints already asked for (this window's first paint, its rows): the main window's
    // repaint that the pass brings (each of its controls greyed, or given back) then comes in a
    // turn of the event loop of its own; a pass that greys them also waits for this window's
    // first paint, so that the window's first paint and the main window's greyed repaint come
    // in turns of their own. The commands obey Fncts::DrapMenu() meanwhile; only how they look
    // waits for it. Several asked before it runs make one pass.
    void PasseActivationApresPeintures();
    // ScrollAujDhui with the today line already looked for.
    QString AllerAujDhui(const Store::TrouveAujDhui &t, bool scroll);
    void CreateControls();
    void ConnectControls();
    // What the window follows of the session's changes while it is open; the connections go
    // with the window.
    void SuivreSession();
    void Event_Open();
    // The rows' selection flags, and the selection set back from them.
    QList<bool> Selection() const;
    void SetSelection(const QList<bool> &sel);
    // The first selected row, -1 when none.
    int LigneSelectionnee() const;
    // The event of a row, when its index lies inside the event lists; -1 otherwise.
    int EvntDeLigne(int row) const;

    LiensSession m_liens;
    Ui::EdgeLockLayout *m_disposition = nullptr;
    EvntListModel *m_modele = nullptr;
    bool m_passeAttendue = false;
    // The window has been painted; a pass that greys the commands waits for its first paint.
    bool m_peinte = false;
    bool m_passeApresPeinture = false;
    // The rebuild prepared on a worker, with its own hold on the commands; how to show its rows
    // once they are in (the latest way asked wins).
    EventsWindow::RemplissageEvnts m_remplissage;
    bool m_scrollApresReconstruction = true;
    // Events whose date was chosen while the rows were being built, in order, and the walk that
    // keeps their records' numbers until they are added.
    struct AjoutAttendu
    {
        DateHeure jour;
        int noFiche = -1;
    };
    QList<AjoutAttendu> m_ajoutsAttendus;
    std::unique_ptr<RequestExecutor::WalkGuard> m_gardeAjouts;
};
