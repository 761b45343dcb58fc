/*
 * Shows a Store::TableChiAff as a flat table model. m_nbLignesVues and m_nbColonnesVues are the
 * sizes the views were last told of, kept apart from the table's own size: SetTable resets
 * wholesale, while Rafraichir, after the table changed in place, announces only the rows and
 * columns added or removed, then all cells and headers as changed. setData writes cells and emits
 * celluleEditee, except the total row's first cell, where it only reports through totalRenomme
 * whether the text was changed.
 */
#include "windows/chiaffmodel.h"

#include "common/localisation.h"

#include <QColor>

namespace TurnoverWindow {

namespace {

// The total row stands out in both appearances.
const QColor kCouleurTotal(0xE0, 0xF6, 0xFA);

} // namespace

ChiAffModel::ChiAffModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // Two columns before any table is set: headerData then gives the first title and the year
    // placeholder.
    m_table.NbColonnes = 2;
}

void ChiAffModel::SetTable(Store::TableChiAff t)
{
    beginResetModel();
    m_table = std::move(t);
    // Rows are padded with empty strings or cut to exactly NbColonnes entries, so every column
    // index is a valid list index.
    for (QStringList &l : m_table.Lignes)
        l.resize(m_table.NbColonnes);
    // Recorded inside the reset so that views read the new sizes at endResetModel.
    m_nbLignesVues = m_table.NbLignes();
    m_nbColonnesVues = m_table.NbColonnes;
    endResetModel();
}

void ChiAffModel::Rafraichir()
{
    for (QStringList &l : m_table.Lignes)
        l.resize(m_table.NbColonnes);
    // An edit's end may have added the total row, which the views hear of before they read it.
    const int lignes = m_table.NbLignes(), colonnes = m_table.NbColonnes;
    if (lignes > m_nbLignesVues) {
        // Views told of 5 rows, with a total row added making 6, get beginInsertRows for row 5
        // only.
        beginInsertRows({}, m_nbLignesVues, lignes - 1);
        // Set between begin and end so rowCount already reports the new size when the end signal
        // arrives.
        m_nbLignesVues = lignes;
        endInsertRows();
    } else if (lignes < m_nbLignesVues) {
        beginRemoveRows({}, lignes, m_nbLignesVues - 1);
        m_nbLignesVues = lignes;
        endRemoveRows();
    }
    if (colonnes > m_nbColonnesVues) {
        beginInsertColumns({}, m_nbColonnesVues, colonnes - 1);
        m_nbColonnesVues = colonnes;
        endInsertColumns();
    } else if (colonnes < m_nbColonnesVues) {
        beginRemoveColumns({}, colonnes, m_nbColonnesVues - 1);
        m_nbColonnesVues = colonnes;
        endRemoveColumns();
    }
    // An empty model has no valid corner index to emit for.
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int ChiAffModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_nbLignesVues;
}

int ChiAffModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_nbColonnesVues;
}

QVariant ChiAffModel::data(const QModelIndex &index, int role) const
{
    // The table may already be smaller than the views were told, until Rafraichir runs; value(c)
    // gives an empty string past a row's end.
    if (!index.isValid() || index.row() >= m_table.NbLignes())
        return {};
    const int r = index.row(), c = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole: {
        const QString cell = m_table.Lignes[r].value(c);
        // The total row's first cell ends with a TAB that marks it: it shows without it.
        return m_table.EstTotal(r) && c == 0 ? cell.trimmed() : cell;
    }
    case Qt::TextAlignmentRole:
        // The first column to the left, every other to the right.
        return c >= 1 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                      : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return m_table.EstTotal(r) ? QVariant(kCouleurTotal) : QVariant();
    case Qt::ForegroundRole:
        // A fixed dark text goes with the fixed light background, whatever the palette.
        return m_table.EstTotal(r) ? QVariant(QColor(Qt::black)) : QVariant();
    default:
        return {};
    }
}

bool ChiAffModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Both the announced sizes and the table's are checked, as they differ between a change of the
    // table and Rafraichir.
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount()
        || index.column() >= columnCount() || index.row() >= m_table.NbLignes()
        || index.column() >= m_table.NbColonnes)
        return false;
    if (index.column() == 0 && m_table.EstTotal(index.row())) {
        // The total row keeps its mark: an edit that changed its shown text only beeps.
        const QString t = value.toString();
        // True only for a text that is neither the stored total text nor the localised total word:
        // " total " gives false, "Sum" gives true. Returning true leaves the cell as it was.
        Q_EMIT totalRenomme(t != m_table.CeTextTotal
                            && t.trimmed().compare(Localisation::Txt_Total(), Qt::CaseInsensitive)
                                   != 0);
        return true;
    }
    QStringList &l = m_table.Lignes[index.row()];
    l.resize(m_table.NbColonnes);
    l[index.column()] = value.toString();
    Q_EMIT dataChanged(index, index);
    // Emitted after dataChanged, once the cell holds the new text.
    Q_EMIT celluleEditee(index.row(), index.column());
    return true;
}

QVariant ChiAffModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString(); // a plain handle to drag a row by
    // Titles come tab-separated; value gives an empty string for a missing one.
    const QStringList titres = Localisation::ListChiAff_TitreCol().split(u'\t');
    if (section == 0)
        return titres.value(0);
    // Before the first loading the year column carries its placeholder heading.
    return m_table.AnneeCAlist == 0 ? titres.value(1) : m_table.Entete(section);
}

Qt::ItemFlags ChiAffModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The total row is editable too; setData intercepts edits of its first cell.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace TurnoverWindow
