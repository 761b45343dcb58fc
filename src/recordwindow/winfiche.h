#pragma once
// The record window: one customer record shown and edited. There is at most one record window;
// WinFiche::Instance() opens it with the session's links it is given (LiensSession: the record
// index read and stored through the data, the notifier it follows, the other windows'
// interfaces), WinFiche::Existing() answers the open one (or null).
//
// The window's shell (winfiche.cpp): its controls at their designed places with their edge locks,
// texts, help tags, accessible names and tab order; the three splitters (their label seplabel.h,
// their arithmetic separfenetres.h); the saved geometry, splitter tops and column widths read when
// the window opens and written when the user closes it. The record shown, filled from the index
// and stored back, is winfiche_fiche.cpp; the lists, the reports and the buttons' work are the
// other winfiche_*.cpp files, each named below beside its part. Main thread.

#include "common/settings.h"
#include "recordwindow/separfenetres.h"
#include "recordwindow/seplabel.h"
#include "session/lienssession.h"
#include "store/dates.h"
#include "store/fichestore.h"
#include "ui/fenetre.h"
#include "ui/modifierbutton.h"

#include <QHash>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QDropEvent;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace Ui {
class ChoixClavier;
class EdgeLockLayout;
} // namespace Ui

namespace RecordWindow {

class CelluleDelegate;

// Designed size and smallest size of the window's content.
inline constexpr int kLargeurDessin = 700;
inline constexpr int kHauteurDessin = 455;
inline constexpr int kLargeurMin = 600;
inline constexpr int kHauteurMin = 355;

// The geometry the window takes when the saved one cannot be used.
inline constexpr WinCoord kCoordDefaut{100, 60, 700, 700};

// The designed column widths of the two lists.
inline constexpr const char *kLargeColEtsDessin = "2*,2*,*,84,2*,60,0";
inline constexpr const char *kLargeColPersDessin = "60,*,*,110,110,*,90,0,0,0";

// Whether a saved geometry (Left, Top, Width, Height) can be used: at least the smallest size,
// Left and Top at least 0, and wholly within the given extent of the main screen's available
// area (Ui::AvailableExtent). The frame and the menu bar are fitted in at the opening
// (Ui::FitOnScreen), which shrinks a window taller than the area.
bool CoordFicheValide(const WinCoord &c, QSize ecran);

// What the window's first opening allocates and fills at once, about, in bytes, for the saved
// geometry (the default one when it cannot be used) on a screen of that size and pixel ratio:
// its backing store (the content and a menu bar, 4 bytes a pixel) and its controls.
qsizetype OctetsPremiereOuverture(const WinCoord &coord, QSize ecran, qreal dpr);

// A saved column-widths text checked against the list's designed text: one entry per column,
// each a non-negative whole number of pixels, a visible column at least 10 wide. Answers the text
// to apply (the designed hidden columns stay hidden whatever was saved), or nothing when the
// saved text is refused; the list then keeps its designed widths.
std::optional<QString> LargeColAcceptees(const QString &saved, const QString &design);

} // namespace RecordWindow

class WinFiche : public Ui::Fenetre<WinFiche, QMainWindow>
{
    Q_OBJECT
public:
    // The open record window, created with the session's links, placed and shown when there is
    // none; the open one, or null: Existing() (Ui::SingleWindow).
    static WinFiche &Instance(const LiensSession &liens);
    // While the window is closed: takes ahead the memory its next opening will allocate and fill
    // (its backing store, its controls) and has its pages written away from the main thread, so
    // that the window's first paint does not fault them in page by page. Nothing while the
    // window is open or that memory is held already. The next Instance() gives the memory back
    // right before it makes the window.
    static void PreparerOuverture();
    // Whether that memory is held (taken and not given back yet).
    static bool OuvertureReservee();
    // The open record window shows each record chosen (AvisSession::ficheMontree), what it
    // showed let go of first by whoever chose. Connected once, by the first installation of the
    // windows' interfaces, under contexte: before any window is made, so that the record window
    // follows a choice before the turnover window does (it shows the record window's record).
    static void SuivreChoix(AvisSession &avis, QObject *contexte);

    ~WinFiche() override;

    // The window's content, below the menu bar: every control but the overlay lies on it, at
    // its designed place on the content (the window's coordinates of the design).
    QWidget *Contenu() const { return m_contenu; }
    // The window's size that gives its content the size `contenu`, and back: the menu bar takes
    // its height above the content. The saved geometry is the content's.
    QSize TailleFenetrePour(QSize contenu) const;
    QSize TailleContenuPour(QSize fenetre) const;

    // Controls, in creation order (also the stacking order).
    RecordWindow::SepLabel *StaticTextSepC = nullptr;
    RecordWindow::SepLabel *StaticTextSepB = nullptr;
    RecordWindow::SepLabel *StaticTextSepA = nullptr;
    QTableWidget *ListboxEts = nullptr;
    QLineEdit *TextFieldSiteWeb = nullptr;
    QPlainTextEdit *TextAreaNotes = nullptr;
    QTableWidget *ListboxPers = nullptr;
    QPlainTextEdit *TextAreaRappVis = nullptr;
    QLabel *LabelType = nullptr;
    QLabel *LabelRang = nullptr;
    QLineEdit *TextFieldCodeClient = nullptr;
    QLabel *LabelCodeClient = nullptr;
    QLabel *LabelSiteWeb = nullptr;
    QPushButton *PushButtDebug = nullptr;
    QComboBox *PopMenuType = nullptr;
    QComboBox *PopMenuRang = nullptr;
    QLineEdit *TextFieldIdAcces = nullptr;
    QLabel *LabelIdCodeAcces = nullptr;
    QLineEdit *TextFieldCodeAcces = nullptr;
    QPlainTextEdit *TextAreaMarques = nullptr;
    QLabel *LabelMarques = nullptr;
    QLabel *LabelSte = nullptr;
    QLabel *LabelContacts = nullptr;
    QLabel *LabelNotes = nullptr;
    QLabel *LabelRapports = nullptr;
    SymbolButton *BevButtAddEts = nullptr;
    SymbolButton *BevButtDelEts = nullptr;
    SymbolButton *BevButtAddPers = nullptr;
    SymbolButton *BevButtDelPers = nullptr;
    SymbolButton *BevButtAddRapp = nullptr;
    SymbolButton *BevButtDelRapp = nullptr;
    SymbolButton *BevButtEditRapp = nullptr;
    SymbolButton *BevButtDateRapp = nullptr;
    SymbolButton *BevButtEnvEmail = nullptr;
    SymbolButton *BevButtAddEvnt = nullptr;
    SymbolButton *BevButtRevelFich = nullptr;
    SymbolButton *BevButtSiteWeb = nullptr;
    QWidget *CanvFocus = nullptr;
    SymbolButton *BevButtCopiPers = nullptr;
    SymbolButton *BevButtCopiEts = nullptr;
    QTimer TimerFocus;
    SymbolButton *BevButtFiChiAff = nullptr;
    SymbolButton *BevButtCopiIdCode = nullptr;
    SymbolButton *BevButtFiAfWM = nullptr;

    // The record shown: its number in the record index, -1 for a new record.
    int NoFiche = -1;

    // The splitters' present tops (the tops of their labels).
    RecordWindow::SepTops TopsSep() const;

    // Moves one splitter ("SepA", "SepB", "SepC") by deltaY within its limits, pushing the others,
    // and lays the four panes out again. With help tags shown, each splitter's tip becomes the
    // height of the pane above it. Does not redraw.
    void SeparFenetres(int deltaY, const QString &ceSep);

    // The lists' designed column widths, put back by "+" with Alt and Control.
    QString DefLargeColListEts() const { return m_defLargeColListEts; }
    QString DefLargeColListPers() const { return m_defLargeColListPers; }

    // What the user's close keeps for the next opening beside the window's geometry: the lists'
    // column widths and the splitter tops, into the settings.
    void SauverEtatFenetre();

    // ---- the buttons, each with the keys held at its click
    // The lists (winfiche_listes.cpp).
    void BevButtAddEts_Action(Qt::KeyboardModifiers mods);
    void BevButtDelEts_Action(Qt::KeyboardModifiers mods);
    void BevButtAddPers_Action(Qt::KeyboardModifiers mods);
    void BevButtDelPers_Action(Qt::KeyboardModifiers mods);
    // The visit reports (winfiche_rapports.cpp). EditRapp(true) opens the selected report for
    // editing, EditRapp(false) puts a report being edited back into the reports text.
    void BevButtAddRapp_Action(Qt::KeyboardModifiers mods);
    void BevButtDelRapp_Action(Qt::KeyboardModifiers mods);
    void BevButtEditRapp_Action(Qt::KeyboardModifiers mods);
    void BevButtDateRapp_Action(Qt::KeyboardModifiers mods);
    void EditRapp(bool ouvrir);
    // arret: ends the edit in progress (EditRapp(false)); else opens the report under the
    // selection's start, report 0 without a selection.
    void ActEditRapp(bool arret);
    // Whether a report is being edited ("✍" down): the area then holds that report alone.
    bool RapportEnEdition() const { return m_editRapp; }
    // The reports and the report located or being edited (-1: none). The reports area shows
    // their text whenever no report is being edited.
    QList<DateHeure> RappVisDate;
    QStringList RappVisText;
    int NoRapp = -1;
    // Shows a reports text (CR line ends) in the reports area, caret at 0.
    void AfficherTexteRapports(const QString &texte);
    // The reports area's text with CR line ends, exactly as shown: the record's reports text
    // while no report is being edited.
    QString TexteRapports() const;

    // ---- editing the lists (winfiche_listes.cpp)
    // Hidden columns of a persons row, as decimal text: the person's birth-date slot in the
    // record index ("-1" for a person added in the window) and the row's working birth date in
    // TpTabDateNaiss. Column 6 shows that working date (Store::DateHeureToTxt, precision 0).
    static constexpr int kColDateId = 7;
    static constexpr int kColNoTpDate = 8;
    // The cell being edited, or last edited, in each list: Tab and Return move on from it.
    int LBetsLign = 0;
    int LBetsCol = 0;
    int LBpersLign = 0;
    int LBpersCol = 0;
    // One working birth date per persons row made since the window was filled (null: none).
    // Slots are appended and emptied, never removed, so every row's column 8 stays right.
    QList<DateHeure> TpTabDateNaiss;
    // Ends any edit in progress in a cell or a field: the focus goes to CanvFocus, and an open
    // cell is committed and cleaned even while the window is not the active one.
    void FinirEdition();
    // The date order of the settings changed: every person's birth-date cell and the reports
    // text are shown again in it, from the working dates (nothing is lost). The record shown,
    // when its dates were in the order shown, is then held in the new order: its next store
    // writes it so, as the preference job writes the others, with no correction note.
    void ReafficherDates();
    // A persons row's birth-date cell clicked (Shift: asks whether to empty a date shown).
    void ListboxPers_CellClick(int row, int col, Qt::KeyboardModifiers mods);
    // Sorts a list by one column as its heading does: ascending, or the other way round when it
    // was sorted by that column last. The persons' birth dates sort by date, undated last.
    void TrierListe(QTableWidget *liste, int col);
    // Moves rows of a list (numbered as they stand) just above row avant (the row count: to the
    // end), as dropping dragged rows does; they keep their order and stay selected.
    void DeplacerLignes(QTableWidget *liste, const QList<int> &lignes, int avant);

public:
    // The record's outside world: mail, web sites, its file, the clipboard (winfiche_actions.cpp).
    void BevButtEnvEmail_Action(Qt::KeyboardModifiers mods);
    void BevButtSiteWeb_Action(Qt::KeyboardModifiers mods);
    void BevButtRevelFich_Action(Qt::KeyboardModifiers mods);
    void BevButtCopiPers_Action(Qt::KeyboardModifiers mods);
    void BevButtCopiEts_Action(Qt::KeyboardModifiers mods);
    void BevButtCopiIdCode_Action(Qt::KeyboardModifiers mods);
    // Copies the selected rows of the lists named (establishments first) to the clipboard, as
    // tabbed lines or as address blocks; a list that gives no text beeps.
    void ActCopiEtsPers(bool ets, bool pers, bool tabule);
    // The other windows reached from the record: an event, its turnover, its row in the main
    // list (winfiche_autres.cpp).
    void BevButtAddEvnt_Action(Qt::KeyboardModifiers mods);
    void BevButtFiChiAff_Action(Qt::KeyboardModifiers mods);
    void BevButtFiAfWM_Action(Qt::KeyboardModifiers mods);

    // ---- the record shown: filling, storing, writing (winfiche_fiche.cpp) -----------------
    // Fills the window from the record Bd().NoFiche of the session's data (-1: a blank new record
    // with grey hints); clear empties the lists and working state first, show brings the window
    // to the front. Correction notes of what the window cannot show as stored go to
    // ListCorrigAuto.
    void InitFiche(bool clear, bool show);
    // Rebuilds the type popup from the record types of the settings and selects type's row.
    void FairePopType(const QString &type);
    // Lets the record go: ends the edits, drops a blank new record, asks the close question
    // (Shift, an empty or used name), stores the record into the index, writes its file and
    // updates its row of the record list. True: the window stays on the record, with its edits.
    // In a close that can ask nobody (SansQuestion), nothing is asked and the record is stored
    // whatever the name typed: under the name it has when that one cannot be used.
    // After a question each answer gives the keyboard back once, to one window: this one when it
    // stays on the record; once the record is let go, the window the user acted in, unless the
    // caller brings this window forward next (avantPlanEnsuite), which then gives it.
    bool FermFiche(bool shiftHeld, bool avantPlanEnsuite = false);
    // The lists' designed column widths back ("+" with Alt and Control).
    void RetablirLargeursColonnes();
    // The form as the controls show it, and the controls set from a form.
    Store::FormFiche FormDepuisControles() const;
    void AppliquerForm(const Store::FormFiche &form);

    // Working state of the record shown, as filled by InitFiche, beside the reports' and the
    // lists' (above).
    QString ListCorrigAuto; // correction notes, shown when the record is stored

protected:
    void keyPressEvent(QKeyEvent *e) override;
    // The close lets the record go: the user's close (the close box, Escape, Ctrl+W, the main
    // window's button) asks FermFiche, with the keys of the key press that closed the window;
    // a close that asks nothing (the session's end, the program's last closes) stores everything
    // typed and keeps nothing of the window.
    bool QuestionFermeture() override;
    void SauverFermeture(Fermeture f) override;
    WinCoord *CoordFenetre(Fermeture f) override;
    // The window's place and the size of its content.
    QRect GeometrieSauvee() const override;
    // The content's resizing: the splitters follow a window made shorter.
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    explicit WinFiche(const LiensSession &liens);
    // The record index, read-only.
    const BaseDonnees &Bd() const;
    void CreateControls();
    void ConnectControls();
    // What the window follows of the session's changes while it is open; the connections go
    // with the window.
    void SuivreSession();
    // Placement from the saved geometry, splitter tops and column widths; help tags.
    void Event_Open();
    void Event_Resized();
    void TimerFocus_Action();
    // The focus area takes the keyboard once the window is settled, unless the user gives it to a
    // control meanwhile (m_choixClavier).
    void DemarrerTimerFocus();
    void PushButtDebug_Action();
    // The panes' controls for the given splitter tops.
    void PlacerPanneaux(const RecordWindow::SepTops &tops);
    // With help tags shown, each splitter's tip: the height of the pane above it.
    void HelpTagsSep();

    // ---- editing (winfiche_listes.cpp, winfiche_rapports.cpp)
    // Hooks the lists' cells, keys and headings and the fields' leave cleaning; once, at creation.
    void ConnecterEdition();
    void AjouterLignes(bool pers, Qt::KeyboardModifiers mods);
    void SupprimerLignes(bool pers);
    void CelluleToucheTabRetour(bool pers, bool tab, bool arriere);
    void CelluleValidee(bool pers, int row, int col);
    bool ListeKeyDown(bool pers, const QKeyEvent *e);
    void ChampQuitte(QObject *champ);
    void RetablirLargeursListe(bool pers);
    // Puts the rows in the order given (entry i: the row that goes to i), cells, hidden columns
    // and selection travelling with their rows.
    void AppliquerOrdre(QTableWidget *liste, const QList<int> &ordre);
    bool DeposerLignes(QTableWidget *liste, QDropEvent *e);
    int AjouterSlotDate(const DateHeure &d);
    void TermineEditionRapp(); // EditRapp(false)'s work
    // The texts the fields were last filled with (AppliquerForm): a field left showing its text
    // was not edited, and leaving it cleans nothing (the store keeps a value shown as stored).
    QHash<const QObject *, QString> m_texteRempli;
    RecordWindow::CelluleDelegate *m_delegEts = nullptr;
    RecordWindow::CelluleDelegate *m_delegPers = nullptr;
    Qt::KeyboardModifiers m_modsClicPers;
    int m_triCol[2] = {-1, -1};
    bool m_triDesc[2] = {false, false};
    bool m_editRapp = false;
    QString m_texteRapports; // the text last shown by AfficherTexteRapports
    int m_revRapports = -1;  // the area's document revision just after it was shown

    LiensSession m_liens;
    QWidget *m_contenu = nullptr;
    Ui::EdgeLockLayout *m_disposition = nullptr;
    QString m_defLargeColListEts;
    QString m_defLargeColListPers;
    int m_sepOrgY = 0;
    // Where the user was typing as the record is let go, noted before FermFiche ends the edits:
    // "Revenir" gives the keyboard back there.
    struct PlaceSaisie
    {
        QPointer<QWidget> controle;    // the control that had the keyboard; null: none here
        QTableWidget *liste = nullptr; // the list whose cell's editor was open, and that cell
        int ligne = 0;
        int col = 0;
        // A report was being edited: its date, and its text as the end of its edit keeps it.
        bool rapport = false;
        DateHeure dateRapport;
        QString texteRapport;
        // The selection's anchor and the caret in the control's text (or the cell editor's),
        // when the control has a text.
        bool curseurNote = false;
        int ancre = 0;
        int curseur = 0;
    };
    PlaceSaisie NoterPlace() const;
    // "Revenir" to a close question, this window's own box: the box brought the window forward
    // and activated it as it was answered, whichever window asked, and the keyboard goes back
    // where the user was (RevenirA) or to the name cell, edited (RevenirAuNom).
    void RevenirA(const PlaceSaisie &place);
    void RevenirAuNom();
    // The cell of place edited once the event loop has turned, the caret put back when noted.
    void EditerCelluleApresQuestion(const PlaceSaisie &place);

    // The keys of the key press that asked for the close (Escape, Ctrl+W), for the Shift test.
    std::optional<Qt::KeyboardModifiers> m_modsFermeture;
    Ui::ChoixClavier *m_choixClavier = nullptr; // the user's choice while TimerFocus is pending
    // How many times the window has been filled with a record (InitFiche): the close question's
    // answer is for the record the question was asked about.
    quint64 m_remplissages = 0;
};
