#pragma once
// The record list's rows as the list keeps them (the ten texts of a list row, split, with the
// numeric keys of the turnover and record-number columns), and the one order they are sorted in.
//
// The list model sorts with these functions on the main thread, and a list build sorts its rows
// with them on its own thread before handing them over, each with a collator of its own made by
// MakeCollator from the same locale, so both give exactly the same order. The order is a strict
// weak ordering and the sort is stable: rows that compare equal keep their order.
//
// QtCore only (QCollator, QLocale): callable from any thread on data the caller owns.

#include "store/rows.h"

#include <QCollator>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <compare>
#include <optional>
#include <utility>
#include <vector>

// The ordering key of a turnover or record-number text.
struct ListNumKey
{
    bool notNumber = false; // placed after every number
    qint64 value = 0;
    friend auto operator<=>(const ListNumKey &, const ListNumKey &) = default;
};

// A row of the list. The row of a record read from the index keeps its record's texts (shared
// with the record, never copied: Fiche::textes) and reads its first columns there; its own text
// holds only the columns made for the row, joined by TAB (the turnovers, the last change), and a
// record number of up to six digits lies in the row itself, so that renumbering the row makes no
// text. A row made from texts (after a save, or from a row's text) keeps all ten fields in its
// own text. Either way one allocation of its own at most, so that a list of 200,000 rows is
// built, moved and freed quickly, with the numeric keys of the turnover and record-number
// columns kept beside.
struct ListRow
{
    // Field k (0 .. 9) of the row: a view valid while the row is alive and unchanged.
    QStringView cell(int k) const;

    // Each holds the ten fields of a list row; missing fields are empty, extra ones are ignored.
    static ListRow FromFields(const QStringList &fields);
    static ListRow FromText(const QString &rowText); // ten fields joined by TAB
    // The row of record f, record number n (the texts of Store::TexteLigneCP).
    static ListRow FromFiche(const Fiche &f, int n, int anneeCAlist, bool masqValNul);
    // Gives the last field (the record number) another text.
    void SetRecordNumberText(QStringView t);
    // The ten fields joined by TAB again.
    QString Text() const;

    // The keys of columns 6 and 7 (i = 0, 1) and of column 9.
    ListNumKey caKey(int i) const { return {(m_pasNombre >> i & 1) != 0, m_ca[i]}; }
    ListNumKey noKey() const { return {(m_pasNombre >> 2 & 1) != 0, m_no}; }

    // Asks the memory for the first lines of the record's texts the row reads its cells in (its
    // block's header and the texts that follow), without waiting: a walk over many rows does so
    // some rows ahead, since each row's block lies elsewhere in memory.
    void prefetchFiche() const
    {
        if (const char *b = reinterpret_cast<const char *>(m_fiche.d))
            for (int ligne = 0; ligne < 4; ++ligne)
                __builtin_prefetch(b + 64 * ligne);
    }

    // The row's own text: handed to the disposal thread when its list is used again.
    QString takeOwnText() { return std::exchange(m_texte, {}); }
    // Where the row's own text lies (null for none): for the heaps' page advice.
    const void *ownTextData() const { return m_texte.constData(); }

private:
    // The longest record number text a record's row keeps in itself.
    static constexpr qsizetype kNoEnLigne = 6;
    // The first field kept in m_texte: NbColFicheLigneCP when the row reads the others in its
    // record's texts, else 0; the last one: 8 when the record number lies in the row, else 9.
    int premier() const { return m_deFiche ? Store::NbColFicheLigneCP : 0; }
    int dernier() const { return m_noEnLigne ? Store::ColNoFiche - 1 : Store::ColNoFiche; }
    // Where field k (premier() .. dernier()) begins in m_texte, and how long m_texte's fields are.
    qsizetype debut(int k) const;
    qsizetype tailleTexte() const;
    // Makes texte, whose field k begins at debuts[k], the row's own text (fields premier() ..
    // dernier()), and the keys again.
    void setTexte(QString texte, const int *debuts);
    void updateKeys();

    Fiche::Textes m_fiche; // the record's texts (m_deFiche)
    QString m_texte;       // fields premier() .. dernier() joined by TAB
    qint64 m_ca[2] = {0, 0};
    qint64 m_no = 0;
    // While m_texte holds fewer than 65,536 units, where its field k begins: m_debut[k] in a row
    // of texts, m_debut[k - NbColFicheLigneCP] in a record's row, whose m_debut[4 ..] hold the
    // record number (m_noEnLigne, m_tailleNo units). A longer text keeps its fields' starts after
    // its end (m_longue).
    std::array<quint16, Store::NbColLigneCP> m_debut{};
    quint8 m_tailleNo = 0;
    quint8 m_pasNombre : 3 = 0; // bit i: key i (ca 0, ca 1, no) is no number
    bool m_deFiche : 1 = false;
    bool m_noEnLigne : 1 = false;
    bool m_longue : 1 = false;
    static_assert(Store::NbColLigneCP - (Store::ColNoFiche - Store::NbColFicheLigneCP + 1)
                  >= kNoEnLigne);
};

// A row only holds pointers and plain values: the list may move it with memcpy.
Q_DECLARE_TYPEINFO(ListRow, Q_RELOCATABLE_TYPE);

// What a list is sorted by: its sort column (outside 0 .. 9 for none) and direction, and the
// locale its texts are compared in.
struct ListSortSpec
{
    int column = -1;
    Qt::SortOrder order = Qt::AscendingOrder;
    QLocale locale;
};

namespace ListOrder {

// Amounts are written with blanks between groups of digits (sometimes no-break spaces); an empty
// text counts as 0, a text that is no number comes after every number; digits beyond 64 bits
// saturate, so the order stays monotonic.
ListNumKey NumKey(QStringView text);

// The collator of a list's texts: letter case ignored. The list's texts are French whatever the
// system says; under the C locale (no language set) a code-point order would put every accented
// capital after Z, so French rules are used then.
QCollator MakeCollator(const QLocale &locale = QLocale());

// Whether the column sorts the rows (0 .. 9); any other column leaves them in the order given.
bool Sorts(int column);

// Order of two rows for a column: negative, 0 or positive. Text columns compare their texts with
// the collator. The turnover columns compare amounts as numbers, then the other turnover column,
// then the record numbers.
int Compare(const ListRow &a, const ListRow &b, int column, const QCollator &collator);

// The stable order of rows by the column and direction: new position -> old row. Descending
// reverses the comparison, not the result, so equal rows keep their order either way.
std::vector<int> Permutation(const QList<ListRow> &rows, int column, Qt::SortOrder order,
                             const QCollator &collator);

// Puts rows in the order of a permutation: perm[p] is the row that goes to p.
void Reorder(QList<ListRow> &rows, const std::vector<int> &perm);

// Sorts rows in place by Permutation (nothing moves for a column that does not sort).
void Sort(QList<ListRow> &rows, int column, Qt::SortOrder order, const QCollator &collator);

// Puts rows back in record-number order (stable).
void SortByRecordNumber(QList<ListRow> &rows);

// A stable sort of rows in contiguous parts side by side (Permutation): each part makes its
// rows' keys and sorts them on its own thread (SortPart), then the sorted parts are merged, the
// merges split side by side too (Merge). A list build whose parts are the sort's parts sorts each
// part right after making its rows, while their texts are at hand.
class PartsSort
{
public:
    // The sort (a column that sorts) of rows in nbParts parts (part k: Parts::Begin(n, nbParts,
    // k) to Parts::Begin(n, nbParts, k + 1)). The rows must stay alive and unchanged until Merge.
    // Part 0 makes its keys with collator when given; the others with one of their own.
    PartsSort(const ListSortSpec &sort, const QList<ListRow> &rows, int nbParts,
              const QCollator *collator = nullptr);
    ~PartsSort();
    PartsSort(const PartsSort &) = delete;
    PartsSort &operator=(const PartsSort &) = delete;

    int Parts() const { return m_nbParts; }
    // On part k's thread, once its rows are made.
    void SortPart(int k);
    // Once every part is sorted: the order of the rows (new position -> old row), as
    // Permutation gives it. Once only.
    std::vector<int> Merge();

private:
    bool Less(int x, int y) const;

    const QList<ListRow> &m_rows;
    int m_column;
    bool m_desc;
    QLocale m_locale;
    const QCollator *m_collator;
    int m_nbParts;
    std::vector<int> m_perm;
    std::vector<std::optional<QCollatorSortKey>> m_keys; // text columns
};

} // namespace ListOrder
