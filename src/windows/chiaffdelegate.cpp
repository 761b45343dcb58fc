/*
 * Creates editors through the striped base delegate and keeps a guarded pointer to the newest,
 * null once destroyed.
 */
#include "windows/chiaffdelegate.h"

namespace TurnoverWindow {

QWidget *ChiAffDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    QWidget *e = RowStripes::Delegate::createEditor(parent, option, index);
    m_editeur = e;
    return e;
}

} // namespace TurnoverWindow
