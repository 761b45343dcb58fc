/*
 * Runs the modal brands dialog. SelectMarques builds a WinMarques, Remplir loads one row per brand
 * from the session's data with its check state and access file, and exec runs the dialog until
 * FermeFentr closes it. User edits reach ListboxMarques_CellAction (check rules, name cleaning)
 * and ListboxMarques_CellClick (access file) through the list's signals, while m_interne and
 * signal blockers keep the window's own cell writes out of those handlers. Access files live in
 * TabTpMarqFich, reached through the slot number each row carries in a hidden column, so a row
 * dragged elsewhere keeps its file. On OK the rows are validated and handed to the session data,
 * and TabMarqSel becomes the answer; FiltreZoneMarques lets a record window's text area open the
 * dialog.
 */
#include "windows/winmarques.h"

#include "common/app.h"
#include "common/fileitems.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "session/donneessession.h"
#include "store/marques.h"
#include "ui/accessibilite.h"
#include "ui/columnwidths.h"
#include "ui/dialogs.h"
#include "ui/edgelocklayout.h"
#include "ui/fenetre.h"
#include "ui/helptags.h"
#include "ui/keyboard.h"
#include "ui/menuvariantes.h"
#include "ui/modifierbutton.h"
#include "ui/overlay.h"
#include "ui/polices.h"
#include "ui/rowstripes.h"
#include "ui/uihelpers.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

using namespace Localisation;

namespace Brands {

// Example: a saved {400, 60, 460, 260} on a 1280x800 extent passes, since 400+460 <= 1280 and
// 60+260 <= 800; a saved width of 250 is below kLargeurMin, so kCoordDefaut is returned instead.
WinCoord CoordAUtiliser(const WinCoord &c, QSize ecran)
{
    // The sums are taken in qint64 so that a huge saved Left or Width cannot overflow int and wrap
    // into a value that passes the test.
    const bool valide = c[0] >= 0 && c[1] >= 0 && c[2] >= kLargeurMin && c[3] >= kHauteurMin
                        && qint64(c[0]) + c[2] <= ecran.width()
                        && qint64(c[1]) + c[3] <= ecran.height();
    return valide ? c : kCoordDefaut;
}

bool LargeColAcceptee(const QString &saved)
{
    // The designed "22,*,*,0,0" splits into 5 entries and is accepted; an empty string is refused
    // outright, and a string with a missing or extra column falls back to the designed widths.
    return !saved.isEmpty() && saved.split(u',').size() == NbColonnes;
}

// Example: with p = 3 and 3 rows left, min(3, 2) gives row 2, the new last row; with no rows left,
// min gives -1 and nothing is selected.
int LigneApresSuppression(int p, int count)
{
    if (p < 0)
        return -1;
    const int l = std::min(p, count - 1);
    return l >= 0 ? l : -1;
}

} // namespace Brands

using namespace Brands;

namespace {

// The record window's brands area: a press released inside it opens the dialog, and so do Space,
// Return and Enter while it has the focus.
class FiltreZoneMarques : public QObject
{
public:
    // The zone is the filter's QObject parent, so the filter is deleted with the area and needs no
    // other owner.
    FiltreZoneMarques(QPlainTextEdit *zone, const LiensSession &liens)
        : QObject(zone),
          m_zone(zone),
          m_liens(liens)
    {}

protected:
    // The same filter is installed on the area, which sends the key events, and on its viewport,
    // which sends the mouse events; watched tells the two apart.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_zone) {
            if (e->type() != QEvent::KeyPress)
                return false;
            const auto *k = static_cast<QKeyEvent *>(e);
            if (k->key() != Qt::Key_Space && k->key() != Qt::Key_Return
                && k->key() != Qt::Key_Enter)
                return false;
            // An auto-repeated key is still swallowed, so holding Return opens the dialog once
            // rather than once per repeat.
            if (!k->isAutoRepeat())
                Choisir();
            return true;
        }
        if (e->type() == QEvent::MouseButtonPress) {
            // A press with any other button clears the flag and is passed on; a left press is
            // swallowed, so the text area never starts a selection or moves its cursor.
            m_presse = static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton;
            return m_presse;
        }
        if (e->type() == QEvent::MouseButtonRelease && m_presse) {
            m_presse = false;
            const QPoint p = static_cast<QMouseEvent *>(e)->position().toPoint();
            const QWidget *vue = m_zone->viewport();
            // The bounds are inclusive on both sides, so a release exactly on the viewport's right
            // or bottom edge still counts as inside; a drag that ends outside only swallows the
            // release.
            if (p.x() >= 0 && p.x() <= vue->width() && p.y() >= 0 && p.y() <= vue->height())
                Choisir();
            return true;
        }
        return false;
    }

private:
    void Choisir()
    {
        // The dialog's answer replaces the whole text of the area; after Cancel it is the text
        // that was read, so the area is left as it was.
        m_zone->setPlainText(
            WinMarques::SelectMarques(m_liens, m_zone->toPlainText(), m_zone->window()));
    }

    QPlainTextEdit *m_zone;
    LiensSession m_liens;
    bool m_presse = false;
};

QString MessageSelect(const QString &suite)
{
    // Prefixes the fixed request to report the problem to the text of an internal inconsistency
    // found while filling the list.
    return QStringLiteral("Please contact the authors.\nSelectMarques\n") + suite;
}

} // namespace

void WinMarques::BrancherZone(QPlainTextEdit *zone, const LiensSession &liens)
{
    // A null area is ignored, so callers may pass a widget that was never built.
    if (!zone)
        return;
    // The filter's parent is the area (see its constructor), so no delete is needed here.
    auto *filtre = new FiltreZoneMarques(zone, liens);
    zone->viewport()->installEventFilter(filtre);
    zone->installEventFilter(filtre);
}

QString WinMarques::SelectMarques(const LiensSession &liens, const QString &texte, QWidget *parent)
{
    if (Existing()) { // modal: only reachable from itself
        Fncts::Beep();
        return texte;
    }
    // Once the window has closed, the keyboard goes back to its owner.
    Ui::KeyboardBack retour(parent);
    // Commands are refused while the dialog is up and given back on every way out.
    Ui::DialogScope portee;
    // w is declared after retour and portee, so it is destroyed first; commands are given back and
    // the keyboard returned only once the dialog itself is gone.
    WinMarques w(liens, parent);
    w.Remplir(texte);
    w.exec();
    // After Cancel, Escape or the close box, TabMarqSel still holds the given text split by
    // Remplir, since only OK assigns it.
    return Store::TexteMarquesFiche(w.TabMarqSel);
}

WinMarques::WinMarques(const LiensSession &liens, QWidget *parent)
    : Fenetre(parent),
      m_liens(liens)
{
    setObjectName(QStringLiteral("WinMarques"));
    setWindowTitle(WinMarques_Title());
    setModal(true);
    // A dialog of the window that asks: resizable, with a close box, no minimize or maximize.
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // CreateControls must run first: Event_Open applies column widths to ListboxMarques's header,
    // which does not exist before.
    CreateControls();
    Event_Open();
}

WinMarques::~WinMarques() = default;

void WinMarques::CreateControls()
{
    // Each widget below is placed with its designed rectangle inside this kLargeur x kHauteur
    // design, and the locks say which edges follow the window when it is resized.
    auto *disposition =
        new Ui::EdgeLockLayout(QSize(kLargeur, kHauteur), QSize(kLargeurMin, kHauteurMin), this);
    const Ui::EdgeLocks tout{true, true, true, true};
    const Ui::EdgeLocks basDroite{false, false, true, true};

    ListboxMarques = new ListeMarques(this);
    ListboxMarques->setObjectName(QStringLiteral("ListboxMarques"));
    ListboxMarques->setAccessibleName(AccMarq_ListboxMarques());
    ListboxMarques->setColumnCount(NbColonnes);
    ListboxMarques->setHeaderLabels(ListMarq_TitreCol().split(u'\t'));
    ListboxMarques->setRootIsDecorated(false);
    ListboxMarques->setUniformRowHeights(true);
    ListboxMarques->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListboxMarques->setDragDropMode(QAbstractItemView::InternalMove);
    ListboxMarques->setDefaultDropAction(Qt::MoveAction);
    ListboxMarques->setEditTriggers(QAbstractItemView::DoubleClicked
                                    | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::SelectedClicked);
    ListboxMarques->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListboxMarques->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListboxMarques->header()->setSectionsMovable(false);
    ListboxMarques->header()->setStretchLastSection(false);
    ListboxMarques->header()->setMinimumSectionSize(10);
    // Rows are dropped between rows, never into one another.
    ListboxMarques->invisibleRootItem()->setFlags(ListboxMarques->invisibleRootItem()->flags()
                                                  | Qt::ItemIsDropEnabled);
    // The list uses the tout locks, so it grows with the window in both directions while the
    // buttons use the basDroite locks.
    disposition->addWidget(ListboxMarques, {20, 14, 420, 170}, tout);

    PushButtValFerme = new QPushButton(Btn_Ok(), this);
    PushButtValFerme->setObjectName(QStringLiteral("PushButtValFerme"));
    PushButtValFerme->setDefault(true);
    disposition->addWidget(PushButtValFerme, {340, 220, 100, 20}, basDroite);

    PushButtAnnuler = new QPushButton(Btn_Annuler(), this);
    PushButtAnnuler->setObjectName(QStringLiteral("PushButtAnnuler"));
    PushButtAnnuler->setAutoDefault(false);
    disposition->addWidget(PushButtAnnuler, {228, 220, 100, 20}, basDroite);

    // Builds the two small "+" and "-" buttons the same way; the lambda captures disposition by
    // reference and is used only inside this function.
    auto bouton = [&](const char *nom, const QString &legende, const QString &accessible,
                      const QString &bulle, QRect place) {
        auto *b = new ModifierButton(legende, this);
        b->setObjectName(QString::fromLatin1(nom));
        b->setAccessibleName(accessible);
        b->setToolTip(bulle);
        Ui::TaillePolice(b, 10);
        disposition->addWidget(b, place, basDroite);
        return b;
    };
    BevButtAddMarque = bouton("BevButtAddMarque", QStringLiteral("+"), AccMarq_BevButtAddMarque(),
                              Btn_Add_LcolDef_HT(), {420, 190, 20, 19});
    BevButtDelMarque = bouton("BevButtDelMarque", QStringLiteral("-"), AccMarq_BevButtDelMarque(),
                              Btn_Del_HT(), {394, 190, 20, 19});

    // The variants of the clicks that read Alt, also in context menus (desktops that keep
    // Alt+click for moving windows never pass that click on): the "+" button's, and a row's
    // file cell's.
    Ui::MenuVariantes(
        BevButtAddMarque,
        {{Btn_Add_HT(), {}}, {Var_LargeursDefaut(), Qt::ControlModifier | Qt::AltModifier}});
    BevButtAddMarque->setToolTip(Ui::AvecMenuVariantes(BevButtAddMarque->toolTip()));
    Ui::MenuVariantes(
        ListboxMarques,
        [this](QPoint ou) {
            // Outside any row the menu is empty, so a right click on blank space offers nothing.
            if (!ListboxMarques->indexAt(ou).isValid())
                return QList<Ui::Variante>{};
            return QList<Ui::Variante>{
                {Var_ChoisirFichier(), {}},
                {Var_MontrerFich(), Qt::AltModifier},
                {Var_EffacerChemin(), Qt::ControlModifier | Qt::ShiftModifier}};
        },
        [this](Qt::KeyboardModifiers touches, QPoint ou) {
            const QModelIndex ix = ListboxMarques->indexAt(ou);
            if (ix.isValid())
                ListboxMarques_CellClick(ix.row(), ColChemin, touches);
        });

    CanvFocus = new QWidget(this);
    CanvFocus->setObjectName(QStringLiteral("CanvFocus"));
    // Given the focus to end an edit, never reached by Tab.
    CanvFocus->setFocusPolicy(Qt::ClickFocus);
    CanvFocus->setAttribute(Qt::WA_TranslucentBackground);
    Ui::HorsLecteurs(CanvFocus);
    // Sits at the top right corner, beside the list; OK gives it the focus so that an open name
    // editor loses it and ends.
    disposition->addWidget(CanvFocus, {440, 0, 20, 20}, Ui::EdgeLocks{false, true, true, false});

    Ui::InstallLabBlockUI(this);

    // Keyboard focus in reading order, row by row.
    Ui::KeyboardButtons(this);
    // CanvFocus leads the chain but has ClickFocus only, so Tab never stops on it.
    Ui::ChainTabOrder({CanvFocus, ListboxMarques, BevButtDelMarque, BevButtAddMarque,
                       PushButtAnnuler, PushButtValFerme});

    connect(PushButtValFerme, &QPushButton::clicked, this, &WinMarques::PushButtValFerme_Action);
    connect(PushButtAnnuler, &QPushButton::clicked, this, &WinMarques::PushButtAnnuler_Action);
    connect(BevButtAddMarque, &ModifierButton::Action, this, &WinMarques::BevButtAddMarque_Action);
    connect(BevButtDelMarque, &ModifierButton::Action, this, &WinMarques::BevButtDelMarque_Action);
    // The keys of a click are those of the mouse event being handled.
    connect(ListboxMarques, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item, int column) {
                // itemClicked reports the item, not its index; the row number is looked up so that
                // the handler, like the context menu, works by row.
                ListboxMarques_CellClick(ListboxMarques->indexOfTopLevelItem(item), column,
                                         QGuiApplication::keyboardModifiers());
            });
    // itemChanged fires for every check-state and text change, including the window's own;
    // ItemChanged filters those through m_interne, and the window's bulk writes also block the
    // list's signals.
    connect(ListboxMarques, &QTreeWidget::itemChanged, this, &WinMarques::ItemChanged);
}

void WinMarques::Event_Open()
{
    Fncts::DecPosCtrl(this);
    App &app = m_liens.donnees.Settings();
    // The checked geometry is written back into the settings, so an unusable saved value is
    // replaced by kCoordDefaut there too.
    app.WmarqCoord = CoordAUtiliser(app.WmarqCoord, Ui::AvailableExtent(QSize(kLargeur, kHauteur)));
    setGeometry(app.WmarqCoord[0], app.WmarqCoord[1], app.WmarqCoord[2], app.WmarqCoord[3]);
    Ui::AffMasqHelpTag(this);
    // Kept in DefLargeColListMarq so that "+" with Alt and Control can put the designed widths
    // back later.
    DefLargeColListMarq = QString::fromLatin1(kLargeColDessin);
    ColumnWidths::Apply(ListboxMarques->header(), LargeColAcceptee(app.LargeColListMarq)
                                                      ? app.LargeColListMarq
                                                      : DefLargeColListMarq);
}

QTreeWidgetItem *WinMarques::AjouterLigne(const QString &nom, bool base, const QString &chemin,
                                          int slot, bool coche)
{
    // Without the blocker, each setCheckState and setText below would emit itemChanged and run the
    // check and name rules on a row still being built.
    const QSignalBlocker bloque(ListboxMarques);
    auto *item = new QTreeWidgetItem(ListboxMarques);
    // Drops land between rows, never on one.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable
                   | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren);
    item->setCheckState(ColCoche, coche ? Qt::Checked : Qt::Unchecked);
    // The base row shows the base marker followed by a translated label; RoleBase, not this text,
    // is what marks it as the base later.
    const QString affiche = base ? Store::MarqueBase.toString() + u' ' + Txt_MarqueBase() : nom;
    item->setText(ColNom, affiche);
    item->setData(ColNom, RoleBase, base);
    // RoleAvant starts as the shown text, so the first name edit can be compared with it and
    // undone.
    item->setData(ColNom, RoleAvant, affiche);
    item->setText(ColChemin, chemin);
    // The slot column is this row's index into TabTpMarqFich and travels with the row when it is
    // dragged.
    item->setText(ColSlot, QString::number(slot));
    return item;
}

void WinMarques::Remplir(const QString &texte)
{
    const BaseDonnees &bd = m_liens.donnees.Bd();
    // Until OK, TabMarqSel is the given text split on the separator, so that text is the answer
    // after a cancel.
    TabMarqSel = texte.split(Store::SepMarques.toString());
    const int n = int(bd.TabMarques.size());
    if (bd.TabMarques.size() != bd.TabMarqFich.size())
        Fncts::MsgBox(MessageSelect(QStringLiteral("They should have same count of items :\n"
                                                   "UBound(WinMain.TabMarques) = %1\n"
                                                   " UBound(WinMain.TabMarqFich) = %2")
                                        .arg(n - 1)
                                        .arg(bd.TabMarqFich.size() - 1)));
    const QList<bool> coches = Store::CochesMarques(texte, bd.TabMarques);
    int b = -1;
    for (int i = 0; i < n; ++i) {
        const bool base = bd.TabMarques.at(i) == Store::MarqueBase;
        // A second base row triggers the message but is still used: b ends on the last base row
        // found.
        if (base && b != -1)
            Fncts::MsgBox(MessageSelect(QStringLiteral("There is more than one time '")
                                        + Store::MarqueBase.toString() + QStringLiteral("' !")));
        if (base)
            b = i;
        const QString f = i < bd.TabMarqFich.size() ? bd.TabMarqFich.at(i) : QString();
        QTreeWidgetItem *item =
            AjouterLigne(bd.TabMarques.at(i), base,
                         f.isEmpty() ? QString() : Fncts::AbsPath_f(f, true), i, coches.at(i));
        if (!f.isEmpty()) {
            // An existing file, or a symbolic link even if broken, always becomes TpDerElt; a
            // missing file is shown in italics and becomes TpDerElt only when none has been set,
            // so the last existing file wins over any missing one.
            if (QFileInfo::exists(f) || QFileInfo(f).isSymLink()) {
                TpDerElt = Fncts::MemeItem(f);
            } else {
                const QSignalBlocker bloque(ListboxMarques);
                QFont police = item->font(ColChemin);
                police.setItalic(true);
                item->setFont(ColChemin, police);
                if (TpDerElt.isEmpty())
                    TpDerElt = Fncts::MemeItem(f);
            }
        }
        // Every row gets a slot, empty when it has no file, so on loading slot i belongs to row i.
        TabTpMarqFich.append(Fncts::MemeItem(f));
    }
    if (b == -1)
        Fncts::MsgBox(MessageSelect(QStringLiteral("There is not '") + Store::MarqueBase.toString()
                                    + QStringLiteral("' !")));
    // Delete starts disabled when there is at most one row, the base row alone.
    LocEnabBoutons(n > 1);
}

// ---- rows --------------------------------------------------------------------------------------

QTreeWidgetItem *WinMarques::Ligne(int row) const
{
    // topLevelItem gives null for a row out of range; each accessor below turns that into false,
    // an empty string or -1.
    return ListboxMarques->topLevelItem(row);
}

int WinMarques::NbLignes() const
{
    return ListboxMarques->topLevelItemCount();
}

bool WinMarques::EstBase(int row) const
{
    const QTreeWidgetItem *i = Ligne(row);
    return i && i->data(ColNom, RoleBase).toBool();
}

bool WinMarques::Cochee(int row) const
{
    const QTreeWidgetItem *i = Ligne(row);
    return i && i->checkState(ColCoche) == Qt::Checked;
}

QString WinMarques::NomLigne(int row) const
{
    const QTreeWidgetItem *i = Ligne(row);
    return i ? i->text(ColNom) : QString();
}

QString WinMarques::CheminLigne(int row) const
{
    const QTreeWidgetItem *i = Ligne(row);
    return i ? i->text(ColChemin) : QString();
}

int WinMarques::SlotLigne(int row) const
{
    const QTreeWidgetItem *i = Ligne(row);
    bool ok = false;
    // A missing row or a slot cell that is not a number both give -1, which every caller treats as
    // no slot.
    const int k = i ? i->text(ColSlot).toInt(&ok) : -1;
    return ok ? k : -1;
}

void WinMarques::LocEnabBoutons(bool enable)
{
    BevButtDelMarque->setEnabled(enable);
}

void WinMarques::CocherPremiereBase()
{
    // Signals are blocked so that ticking the base row does not go through the check rules again;
    // only the first base row is ticked.
    const QSignalBlocker bloque(ListboxMarques);
    for (int r = 0; r < NbLignes(); ++r) {
        if (EstBase(r)) {
            Ligne(r)->setCheckState(ColCoche, Qt::Checked);
            return;
        }
    }
}

// ---- the list's handlers -------------------------------------------------------------------

void WinMarques::ItemChanged(QTreeWidgetItem *item, int column)
{
    // Set while the window writes cells itself, including OK's name fix-up that runs without a
    // signal blocker.
    if (m_interne)
        return;
    // A box ticked by a click or Space holds those keys still; by a screen reader, no event comes
    // with it: the keys held at this moment either way.
    ListboxMarques_CellAction(ListboxMarques->indexOfTopLevelItem(item), column,
                              Ui::TouchesTenues());
}

void WinMarques::ListboxMarques_CellAction(int row, int column, Qt::KeyboardModifiers mods)
{
    QTreeWidgetItem *item = Ligne(row);
    if (!item)
        return;
    // m_interne and the blocker both guard against the setCheckState and setText calls below
    // re-entering this handler through itemChanged.
    m_interne = true;
    const QSignalBlocker bloque(ListboxMarques);
    if (column == ColCoche) {
        // The check rules see the whole list, so every row's state is gathered and the rule's
        // answer rewrites every box, not just the clicked one.
        QList<bool> coches, bases;
        for (int r = 0; r < NbLignes(); ++r) {
            coches.append(Cochee(r));
            bases.append(EstBase(r));
        }
        // Shift held while ticking is passed to the rule as its only key.
        coches = Store::RegleCoches(coches, bases, row, mods.testFlag(Qt::ShiftModifier));
        for (int r = 0; r < NbLignes(); ++r)
            Ligne(r)->setCheckState(ColCoche, coches.at(r) ? Qt::Checked : Qt::Unchecked);
    } else if (column == ColNom) {
        const QString avant = item->data(ColNom, RoleAvant).toString();
        const QString saisi = item->text(ColNom);
        if (EstBase(row)) {
            // The base brand's label cannot be renamed; a change of letter case only stays in
            // the cell and OK ignores it.
            if (saisi.compare(avant, Qt::CaseInsensitive) != 0) {
                Fncts::Beep();
                item->setText(ColNom, avant);
            }
        } else {
            const QString propre = Store::NettoieNomMarque(saisi, m_liens.donnees.Settings());
            // Cleaned is compared without case, so a name that differs from its cleaned form only
            // in case keeps the typed letters; anything else is replaced by the cleaned name with
            // a beep.
            if (saisi.compare(propre, Qt::CaseInsensitive) != 0) {
                Fncts::Beep();
                item->setText(ColNom, propre);
            }
        }
        // The accepted name becomes the reference for the next edit of this cell.
        item->setData(ColNom, RoleAvant, item->text(ColNom));
    }
    m_interne = false;
}

void WinMarques::ListboxMarques_CellClick(int row, int column, Qt::KeyboardModifiers mods)
{
    QTreeWidgetItem *item = Ligne(row);
    if (!item || column != ColChemin)
        return;
    const int k = SlotLigne(row);
    // A slot outside TabTpMarqFich leaves the row untouched after the message.
    if (k < 0 || k >= TabTpMarqFich.size()) {
        Fncts::MsgBox(
            QStringLiteral("Error ! Please contact the authors, ListboxMarques.CellClick Col 2\n"
                           "TampNbre is OutOfBound !"));
        return;
    }
    auto plusItalique = [this, item] {
        QFont police = item->font(ColChemin);
        police.setItalic(false);
        item->setFont(ColChemin, police);
    };
    // Alt is tested before Control and Shift, so Alt with Control and Shift reveals rather than
    // clears; revealing changes no cell, so m_interne is not needed here.
    if (mods.testFlag(Qt::AltModifier)) {
        if (Fncts::PasNil_Existe_Alias(TabTpMarqFich.at(k), false))
            Fncts::RevealEltFinder(TabTpMarqFich.at(k));
        return;
    }
    m_interne = true;
    const QSignalBlocker bloque(ListboxMarques);
    if (mods.testFlag(Qt::ControlModifier) && mods.testFlag(Qt::ShiftModifier)) {
        // Clearing empties the slot rather than removing it, so no other row's slot number shifts.
        TabTpMarqFich[k].clear();
        item->setText(ColChemin, QString());
        plusItalique();
        m_interne = false;
        return;
    }
    // The dialog starts at the row's own file, or at TpDerElt when the row has none.
    const QString depart = TabTpMarqFich.at(k).isEmpty() ? TpDerElt : TabTpMarqFich.at(k);
    const QString f =
        Fncts::MyDialogLoad(depart, Txt_SelectFichier(), FileTypes::QueText().NameFilter(), this);
    const std::optional<QString> choisi =
        f.isEmpty() ? std::nullopt : Store::CheminAccesMarque(f, false);
    if (!f.isEmpty() && !choisi) {
        // The brand list file could not hold it: the row keeps its file.
        const QString t = Localisation::Txt_CheminMarqueRefuse();
        Fncts::Beep();
        // The refusal text is cut in two fractions around the chosen path.
        Fncts::MyDialogBox(Fncts::FracTexte(t, 1) + f + Fncts::FracTexte(t, 2), QString(),
                           Localisation::Btn_Ok(), QString(), QString(), 1);
    } else if (choisi) {
        TpDerElt = *choisi;
        // The slot and TpDerElt keep the form answered by Store::CheminAccesMarque, while the cell
        // shows the absolute path of the file picked; the italics of a missing file are dropped.
        TabTpMarqFich[k] = *choisi;
        item->setText(ColChemin, Fncts::AbsPath_f(f, true));
        plusItalique();
    }
    m_interne = false;
}

void WinMarques::BevButtAddMarque_Action(Qt::KeyboardModifiers mods)
{
    // Alt with Control only resets the column widths and adds no row.
    if (mods.testFlag(Qt::AltModifier) && mods.testFlag(Qt::ControlModifier)) {
        ColumnWidths::Apply(ListboxMarques->header(), DefLargeColListMarq);
        return;
    }
    // An open name edit is ended first, so its name is cleaned before the new row takes the
    // editor.
    ListboxMarques->FinirEdition();
    // New slots go at the end, never reusing a cleared one: with 5 slots made, the new row's slot
    // is 5 even if rows were deleted.
    const int slot = int(TabTpMarqFich.size());
    TabTpMarqFich.append(QString());
    QTreeWidgetItem *item = AjouterLigne(QString(), false, QString(), slot, true);
    // The new row is added checked, and ticking any brand also ticks the base row.
    CocherPremiereBase();
    // Going from one row to two is the only time Delete must be turned on here.
    if (NbLignes() == 2)
        LocEnabBoutons(true);
    ListboxMarques->clearSelection();
    ListboxMarques->setCurrentItem(item, ColNom);
    ListboxMarques->editItem(item, ColNom);
}

void WinMarques::BevButtDelMarque_Action(Qt::KeyboardModifiers)
{
    ListboxMarques->FinirEdition();
    int p = -1;
    bool sonne = false;
    // Rows are walked from the bottom up so that taking one out does not move the rows still to be
    // visited.
    for (int r = NbLignes() - 1; r >= 0; --r) {
        QTreeWidgetItem *item = Ligne(r);
        if (!item->isSelected())
            continue;
        // The base row is never deleted: it beeps and stays, even when other selected rows go.
        if (EstBase(r)) {
            Fncts::Beep();
            continue;
        }
        const int k = SlotLigne(r);
        if (k >= 0 && k < TabTpMarqFich.size())
            TabTpMarqFich[k].clear();
        delete ListboxMarques->takeTopLevelItem(r);
        if (!sonne) {
            Fncts::PlayT(QStringLiteral("Whit"), false);
            sonne = true;
        }
        // Example: of 6 rows, 4 and 2 selected: row 4 gives p = 4, row 2 gives p = 3, and with 4
        // rows left row 3 is selected.
        p = p < 0 ? r : p - 1;
    }
    // Nothing was removed, either nothing was selected or only the base row was, so a beep is the
    // only answer.
    if (p < 0) {
        Fncts::Beep();
        return;
    }
    const int l = LigneApresSuppression(p, NbLignes());
    if (l >= 0)
        Ligne(l)->setSelected(true);
    // With only the base row left, Delete is turned off again.
    if (NbLignes() == 1)
        LocEnabBoutons(false);
}

// ---- OK, Cancel, closing -------------------------------------------------------------------

void WinMarques::PushButtValFerme_Action()
{
    // The name being typed is cleaned (its edit ends) before the rows are read.
    ListboxMarques->FinirEdition();
    // Taking the focus away from the list also ends any editor still open.
    CanvFocus->setFocus();

    App &app = m_liens.donnees.Settings();
    QList<Store::RangMarque> rangs;
    for (int r = 0; r < NbLignes(); ++r) {
        // Rows are read in the list's current order, so a row dragged elsewhere is saved at its
        // new place with its own file through its slot.
        const int k = SlotLigne(r);
        const QString f = k >= 0 && k < TabTpMarqFich.size() ? TabTpMarqFich.at(k) : QString();
        rangs.append({NomLigne(r), f.isEmpty() ? QString() : Fncts::AbsPath_f(f, true), Cochee(r),
                      EstBase(r)});
    }
    const Store::MarquesValidees v = Store::ValiderMarques(rangs, app, Txt_MarqueBase());
    for (const int r : v.nonNettoyes) {
        // A name the window did not clean (one read from a file edited by hand): the cleaned
        // name is used.
        const QString propre = Store::NettoieNomMarque(NomLigne(r), app);
        Fncts::MsgBox(QStringLiteral("Error ! Please contact the authors, FinFiche\n"
                                     "ListboxMarques not purged in LostFocus !\n'")
                      + propre + u'\'');
        // m_interne is needed here since signals are not blocked: setText would otherwise run the
        // name rules again through ItemChanged.
        m_interne = true;
        Ligne(r)->setText(ColNom, propre);
        m_interne = false;
    }
    // Only OK assigns TabMarqSel, which SelectMarques turns into the answer once exec returns.
    TabMarqSel = v.TabMarqSel;
    m_liens.donnees.EnregistrerMarques(v, Txt_MarqueBase());
    FermeFentr(QDialog::Accepted);
}

void WinMarques::PushButtAnnuler_Action()
{
    FermeFentr(QDialog::Rejected);
}

void WinMarques::FermeFentr(int resultat)
{
    // Guards against a second close, such as a Cancel arriving while OK's close is still under
    // way.
    if (m_ferme)
        return;
    m_ferme = true;
    // The window's close steps run before done, so the dialog is still fully there when they read
    // it.
    FermetureDecidee();
    done(resultat);
}

void WinMarques::AvantFermeture()
{
    ListboxMarques->FinirEdition();
}

void WinMarques::SauverFermeture(Fermeture)
{
    App &app = m_liens.donnees.Settings();
    // Saved on every way out, Cancel included: column widths are kept even when the brands are
    // not.
    app.LargeColListMarq = ColumnWidths::Current(ListboxMarques->header());
}

WinCoord *WinMarques::CoordFenetre(Fermeture)
{
    // Points straight into the settings, so whatever is written there is kept as WmarqCoord.
    return &m_liens.donnees.Settings().WmarqCoord;
}

void WinMarques::reject()
{
    // Escape: Cancel.
    PushButtAnnuler_Action();
}
