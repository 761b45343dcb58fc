/*
 * Limits in-place editing in the brands list to the name column. Each editor it creates is
 * recorded in the list, which uses it to end an edit from outside.
 */
#include "windows/deleguemarques.h"

#include "windows/listemarques.h"
#include "windows/winmarques.h"

namespace Brands {

DelegueMarques::DelegueMarques(ListeMarques *liste)
    : RowStripes::Delegate(liste),
      m_liste(liste)
{}

QWidget *DelegueMarques::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    if (index.column() != ColNom)
        return nullptr;
    QWidget *e = RowStripes::Delegate::createEditor(parent, option, index);
    m_liste->m_editeur = e;
    return e;
}

} // namespace Brands
