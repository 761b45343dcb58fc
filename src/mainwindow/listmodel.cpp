/*
 * Serves the record list as a flat table model. Each row keeps its field texts and numeric keys
 * read from the CAN, CAN1 and record-number columns (updateKeys). Whole lists come from field
 * lists or tab-separated texts (makeRow) and are sorted by the current sort column before the
 * reset (setRows, setRowTexts). sort() reorders the rows in place and moves the persistent indexes
 * with them. Text columns compare through one collator; the two CAN columns compare by their keys.
 * appendRow and setRowFields do not re-sort, so the list can be out of order until the next sort
 * or reset.
 */
#include "listmodel.h"

#include "common/localisation.h"

#include <QLocale>

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// The list's texts are French whatever the system says; under the C locale (no language set)
// a code-point order would put every accented capital after Z, so French rules are used then.
QCollator makeCollator()
{
    // A default QLocale is the system's locale, so only the C locale falls back to French.
    QLocale loc;
    if (loc.language() == QLocale::C)
        loc = QLocale(QLocale::French, QLocale::France);
    QCollator c(loc);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    return c;
}

// Gives -1, 0 or 1 using only operator<, so it works for any type with a less-than, the number
// keys included.
template <typename T>
int cmp3(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

FicheListModel::FicheListModel(QObject *parent)
    : QAbstractTableModel(parent),
      m_headings(Localisation::ListFiche_TitreCol().split(QLatin1Char('\t'))),
      m_collator(makeCollator())
{
}

int FicheListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no rows or columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FicheListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NbColonnes;
}

QVariant FicheListModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes of other models, invalid ones and ones out of range, so the row lookups
    // below stay in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Columns from NbChampsLigne up to NbColonnes have no stored field and show empty.
        return col < NbChampsLigne ? m_rows.at(index.row()).f[col] : QString();
    case Qt::TextAlignmentRole:
        // The rank, postal code and both CAN columns are numbers and are right-aligned.
        if (col == Store::ColRang || col == Store::ColCodePost || col == Store::ColCAN || col == Store::ColCAN1)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant FicheListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= NbColonnes)
        return {};
    // A section with no localized heading shows its own number, e.g. section 7 with six headings
    // shows "7".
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
    // A request that runs past the last row removes nothing rather than part of the range.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

// Blank text gives {false, 0}; text that does not reach a digit gives {true, 0}, e.g. "abc" or "-
// x". Example: " -1 234,50" skips the blank, takes the minus, reads 1, skips the blank, reads 234
// and stops at ',' to give {false, -1234}.
FicheListModel::NumKey FicheListModel::numKey(QStringView text)
{
    // Amounts are written with blanks between groups of digits (sometimes no-break spaces).
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    skipBlanks();
    if (i == n)
        return {false, 0};
    bool negative = false;
    if (text[i] == QLatin1Char('-')) {
        negative = true;
        ++i;
        skipBlanks();
    }
    if (i == n || !text[i].isDigit())
        return {true, 0};
    // The leading number; digits beyond 64 bits saturate, so the order stays monotonic.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 v = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.isSpace())
            continue;
        const int d = c.digitValue();
        if (d < 0 || d > 9)
            break;
        // Once v*10+d would pass kMax, v becomes kMax and stays there, since (kMax - d) / 10 is
        // always below kMax.
        v = v > (kMax - d) / 10 ? kMax : v * 10 + d;
    }
    // Negating a saturated value is safe: -kMax fits in qint64.
    return {false, negative ? -v : v};
}

void FicheListModel::updateKeys(Row &r)
{
    // Called whenever a row's fields are set, so compare() reads ready keys and never parses
    // during a sort.
    r.ca[0] = numKey(r.f[Store::ColCAN]);
    r.ca[1] = numKey(r.f[Store::ColCAN1]);
    r.no = numKey(r.f[Store::ColNoFiche]);
}

FicheListModel::Row FicheListModel::makeRow(const QStringList &fields)
{
    Row r;
    // Fields past NbChampsLigne are dropped; missing ones stay empty.
    const qsizetype n = std::min<qsizetype>(fields.size(), NbChampsLigne);
    for (qsizetype k = 0; k < n; ++k)
        r.f[k] = fields.at(k);
    updateKeys(r);
    return r;
}

FicheListModel::Row FicheListModel::makeRow(QStringView rowText)
{
    Row r;
    int k = 0;
    // Empty fields are kept, so "a\t\tb" gives three fields; any text past the NbChampsLigne-th
    // field is ignored.
    for (QStringView field : rowText.tokenize(QLatin1Char('\t'))) {
        if (k == NbChampsLigne)
            break;
        r.f[k++] = field.toString();
    }
    updateKeys(r);
    return r;
}

int FicheListModel::compare(const Row &a, const Row &b, int column) const
{
    // Sorting by CAN1 compares CAN1 first, then CAN, then the record number; CAN does the reverse
    // order, so equal amounts still get a fixed order.
    if (column == Store::ColCAN || column == Store::ColCAN1) {
        const int first = column == Store::ColCAN ? 0 : 1;
        if (int c = cmp3(a.ca[first], b.ca[first]))
            return c;
        if (int c = cmp3(a.ca[1 - first], b.ca[1 - first]))
            return c;
        return cmp3(a.no, b.no);
    }
    // An unknown column makes every pair equal, which leaves a stable sort's order untouched.
    if (column < 0 || column >= NbChampsLigne)
        return 0;
    return m_collator.compare(a.f[column], b.f[column]);
}

int FicheListModel::compareRows(int row1, int row2, int column) const
{
    // A row out of range compares equal rather than reading past the list.
    if (row1 < 0 || row2 < 0 || row1 >= m_rows.size() || row2 >= m_rows.size())
        return 0;
    return compare(m_rows.at(row1), m_rows.at(row2), column);
}

std::vector<int> FicheListModel::sortOrder(const QList<Row> &rows) const
{
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Returns the identity order when there is no text sort column or fewer than two rows.
    const int column = m_sortColumn;
    if (column < 0 || column >= NbChampsLigne || rows.size() < 2)
        return order;
    const bool desc = m_sortOrder == Qt::DescendingOrder;
    // Stable, so rows that compare equal keep their order; descending reverses the comparison,
    // not the result, for the same reason.
    if (column == Store::ColCAN || column == Store::ColCAN1) {
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            const int c = compare(rows.at(x), rows.at(y), column);
            return desc ? c > 0 : c < 0;
        });
    } else {
        // One sort key per row, made by the list's collator, so each comparison is a plain
        // byte comparison instead of a full collation.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(rows.size());
        for (const Row &r : rows)
            keys.push_back(m_collator.sortKey(r.f[column]));
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            const int c = keys[x].compare(keys[y]);
            return desc ? c > 0 : c < 0;
        });
    }
    return order;
}

void FicheListModel::sortRows(QList<Row> &rows) const
{
    if (m_sortColumn < 0 || m_sortColumn >= NbChampsLigne || rows.size() < 2)
        return;
    const std::vector<int> order = sortOrder(rows);
    QList<Row> sorted;
    sorted.reserve(rows.size());
    for (int i : order)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

void FicheListModel::sort(int column, Qt::SortOrder order)
{
    // Out-of-range columns clear the sort (-1); a column from NbChampsLigne on is stored but never
    // reorders.
    m_sortColumn = column >= 0 && column < NbColonnes ? column : -1;
    m_sortOrder = order;
    // The column and order are stored even when nothing moves, so the next setRows or setRowTexts
    // sorts by them.
    if (m_sortColumn < 0 || m_sortColumn >= NbChampsLigne || m_rows.size() < 2)
        return;

    // Sort, then move the persistent indexes (the selection, the current row) to where their
    // rows went.
    const QModelIndexList persistent = persistentIndexList();
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> perm = sortOrder(m_rows);
    const qsizetype n = m_rows.size();
    // newPos is the inverse of perm: perm[p] is the old row at new place p. With perm {2,0,1},
    // newPos[2]=0, newPos[0]=1, newPos[1]=2.
    QList<int> newPos(n);
    QList<Row> sorted;
    sorted.reserve(n);
    for (qsizetype p = 0; p < n; ++p) {
        sorted.append(std::move(m_rows[perm[p]]));
        newPos[perm[p]] = int(p);
    }
    m_rows = std::move(sorted);
    QModelIndexList to;
    to.reserve(persistent.size());
    for (const QModelIndex &idx : persistent)
        to.append(index(newPos[idx.row()], idx.column()));
    changePersistentIndexList(persistent, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FicheListModel::setRows(const QList<QStringList> &rows)
{
    QList<Row> built;
    built.reserve(rows.size());
    for (const QStringList &r : rows)
        built.append(makeRow(r));
    // Sorting before the reset means views never see the rows unsorted.
    sortRows(built);
    beginResetModel();
    m_rows = std::move(built);
    endResetModel();
}

void FicheListModel::setRowTexts(const QStringList &rowTexts)
{
    QList<Row> built;
    built.reserve(rowTexts.size());
    for (const QString &t : rowTexts)
        built.append(makeRow(QStringView(t)));
    sortRows(built);
    beginResetModel();
    m_rows = std::move(built);
    endResetModel();
}

void FicheListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void FicheListModel::setRowFields(int row, const QStringList &fields)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row] = makeRow(fields);
    // The row is replaced whole but keeps its place, even when its new texts no longer fit the
    // sort.
    Q_EMIT dataChanged(index(row, 0), index(row, NbColonnes - 1), {Qt::DisplayRole});
}

int FicheListModel::appendRow(const QStringList &fields)
{
    // New rows go at the end whatever the sort.
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append(makeRow(fields));
    endInsertRows();
    return row;
}

QString FicheListModel::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= NbChampsLigne)
        return {};
    return m_rows.at(row).f[column];
}

int FicheListModel::recordNumber(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return -1;
    bool ok = false;
    // An empty or non-numeric record number gives -1, the same answer as a row out of range.
    const int n = m_rows.at(row).f[Store::ColNoFiche].toInt(&ok);
    return ok ? n : -1;
}

int FicheListModel::rowOfRecord(int noFiche) const
{
    const QString wanted = QString::number(noFiche);
    // Searches from the last row back, so with duplicate numbers the last one wins. The match is
    // on exact text: "007" does not match 7.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i)
        if (m_rows.at(i).f[Store::ColNoFiche] == wanted)
            return int(i);
    return -1;
}
