#include "session/listrows.h"

#include "system/parts.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>

namespace {

template<typename T>
int cmp3(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

namespace {

using Debuts = std::array<int, Store::NbColLigneCP>;
// A text of 65,536 units or more keeps its fields' starts after its end, two units each.
constexpr qsizetype kQueue = 2 * Store::NbColLigneCP;

} // namespace

qsizetype ListRow::tailleTexte() const
{
    return m_longue ? m_texte.size() - kQueue : m_texte.size();
}

qsizetype ListRow::debut(int k) const
{
    if (!m_longue)
        return m_debut[std::size_t(m_deFiche ? k - Store::NbColFicheLigneCP : k)];
    const QChar *q = m_texte.constData() + tailleTexte() + 2 * k;
    return qsizetype(q[0].unicode()) | qsizetype(q[1].unicode()) << 16;
}

void ListRow::setTexte(QString texte, const int *debuts)
{
    m_longue = texte.size() > 0xFFFF;
    const int base = premier();
    if (!m_longue) {
        for (int k = base; k <= dernier(); ++k)
            m_debut[std::size_t(k - base)] = quint16(debuts[k]);
    } else {
        for (int k = 0; k < Store::NbColLigneCP; ++k) {
            const quint32 d = k >= base && k <= dernier() ? quint32(debuts[k]) : 0;
            texte += QChar(char16_t(d & 0xFFFF));
            texte += QChar(char16_t(d >> 16));
        }
    }
    m_texte = std::move(texte);
    updateKeys();
}

QStringView ListRow::cell(int k) const
{
    if (k < 0 || k >= Store::NbColLigneCP)
        return {};
    if (k < premier())
        return Store::CelluleLigneCP(m_fiche, k);
    if (k > dernier())
        return QStringView(reinterpret_cast<const char16_t *>(
                               m_debut.data() + (Store::ColNoFiche - Store::NbColFicheLigneCP + 1)),
                           m_tailleNo);
    const qsizetype d = debut(k);
    const qsizetype fin = k < dernier() ? debut(k + 1) - 1 : tailleTexte();
    return QStringView(m_texte).mid(d, fin - d);
}

QString ListRow::Text() const
{
    if (!m_deFiche && !m_longue)
        return m_texte; // the ten fields, as they are
    QString t;
    for (int k = 0; k < Store::NbColLigneCP; ++k) {
        if (k > 0)
            t += QLatin1Char('\t');
        t += cell(k);
    }
    return t;
}

ListRow ListRow::FromFields(const QStringList &fields)
{
    const qsizetype n = std::min<qsizetype>(fields.size(), Store::NbColLigneCP);
    qsizetype taille = Store::NbColLigneCP - 1;
    for (qsizetype k = 0; k < n; ++k)
        taille += fields.at(k).size();
    QString texte;
    texte.reserve(taille);
    Debuts debuts{};
    for (int k = 0; k < Store::NbColLigneCP; ++k) {
        if (k > 0)
            texte += QLatin1Char('\t');
        debuts[std::size_t(k)] = int(texte.size());
        if (k < n)
            texte += fields.at(k);
    }
    ListRow r;
    r.setTexte(std::move(texte), debuts.data());
    return r;
}

ListRow ListRow::FromText(const QString &rowText)
{
    Debuts debuts{};
    int k = 0;
    qsizetype pos = 0;
    for (QStringView field : QStringView(rowText).tokenize(QLatin1Char('\t'))) {
        if (k == Store::NbColLigneCP)
            break;
        debuts[std::size_t(k++)] = int(pos);
        pos += field.size() + 1;
    }
    if (k == Store::NbColLigneCP && pos == rowText.size() + 1) {
        // Exactly ten fields: the row keeps the text itself.
        ListRow r;
        r.setTexte(rowText, debuts.data());
        return r;
    }
    QStringList fields;
    for (QStringView field : QStringView(rowText).tokenize(QLatin1Char('\t')))
        fields << field.toString();
    return FromFields(fields);
}

ListRow ListRow::FromFiche(const Fiche &f, int n, int anneeCAlist, bool masqValNul)
{
    ListRow r;
    r.m_fiche = f.textes();
    r.m_deFiche = true;
    const Store::TextesFinLigneCP fin = Store::FinLigneCP(f, n, anneeCAlist, masqValNul);
    const QString &no = fin.back();
    r.m_noEnLigne = no.size() <= kNoEnLigne;
    if (r.m_noEnLigne) {
        r.m_tailleNo = quint8(no.size());
        std::copy(no.begin(), no.end(),
                  reinterpret_cast<QChar *>(r.m_debut.data()
                                            + (Store::ColNoFiche - Store::NbColFicheLigneCP + 1)));
    }
    // The own text at its exact size.
    qsizetype taille = r.dernier() - r.premier();
    for (int k = r.premier(); k <= r.dernier(); ++k)
        taille += fin[std::size_t(k - r.premier())].size();
    QString texte(taille, Qt::Uninitialized);
    Debuts debuts{};
    qsizetype pos = 0;
    for (int k = r.premier(); k <= r.dernier(); ++k) {
        if (k > r.premier())
            texte[pos++] = u'\t';
        debuts[std::size_t(k)] = int(pos);
        const QString &t = fin[std::size_t(k - r.premier())];
        std::copy(t.begin(), t.end(), texte.begin() + pos);
        pos += t.size();
    }
    r.setTexte(std::move(texte), debuts.data());
    return r;
}

void ListRow::updateKeys()
{
    const ListNumKey cles[3] = {ListOrder::NumKey(cell(Store::ColCAN)),
                                ListOrder::NumKey(cell(Store::ColCAN1)),
                                ListOrder::NumKey(cell(Store::ColNoFiche))};
    m_ca[0] = cles[0].value;
    m_ca[1] = cles[1].value;
    m_no = cles[2].value;
    m_pasNombre =
        quint8(int(cles[0].notNumber) | int(cles[1].notNumber) << 1 | int(cles[2].notNumber) << 2);
}

void ListRow::SetRecordNumberText(QStringView t)
{
    const ListNumKey cle = ListOrder::NumKey(t);
    const auto cles = [&] {
        m_no = cle.value;
        m_pasNombre = quint8((m_pasNombre & 3) | int(cle.notNumber) << 2);
    };
    // Where the fields before the record number end in the own text.
    const qsizetype avant = m_noEnLigne ? tailleTexte() : debut(Store::ColNoFiche) - 1;
    if (m_deFiche && t.size() <= kNoEnLigne && !m_longue) {
        // Into the row itself; the own text, shared with the row's copies, is kept, or cut to
        // the fields before the number (a new text at its exact size when shared).
        if (!m_noEnLigne) {
            if (m_texte.isDetached())
                m_texte.truncate(avant);
            else
                m_texte = QStringView(m_texte).first(avant).toString();
            m_noEnLigne = true;
        }
        m_tailleNo = quint8(t.size());
        std::copy(t.begin(), t.end(),
                  reinterpret_cast<QChar *>(m_debut.data()
                                            + (Store::ColNoFiche - Store::NbColFicheLigneCP + 1)));
        cles();
        return;
    }
    const qsizetype taille = avant + 1 + t.size();
    if (!m_longue && taille <= 0xFFFF) {
        if (m_texte.isDetached() && m_texte.capacity() >= taille) {
            m_texte.truncate(avant);
            m_texte += QLatin1Char('\t');
            m_texte += t;
        } else {
            // A text of its own at its exact size (a row copied for a renumbering shares its
            // text until here).
            QString texte(taille, Qt::Uninitialized);
            std::copy(m_texte.constData(), m_texte.constData() + avant, texte.data());
            texte[avant] = u'\t';
            std::copy(t.begin(), t.end(), texte.data() + avant + 1);
            m_texte = std::move(texte);
        }
        m_noEnLigne = false;
        m_debut[std::size_t(m_deFiche ? Store::ColNoFiche - Store::NbColFicheLigneCP
                                      : Store::ColNoFiche)] = quint16(avant + 1);
        cles();
        return;
    }
    // A long text: its fields again, the last one replaced.
    Debuts debuts{};
    QString texte;
    for (int k = premier(); k < Store::NbColLigneCP; ++k) {
        if (k > premier())
            texte += QLatin1Char('\t');
        debuts[std::size_t(k)] = int(texte.size());
        texte += k == Store::ColNoFiche ? t : cell(k);
    }
    m_noEnLigne = false;
    setTexte(std::move(texte), debuts.data());
}

namespace ListOrder {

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
        v = v > (kMax - d) / 10 ? kMax : v * 10 + d;
    }
    return {false, negative ? -v : v};
}

QCollator MakeCollator(const QLocale &locale)
{
    QLocale loc = locale;
    if (loc.language() == QLocale::C)
        loc = QLocale(QLocale::French, QLocale::France);
    QCollator c(loc);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    return c;
}

bool Sorts(int column)
{
    return column >= 0 && column < Store::NbColLigneCP;
}

namespace {

bool EstCA(int column)
{
    return column == Store::ColCAN || column == Store::ColCAN1;
}

// Compare for a turnover column.
int CompareCA(const ListRow &a, const ListRow &b, int column)
{
    const int first = column == Store::ColCAN ? 0 : 1;
    if (int c = cmp3(a.caKey(first), b.caKey(first)))
        return c;
    if (int c = cmp3(a.caKey(1 - first), b.caKey(1 - first)))
        return c;
    return cmp3(a.noKey(), b.noKey());
}

// The sort key of a row's text column, made from the row's own text, not from a copy of the cell.
QCollatorSortKey Key(const QCollator &collator, const ListRow &row, int column)
{
    const QStringView cell = row.cell(column);
    return collator.sortKey(QString::fromRawData(cell.data(), cell.size()));
}

} // namespace

int Compare(const ListRow &a, const ListRow &b, int column, const QCollator &collator)
{
    if (EstCA(column))
        return CompareCA(a, b, column);
    if (!Sorts(column))
        return 0;
    return collator.compare(a.cell(column), b.cell(column));
}

namespace {

// Rows are sorted in parts of at least this many rows, side by side.
constexpr qsizetype kLignesParPartMin = 4000;

// Where the output of the stable merge of a[0..na) and b[0..nb) has its first p elements: the
// number of them taken from a (the rest from b). Of two that compare equal, a's goes first.
template<typename Less>
qsizetype CoRank(const int *a, qsizetype na, const int *b, qsizetype nb, qsizetype p,
                 const Less &less)
{
    qsizetype lo = std::max<qsizetype>(0, p - nb), hi = std::min(p, na);
    while (lo < hi) {
        const qsizetype i = (lo + hi) / 2;
        // a[i] goes before b[p - i - 1]: the first p elements take more of a.
        if (!less(b[p - i - 1], a[i]))
            lo = i + 1;
        else
            hi = i;
    }
    return lo;
}

// Merges the sorted runs of perm (run r is [bounds[r], bounds[r + 1])) two by two until one is
// left, each round split into nbParts equal stretches of the output merged side by side (a
// stretch finds where it starts in its two runs by a binary search). A merge takes the left
// run's element first when two compare equal and the runs are in order, so the result is that of
// one stable sort of the whole when each run was sorted stably.
template<typename Less>
void MergeRunsInParts(std::vector<int> &perm, std::vector<qsizetype> bounds, int nbParts,
                      const Less &less)
{
    const qsizetype n = qsizetype(perm.size());
    std::vector<int> out;
    while (bounds.size() > 2) {
        out.resize(perm.size());
        const std::size_t runs = bounds.size() - 1;
        Parts::Run(nbParts, [&](int k) {
            const qsizetype from = Parts::Begin(n, nbParts, k),
                            to = Parts::Begin(n, nbParts, k + 1);
            for (std::size_t r = 0; r < runs; r += 2) {
                const qsizetype start = bounds[r], mid = bounds[r + 1];
                const qsizetype end = r + 2 <= runs ? bounds[r + 2] : mid;
                const qsizetype lo = std::max(from, start), hi = std::min(to, end);
                if (lo >= hi)
                    continue;
                const int *a = perm.data() + start, *b = perm.data() + mid;
                const qsizetype na = mid - start, nb = end - mid;
                const qsizetype ia = CoRank(a, na, b, nb, lo - start, less);
                const qsizetype ja = CoRank(a, na, b, nb, hi - start, less);
                std::merge(a + ia, a + ja, b + (lo - start - ia), b + (hi - start - ja),
                           out.begin() + lo, less);
            }
        });
        perm.swap(out);
        std::vector<qsizetype> next;
        for (std::size_t r = 0; r < bounds.size(); r += 2)
            next.push_back(bounds[r]);
        if (next.back() != n)
            next.push_back(n);
        bounds.swap(next);
    }
}

} // namespace

std::vector<int> Permutation(const QList<ListRow> &rows, int column, Qt::SortOrder order,
                             const QCollator &collator)
{
    if (!Sorts(column) || rows.size() < 2) {
        std::vector<int> perm(rows.size());
        std::iota(perm.begin(), perm.end(), 0);
        return perm;
    }
    PartsSort tri({column, order, collator.locale()}, rows,
                  Parts::Count(rows.size(), kLignesParPartMin), &collator);
    Parts::Run(tri.Parts(), [&](int k) { tri.SortPart(k); });
    return tri.Merge();
}

void Reorder(QList<ListRow> &rows, const std::vector<int> &perm)
{
    // In place, cycle after cycle: no second list of rows, whose fresh memory would cost more
    // than the moves themselves. perm[p] is the row that goes to p.
    constexpr int kAvance = 8; // rows fetched ahead on the cycle
    const qsizetype n = rows.size();
    if (n < 2)
        return;
    ListRow *r = rows.data();
    std::vector<bool> placed(std::size_t(n), false);
    for (qsizetype start = 0; start < n; ++start) {
        if (placed[std::size_t(start)] || perm[std::size_t(start)] == start)
            continue;
        ListRow held = std::move(r[start]);
        qsizetype p = start;
        // The row a few steps ahead on the cycle is fetched from memory while these move: the
        // rows lie all over a list of 16 MB at 200,000 rows, and each move otherwise waits for
        // its row.
        qsizetype devant = start;
        for (int d = 0; d < kAvance && (d == 0 || devant != start); ++d)
            devant = perm[std::size_t(devant)];
        for (;;) {
            if (devant != start) {
                __builtin_prefetch(r + devant);
                __builtin_prefetch(reinterpret_cast<const char *>(r + devant) + sizeof(ListRow)
                                   - 1);
                devant = perm[std::size_t(devant)];
            }
            placed[std::size_t(p)] = true;
            const qsizetype from = perm[std::size_t(p)];
            if (from == start) {
                r[p] = std::move(held);
                break;
            }
            r[p] = std::move(r[from]);
            p = from;
        }
    }
}

void Sort(QList<ListRow> &rows, int column, Qt::SortOrder order, const QCollator &collator)
{
    if (!Sorts(column) || rows.size() < 2)
        return;
    Reorder(rows, Permutation(rows, column, order, collator));
}

PartsSort::PartsSort(const ListSortSpec &sort, const QList<ListRow> &rows, int nbParts,
                     const QCollator *collator)
    : m_rows(rows),
      m_column(sort.column),
      m_desc(sort.order == Qt::DescendingOrder),
      m_locale(sort.locale),
      m_collator(collator),
      m_nbParts(std::max(nbParts, 1)),
      m_perm(std::size_t(rows.size()))
{
    Q_ASSERT(Sorts(m_column));
    if (!EstCA(m_column))
        m_keys.resize(std::size_t(rows.size()));
}

PartsSort::~PartsSort() = default;

bool PartsSort::Less(int x, int y) const
{
    const int c = EstCA(m_column) ? CompareCA(m_rows.at(x), m_rows.at(y), m_column)
                                  : m_keys[std::size_t(x)]->compare(*m_keys[std::size_t(y)]);
    return m_desc ? c > 0 : c < 0;
}

void PartsSort::SortPart(int k)
{
    const qsizetype n = m_rows.size();
    const qsizetype debut = Parts::Begin(n, m_nbParts, k), fin = Parts::Begin(n, m_nbParts, k + 1);
    if (!EstCA(m_column)) {
        // One sort key per row, made by a collator, so each comparison is a plain byte
        // comparison instead of a full collation; it orders exactly as collator.compare does.
        // Each part makes its rows' keys with a collator of its own (the one given for the
        // first part), made alike.
        std::optional<QCollator> own;
        if (k > 0 || !m_collator)
            own = MakeCollator(m_locale);
        const QCollator &c = own ? *own : *m_collator;
        for (qsizetype i = debut; i < fin; ++i)
            m_keys[std::size_t(i)] = Key(c, m_rows.at(i), m_column);
    }
    const auto first = m_perm.begin() + debut, last = m_perm.begin() + fin;
    std::iota(first, last, int(debut));
    std::stable_sort(first, last, [this](int x, int y) { return Less(x, y); });
}

std::vector<int> PartsSort::Merge()
{
    const qsizetype n = m_rows.size();
    std::vector<qsizetype> bounds;
    for (int k = 0; k <= m_nbParts; ++k)
        bounds.push_back(Parts::Begin(n, m_nbParts, k));
    MergeRunsInParts(m_perm, std::move(bounds), m_nbParts,
                     [this](int x, int y) { return Less(x, y); });
    if (!m_keys.empty()) {
        // Each key is two blocks: freed side by side too, here rather than later (on the
        // disposal thread, the peak memory of a start rose by some 3 MB at 200,000 rows).
        Parts::Run(m_nbParts, [&](int k) {
            for (qsizetype i = Parts::Begin(n, m_nbParts, k); i < Parts::Begin(n, m_nbParts, k + 1);
                 ++i)
                m_keys[std::size_t(i)].reset();
        });
        m_keys = {};
    }
    return std::move(m_perm);
}

void SortByRecordNumber(QList<ListRow> &rows)
{
    std::vector<int> perm(rows.size());
    std::iota(perm.begin(), perm.end(), 0);
    std::stable_sort(perm.begin(), perm.end(),
                     [&](int x, int y) { return rows.at(x).noKey() < rows.at(y).noKey(); });
    Reorder(rows, perm);
}

} // namespace ListOrder
