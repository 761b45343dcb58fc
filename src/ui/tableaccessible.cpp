#include "ui/tableaccessible.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>
#include <QTreeView>
#include <QWindow>

#include <optional>
#include <utility>

namespace Ui {

namespace {

class Table;

QHeaderView *Entetes(const QAbstractItemView *v)
{
    if (auto *t = qobject_cast<const QTableView *>(v))
        return t->horizontalHeader();
    if (auto *t = qobject_cast<const QTreeView *>(v))
        return t->header();
    return nullptr;
}

// The logical columns a user sees, in the order shown.
QList<int> ColonnesVues(const QAbstractItemView *v)
{
    QList<int> cols;
    const QHeaderView *h = Entetes(v);
    if (!h || !v->model())
        return cols;
    for (int visuel = 0; visuel < h->count(); ++visuel) {
        const int logique = h->logicalIndex(visuel);
        if (logique >= 0 && !h->isSectionHidden(logique))
            cols << logique;
    }
    return cols;
}

bool AvecEntetes(const QAbstractItemView *v)
{
    const QHeaderView *h = Entetes(v);
    return h && !h->isHidden();
}

int NbLignes(const QAbstractItemView *v)
{
    return v->model() ? v->model()->rowCount(v->rootIndex()) : 0;
}

// The row and logical column of the cell that Qt's own description of the list v numbers
// indexQt: rows of every column, and of a row heading in a table, under a row of headings (shown
// or not). Column -1 is a row heading, row -1 the headings; nullopt past the model's columns.
std::optional<std::pair<int, int>> PlaceQt(const QAbstractItemView *v, int indexQt)
{
    const bool table = qobject_cast<const QTableView *>(v) != nullptr;
    const int pas = v->model() ? v->model()->columnCount(v->rootIndex()) + (table ? 1 : 0) : 0;
    if (pas <= 0 || indexQt < 0)
        return std::nullopt;
    return std::pair{indexQt / pas - 1, indexQt % pas - (table ? 1 : 0)};
}

// One cell (row >= 0) or one column heading (row -1) of a list; col is a logical column.
class Cellule : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    Cellule(QAbstractItemView *v, int row, int col)
        : m_vue(v),
          m_row(row),
          m_col(col)
    {}

    bool isValid() const override
    {
        return m_vue && m_vue->model() && m_row < NbLignes(m_vue)
               && m_col < m_vue->model()->columnCount(m_vue->rootIndex());
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_vue ? m_vue->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_vue.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override
    {
        return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const QAbstractItemModel *m = m_vue->model();
        auto lire = [&](int role) {
            return m_row < 0 ? m->headerData(m_col, Qt::Horizontal, role).toString()
                             : index().data(role).toString();
        };
        switch (t) {
        case QAccessible::Name: {
            const QString nom = lire(Qt::AccessibleTextRole);
            return nom.isEmpty() ? lire(Qt::DisplayRole) : nom;
        }
        case QAccessible::Description:
            return lire(Qt::AccessibleDescriptionRole);
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        if (m_row < 0) {
            const QHeaderView *h = Entetes(m_vue);
            const QRect r(h->sectionViewportPosition(m_col), 0, h->sectionSize(m_col), h->height());
            return QRect(h->viewport()->mapToGlobal(r.topLeft()), r.size());
        }
        const QRect r = m_vue->visualRect(index());
        return QRect(m_vue->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        if (m_row < 0)
            return s;
        const QModelIndex i = index();
        const QRect r = m_vue->visualRect(i);
        s.offscreen = !m_vue->viewport()->rect().intersects(r);
        s.selectable = m_vue->selectionMode() != QAbstractItemView::NoSelection;
        s.selected = m_vue->selectionModel() && m_vue->selectionModel()->isSelected(i);
        s.focusable = true;
        // The current cell, as Qt describes it: it stays so while its editor has the keyboard.
        s.focused = m_vue->currentIndex() == i;
        if (i.flags() & Qt::ItemIsUserCheckable) {
            s.checkable = true;
            s.checked = i.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface && m_row >= 0)
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }

    // The cell interface: one row and one column each, the column counted among those seen.
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    int columnIndex() const override
    {
        return m_vue ? int(ColonnesVues(m_vue).indexOf(m_col)) : -1;
    }
    int rowIndex() const override { return m_row; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    bool isSelected() const override { return state().selected; }
    QAccessibleInterface *table() const override { return parent(); }

    QAbstractItemView *vue() const { return m_vue; }
    int row() const { return m_row; }
    int col() const { return m_col; }

private:
    QModelIndex index() const { return m_vue->model()->index(m_row, m_col, m_vue->rootIndex()); }

    QPointer<QAbstractItemView> m_vue;
    int m_row;
    int m_col;
};

// The list: its headings row (when shown) then one row of cells per model row, the columns
// seen in the order shown.
class Table : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit Table(QAbstractItemView *v)
        : QAccessibleWidget(v, QAccessible::Table)
    {}

    ~Table() override { Oublier(); }

    QAbstractItemView *vue() const { return static_cast<QAbstractItemView *>(object()); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    int childCount() const override
    {
        return (NbLignes(vue()) + (AvecEntetes(vue()) ? 1 : 0)) * int(ColonnesVues(vue()).size());
    }

    QAccessibleInterface *child(int index) const override
    {
        const QList<int> cols = ColonnesVues(vue());
        if (index < 0 || cols.isEmpty())
            return nullptr;
        const int ligne = index / int(cols.size()) - (AvecEntetes(vue()) ? 1 : 0);
        if (ligne < NbLignes(vue()))
            return Cell(ligne, cols.at(index % cols.size()));
        // Past this description's cells: an index of Qt's own description, which the views'
        // announcements carry. Qt looks their cell up before any handler sees them (then Relayer
        // gives them this description's index): the cell at that place answers, one of a hidden
        // column too, so that no announcement is reported as naming no cell.
        const auto place = PlaceQt(vue(), index);
        if (!place || place->first < 0 || place->first >= NbLignes(vue()) || place->second < 0)
            return nullptr;
        return Cell(place->first, place->second);
    }

    int indexOfChild(const QAccessibleInterface *enfant) const override
    {
        if (!enfant
            || (enfant->role() != QAccessible::Cell && enfant->role() != QAccessible::ColumnHeader))
            return -1;
        const auto *c = dynamic_cast<const Cellule *>(enfant);
        if (!c || c->vue() != vue())
            return -1;
        return IndexDe(c->row(), c->col());
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint p = vue()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex i = vue()->indexAt(p);
        return i.isValid() ? Cell(i.row(), i.column()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex i = vue()->currentIndex();
        if (!i.isValid())
            return nullptr;
        return Cell(i.row(), i.column());
    }

    // This description's index of the cell at row and logical column col (-1 for a hidden
    // column or outside the list); row -1 is the headings row.
    int IndexDe(int row, int col) const
    {
        const QList<int> cols = ColonnesVues(vue());
        const qsizetype c = cols.indexOf(col);
        const int entetes = AvecEntetes(vue()) ? 1 : 0;
        if (c < 0 || row < -entetes || row >= NbLignes(vue()))
            return -1;
        return (row + entetes) * int(cols.size()) + int(c);
    }

    // The table interface.
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        const QList<int> cols = ColonnesVues(vue());
        if (row < 0 || row >= NbLignes(vue()) || column < 0 || column >= cols.size())
            return nullptr;
        return Cell(row, cols.at(column));
    }
    int columnCount() const override { return int(ColonnesVues(vue()).size()); }
    int rowCount() const override { return NbLignes(vue()); }
    QString columnDescription(int column) const override
    {
        const QList<int> cols = ColonnesVues(vue());
        if (column < 0 || column >= cols.size())
            return {};
        return vue()->model()->headerData(cols.at(column), Qt::Horizontal).toString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        if (!vue()->selectionModel())
            return cells;
        const QList<int> cols = ColonnesVues(vue());
        for (const QModelIndex &i : vue()->selectionModel()->selectedIndexes())
            if (cols.contains(i.column()))
                cells << Cell(i.row(), i.column());
        return cells;
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedColumns() const override
    {
        QList<int> sel;
        const QList<int> cols = ColonnesVues(vue());
        for (int c = 0; c < cols.size(); ++c)
            if (isColumnSelected(c))
                sel << c;
        return sel;
    }
    QList<int> selectedRows() const override
    {
        QList<int> sel;
        if (!vue()->selectionModel())
            return sel;
        for (const QModelIndex &i : vue()->selectionModel()->selectedRows())
            sel << i.row();
        return sel;
    }
    bool isColumnSelected(int column) const override
    {
        const QList<int> cols = ColonnesVues(vue());
        return vue()->selectionModel() && column >= 0 && column < cols.size()
               && vue()->selectionModel()->isColumnSelected(cols.at(column), vue()->rootIndex());
    }
    bool isRowSelected(int row) const override
    {
        return vue()->selectionModel()
               && vue()->selectionModel()->isRowSelected(row, vue()->rootIndex());
    }
    bool selectRow(int row) override { return Choisir(row, QItemSelectionModel::Select); }
    bool unselectRow(int row) override { return Choisir(row, QItemSelectionModel::Deselect); }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    void modelChange(QAccessibleTableModelChangeEvent *) override { Oublier(); }

private:
    bool Choisir(int row, QItemSelectionModel::SelectionFlag flag)
    {
        QAbstractItemModel *m = vue()->model();
        if (!m || !vue()->selectionModel() || row < 0 || row >= NbLignes(vue())
            || vue()->selectionMode() == QAbstractItemView::NoSelection)
            return false;
        const QModelIndex i = m->index(row, 0, vue()->rootIndex());
        vue()->selectionModel()->select(i, flag | QItemSelectionModel::Rows);
        return true;
    }

    // One interface per cell, registered once, so that its identity lasts while the list does.
    QAccessibleInterface *Cell(int row, int col) const
    {
        const quint64 cle = (quint64(quint32(row + 1)) << 32) | quint32(col);
        if (const QAccessible::Id id = m_cellules.value(cle, 0))
            if (QAccessibleInterface *i = QAccessible::accessibleInterface(id))
                return i;
        auto *c = new Cellule(vue(), row, col);
        m_cellules.insert(cle, QAccessible::registerAccessibleInterface(c));
        return c;
    }

    void Oublier()
    {
        for (const QAccessible::Id id : std::as_const(m_cellules))
            QAccessible::deleteAccessibleInterface(id);
        m_cellules.clear();
    }

    mutable QHash<quint64, QAccessible::Id> m_cellules;
};

QList<QAccessibleInterface *> Cellule::columnHeaderCells() const
{
    QAccessibleInterface *t = parent();
    if (!t || !t->tableInterface() || !m_vue || !AvecEntetes(m_vue))
        return {};
    const int i = static_cast<Table *>(t->tableInterface())->IndexDe(-1, m_col);
    QAccessibleInterface *entete = i >= 0 ? t->child(i) : nullptr;
    return entete ? QList<QAccessibleInterface *>{entete} : QList<QAccessibleInterface *>{};
}

QAccessible::UpdateHandler g_precedent = nullptr;

// A view's announcement of a cell (focus, selection) names it as Qt's own description would.
void Traduire(QAccessibleEvent *e)
{
    if (auto *v = qobject_cast<QAbstractItemView *>(e->object()); v && e->child() >= 0)
        e->setChild(EnfantAccessible(v, e->child()));
}

void Relayer(QAccessibleEvent *e)
{
    Traduire(e);
    if (g_precedent) {
        g_precedent(e);
        return;
    }
    // Without a handler of its own, the event goes on to the platform's bridge.
    const QAccessible::UpdateHandler moi = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(e);
    QAccessible::installUpdateHandler(moi);
}

} // namespace

int EnfantAccessible(QAbstractItemView *v, int indexQt)
{
    QAccessibleInterface *iface = v->model() ? QAccessible::queryAccessibleInterface(v) : nullptr;
    auto *t = iface ? dynamic_cast<Table *>(iface->tableInterface()) : nullptr;
    if (!t)
        return indexQt;
    const auto place = PlaceQt(v, indexQt);
    return !place || place->second < 0 ? -1 : t->IndexDe(place->first, place->second);
}

QAccessibleInterface *TableAccessible(const QString &classe, QObject *o)
{
    // The program's trees are flat lists (the brands), and so is the detailed view of Qt's own
    // file dialog: a tree is described by the rows under its root.
    if (classe == QLatin1String("QTableView") || classe == QLatin1String("QTreeView"))
        return new Table(static_cast<QAbstractItemView *>(o));
    return nullptr;
}

void InstallerTables()
{
    static const bool installe = (g_precedent = QAccessible::installUpdateHandler(&Relayer), true);
    Q_UNUSED(installe);
}

} // namespace Ui
