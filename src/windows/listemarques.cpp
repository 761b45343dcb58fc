/*
 * The brands list installs its own delegate. FinirEdition ends an open name edit from outside by
 * emitting the delegate's commit and close signals for the editor that was recorded.
 */
#include "windows/listemarques.h"

#include "windows/deleguemarques.h"

namespace Brands {

ListeMarques::ListeMarques(QWidget *parent)
    : QTreeWidget(parent)
{
    setItemDelegate(new DelegueMarques(this));
}

QWidget *ListeMarques::EditeurOuvert() const
{
    return state() == QAbstractItemView::EditingState ? m_editeur.data() : nullptr;
}

void ListeMarques::FinirEdition()
{
    if (QWidget *e = EditeurOuvert()) {
        Q_EMIT itemDelegate()->commitData(e);
        Q_EMIT itemDelegate()->closeEditor(e, QAbstractItemDelegate::NoHint);
    }
    // The recorded editor is cleared even when no edit was open.
    m_editeur.clear();
}

} // namespace Brands
