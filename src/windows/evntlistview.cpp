/*
 * The events list view, with hooks the window needs. Edits can be ended from outside, and rows can
 * be laid out at once so that a scroll position takes effect immediately. Alt-presses and
 * double-clicks become signals. The default row height follows the font through HauteurLigne.
 */
#include "windows/evntlistview.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace EventsWindow {

EvntListView::EvntListView(QWidget *parent)
    : QTableView(parent)
{}

void EvntListView::changeEvent(QEvent *e)
{
    QTableView::changeEvent(e);
    // Row height is recomputed only on a font change. The base handler runs first, so fontMetrics
    // already reflects the new font.
    if (e->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(HauteurLigne());
}

void EvntListView::TerminerEdition()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The editor is found as the index widget of the current cell. If there is none, nothing is
    // committed or closed.
    if (QWidget *ed = indexWidget(currentIndex())) {
        commitData(ed);
        closeEditor(ed, QAbstractItemDelegate::NoHint);
    }
}

void EvntListView::MiseEnPageImmediate()
{
    doItemsLayout();
}

int EvntListView::ScrollPosition() const
{
    return verticalScrollBar()->value();
}

void EvntListView::SetScrollPosition(int row)
{
    MiseEnPageImmediate();
    // A negative row becomes 0. QScrollBar keeps a value above its maximum within its range.
    verticalScrollBar()->setValue(std::max(0, row));
}

void EvntListView::mousePressEvent(QMouseEvent *e)
{
    // The cell and the button are read before the base handler runs. ClicCellule runs after it,
    // for the left button only.
    const QPoint p = e->position().toPoint();
    const QModelIndex ix = indexAt(p);
    const bool gauche = e->button() == Qt::LeftButton;
    QTableView::mousePressEvent(e);
    if (gauche)
        ClicCellule(ix, p, e->modifiers());
}

void EvntListView::ClicCellule(const QModelIndex &ix, QPoint ou, Qt::KeyboardModifiers touches)
{
    if (!(touches & Qt::AltModifier) || !ix.isValid())
        return;
    // Told once the click is over, so that a dialog it opens does not come between the press
    // and its release.
    const int row = ix.row(), column = ix.column();
    // The distance from the top of the cell: a press at viewport y 130 in a cell whose top is at
    // 120 gives 10.
    const int yDansCellule = ou.y() - visualRect(ix).top();
    const int yGlobal = viewport()->mapToGlobal(ou).y();
    QMetaObject::invokeMethod(
        this,
        [this, row, column, yDansCellule, yGlobal] {
            Q_EMIT altClic(row, column, yDansCellule, yGlobal);
        },
        Qt::QueuedConnection);
}

void EvntListView::mouseDoubleClickEvent(QMouseEvent *e)
{
    QTableView::mouseDoubleClickEvent(e);
    Q_EMIT doubleClic();
}

} // namespace EventsWindow
