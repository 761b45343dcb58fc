/*
 * Holds list rows as fixed arrays of column texts, with numeric keys taken from the two CA columns
 * and the record-number column, and puts them in order. Rows are made from a field list or from
 * tab-joined text, and UpdateKeys must run after the texts change so the keys agree with them.
 * Sorting first builds a permutation of row indexes, using the numeric keys for the CA columns and
 * collator sort keys for the others. Apply then moves the rows into that order.
 */
#include "mainwindow/listrows.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

template <typename T>
int cmp3(const T &a, const T &b)
{
    // Needs only operator< on T and gives -1, 0 or 1, the same as collator.compare does.
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

ListRow ListRow::FromFields(const QStringList &fields)
{
    ListRow r;
    // Fields past the column count are dropped, and missing ones stay empty.
    const qsizetype n = std::min<qsizetype>(fields.size(), Store::NbColLigneCP);
    for (qsizetype k = 0; k < n; ++k)
        r.f[k] = fields.at(k);
    r.UpdateKeys();
    return r;
}

ListRow ListRow::FromText(QStringView rowText)
{
    ListRow r;
    int k = 0;
    for (QStringView field : rowText.tokenize(QLatin1Char('\t'))) {
        // Tokens after the last column are ignored.
        if (k == Store::NbColLigneCP)
            break;
        r.f[k++] = field.toString();
    }
    r.UpdateKeys();
    return r;
}

void ListRow::UpdateKeys()
{
    // The keys are derived from the texts and are not stored anywhere else, so every change to f
    // needs this call.
    ca[0] = ListOrder::NumKey(f[Store::ColCAN]);
    ca[1] = ListOrder::NumKey(f[Store::ColCAN1]);
    no = ListOrder::NumKey(f[Store::ColNoFiche]);
}

QString ListRow::Text() const
{
    QString t = f[0];
    for (int k = 1; k < Store::NbColLigneCP; ++k)
        t += QLatin1Char('\t') + f[k];
    return t;
}

namespace ListOrder {

// Reads a signed integer and skips blanks anywhere among its digits, stopping at the first other
// character. For example, " 1 234" gives {false, 1234}, "12a3" gives {false, 12}, empty gives
// {false, 0}, and "abc" or "-x" gives {true, 0}.
ListNumKey NumKey(QStringView text)
{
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
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 v = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c.isSpace())
            continue;
        const int d = c.digitValue();
        if (d < 0 || d > 9)
            break;
        // Clamps instead of overflowing: once v*10+d would pass kMax, v stays at kMax.
        v = v > (kMax - d) / 10 ? kMax : v * 10 + d;
    }
    return {false, negative ? -v : v};
}

QCollator MakeCollator(const QLocale &locale)
{
    QLocale loc = locale;
    // The C locale has no useful collation, so French (France) rules are used.
    if (loc.language() == QLocale::C)
        loc = QLocale(QLocale::French, QLocale::France);
    QCollator c(loc);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as characters, so "10" sorts before "9".
    c.setNumericMode(false);
    return c;
}

bool Sorts(int column)
{
    return column >= 0 && column < Store::NbColLigneCP;
}

int Compare(const ListRow &a, const ListRow &b, int column, const QCollator &collator)
{
    // For a CA column, the chosen column is compared first, then the other CA column, then the
    // record number. With CAN1, first is 1, so the order is ca[1], then ca[0], then no.
    if (column == Store::ColCAN || column == Store::ColCAN1) {
        const int first = column == Store::ColCAN ? 0 : 1;
        if (int c = cmp3(a.ca[first], b.ca[first]))
            return c;
        if (int c = cmp3(a.ca[1 - first], b.ca[1 - first]))
            return c;
        return cmp3(a.no, b.no);
    }
    // Out-of-range columns compare equal, which leaves the rows where they are.
    if (!Sorts(column))
        return 0;
    return collator.compare(a.f[column], b.f[column]);
}

std::vector<int> Permutation(const QList<ListRow> &rows, int column, Qt::SortOrder order,
                             const QCollator &collator)
{
    std::vector<int> perm(rows.size());
    std::iota(perm.begin(), perm.end(), 0);
    if (!Sorts(column) || rows.size() < 2)
        return perm;
    const bool desc = order == Qt::DescendingOrder;
    if (column == Store::ColCAN || column == Store::ColCAN1) {
        // The sort is stable and descending flips the test rather than reversing the result, so
        // equal rows keep their original order in both directions.
        std::stable_sort(perm.begin(), perm.end(), [&](int x, int y) {
            const int c = Compare(rows.at(x), rows.at(y), column, collator);
            return desc ? c > 0 : c < 0;
        });
    } else {
        // One sort key per row, made by the collator, so each comparison is a plain byte
        // comparison instead of a full collation; it orders exactly as collator.compare does.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(rows.size());
        for (const ListRow &r : rows)
            keys.push_back(collator.sortKey(r.f[column]));
        std::stable_sort(perm.begin(), perm.end(), [&](int x, int y) {
            const int c = keys[x].compare(keys[y]);
            return desc ? c > 0 : c < 0;
        });
    }
    return perm;
}

namespace {

// perm[i] names the old row that goes to place i. Each row is moved out, so each index must appear
// exactly once.
void Apply(QList<ListRow> &rows, const std::vector<int> &perm)
{
    QList<ListRow> sorted;
    sorted.reserve(rows.size());
    for (int i : perm)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

} // namespace

void Sort(QList<ListRow> &rows, int column, Qt::SortOrder order, const QCollator &collator)
{
    if (!Sorts(column) || rows.size() < 2)
        return;
    Apply(rows, Permutation(rows, column, order, collator));
}

void SortByRecordNumber(QList<ListRow> &rows)
{
    std::vector<int> perm(rows.size());
    std::iota(perm.begin(), perm.end(), 0);
    // Rows with equal record-number keys keep their order.
    std::stable_sort(perm.begin(), perm.end(), [&](int x, int y) { return rows.at(x).no < rows.at(y).no; });
    Apply(rows, perm);
}

} // namespace ListOrder
