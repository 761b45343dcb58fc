/*
 * Paints the events list's rows and sends its edits to the window rather than to the model. The
 * today line gets a background of its own over the stripes. The text a cell had when its edit
 * began is stored in the window. A committed text goes to ListboxEvnt_CellAction.
 */
#include "windows/evntdelegate.h"

#include "session/evntlistmodel.h"
#include "windows/winevnts.h"

#include <QLineEdit>

namespace EventsWindow {

void EvntDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    RowStripes::Delegate::initStyleOption(option, index);
    const auto *m = qobject_cast<const EvntListModel *>(index.model());
    // The row is checked against rowCount before ligne() is read for it.
    if (m && index.row() < m->rowCount()
        && m->ligne(index.row()).Genre == Store::GenreLignEvnt::AujDhui)
        option->backgroundBrush = QColor(0xE0, 0xF6, 0xFA);
}

void EvntDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    RowStripes::Delegate::setEditorData(editor, index);
    // The cell's text as its edit begins: a line that is no event gets it back.
    m_win->MemTxtCell = index.data(Qt::EditRole).toString();
}

void EvntDelegate::setModelData(QWidget *editor, QAbstractItemModel *,
                                const QModelIndex &index) const
{
    // An editor that is not a QLineEdit commits nothing.
    if (auto *le = qobject_cast<QLineEdit *>(editor))
        m_win->ListboxEvnt_CellAction(index.row(), index.column(), le->text());
}

} // namespace EventsWindow
