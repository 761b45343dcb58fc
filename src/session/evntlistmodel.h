#pragma once
// The events list's model: the rows of Store::FaireLignesEvnts, six columns (mark, date text,
// text, and the hidden event position, record number and date key). Rows are put in whole with
// one model reset; the model sorts itself with the events list's stable order, so a view row is
// a model row. Only the text of an event row can be edited; the window cleans and stores it.

#include "store/evntsrows.h"

#include <QAbstractTableModel>
#include <QList>

class EvntListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Colonne { ColMarque, ColDate, ColTexte, ColNoEvnt, ColNoFiche, ColCle, NbColonnes };

    explicit EvntListModel(QObject *parent = nullptr);
    // The rows are freed on the disposal thread: 300,000 of them hold the window for a tenth of
    // a second.
    ~EvntListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Sorts the rows (stable; the date column by day) and remembers the column and order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Replaces every row in one step, sorted by the remembered column.
    void setLignes(QList<Store::LignEvnt> lignes);
    // Replaces every row in one step as given (after a deletion, which keeps the rows' places).
    void setLignesTelles(QList<Store::LignEvnt> lignes);
    // The same, answering the rows that went out, for the caller to free them elsewhere.
    QList<Store::LignEvnt> echangerLignes(QList<Store::LignEvnt> lignes);
    // Changes the rows in place between the two halves of one model reset: change gets the
    // model's own list (not copied when nothing else shares it).
    template<typename Change>
    void modifierLignes(Change &&change)
    {
        beginResetModel();
        change(m_lignes);
        endResetModel();
    }
    const QList<Store::LignEvnt> &lignes() const { return m_lignes; }
    const Store::LignEvnt &ligne(int row) const { return m_lignes.at(row); }
    // Changes one row in place (mark, date, text), the others untouched.
    void setLigne(int row, const Store::LignEvnt &l);
    // Inserts one row at row (0 to rowCount()); the rows after it move down one.
    void insererLigne(int row, const Store::LignEvnt &l);

private:
    QList<Store::LignEvnt> m_lignes;
    int m_sortColumn = ColDate;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
