// The record window's two lists, establishments and persons: cell editing and its cleaning, the
// Tab and Return moves, sorting by a heading, birth dates, adding, pasting and deleting rows;
// and the cleaning of the single fields when they are left.
#include "recordwindow/winfiche.h"

#include "store/rapports.h"

#include "common/app.h"
#include "common/fncts.h"
#include "common/localisation.h"
#include "recordwindow/ficheedit.h"
#include "recordwindow/ficheeditvue.h"
#include "ui/columnwidths.h"
#include "ui/uihelpers.h"
#include "windows/wincalend.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <algorithm>
#include <numeric>

using namespace RecordWindow;

namespace {

QString cellule(const QTableWidget *l, int row, int col)
{
    const QTableWidgetItem *it = l->item(row, col);
    return it ? it->text() : QString();
}

void ecrire(QTableWidget *l, int row, int col, const QString &texte)
{
    if (QTableWidgetItem *it = l->item(row, col))
        it->setText(texte);
    else
        l->setItem(row, col, new QTableWidgetItem(texte));
}

// Appends a row whose every cell exists (the window's store reads them all), holding cells from
// column 0 on; answers its index.
int ajouterLigne(QTableWidget *l, const QStringList &cells)
{
    const int r = l->rowCount();
    l->insertRow(r);
    for (int c = 0; c < l->columnCount(); ++c)
        l->setItem(r, c, new QTableWidgetItem(c < cells.size() ? cells.at(c) : QString()));
    return r;
}

QStringList cellulesLigne(const QTableWidget *l, int row)
{
    QStringList cells;
    for (int c = 0; c < l->columnCount(); ++c)
        cells.append(cellule(l, row, c));
    return cells;
}

} // namespace

// ---- set-up -----------------------------------------------------------------------------------

void WinFiche::ConnecterEdition()
{
    for (const bool pers : {false, true}) {
        QTableWidget *l = pers ? ListboxPers : ListboxEts;
        auto *d = new CelluleDelegate(pers, l);
        QAbstractItemDelegate *rayures = l->itemDelegate(); // ours paints the same stripes
        l->setItemDelegate(d);
        delete rayures;
        (pers ? m_delegPers : m_delegEts) = d;
        d->debut = [this, pers](int row, int col) {
            (pers ? LBpersLign : LBetsLign) = row;
            (pers ? LBpersCol : LBetsCol) = col;
        };
        d->touche = [this, pers](bool tab, bool arriere) {
            CelluleToucheTabRetour(pers, tab, arriere);
        };
        d->validee = [this, pers](int row, int col) { CelluleValidee(pers, row, col); };
        // A click in a cell of the selected row, a double click, or F2 edits the cell; Return
        // in the list edits the selected row (ListeKeyDown).
        constexpr QAbstractItemView::EditTriggers declencheurs =
            QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
            | QAbstractItemView::EditKeyPressed;
        l->setEditTriggers(declencheurs);

        connect(l, &QTableWidget::cellClicked, this, [this, pers](int row, int col) {
            if (pers) {
                ListboxPers_CellClick(row, col, m_modsClicPers);
            } else {
                LBetsLign = row;
                LBetsCol = col;
            }
        });
        connect(l->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, l](int col) { TrierListe(l, col); });
        l->horizontalHeader()->setSortIndicatorShown(false);

        // The list's own keys (Return starts editing), and the keys held at a click in it.
        QWidget *vue = l->viewport();
        auto *filtre = new FiltreEvenements(
            [this, pers, l, vue, declencheurs](QObject *o, QEvent *e) {
                // The window's controls still get events while it is being destroyed.
                if (WinFiche::Existing() != this)
                    return false;
                if (o == l && e->type() == QEvent::KeyPress)
                    return ListeKeyDown(pers, static_cast<QKeyEvent *>(e));
                if (o != vue)
                    return false;
                if (e->type() == QEvent::Drop)
                    return DeposerLignes(l, static_cast<QDropEvent *>(e));
                if (e->type() == QEvent::MouseButtonPress) {
                    // A click with Control or Shift works on the selection (Control takes a
                    // selected row out of it): it never opens the cell it lands on.
                    const bool selection = static_cast<QMouseEvent *>(e)->modifiers()
                                           & (Qt::ControlModifier | Qt::ShiftModifier);
                    l->setEditTriggers(selection
                                           ? declencheurs & ~QAbstractItemView::SelectedClicked
                                           : declencheurs);
                }
                if (pers
                    && (e->type() == QEvent::MouseButtonPress
                        || e->type() == QEvent::MouseButtonRelease))
                    m_modsClicPers = static_cast<QMouseEvent *>(e)->modifiers();
                return false;
            },
            l);
        l->installEventFilter(filtre);
        vue->installEventFilter(filtre);
        // Rows are reordered by dragging them; the drop moves whole rows (DeposerLignes).
        l->setDragEnabled(true);
        l->setDragDropMode(QAbstractItemView::InternalMove);
        l->setDragDropOverwriteMode(false);
        l->setDefaultDropAction(Qt::MoveAction);
        l->setDropIndicatorShown(true);
    }

    // The fields are cleaned when the user leaves them: not when another window comes forward
    // or a context menu opens over them.
    auto *quitte = new FiltreEvenements(
        [this](QObject *o, QEvent *e) {
            if (e->type() == QEvent::FocusOut && WinFiche::Existing() == this) {
                const Qt::FocusReason why = static_cast<QFocusEvent *>(e)->reason();
                if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                    ChampQuitte(o);
            }
            return false;
        },
        this);
    for (QWidget *w :
         {static_cast<QWidget *>(TextFieldCodeClient), static_cast<QWidget *>(TextFieldSiteWeb),
          static_cast<QWidget *>(TextFieldIdAcces), static_cast<QWidget *>(TextFieldCodeAcces),
          static_cast<QWidget *>(TextAreaNotes)})
        w->installEventFilter(quitte);

    connect(BevButtEditRapp, &SymbolButton::Action, this, [this] {
        // A click flips a checkable button: its state is the editing state, never the click's.
        BevButtEditRapp->setChecked(m_editRapp);
    });
    BevButtEditRapp->setCheckable(true);
}

void WinFiche::FinirEdition()
{
    CanvFocus->setFocus(Qt::OtherFocusReason);
    // Moving the focus ends an edit only while the window is active: end it in any case.
    m_delegEts->Finir();
    m_delegPers->Finir();
}

// ---- cells --------------------------------------------------------------------------------------

void WinFiche::CelluleToucheTabRetour(bool pers, bool tab, bool arriere)
{
    QTableWidget *l = pers ? ListboxPers : ListboxEts;
    int &lign = pers ? LBpersLign : LBetsLign;
    int &col = pers ? LBpersCol : LBetsCol;
    const FicheEdit::Cellule suivante =
        tab && arriere ? FicheEdit::CellulePrecedente({lign, col}, l->rowCount())
                       : FicheEdit::CelluleSuivante({lign, col}, l->rowCount(), tab);
    lign = suivante.ligne;
    col = suivante.col;
    (pers ? m_delegPers : m_delegEts)->Editer(lign, col);
}

void WinFiche::CelluleValidee(bool pers, int row, int col)
{
    QTableWidget *l = pers ? ListboxPers : ListboxEts;
    const QString texte = cellule(l, row, col);
    // The main establishment's name is the record name: the cell shows it as it will be stored
    // and name the record's file ("/" goes as well).
    const QString propre = !pers && row == 0 && col == 0
                               ? Store::NettoyerNomFiche(texte)
                               : FicheEdit::NettoyerCellule(pers, col, texte, theApp().PasEspTel);
    if (propre != texte) {
        Fncts::Beep();
        ecrire(l, row, col, propre);
    }
}

bool WinFiche::ListeKeyDown(bool pers, const QKeyEvent *e)
{
    const int key = e->key();
    QTableWidget *l = pers ? ListboxPers : ListboxEts;
    const QModelIndex courante = l->currentIndex();
    // Return, Space or F2 on a birth-date cell opens its date picker, as a click does (Shift
    // too); Control, Alt and Meta leave those keys to the list.
    const bool seule =
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (pers && seule && courante.isValid() && courante.column() == 6
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space
            || key == Qt::Key_F2)) {
        ListboxPers_CellClick(courante.row(), 6, e->modifiers() & Qt::ShiftModifier);
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (l->rowCount() == 0) {
        Fncts::Beep();
        return true;
    }
    // The selected row: the current one when it is selected or none is (the framed row of a list
    // reached by Tab), else the first selected one (the first row when none is current either);
    // its current cell when that is edited, else its first.
    const QItemSelectionModel *sel = l->selectionModel();
    int row = 0;
    if (const int framed = Ui::SelectCurrentRowIfNone(l); framed >= 0) {
        row = framed;
    } else if (courante.isValid() && sel->isRowSelected(courante.row(), QModelIndex())) {
        row = courante.row();
    } else if (const QModelIndexList lignes = sel->selectedRows(); !lignes.isEmpty()) {
        row = std::min_element(
                  lignes.cbegin(), lignes.cend(),
                  [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); })
                  ->row();
    }
    const int col = courante.isValid() && courante.row() == row
                            && CelluleDelegate::ColonneEditable(courante.column())
                        ? courante.column()
                        : 0;
    (pers ? LBpersLign : LBetsLign) = row;
    (pers ? LBpersCol : LBetsCol) = col;
    (pers ? m_delegPers : m_delegEts)->Editer(row, col);
    return true;
}

void WinFiche::ChampQuitte(QObject *champ)
{
    // A field still showing what the window was filled with was not edited: nothing to clean.
    const auto rempli = m_texteRempli.constFind(champ);
    if (champ == TextAreaNotes) {
        const QString texte = TexteZoneCR(TextAreaNotes);
        if (rempli != m_texteRempli.cend() && *rempli == texte)
            return;
        const FicheEdit::Notes n = FicheEdit::NettoyerNotes(texte);
        if (n.change) {
            Fncts::Beep();
            TextAreaNotes->setPlainText(n.texte);
        }
        return;
    }
    const std::pair<QLineEdit *, FicheEdit::Champ> champs[] = {
        {TextFieldCodeClient, FicheEdit::Champ::CodeClient},
        {TextFieldSiteWeb, FicheEdit::Champ::SiteWeb},
        {TextFieldIdAcces, FicheEdit::Champ::IdAcces},
        {TextFieldCodeAcces, FicheEdit::Champ::CodeAcces}};
    for (const auto &[f, quoi] : champs) {
        if (f != champ || (rempli != m_texteRempli.cend() && *rempli == f->text()))
            continue;
        const QString propre = FicheEdit::NettoyerChamp(quoi, f->text());
        if (propre != f->text()) {
            Fncts::Beep();
            f->setText(propre);
        }
    }
}

// ---- birth dates -------------------------------------------------------------------------------

void WinFiche::ListboxPers_CellClick(int row, int col, Qt::KeyboardModifiers mods)
{
    if (col != 6) {
        LBpersLign = row;
        LBpersCol = col;
        return;
    }
    if (row < 0 || row >= ListboxPers->rowCount())
        return;
    const int i = FicheEdit::SlotDeCellule(cellule(ListboxPers, row, kColNoTpDate),
                                           int(TpTabDateNaiss.size()));
    if (i < 0) {
        Fncts::MsgBox(
            QStringLiteral("Error ! Please contact the authors, ListboxPers.CellClick Col6\n"
                           "TampNbre (Col 8) is OutOfBound !"));
        return;
    }
    App &app = theApp();
    if ((mods & Qt::ShiftModifier) && !TpTabDateNaiss.at(i).isNull()) {
        Fncts::Beep();
        if (Fncts::MyDialogBox(Localisation::Txt_SuppDateNaiss(), QString(),
                               Localisation::Btn_Supp(), Localisation::Btn_NePasSupp(), QString(),
                               0)
            == 1) {
            TpTabDateNaiss[i] = DateHeure();
            ecrire(ListboxPers, row, 6, FicheEdit::TexteDateNaiss(DateHeure(), app.NoFormDate));
        }
        return;
    }
    const DateHeure propose =
        TpTabDateNaiss.at(i).isNull() ? DateHeure::Maintenant().AMidi() : TpTabDateNaiss.at(i);
    // Near the window's right edge, 270 pixels above the clicked cell.
    const QRect rc = ListboxPers->visualRect(ListboxPers->model()->index(row, col));
    const int haut = ListboxPers->viewport()->mapToGlobal(rc.topLeft()).y() - 270;
    const int gauche = mapToGlobal(QPoint(0, 0)).x() + width() - 220;
    const std::optional<DateHeure> choisie =
        WinCalend::GetDate(propose, app.FermCalClic, QPoint(gauche, haut), this);
    if (!choisie || choisie->isNull())
        return;
    // The slot may have gone while the picker was up (the window filled again): look again.
    const int j = FicheEdit::SlotDeCellule(cellule(ListboxPers, row, kColNoTpDate),
                                           int(TpTabDateNaiss.size()));
    if (j != i)
        return;
    TpTabDateNaiss[i] = FicheEdit::DateNaissStockee(*choisie);
    ecrire(ListboxPers, row, 6, FicheEdit::TexteDateNaiss(TpTabDateNaiss.at(i), app.NoFormDate));
}

void WinFiche::ReafficherDates()
{
    const int format = theApp().NoFormDate;
    for (int row = 0; row < ListboxPers->rowCount(); ++row) {
        const int i = FicheEdit::SlotDeCellule(cellule(ListboxPers, row, kColNoTpDate),
                                               int(TpTabDateNaiss.size()));
        ecrire(ListboxPers, row, 6,
               FicheEdit::TexteDateNaiss(i >= 0 ? TpTabDateNaiss.at(i) : DateHeure(), format));
    }
    // All the reports, in their present order; a record without reports keeps its empty area.
    if (!RappVisDate.isEmpty() && !RapportEnEdition()) {
        const int dernier = int(RappVisDate.size()) - 1;
        AfficherTexteRapports(
            Store::CreerTxtRapp(RappVisDate, RappVisText, -1, dernier, format, &NoRapp));
    }
}

int WinFiche::AjouterSlotDate(const DateHeure &d)
{
    TpTabDateNaiss.append(d);
    return int(TpTabDateNaiss.size()) - 1;
}

// ---- sorting -------------------------------------------------------------------------------------

void WinFiche::TrierListe(QTableWidget *l, int col)
{
    const bool pers = l == ListboxPers;
    if (col < 0 || col >= l->columnCount())
        return;
    // An edit still open would be committed into whatever row lands under it.
    FinirEdition();
    const int k = pers ? 1 : 0;
    m_triDesc[k] = m_triCol[k] == col ? !m_triDesc[k] : false;
    m_triCol[k] = col;
    const bool desc = m_triDesc[k];
    l->horizontalHeader()->setSortIndicatorShown(true);
    l->horizontalHeader()->setSortIndicator(col, desc ? Qt::DescendingOrder : Qt::AscendingOrder);

    const int n = l->rowCount();
    QStringList cles(n);
    for (int r = 0; r < n; ++r) {
        if (pers && col == 6) {
            const int s =
                FicheEdit::SlotDeCellule(cellule(l, r, kColNoTpDate), int(TpTabDateNaiss.size()));
            cles[r] = FicheEdit::CleTriDateNaiss(s >= 0 ? TpTabDateNaiss.at(s) : DateHeure());
        } else {
            cles[r] = cellule(l, r, col);
        }
    }
    QList<int> ordre(n);
    std::iota(ordre.begin(), ordre.end(), 0);
    // The main establishment stays first: its name is the record's name, and a sort must not
    // rename the record. The user makes another establishment the main one by dragging it up.
    const auto debut = pers || n == 0 ? ordre.begin() : ordre.begin() + 1;
    // Stable, so rows of equal keys keep their order; letter case is ignored.
    std::stable_sort(debut, ordre.end(), [&](int a, int b) {
        const int c = QString::compare(cles.at(a), cles.at(b), Qt::CaseInsensitive);
        return desc ? c > 0 : c < 0;
    });
    AppliquerOrdre(l, ordre);
}

void WinFiche::DeplacerLignes(QTableWidget *l, const QList<int> &lignes, int avant)
{
    FinirEdition();
    AppliquerOrdre(l, FicheEdit::OrdreApresDeplacement(l->rowCount(), lignes, avant));
    // The list's order is its own again: no heading shows a sort.
    l->horizontalHeader()->setSortIndicatorShown(false);
    const int k = l == ListboxPers ? 1 : 0;
    m_triCol[k] = -1;
}

bool WinFiche::DeposerLignes(QTableWidget *l, QDropEvent *e)
{
    // Only rows dragged within the list move; nothing else is dropped on it.
    if (e->source() != l) {
        e->ignore();
        return true;
    }
    const QPoint pos = e->position().toPoint();
    const QModelIndex sous = l->indexAt(pos);
    int avant = l->rowCount();
    if (sous.isValid()) {
        const QRect rc = l->visualRect(sous);
        avant = pos.y() >= rc.center().y() ? sous.row() + 1 : sous.row();
    }
    QList<int> lignes;
    for (int r = 0; r < l->rowCount(); ++r)
        if (l->selectionModel()->rowIntersectsSelection(r, QModelIndex()))
            lignes.append(r);
    DeplacerLignes(l, lignes, avant);
    // The rows are moved here: the drag must not take them away from where they were (the
    // table's own move would drop each cell over the cell it lands on).
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    QDragLeaveEvent fin;
    QCoreApplication::sendEvent(l->viewport(), &fin);
    return true;
}

void WinFiche::AppliquerOrdre(QTableWidget *l, const QList<int> &ordre)
{
    const int n = l->rowCount();
    const int nbCols = l->columnCount();
    if (ordre.size() != n)
        return;
    QList<bool> choisies(n);
    for (int r = 0; r < n; ++r)
        choisies[r] = l->selectionModel()->rowIntersectsSelection(r, QModelIndex());
    QList<QList<QTableWidgetItem *>> lignes(n);
    for (int r = 0; r < n; ++r) {
        lignes[r].resize(nbCols);
        for (int c = 0; c < nbCols; ++c)
            lignes[r][c] = l->takeItem(r, c);
    }
    l->clearSelection();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < nbCols; ++c)
            if (QTableWidgetItem *it = lignes.at(ordre.at(r)).at(c))
                l->setItem(r, c, it);
    // The selected rows stay selected where they went.
    QItemSelection sel;
    for (int r = 0; r < n; ++r)
        if (choisies.at(ordre.at(r)))
            sel.select(l->model()->index(r, 0), l->model()->index(r, nbCols - 1));
    l->selectionModel()->select(sel, QItemSelectionModel::Select);
}

// ---- adding rows ---------------------------------------------------------------------------------

void WinFiche::RetablirLargeursListe(bool pers)
{
    ColumnWidths::Apply((pers ? ListboxPers : ListboxEts)->horizontalHeader(),
                        pers ? DefLargeColListPers() : DefLargeColListEts());
}

void WinFiche::AjouterLignes(bool pers, Qt::KeyboardModifiers mods)
{
    const bool alt = mods & Qt::AltModifier;
    if (alt && (mods & Qt::ControlModifier)) {
        RetablirLargeursListe(pers);
        return;
    }
    // An edit still open would be committed after the new rows exist: end it first.
    FinirEdition();
    QTableWidget *l = pers ? ListboxPers : ListboxEts;
    const App &app = theApp();
    int r = -1;
    const QClipboard *cb = QGuiApplication::clipboard();
    const QMimeData *md = cb ? cb->mimeData() : nullptr;
    if (alt && md && md->hasText()) {
        const QList<QStringList> lignes = FicheEdit::LignesCollees(md->text(), pers ? 7 : 6);
        for (const QStringList &champs : lignes) {
            if (!pers) {
                r = ajouterLigne(l, champs);
                continue;
            }
            // Cell 6 shows the date the slot holds, so what is seen is what is saved.
            const FicheEdit::PersonneCollee p = FicheEdit::PersonneDeLigne(champs, app.NoFormDate);
            QStringList cells = p.cells;
            cells.append(QStringLiteral("-1"));
            cells.append(QString::number(AjouterSlotDate(p.dateNaiss)));
            r = ajouterLigne(l, cells);
        }
    }
    if (r < 0) {
        QStringList cells;
        if (pers) {
            cells = QStringList(7);
            cells.append(QStringLiteral("-1"));
            cells.append(QString::number(AjouterSlotDate(DateHeure())));
        }
        r = ajouterLigne(l, cells);
    }
    (pers ? LBpersLign : LBetsLign) = r;
    (pers ? LBpersCol : LBetsCol) = 0;
    (pers ? m_delegPers : m_delegEts)->Editer(r, 0);
    EtatChange();
}

void WinFiche::BevButtAddEts_Action(Qt::KeyboardModifiers mods)
{
    AjouterLignes(false, mods);
}
void WinFiche::BevButtAddPers_Action(Qt::KeyboardModifiers mods)
{
    AjouterLignes(true, mods);
}

// ---- deleting rows -------------------------------------------------------------------------------

void WinFiche::SupprimerLignes(bool pers)
{
    // An edit still open would be committed into the row that moves up into its place.
    FinirEdition();
    QTableWidget *l = pers ? ListboxPers : ListboxEts;
    const int n = l->rowCount();
    QList<bool> selection(n);
    for (int r = 0; r < n; ++r)
        selection[r] = l->selectionModel()->rowIntersectsSelection(r, QModelIndex());

    // The store frees the birth dates of the stored persons whose rows are gone by itself.
    QList<int> idSupp;
    QList<bool> retiree(n, false);
    auto retirer = [&](int r) {
        if (pers)
            FicheEdit::LibererDateNaiss(cellule(l, r, kColDateId), cellule(l, r, kColNoTpDate),
                                        TpTabDateNaiss, idSupp);
        l->removeRow(r);
        retiree[r] = true;
    };
    // Rows go from the last up, so removing one never renumbers a row still to be asked for.
    const FicheEdit::ResultatSuppr res = FicheEdit::SerieSuppression(selection, !pers, [&](int r) {
        Fncts::Beep();
        int rep = Fncts::MyDialogBox(FicheEdit::QuestionSuppr(pers),
                                     FicheEdit::ExplicationSuppr(cellulesLigne(l, r), pers),
                                     Localisation::Btn_Supp(), Localisation::Btn_NePasSupp(),
                                     Localisation::Btn_SuppTous(), 0);
        if (rep == FicheEdit::RepGarder && (TouchesFinQuestion() & Qt::ShiftModifier))
            rep = FicheEdit::RepArret;
        if (rep == FicheEdit::RepSupprimer || rep == FicheEdit::RepSupprimerTous) {
            retirer(r);
            // Every asked deletion sounds; those "Supprimer tous" makes without asking do not.
            if (theApp().Sfx)
                Fncts::PlayT(QStringLiteral("Whit"), false);
        }
        return rep;
    });
    // What "Supprimer tous" deleted without asking, last first as the series gives them.
    for (const int r : res.supprimees)
        if (!retiree.at(r))
            retirer(r);

    if (res.aucuneSelection || res.derniereGardee)
        Fncts::Beep();
    if (res.aSelectionner >= 0 && res.aSelectionner < l->rowCount())
        l->selectionModel()->select(l->model()->index(res.aSelectionner, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!res.supprimees.isEmpty())
        EtatChange();
}

void WinFiche::BevButtDelEts_Action(Qt::KeyboardModifiers)
{
    SupprimerLignes(false);
}
void WinFiche::BevButtDelPers_Action(Qt::KeyboardModifiers)
{
    SupprimerLignes(true);
}
