#include "listview.h"

#include "common/fncts.h"
#include "common/localisation.h"
#include "system/parts.h"
#include "ui/columnwidths.h"
#include "ui/rowstripes.h"
#include "ui/scrollbarbands.h"
#include "ui/uihelpers.h"

#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>

#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

namespace {

// Below this many rows a part of the type-to-find walk costs more in its thread than it saves.
constexpr qsizetype kTypeToFindParPartMin = 16384;
// How many rows ahead of the one read the walk asks for the rows' texts.
constexpr qsizetype kTypeToFindAvance = 32;

const QString kTypeToFindKeys = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

enum class KeyKind { Up, Down, Left, Right, Erase, Open, Character, Other };

KeyKind classify(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Up:
        return KeyKind::Up;
    case Qt::Key_Down:
        return KeyKind::Down;
    case Qt::Key_Left:
        return KeyKind::Left;
    case Qt::Key_Right:
        return KeyKind::Right;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return KeyKind::Erase;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyKind::Open;
    default:
        break;
    }
    const QString t = e->text();
    if (t.size() == 1 && t.at(0).isPrint())
        return KeyKind::Character;
    return KeyKind::Other;
}

} // namespace

FicheListView::FicheListView(QWidget *parent)
    : QTableView(parent),
      m_model(new FicheListModel(this))
{
    setObjectName(QStringLiteral("ListboxFichCP"));
    setAccessibleName(Localisation::Acc_ListboxFichCP());
    setModel(m_model);
    // Its texts laid out once: a greyed or given back list repaints every visible cell.
    auto *delegue = new RowStripes::Delegate(this);
    delegue->KeepTextLayouts();
    setItemDelegate(delegue);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Repainted whenever the commands are greyed or given back: its fills stay on this thread.
    ScrollBarBands::PaintInBands(verticalScrollBar());

    QHeaderView *v = verticalHeader();
    v->hide();
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setDefaultSectionSize(HauteurLigne());

    QHeaderView *h = horizontalHeader();
    // Its wide sections' lines, drawn anew at the first greying, stay on this thread as well.
    ScrollBarBands::PaintInBands(h);
    h->setSectionsMovable(false);
    h->setHighlightSections(false);
    // The headings never show the selection: their own selection model stays empty. With the
    // list's, each paint after a change of selection asked whether every row of each column is
    // selected, a walk over every row (some 25 ms after selecting 200,000 rows).
    h->setSelectionModel(new QItemSelectionModel(m_model, h));
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setMinimumSectionSize(10);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // No sort column until the preferences give one; clicking a heading sorts by it, a long
    // list on a worker thread (the view's own sorting would compare on this thread).
    h->setSortIndicator(-1, Qt::AscendingOrder);
    h->setSortIndicatorShown(true);
    h->setSectionsClickable(true);
    connect(h, &QHeaderView::sortIndicatorChanged, m_model, &FicheListModel::sortInBackground);

    setColumnWidthsText(DefLargeCol());

    connect(this, &QAbstractItemView::clicked, this, &FicheListView::onClicked);
}

int FicheListView::HauteurLigne() const
{
    return fontMetrics().height() + 4;
}

void FicheListView::changeEvent(QEvent *e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(HauteurLigne());
}

void FicheListView::hideLinkColumns()
{
    setColumnHidden(Store::ColNoFiche, true);
    setColumnHidden(FicheListModel::ColVide, true);
}

void FicheListView::setColumnWidthsText(const QString &text)
{
    ColumnWidths::Apply(horizontalHeader(), text);
    hideLinkColumns();
}

QString FicheListView::columnWidthsText() const
{
    return ColumnWidths::Current(horizontalHeader());
}

int FicheListView::headingIndex() const
{
    return m_model->sortColumn();
}

Qt::SortOrder FicheListView::sortDirection() const
{
    return m_model->sortOrder();
}

void FicheListView::setHeadingIndex(int column, Qt::SortOrder order)
{
    // The header's indicator drives the sort, so both always agree.
    horizontalHeader()->setSortIndicator(column, order);
    if (m_model->sortColumn() != column || m_model->sortOrder() != order)
        m_model->sort(column, order);
}

int FicheListView::fillList(const QList<QStringList> &rows, int noFiche)
{
    // Column widths live in the header, which a model reset does not touch for an unchanged
    // column count; the selection and the current index are reset with the model.
    m_model->setRows(rows);
    const int row = noFiche >= 0 ? m_model->rowOfRecord(noFiche) : -1;
    selectOnly(row);
    return row;
}

void FicheListView::emptyList(bool keepForBuild)
{
    m_model->clear(keepForBuild);
}

QList<int> FicheListView::removeRecords(const Store::Renumerotation &ren)
{
    if (ren.Supprimes().isEmpty())
        return m_model->removeRecords(ren);
    return keepStateAcross([&] { return m_model->removeRecords(ren); });
}

bool FicheListView::installRemoval(QList<ListRow> &snapshot, FicheListModel::RowsAfterRemoval &prep)
{
    if (!m_model->removalStillValid(snapshot, prep))
        return false;
    keepStateAcross([&] {
        m_model->installRemoval(snapshot, prep);
        return prep.newRows;
    });
    return true;
}

int FicheListView::followRemoval(const Store::Renumerotation &ren, QList<ListRow> &lues,
                                 FicheListModel::RowsAfterRemoval &prep)
{
    if (!lues.isEmpty() && installRemoval(lues, prep))
        return int(prep.newRows.indexOf(-1));
    return int(removeRecords(ren).indexOf(-1));
}

int FicheListView::selectAfterRemoval(int row)
{
    row = std::min(row, m_model->rowCount() - 1);
    if (row < 0)
        return -1;
    selectionModel()->select(m_model->index(row, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    return m_model->recordNumber(row);
}

void FicheListView::deselectRecords(const QList<int> &nos)
{
    QItemSelectionModel *sel = selectionModel();
    if (nos.isEmpty() || !sel || !sel->hasSelection())
        return;
    QList<int> partis = nos;
    std::sort(partis.begin(), partis.end());
    const QList<int> rows = selectedRowNumbers();
    const QList<int> records = recordsOfRows(rows);
    // The rows that stay selected, in one range per run of consecutive rows.
    QItemSelection garde;
    const int derniereCol = m_model->columnCount() - 1;
    int debut = -1, fin = -1;
    const auto fermer = [&] {
        if (debut >= 0)
            garde.select(m_model->index(debut, 0), m_model->index(fin, derniereCol));
    };
    for (qsizetype k = 0; k < rows.size(); ++k) {
        if (std::binary_search(partis.cbegin(), partis.cend(), records.value(k, -1)))
            continue;
        if (debut < 0 || rows.at(k) != fin + 1) {
            fermer();
            debut = rows.at(k);
        }
        fin = rows.at(k);
    }
    fermer();
    sel->select(garde, QItemSelectionModel::ClearAndSelect);
}

void FicheListView::clearSelectionAtOnce()
{
    QItemSelectionModel *sel = selectionModel();
    if (!sel || !sel->hasSelection())
        return;
    {
        const QSignalBlocker sansAvis(sel);
        sel->clearSelection();
    }
    viewport()->update();
}

QList<int> FicheListView::recordsOfRows(const QList<int> &rows) const
{
    return FicheListModel::recordNumbers(m_model->rowsSnapshot(), rows);
}

void FicheListView::selectAgain(const QList<int> &rows, const QList<int> &nos, QList<int> gone)
{
    // A store rewrites a row in place or appends one, so each row is found where it was; only a
    // row that moved all the same is looked for.
    std::sort(gone.begin(), gone.end());
    QList<int> retrouvees;
    retrouvees.reserve(rows.size());
    bool reste = false;
    for (qsizetype k = 0; k < rows.size() && k < nos.size(); ++k) {
        if (std::binary_search(gone.cbegin(), gone.cend(), nos.at(k)))
            continue;
        reste = true;
        const int row = m_model->recordNumber(rows.at(k)) == nos.at(k)
                            ? rows.at(k)
                            : m_model->rowOfRecord(nos.at(k));
        if (row >= 0)
            retrouvees.append(row);
    }
    if (!reste)
        return;
    std::sort(retrouvees.begin(), retrouvees.end());
    // One range per run of consecutive rows: a selection of every row stays one range.
    QItemSelection selection;
    const int derniereCol = m_model->columnCount() - 1;
    for (qsizetype k = 0; k < retrouvees.size();) {
        qsizetype fin = k;
        while (fin + 1 < retrouvees.size() && retrouvees.at(fin + 1) <= retrouvees.at(fin) + 1)
            ++fin;
        selection.select(m_model->index(retrouvees.at(k), 0),
                         m_model->index(retrouvees.at(fin), derniereCol));
        k = fin + 1;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

template<typename Removal>
QList<int> FicheListView::keepStateAcross(Removal &&removal)
{
    const QList<int> selection = selectedRowNumbers();
    const int courante = currentIndex().isValid() ? currentIndex().row() : -1;
    const int haut = verticalScrollBar()->value(); // the top row (the list scrolls by rows)

    const QList<int> nouvelle = removal();

    // The reset cleared the selection: the rows that stay get it back, in ranges of
    // consecutive rows, with one call.
    QItemSelection sel;
    int debut = -1;
    int fin = -1;
    const auto fermer = [&] {
        if (debut >= 0)
            sel.select(m_model->index(debut, 0),
                       m_model->index(fin, FicheListModel::NbColonnes - 1));
    };
    for (int ligne : selection) {
        const int n = ligne >= 0 && ligne < nouvelle.size() ? nouvelle.at(ligne) : -1;
        if (n < 0)
            continue;
        if (n != fin + 1 || debut < 0) {
            fermer();
            debut = n;
        }
        fin = n;
    }
    fermer();
    if (courante >= 0 && courante < nouvelle.size() && nouvelle.at(courante) >= 0)
        selectionModel()->setCurrentIndex(m_model->index(nouvelle.at(courante), 0),
                                          QItemSelectionModel::NoUpdate);
    if (!sel.isEmpty())
        selectionModel()->select(sel, QItemSelectionModel::Select);

    // The first row that stays from the old top row down is shown at the top.
    int nouveauHaut = m_model->rowCount() - 1;
    for (qsizetype i = std::max(haut, 0); i < nouvelle.size(); ++i) {
        if (nouvelle.at(i) >= 0) {
            nouveauHaut = nouvelle.at(i);
            break;
        }
    }
    updateGeometries();
    verticalScrollBar()->setValue(std::max(nouveauHaut, 0));
    return nouvelle;
}

QList<int> FicheListView::selectedRowNumbers() const
{
    return rowsOfRanges(selectedRanges());
}

FicheListView::Plages FicheListView::selectedRanges() const
{
    Plages plages;
    if (!selectionModel())
        return plages;
    // Ranges give rows in blocks without visiting every index of a large selection.
    for (const QItemSelectionRange &r : selectionModel()->selection())
        plages.append({r.top(), r.bottom()});
    return plages;
}

QList<int> FicheListView::rowsOfRanges(const Plages &plages)
{
    QList<int> rows;
    for (const auto &[haut, bas] : plages)
        for (int i = haut; i <= bas; ++i)
            rows.append(i);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int FicheListView::listIndex() const
{
    // The first of selectedRowNumbers, without listing every row of a large selection.
    int premiere = -1;
    for (const auto &[haut, bas] : selectedRanges())
        if (haut <= bas && (premiere < 0 || haut < premiere))
            premiere = haut;
    return premiere;
}

void FicheListView::selectOnly(int row)
{
    QItemSelectionModel *sel = selectionModel();
    if (row < 0 || row >= m_model->rowCount()) {
        sel->clearSelection();
        return;
    }
    sel->setCurrentIndex(m_model->index(row, 0),
                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int FicheListView::typeToFindRow(QChar key, int column) const
{
    if (column < 0 || column >= FicheListModel::NbChampsLigne)
        return -1;
    const QString k(key.toUpper());
    // The rows are walked in a few parts side by side, each from its first row down: reading
    // 200,000 rows' texts in their records' blocks mostly waits for memory. A part stops at its
    // first row found, or once a part above it has found one; the first part that found gives
    // the row.
    const QList<ListRow> rows = m_model->rowsSnapshot();
    const qsizetype n = rows.size();
    const int nbParts = Parts::Count(n, kTypeToFindParPartMin);
    std::vector<qsizetype> trouvees(std::size_t(nbParts), -1);
    std::atomic<int> premierePartTrouvee{nbParts};
    const QLocale locale = m_model->collator().locale();
    Parts::Run(nbParts, [&](int p) {
        // A collator is not shared between threads: the other parts make theirs alike.
        std::optional<QCollator> propre;
        if (p > 0)
            propre = ListOrder::MakeCollator(locale);
        const QCollator &coll = p > 0 ? *propre : m_model->collator();
        // Whether a row's text comes at or after the key depends on its first character alone:
        // each first character met is compared once. Single units are noted in a table, pairs
        // of surrogates in a hash.
        enum : quint8 { Inconnu, Avant, Apres };
        std::vector<quint8> unites(0x10000, Inconnu);
        QHash<char32_t, bool> paires;
        const auto compare = [&](QStringView premier) {
            return coll.compare(premier.toString().toUpper(), k) >= 0;
        };
        const qsizetype debut = Parts::Begin(n, nbParts, p), fin = Parts::Begin(n, nbParts, p + 1);
        for (qsizetype i = debut; i < std::min(debut + kTypeToFindAvance, fin); ++i)
            rows.at(i).prefetchFiche();
        for (qsizetype i = debut; i < fin; ++i) {
            if ((i & 1023) == 0 && premierePartTrouvee.load(std::memory_order_relaxed) < p)
                return;
            if (i + kTypeToFindAvance < fin)
                rows.at(i + kTypeToFindAvance).prefetchFiche();
            const QStringView text = rows.at(i).cell(column);
            if (text.isEmpty())
                continue;
            // The first character, whole even when it lies outside the basic plane.
            const QChar c = text.at(0);
            bool apres;
            if (c.isHighSurrogate() && text.size() > 1) {
                const char32_t cle = char32_t(c.unicode()) << 16 | text.at(1).unicode();
                const auto it = paires.constFind(cle);
                apres = it != paires.cend() ? *it : *paires.insert(cle, compare(text.left(2)));
            } else {
                quint8 &u = unites[c.unicode()];
                if (u == Inconnu)
                    u = compare(text.left(1)) ? Apres : Avant;
                apres = u == Apres;
            }
            if (apres) {
                trouvees[std::size_t(p)] = i;
                int avant = premierePartTrouvee.load(std::memory_order_relaxed);
                while (p < avant
                       && !premierePartTrouvee.compare_exchange_weak(avant, p,
                                                                     std::memory_order_relaxed)) {
                }
                return;
            }
        }
    });
    for (const qsizetype i : trouvees)
        if (i >= 0)
            return int(i);
    return -1;
}

void FicheListView::keyPressEvent(QKeyEvent *event)
{
    const KeyKind kind = classify(event);
    // Keys the list does not deal with (page keys, Home, End, Escape, Tab...) keep their usual
    // meaning; Escape and the like then reach the window.
    if (kind == KeyKind::Other) {
        QTableView::keyPressEvent(event);
        return;
    }
    const bool arrowUpDown = kind == KeyKind::Up || kind == KeyKind::Down;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;

    if (!Fncts::DrapMenu()) {
        Fncts::Beep();
        if (arrowUpDown || ctrl)
            QTableView::keyPressEvent(event);
        return;
    }

    const int lastRow = m_model->rowCount() - 1;
    const bool noSelection = !selectionModel()->hasSelection();
    // In a list of one row only the keys that select its row or open its record act.
    const bool oneRowIdle = lastRow < 1 && !(arrowUpDown && noSelection) && kind != KeyKind::Left
                            && kind != KeyKind::Right && kind != KeyKind::Open;
    if (ctrl || lastRow < 0 || oneRowIdle) {
        // Shortcuts (Ctrl+A selects every row) get only the list's own handling.
        if (arrowUpDown || ctrl)
            QTableView::keyPressEvent(event);
        return;
    }

    // Return, Left and Right act on the framed row when none is selected, as on a selected one:
    // the list then follows it as after a click.
    if (kind == KeyKind::Open || kind == KeyKind::Left || kind == KeyKind::Right) {
        if (const int row = Ui::SelectCurrentRowIfNone(this); row >= 0)
            Q_EMIT followRequested(row);
    }

    switch (kind) {
    case KeyKind::Up:
    case KeyKind::Down:
        // With no row selected the first arrow selects the first row, wherever the current
        // cell is (the focus coming in by Tab makes the first cell current, unselected).
        if (noSelection) {
            Q_EMIT followRequested(0);
            selectOnly(0);
            scrollTo(m_model->index(0, 0));
            return;
        }
        Q_EMIT followRequested(Ui::SelLignListe(this, kind == KeyKind::Up ? -1 : 1, lastRow));
        QTableView::keyPressEvent(event);
        return;
    case KeyKind::Open:
        Q_EMIT openRequested();
        return;
    case KeyKind::Left:
    case KeyKind::Right: {
        // Opening needs one row: with none or several selected it is unclear which record is
        // meant, so nothing is opened.
        const QList<int> rows = selectedRowNumbers();
        if (rows.size() != 1)
            Fncts::Beep();
        else
            Q_EMIT recordActivated(rows.first());
        return;
    }
    case KeyKind::Erase:
        Q_EMIT deleteRequested();
        return;
    case KeyKind::Character: {
        const QChar key = event->text().at(0).toUpper();
        if (!kTypeToFindKeys.contains(key))
            return;
        const int column = headingIndex() >= 0 ? headingIndex() : 0;
        const int found = typeToFindRow(key, column);
        selectOnly(found);
        if (found >= 0)
            scrollTo(m_model->index(std::max(found - 1, 0), 0), QAbstractItemView::PositionAtTop);
        return;
    }
    case KeyKind::Other:
        break;
    }
}

void FicheListView::mousePressEvent(QMouseEvent *event)
{
    m_pressedRecord = m_model->recordNumber(indexAt(event->position().toPoint()).row());
    m_pressTime = event->timestamp();
    QTableView::mousePressEvent(event);
}

void FicheListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click's work may have landed before the second press: a new record stored, its
    // row added and selected, the list scrolled to it. The record opened is the one the first
    // press was on, wherever its row stands now. A double click whose first press the list did
    // not get (another control's) opens the row the list's own handling selects, as before.
    const quint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const int pressee =
        event->timestamp() >= m_pressTime && event->timestamp() - m_pressTime <= interval
            ? m_pressedRecord
            : -1;
    m_pressedRecord = -1;
    const int row = pressee >= 0 ? m_model->rowOfRecord(pressee) : -1;
    // With another row under the pointer now, the list's own handling would take the second
    // press for a press on that row, selecting it, and its release for a click on it (which an
    // open record window follows).
    const bool memeLigne = indexAt(event->position().toPoint()).row() == row;
    if (pressee < 0 || memeLigne || !Fncts::DrapMenu())
        QTableView::mouseDoubleClickEvent(event);
    if (!Fncts::DrapMenu()) {
        Fncts::Beep();
        return;
    }
    if (pressee < 0) {
        Q_EMIT recordActivated(listIndex());
        return;
    }
    if (row >= 0)
        selectOnly(row);
    Q_EMIT recordActivated(row);
}

void FicheListView::onClicked(const QModelIndex &index)
{
    if (!Fncts::DrapMenu()) {
        Fncts::Beep();
        return;
    }
    Q_EMIT followRequested(index.row());
}
