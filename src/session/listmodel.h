#pragma once
// The record list's model: one row per listed record, eleven columns (type, rank, main
// establishment's name, postcode, town and country, turnover of the list's year and of the year
// before, last change, record number, an empty column). Column 9 is the only link from a row back
// to its record; the row index itself is not a record number.
//
// Rows arrive whole from the list build and are put in with one model reset; the model sorts
// itself (sort()), so a view shows rows in model order and a view row is a model row. The order
// is that of ListOrder (listrows.h), which a list build also uses to hand its rows over sorted.

#include "session/backgroundtask.h"
#include "session/listrows.h"
#include "store/rows.h"
#include "store/suppfiche.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class FicheListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Columns 0 to 9 hold the ten texts of a list row, in the order of Store::ColLigneCP (column
    // 9 the record number, hidden); column 10 is always empty and hidden.
    static constexpr int NbChampsLigne = Store::NbColLigneCP;
    static constexpr int ColVide = Store::NbColLigneCP;
    static constexpr int NbColonnes = Store::NbColLigneCP + 1;

    explicit FicheListModel(QObject *parent = nullptr);
    ~FicheListModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    // Sorts the rows and remembers the column and order, so that later fills come sorted the
    // same way. Column -1 (or any column outside the list) leaves the rows in the order given.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The same for a click on a heading: from SortSurPlace rows on, the comparisons are made on
    // a worker thread over the rows as they stand (shared, not copied). The column and order
    // are taken at once (a fill meanwhile comes sorted the new way), the rows keep their places
    // until the order is ready, and then the main thread only moves them, the selection and the
    // current row with them (sortInstalled). A change of rows meanwhile has the comparisons
    // made again over the rows as they are then; a fill, or a later sort, makes them needless.
    void sortInBackground(int column, Qt::SortOrder order);
    static constexpr int SortSurPlace = 4000;
    // A sort's order is being prepared on a worker thread.
    bool sortPending() const { return m_sortTask.running(); }
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Replaces every row in one step, sorted by the remembered column. Each row holds the ten
    // fields of a list row; missing fields are empty, extra ones are ignored.
    void setRows(const QList<QStringList> &rows);
    // The same from list-row texts: ten fields joined by TAB.
    void setRowTexts(const QStringList &rowTexts);
    // Replaces every row in one step with rows already split and sorted by sortedColumn and
    // sortedOrder (by a list build, with ListOrder). They are taken as they come when that is
    // the present sort (the sort column changed meanwhile: they are sorted again here).
    void setSortedRows(QList<ListRow> rows, int sortedColumn, Qt::SortOrder sortedOrder);
    // Whether rows sorted by this column and direction are in this model's order.
    bool sortedAsModel(int column, Qt::SortOrder order) const;
    // Removes every row. The rows are kept (not freed) until the next fill or until
    // takeEmptiedRows: an emptying comes right before a list build, which takes them. With
    // keepForBuild false they go to the disposal thread at once: the index is being reset, and
    // rows kept meanwhile would keep the old records' texts they read their cells in.
    void clear(bool keepForBuild = true);
    // The rows of the last emptying, for the list build that follows.
    QList<ListRow> takeEmptiedRows() { return std::exchange(m_emptied, {}); }

    // After records left the index (Store::RetirerFiches with ren): drops the rows of the
    // removed records and gives every other row its new record number (column 9), in one pass
    // and one model reset, keeping the order. Returns, for every row before, its row after (-1
    // for a dropped row).
    QList<int> removeRecords(const Store::Renumerotation &ren);

    // The same in two steps, so that the long one runs away from the main thread:
    // prepareRemoval only reads a snapshot of the rows (rowsSnapshot) and builds the rows that
    // stay, renumbered, in the same order; installRemoval puts them in with one model reset,
    // provided the rows have not changed since the snapshot (false, nothing done, otherwise);
    // prep keeps its newRows.
    // The snapshot is let go of there, and the old rows are freed on the disposal thread.
    struct RowsAfterRemoval
    {
        QList<ListRow> rows;
        QList<int> newRows; // for every row before, its row after (-1 for a dropped row)
    };
    static RowsAfterRemoval prepareRemoval(const QList<ListRow> &rows,
                                           const Store::Renumerotation &ren);
    QList<ListRow> rowsSnapshot() const { return m_rows; }
    // The record numbers of rowNumbers in rows (a snapshot), as recordNumber answers them; reads
    // only its arguments, so a worker may run it.
    static QList<int> recordNumbers(const QList<ListRow> &rows, const QList<int> &rowNumbers);
    bool installRemoval(QList<ListRow> &snapshot, RowsAfterRemoval &prep);
    bool removalStillValid(const QList<ListRow> &snapshot, const RowsAfterRemoval &prep) const
    {
        return m_rows.isSharedWith(snapshot) && prep.newRows.size() == m_rows.size();
    }

    // Single-row changes between builds (a saved record's row rewritten, a new record's row
    // added at the end). Neither sorts.
    void setRowFields(int row, const QStringList &fields);
    int appendRow(const QStringList &fields);

    QString cell(int row, int column) const;
    // The record number held in column 9, or -1 when the row does not exist or the cell holds
    // no number.
    int recordNumber(int row) const;
    // The last row whose column 9 holds noFiche written in decimal, -1 when none.
    int rowOfRecord(int noFiche) const;

    // Order of two rows for a column (ListOrder::Compare with the model's collator): negative,
    // 0 or positive. A strict weak ordering: rows that compare 0 keep their order in a sort.
    int compareRows(int row1, int row2, int column) const;

    // The one collator of this list, for every comparison of its texts (sorting, type-to-find).
    const QCollator &collator() const { return m_collator; }
    // What the list is sorted by, for a list build to sort its rows the same way.
    ListSortSpec sortSpec() const { return {m_sortColumn, m_sortOrder, m_collator.locale()}; }

    // The ordering key of a turnover or record-number text (exposed for tests and the bench).
    using NumKey = ListNumKey;
    static NumKey numKey(QStringView text) { return ListOrder::NumKey(text); }

Q_SIGNALS:
    // A sort prepared on a worker thread was put in place.
    void sortInstalled();

private:
    using Row = ListRow;
    static int recordNumberOf(const Row &r);
    // Starts the comparisons of a sort by the present column and order on a worker thread.
    void startBackgroundSort();
    struct SortInputs;
    struct SortedOrder;
    // The order a worker prepared put in place (the rows moved, the selection with them).
    void installSortedOrder(SortedOrder &out);
    // The persistent indexes follow their rows to their new places (newPos[old row]).
    void movePersistentIndexes(const std::vector<int> &newPos);
    // The rows changed in place, number or order: a sort being prepared must start again.
    void rowsChanged() { ++m_generation; }
    void sortRows(QList<Row> &rows) const;
    // Every row replaced in one model reset.
    void replaceRows(QList<Row> rows);

    QList<Row> m_rows;
    QList<Row>
        m_emptied; // the rows of the last emptying, until a build takes them or a fill frees them
    QStringList m_headings;
    QCollator m_collator;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // Each change of rows moves the generation on: a sort's order prepared on a worker is put in
    // place only over the rows it was made from.
    quint64 m_generation = 0;
    BackgroundTask<SortInputs, SortedOrder> m_sortTask;
};
