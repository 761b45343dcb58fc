#pragma once
// The turnover window's cell delegate (WinChiAff, winchiaff.h).

#include "ui/rowstripes.h"

#include <QPointer>

namespace TurnoverWindow {

// Stripes for the rows, and the editor of a cell remembered so that an edit can be ended from
// outside the view (a save, a button).
class ChiAffDelegate : public RowStripes::Delegate
{
public:
    using RowStripes::Delegate::Delegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    QWidget *Editeur() const { return m_editeur.data(); }

private:
    mutable QPointer<QWidget> m_editeur;
};

} // namespace TurnoverWindow
