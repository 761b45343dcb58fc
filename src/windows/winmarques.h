#pragma once
// The brands window: the modal dialog that chooses the brands of the record shown in the record
// window and, at the same time, edits the brand list (names, order, each brand's access file).
// Every edit stays in the dialog until OK, which rebuilds the shared brand lists, refreshes the
// main window's brand filter and writes "ListeMarques.txt" when the list changed; Cancel (also
// Escape and the close box) drops everything. Main thread.
//
// The rules themselves (name cleaning, check rules, the rows made into lists, the file's text)
// are core functions of src/store/marques.h; the window only moves rows and cells. It is given
// the session's links when it is made (LiensSession): the brand lists it reads and the OK's
// change (DonneesSession::EnregistrerMarques) are the data's.

#include "common/settings.h"
#include "session/lienssession.h"
#include "ui/fenetre.h"
#include "windows/listemarques.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <functional>

class ModifierButton;
class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;

namespace Brands {

// Designed size and smallest size of the window.
inline constexpr int kLargeur = 460;
inline constexpr int kHauteur = 260;
inline constexpr int kLargeurMin = 300;
inline constexpr int kHauteurMin = 160;
// The geometry taken when the saved one cannot be used.
inline constexpr WinCoord kCoordDefaut{400, 60, 460, 260};
// The list's designed column widths: check box, name, access file, two hidden columns.
inline constexpr const char *kLargeColDessin = "22,*,*,0,0";

// The list's columns.
enum Colonne { ColCoche = 0, ColNom = 1, ColChemin = 2, ColSlot = 3, ColLibre = 4, NbColonnes = 5 };

// Item data roles on a row's name cell.
inline constexpr int RoleBase = Qt::UserRole + 1;  // bool: the base row (never read from its text)
inline constexpr int RoleAvant = Qt::UserRole + 2; // the name as it stood before the edit under way

// The saved geometry (Left, Top, Width, Height) is used when it is at least the smallest size,
// Left and Top are at least 0 and the window lies wholly within that extent of the screen's
// available area (Ui::AvailableExtent); otherwise kCoordDefaut.
WinCoord CoordAUtiliser(const WinCoord &saved, QSize ecran);

// The saved column widths are used when they have one entry per column.
bool LargeColAcceptee(const QString &saved);

// Which row the selection goes to after a deletion: p is the index the last removed row left
// free (-1: nothing removed), count the rows left. -1 when there is none to select.
int LigneApresSuppression(int p, int count);

} // namespace Brands

class WinMarques : public Ui::Fenetre<WinMarques, QDialog>
{
    Q_OBJECT
public:
    // Shows the dialog for a record's brands text and answers the new brands text: after OK the
    // checked brands (the base marker among them whenever any is checked), after any other way
    // out the text given, unchanged. The shared lists are those of the session's data in liens.
    static QString SelectMarques(const LiensSession &liens, const QString &texte,
                                 QWidget *parent = nullptr);

    // Connects a record window's brands area: a press released inside it, or Space, Return or
    // Enter while it has the focus, opens the dialog with the area's text and puts the answer
    // back into it. The dialog opens with liens.
    static void BrancherZone(QPlainTextEdit *zone, const LiensSession &liens);

    ~WinMarques() override;

    // Controls, in creation order.
    Brands::ListeMarques *ListboxMarques = nullptr;
    QPushButton *PushButtValFerme = nullptr;
    QPushButton *PushButtAnnuler = nullptr;
    ModifierButton *BevButtAddMarque = nullptr;
    ModifierButton *BevButtDelMarque = nullptr;
    QWidget *CanvFocus = nullptr;

    // The record's checked brands: the given text's names while the dialog is up, the checked
    // rows' names after OK.
    QStringList TabMarqSel;
    // The list's designed column widths, put back by "+" with Alt and Control.
    QString DefLargeColListMarq;
    // Working copy of the access files, one slot per row ever made (column 3 names a row's
    // slot), "" for none; a deleted row empties its slot, slots are never removed.
    QStringList TabTpMarqFich;
    // Where the next file dialog starts when the row has no access file.
    QString TpDerElt;

    // The handlers, each with the keys held when the user acted.
    void PushButtValFerme_Action();
    void PushButtAnnuler_Action();
    void BevButtAddMarque_Action(Qt::KeyboardModifiers mods);
    void BevButtDelMarque_Action(Qt::KeyboardModifiers mods);
    // A click on a cell: on the access-file column, chooses (no key), reveals (Alt) or clears
    // (Control and Shift) the row's access file.
    void ListboxMarques_CellClick(int row, int column, Qt::KeyboardModifiers mods);
    // A check box changed (column 0) or a name edit ended (column 1).
    void ListboxMarques_CellAction(int row, int column, Qt::KeyboardModifiers mods);

    // The row's state, for the handlers and tests.
    QTreeWidgetItem *Ligne(int row) const;
    int NbLignes() const;
    bool EstBase(int row) const;
    bool Cochee(int row) const;
    QString NomLigne(int row) const;
    QString CheminLigne(int row) const;
    int SlotLigne(int row) const;

protected:
    // Escape is Cancel; the close box closes as Cancel does, through the window's close steps.
    void reject() override;
    // The name being typed ends its edit.
    void AvantFermeture() override;
    // Never held: the dialog's own buttons and the close box always close it.
    bool FermetureTenue() const override { return false; }
    // The list's column widths.
    void SauverFermeture(Fermeture) override;
    WinCoord *CoordFenetre(Fermeture) override;
    // The inner geometry, as the window opens at it.
    QRect GeometrieSauvee() const override { return geometry(); }

private:
    WinMarques(const LiensSession &liens, QWidget *parent);
    void CreateControls();
    void Event_Open();
    void Remplir(const QString &texte);
    QTreeWidgetItem *AjouterLigne(const QString &nom, bool base, const QString &chemin, int slot,
                                  bool coche);
    void ItemChanged(QTreeWidgetItem *item, int column);
    void CocherPremiereBase();
    void FermeFentr(int resultat);
    void LocEnabBoutons(bool enable);

    LiensSession m_liens;
    bool m_interne = false; // cells being set by the window itself, not by the user
    bool m_ferme = false;   // FermeFentr has run
};
