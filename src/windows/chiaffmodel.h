#pragma once
// The turnover window's table model (WinChiAff, winchiaff.h).

#include "store/chiaffcodec.h"

#include <QAbstractTableModel>

namespace TurnoverWindow {

// The table shown: the window's Store::TableChiAff, every cell as text. Column 0 is headed
// "Désignation", column k the year of that column. The total row stands out in every appearance;
// the other rows take the list's stripes. Every cell can be edited; an edit ends through
// celluleEditee, after the text was put into the table.
class ChiAffModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ChiAffModel(QObject *parent = nullptr);

    Store::TableChiAff &Table() { return m_table; }
    const Store::TableChiAff &Table() const { return m_table; }
    // Replaces the table in one step.
    void SetTable(Store::TableChiAff t);
    // The table changed through its own operations: the rows and columns it gained or lost are
    // announced to the views, then every cell, heading and row is shown again.
    void Rafraichir();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    // The text of a cell was just replaced by an edit (the end-of-edit processing follows).
    void celluleEditee(int ligne, int col);
    // The total row's designation was edited; it keeps its text (changed: the user typed another).
    void totalRenomme(bool change);

private:
    Store::TableChiAff m_table;
    // The counts the views were last told: a change made through Table() is announced by
    // Rafraichir, and until then the views go on seeing these.
    int m_nbLignesVues = 0;
    int m_nbColonnesVues = 2;
};

} // namespace TurnoverWindow
