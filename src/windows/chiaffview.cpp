/*
 * A table view for the turnover table that reports edits and key presses to the window as signals
 * instead of moving on by itself. Its delegate holds the open editor, which Editeur, FinirEdition
 * and EditerCellule go through. closeEditor drops Qt's next-cell hint and emits navigation
 * instead. edit emits editionCommencee only once an editor has opened. Return or Enter outside an
 * edit become toucheRetour. A row dragged by its header is put back in the header and emitted as
 * ligneDeplacee, so the window moves the row in its own table.
 */
#include "windows/chiaffview.h"

#include "windows/chiaffdelegate.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace TurnoverWindow {

ChiAffView::ChiAffView(QWidget *parent)
    : QTableView(parent)
{
    setItemDelegate(new ChiAffDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setShowGrid(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabKeyNavigation(false);
    setWordWrap(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(10);
    horizontalHeader()->setStretchLastSection(false);
    // Rows move by dragging their header; the table follows (sectionDeplacee).
    verticalHeader()->setSectionsMovable(true);
    // Each row is four pixels taller than the header's minimum section size.
    verticalHeader()->setDefaultSectionSize(verticalHeader()->minimumSectionSize() + 4);
    verticalHeader()->setFixedWidth(12);
    connect(verticalHeader(), &QHeaderView::sectionMoved, this, &ChiAffView::sectionDeplacee);
}

QWidget *ChiAffView::Editeur() const
{
    // The delegate's editor counts only while the view is in its editing state.
    return EnEdition() ? static_cast<ChiAffDelegate *>(itemDelegate())->Editeur() : nullptr;
}

void ChiAffView::EditerCellule(int ligne, int col)
{
    const QModelIndex i = model() ? model()->index(ligne, col) : QModelIndex();
    if (!i.isValid())
        return;
    // An edit still open in another cell is committed and closed first, so that edit(i) starts
    // from a view that is not editing.
    FinirEdition();
    setCurrentIndex(i);
    edit(i);
}

void ChiAffView::FinirEdition()
{
    auto *d = static_cast<ChiAffDelegate *>(itemDelegate());
    // Both are needed: with no editor, or with the view out of its editing state, nothing is
    // committed or closed.
    if (QWidget *e = d->Editeur(); e && EnEdition()) {
        commitData(e);
        QTableView::closeEditor(e, QAbstractItemDelegate::NoHint);
    }
}

void ChiAffView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The data was committed before; the move from cell to cell is the window's own.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The original hint only chooses the signal: EditNextItem (Tab) gives true, SubmitModelCache
    // (Return or Enter) gives false, and any other hint, such as Escape's, emits nothing.
    if (hint == QAbstractItemDelegate::EditNextItem)
        Q_EMIT navigation(true);
    else if (hint == QAbstractItemDelegate::SubmitModelCache)
        Q_EMIT navigation(false);
}

bool ChiAffView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool r = QTableView::edit(index, trigger, event);
    // Qt's success alone is not enough: the signal is emitted only when the view has actually
    // entered its editing state for a valid cell.
    if (r && index.isValid() && EnEdition())
        Q_EMIT editionCommencee(index.row(), index.column());
    return r;
}

void ChiAffView::keyPressEvent(QKeyEvent *e)
{
    // During an edit, Return and Enter go to QTableView as usual.
    if (!EnEdition() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        Q_EMIT toucheRetour();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void ChiAffView::sectionDeplacee(int, int oldVisual, int newVisual)
{
    // moveSection below emits sectionMoved again, and that re-entrant call must neither undo the
    // move a second time nor emit.
    if (m_retourHeader)
        return;
    // The header goes back to its plain order: the row itself moves in the table.
    m_retourHeader = true;
    verticalHeader()->moveSection(newVisual, oldVisual);
    m_retourHeader = false;
    // Because the header is always put back, visual and logical order stay equal. Dragging the
    // third row to the sixth place therefore emits ligneDeplacee(2, 5).
    Q_EMIT ligneDeplacee(oldVisual, newVisual);
}

} // namespace TurnoverWindow
