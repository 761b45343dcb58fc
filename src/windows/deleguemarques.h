#pragma once
// The brands window's cell delegate (WinMarques, winmarques.h).

#include "ui/rowstripes.h"

namespace Brands {

class ListeMarques;

// Only the name cell is edited in place; the editor is known to the list, so that OK can end
// the edit under way before it reads the rows.
class DelegueMarques : public RowStripes::Delegate
{
public:
    explicit DelegueMarques(ListeMarques *liste);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

private:
    ListeMarques *m_liste;
};

} // namespace Brands
