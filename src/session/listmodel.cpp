#include "listmodel.h"

#include "common/localisation.h"
#include "system/disposal.h"

#include <QLocale>

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

FicheListModel::FicheListModel(QObject *parent)
    : QAbstractTableModel(parent),
      m_headings(Localisation::ListFiche_TitreCol().split(QLatin1Char('\t'))),
      m_collator(ListOrder::MakeCollator())
{}

int FicheListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FicheListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NbColonnes;
}

QVariant FicheListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return col < NbChampsLigne ? m_rows.at(index.row()).cell(col).toString() : QString();
    case Qt::ToolTipRole:
        // The last change's date and time is drawn in a column made to sort by it, far narrower
        // than the text: the cut text is given whole in the cell's help tag.
        if (col == Store::ColDateModif)
            return m_rows.at(index.row()).cell(col).toString();
        return {};
    case Qt::TextAlignmentRole:
        if (col == Store::ColRang || col == Store::ColCodePost || col == Store::ColCAN
            || col == Store::ColCAN1)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant FicheListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= NbColonnes)
        return {};
    return section < m_headings.size() ? m_headings.at(section) : QString::number(section);
}

Qt::ItemFlags FicheListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool FicheListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size())
        return false;
    rowsChanged();
    beginRemoveRows({}, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

int FicheListModel::compareRows(int row1, int row2, int column) const
{
    if (row1 < 0 || row2 < 0 || row1 >= m_rows.size() || row2 >= m_rows.size())
        return 0;
    return ListOrder::Compare(m_rows.at(row1), m_rows.at(row2), column, m_collator);
}

void FicheListModel::sortRows(QList<Row> &rows) const
{
    ListOrder::Sort(rows, m_sortColumn, m_sortOrder, m_collator);
}

void FicheListModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column >= 0 && column < NbColonnes ? column : -1;
    m_sortOrder = order;
    // Whatever was being prepared was for another column or direction, or is done here.
    m_sortTask.cancel();
    if (m_sortColumn < 0 || m_sortColumn >= NbChampsLigne || m_rows.size() < 2)
        return;

    const std::vector<int> perm =
        ListOrder::Permutation(m_rows, m_sortColumn, m_sortOrder, m_collator);
    const qsizetype n = m_rows.size();
    std::vector<int> newPos(std::size_t(n), 0);
    for (qsizetype p = 0; p < n; ++p)
        newPos[std::size_t(perm[std::size_t(p)])] = int(p);
    rowsChanged();
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    ListOrder::Reorder(m_rows, perm);
    movePersistentIndexes(newPos);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FicheListModel::sortInBackground(int column, Qt::SortOrder order)
{
    if (m_rows.size() < SortSurPlace || column < 0 || column >= NbChampsLigne) {
        sort(column, order);
        return;
    }
    m_sortColumn = column;
    m_sortOrder = order;
    startBackgroundSort();
}

// What a sort's worker reads: the rows through a shared copy of the list (no text is copied),
// and what it makes: the rows in their new order, and where each row went.
struct FicheListModel::SortInputs
{
    QList<ListRow> rows;
    int column = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    QLocale locale;
    quint64 generation = 0;
};

struct FicheListModel::SortedOrder
{
    QList<ListRow> rows;
    std::vector<int> newPos;
};

FicheListModel::~FicheListModel() = default;

void FicheListModel::startBackgroundSort()
{
    m_sortTask.start({
        .inputs = {m_rows, m_sortColumn, m_sortOrder, m_collator.locale(), m_generation},
        .work =
            [](const SortInputs &in, std::stop_token) {
                // A collator of its own: a collator is not to be shared between threads.
                const QCollator collator = ListOrder::MakeCollator(in.locale);
                const std::vector<int> perm =
                    ListOrder::Permutation(in.rows, in.column, in.order, collator);
                SortedOrder out;
                out.rows.reserve(in.rows.size());
                out.newPos.resize(perm.size());
                for (std::size_t k = 0; k < perm.size(); ++k) {
                    out.rows.append(in.rows.at(perm[k]));
                    out.newPos[std::size_t(perm[k])] = int(k);
                }
                return out;
            },
        .unchanged =
            [this](const SortInputs &in) {
                return in.generation == m_generation && in.rows.size() == m_rows.size();
            },
        // The copy of the rows is let go of first (the list still holds them), so that the rows
        // going out are the disposal thread's alone and freed a few thousand at a time.
        .deliver =
            [this](SortInputs &&in, SortedOrder &&out) {
                in.rows = {};
                installSortedOrder(out);
            },
        // The rows changed meanwhile: the comparisons are made again over the rows as they are.
        .stale =
            [this](SortInputs &&in) {
                Disposal::Later(std::move(in.rows));
                startBackgroundSort();
            },
    });
}

void FicheListModel::installSortedOrder(SortedOrder &out)
{
    rowsChanged();
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The rows going out share their texts with those coming in; the list itself is freed on
    // the disposal thread.
    Disposal::Later(std::exchange(m_rows, std::exchange(out.rows, {})));
    movePersistentIndexes(out.newPos);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    Disposal::Later(std::exchange(out.newPos, {}));
    Q_EMIT sortInstalled();
}

void FicheListModel::movePersistentIndexes(const std::vector<int> &newPos)
{
    // The persistent indexes (the selection, the current row) go where their rows went.
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList to;
    to.reserve(persistent.size());
    for (const QModelIndex &idx : persistent)
        to.append(index(newPos[std::size_t(idx.row())], idx.column()));
    changePersistentIndexList(persistent, to);
}

void FicheListModel::setRows(const QList<QStringList> &rows)
{
    QList<Row> built;
    built.reserve(rows.size());
    for (const QStringList &r : rows)
        built.append(ListRow::FromFields(r));
    sortRows(built);
    replaceRows(std::move(built));
}

void FicheListModel::setRowTexts(const QStringList &rowTexts)
{
    QList<Row> built;
    built.reserve(rowTexts.size());
    for (const QString &t : rowTexts)
        built.append(ListRow::FromText(t));
    sortRows(built);
    replaceRows(std::move(built));
}

bool FicheListModel::sortedAsModel(int column, Qt::SortOrder order) const
{
    if (!ListOrder::Sorts(m_sortColumn))
        return !ListOrder::Sorts(column);
    return column == m_sortColumn && order == m_sortOrder;
}

void FicheListModel::setSortedRows(QList<ListRow> rows, int sortedColumn, Qt::SortOrder sortedOrder)
{
    if (!sortedAsModel(sortedColumn, sortedOrder)) {
        // Rows come in record-number order from the build; sorted by another column, they go
        // back to it when the list has no sort column now.
        if (ListOrder::Sorts(m_sortColumn))
            sortRows(rows);
        else
            ListOrder::SortByRecordNumber(rows);
    }
    replaceRows(std::move(rows));
}

void FicheListModel::clear(bool keepForBuild)
{
    rowsChanged();
    beginResetModel();
    if (!keepForBuild) {
        Disposal::Later(std::exchange(m_rows, {}));
        if (!m_emptied.isEmpty())
            Disposal::Later(std::exchange(m_emptied, {}));
        endResetModel();
        return;
    }
    // An emptying comes before a list build. The rows going out are kept for that build, which
    // puts its own rows in their list and has their texts freed once it is done
    // (takeEmptiedRows); else the next fill hands them to the disposal thread. Freeing 50,000
    // rows while the build runs would make both fight over the allocator's locks.
    if (!m_emptied.isEmpty())
        Disposal::Later(std::exchange(m_emptied, {}));
    m_emptied = std::exchange(m_rows, {});
    endResetModel();
}

void FicheListModel::replaceRows(QList<Row> rows)
{
    // The new rows come in the present order: a sort being prepared is needless.
    m_sortTask.cancel();
    rowsChanged();
    beginResetModel();
    // The rows going out are freed on the disposal thread: 50,000 of them would hold the
    // window for tens of milliseconds.
    Disposal::Later(std::exchange(m_rows, std::move(rows)));
    if (!m_emptied.isEmpty())
        Disposal::Later(std::exchange(m_emptied, {}));
    endResetModel();
}

QList<int> FicheListModel::removeRecords(const Store::Renumerotation &ren)
{
    QList<int> newRows(m_rows.size(), -1);
    if (ren.Supprimes().isEmpty()) {
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            newRows[i] = int(i);
        return newRows;
    }
    rowsChanged();
    beginResetModel();
    qsizetype w = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const int ancien = recordNumber(int(i));
        if (ren.Supprime(ancien))
            continue;
        Row &r = m_rows[i];
        const int nouveau = ren.Nouveau(ancien);
        if (nouveau != ancien && nouveau >= 0)
            r.SetRecordNumberText(Store::TexteNoFiche(nouveau));
        if (w != i)
            m_rows[w] = std::move(r);
        newRows[i] = int(w++);
    }
    m_rows.resize(w);
    endResetModel();
    return newRows;
}

FicheListModel::RowsAfterRemoval FicheListModel::prepareRemoval(const QList<ListRow> &rows,
                                                                const Store::Renumerotation &ren)
{
    RowsAfterRemoval res;
    res.newRows.resize(rows.size(), -1);
    res.rows.reserve(rows.size());
    // A kept row is copied by sharing its text; only a renumbered row gets a text of its own.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int ancien = recordNumberOf(rows.at(i));
        if (ren.Supprime(ancien))
            continue;
        res.newRows[i] = int(res.rows.size());
        res.rows.append(rows.at(i));
        const int nouveau = ren.Nouveau(ancien);
        if (nouveau != ancien && nouveau >= 0)
            res.rows.last().SetRecordNumberText(Store::TexteNoFiche(nouveau));
    }
    return res;
}

bool FicheListModel::installRemoval(QList<ListRow> &snapshot, RowsAfterRemoval &prep)
{
    if (!removalStillValid(snapshot, prep))
        return false;
    // Let go of first, so that the rows handed over are the hand-over's alone.
    snapshot = {};
    beginResetModel();
    Disposal::Later(std::exchange(m_rows, std::move(prep.rows)));
    endResetModel();
    return true;
}

void FicheListModel::setRowFields(int row, const QStringList &fields)
{
    if (row < 0 || row >= m_rows.size())
        return;
    rowsChanged();
    m_rows[row] = ListRow::FromFields(fields);
    Q_EMIT dataChanged(index(row, 0), index(row, NbColonnes - 1), {Qt::DisplayRole});
}

int FicheListModel::appendRow(const QStringList &fields)
{
    const int row = int(m_rows.size());
    rowsChanged();
    beginInsertRows({}, row, row);
    m_rows.append(ListRow::FromFields(fields));
    endInsertRows();
    return row;
}

QString FicheListModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= NbChampsLigne)
        return {};
    return m_rows.at(row).cell(column).toString();
}

int FicheListModel::recordNumber(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return -1;
    return recordNumberOf(m_rows.at(row));
}

QList<int> FicheListModel::recordNumbers(const QList<ListRow> &rows, const QList<int> &rowNumbers)
{
    QList<int> nos;
    nos.reserve(rowNumbers.size());
    for (int row : rowNumbers)
        nos.append(row < 0 || row >= rows.size() ? -1 : recordNumberOf(rows.at(row)));
    return nos;
}

int FicheListModel::recordNumberOf(const Row &r)
{
    bool ok = false;
    const int n = r.cell(Store::ColNoFiche).toInt(&ok);
    return ok ? n : -1;
}

int FicheListModel::rowOfRecord(int noFiche) const
{
    const QString wanted = QString::number(noFiche);
    // A row whose text is that of a number from 0 up has that number as its key: the key, kept
    // in the row itself, is looked at first, so a walk over 200,000 rows reads the text of the
    // rows that may hold it alone.
    const bool parCle = noFiche >= 0;
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        const Row &r = m_rows.at(i);
        if (parCle && (r.noKey().notNumber || r.noKey().value != noFiche))
            continue;
        if (r.cell(Store::ColNoFiche) == wanted)
            return int(i);
    }
    return -1;
}
