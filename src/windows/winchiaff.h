#pragma once
// The turnover window WinChiAff: the turnover table of one record (the record Bd().NoFiche
// names), its designation rows, one column per year with the newest first, and its total row.
// There is at most one; WinChiAff::Instance() opens it with the session's links it is given,
// WinChiAff::Existing() answers the open one (or null). It stays open while the user moves through the records: the table shown is
// saved into the record index and the record's turnover file ("@@_ChiAff/<name>_$.txt") before
// another record's table replaces it, and when the window closes.
//
// The table is a value (Store::TableChiAff, src/store/chiaffcodec.h) that the window keeps and
// shows through ChiAffModel, filled in one step at every loading; every edit goes through the
// value's pure operations, and the cells show it again.
//
// The window lies in the windows' library, below the main window. It is given the session's links
// when it is made (LiensSession): the record index it reads and the table it stores through the
// data (DonneesSession::EnregistrerChiAff, which tells AvisSession::chiAffEnregistre, followed by
// the record list's turnover cells), the record window through the other windows' interfaces
// (AutresFenetres), the main window through CommandesPrincipale; its opening, its closing and
// its changes the enabling reads through its kind's notifier (Ui::Fenetre). Main thread only.

#include "session/lienssession.h"
#include "store/chiaffcodec.h"
#include "ui/fenetre.h"
#include "ui/modifierbutton.h"
#include "windows/chiaffmodel.h"
#include "windows/chiaffview.h"

#include <QWidget>

#include <array>
#include <functional>

class QKeyEvent;
class SafeWriter;
struct BaseDonnees;
struct Fiche;

namespace Ui {
class EdgeLockLayout;
}

namespace TurnoverWindow {

// Designed size of the window's content, also its smallest size.
inline constexpr int kLargeurDessin = 360;
inline constexpr int kHauteurDessin = 108;
// The designed widths of the table's two first columns.
inline constexpr const char *kLargeColDessin = "100,80";

// Whether a saved geometry (Left, Top, Width, Height) can be used: Left and Top not negative, at
// least the smallest size, and the window wholly within the given extent of the main screen's
// available area (Ui::AvailableExtent); the frame is fitted in at the showing. Sums in int, so no large value wraps round into an accepted one.
bool CoordChiAffValide(const std::array<int, 4> &c, QSize ecran);

// The two first comma-separated fields of a widths text, trimmed and joined by ", ".
QString DeuxLargeurs(const QString &largeurs);

// The widths text the loading applies for nbColonnes columns: saved (when it has exactly two
// fields, else defLarge, the list's widths as they stood) followed by its second field once per
// year column after the first.
QString LargeursChargement(const QString &saved, const QString &defLarge, int nbColonnes);

} // namespace TurnoverWindow

class WinChiAff : public Ui::Fenetre<WinChiAff, QWidget>
{
    Q_OBJECT
public:
    // The open turnover window, created (with the session's links), placed, filled and shown
    // when there is none.
    static WinChiAff &Instance(const LiensSession &liens);
    // The open turnover window, or null: Existing() (Ui::SingleWindow).
    // Shows the window (opening it on Bd().NoFiche when it is closed) and brings it to the front.
    static void Montrer(const LiensSession &liens);
    // The main list's row `row`, which shows record noFiche, chosen: with reload, the table shown
    // is saved and the window moves to that record; without, the window opens on it. Row -1
    // beeps. Then the main list selects the record's row (request 4, after the current event).
    static void OuvrChiAff(const LiensSession &liens, int row, int noFiche, bool reload);

    ~WinChiAff() override;

    // ---- controls, in creation order ---------------------------------------------------------
    SymbolButton *BevButtAddChiAff = nullptr;
    SymbolButton *BevButtAddCol = nullptr;
    SymbolButton *BevButtDelChiAff = nullptr;
    QWidget *CanvFocus = nullptr;
    TurnoverWindow::ChiAffView *ListboxChiAff = nullptr;
    QWidget *PushButtDebug = nullptr;
    SymbolButton *BevButtChFichCP = nullptr;
    SymbolButton *BevButtRevelFich = nullptr;
    SymbolButton *BevButtChAfWM = nullptr;

    // ---- the table --------------------------------------------------------------------------
    TurnoverWindow::ChiAffModel &Modele() const { return *m_modele; }
    Store::TableChiAff &Table() const { return m_modele->Table(); }
    int AnneeCAlist() const { return Table().AnneeCAlist; }
    int LignDuTotal() const { return Table().LignDuTotal; }
    // The recorded cell, from which Tab, Return and Enter move the edit on.
    int LBchiaffLign = 0;
    int LBchiaffCol = 0;
    // The widths the loading found before the saved ones were applied; ⌘⌥ "+" goes back to them.
    QString DefLargeColListChiAff;

    // Loads the table of record Bd().NoFiche (reset: the list is emptied first; show: the window
    // is shown afterwards). A number outside the index is never read: the table is then empty,
    // and for a new record (-1) the user is told that it will not be kept.
    void FaireListeChiAff(bool reset, bool show);
    // The title for the record shown, after the record window stored it (its name may have
    // changed, or a new record was stored under its name).
    void TitreFiche();
    // The table's text without the header's first field ("" when it has nothing to keep).
    QString CreerTxtChiAff();
    // Ends an edit in progress and saves the table of Bd().NoFiche: into the record index and
    // the record's turnover file when it changed. A failed write leaves the record marked, and
    // the next save and the quit write it again.
    void FermChiAff();
    // Ends a cell edit in progress (the focus goes to CanvFocus); the Edit menu's validate command.
    void ValiderEdition();

    // Return or Enter with no cell being edited: the edit starts on the first designation row's
    // newest amount. True when the key was handled.
    bool Event_KeyDown(int key);

    // The buttons, with the keys held at their click.
    void BevButtAddChiAff_Action(Qt::KeyboardModifiers mods);
    void BevButtAddCol_Action(Qt::KeyboardModifiers mods);
    void BevButtDelChiAff_Action(Qt::KeyboardModifiers mods);
    void BevButtChFichCP_Action(Qt::KeyboardModifiers mods);
    void BevButtRevelFich_Action(Qt::KeyboardModifiers mods);
    void BevButtChAfWM_Action(Qt::KeyboardModifiers mods);
    void PushButtDebug_Action();

    // Test seam: the writer of the turnover files (the safe writer unless replaced). The keys
    // held when a deletion question was answered are the window base's seam.
    static const SafeWriter *Ecrivain;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    // The close: the table saved (not once the quit sequence has saved), its widths and the
    // window's geometry kept.
    void SauverFermeture(Fermeture f) override;
    WinCoord *CoordFenetre(Fermeture f) override;

private:
    explicit WinChiAff(const LiensSession &liens);
    void CreateControls();
    void ConnectControls();
    // What the window follows of the session's changes while it is open; the connections go
    // with the window.
    void SuivreSession();
    void Event_Open();
    // The end of the edit of cell (row, col): designation cleaned or amount read as a sum.
    void FinEdition(int ligne, int col);
    void Navigation(bool tab);
    void LigneDeplacee(int de, int vers);
    void AppliquerLargeurs(const QString &largeurs);
    QString LargeursActuelles() const;
    // The record whose table is shown, when it is one of the index; else null.
    const Fiche *FicheMontree() const;
    // The text the table gave when it was shown or last stored: a table that still gives it is
    // not saved (Store::DecideSauvChiAff).
    QString m_texteMontre;

    // The record index, events and brands, read-only.
    const BaseDonnees &Bd() const;

    LiensSession m_liens;
    Ui::EdgeLockLayout *m_disposition = nullptr;
    TurnoverWindow::ChiAffModel *m_modele = nullptr;
};
