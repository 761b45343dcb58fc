#include "evntlistmodel.h"

#include "common/localisation.h"
#include "system/disposal.h"

#include <vector>

EvntListModel::EvntListModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

EvntListModel::~EvntListModel()
{
    Disposal::Later(std::exchange(m_lignes, {}));
}

int EvntListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lignes.size());
}

int EvntListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : NbColonnes;
}

QVariant EvntListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lignes.size())
        return {};
    const Store::LignEvnt &l = m_lignes[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case ColMarque:
            return l.Marque;
        case ColDate:
            return l.DateTxt;
        case ColTexte:
            return l.Texte;
        case ColNoEvnt:
            return QString::number(l.NoEvnt);
        case ColNoFiche:
            return QString::number(l.NoFiche);
        case ColCle:
            return l.CleDate();
        default:
            return {};
        }
    }
    // An event's text is cut where the column is narrower: its help tag gives it whole.
    if (role == Qt::ToolTipRole && index.column() == ColTexte)
        return l.Texte;
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == ColMarque)
            return int(Qt::AlignCenter);
        if (index.column() == ColDate)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant EvntListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section > ColTexte)
        return {};
    return Localisation::ListEvnt_TitreCol().split(u'\t').value(section);
}

Qt::ItemFlags EvntListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == ColTexte)
        f |= Qt::ItemIsEditable;
    return f;
}

bool EvntListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != ColTexte
        || index.row() >= m_lignes.size())
        return false;
    m_lignes[index.row()].Texte = value.toString();
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void EvntListModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    if (column < 0 || column >= NbColonnes)
        return;
    const QList<int> ordre = Store::OrdreLignesEvnts(m_lignes, column, order == Qt::AscendingOrder);
    // Rows already in that order (the sort button pressed with nothing re-dated since) stay as
    // they are: no row moves, and the view has nothing to lay out again.
    bool enPlace = true;
    for (int i = 0; i < ordre.size() && enPlace; ++i)
        enPlace = ordre[i] == i;
    if (enPlace)
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<int> nouvPos(m_lignes.size());
    for (int i = 0; i < ordre.size(); ++i)
        nouvPos[ordre[i]] = i;
    // The rows move in place, cycle after cycle: those already where they belong are not
    // touched, and no second list is made (320,000 rows' fresh memory at a first sort).
    std::vector<bool> placees(std::size_t(ordre.size()), false);
    for (int debut = 0; debut < ordre.size(); ++debut) {
        if (placees[std::size_t(debut)] || ordre[debut] == debut)
            continue;
        Store::LignEvnt tenue = std::move(m_lignes[debut]);
        int p = debut;
        for (;;) {
            placees[std::size_t(p)] = true;
            const int de = ordre[p];
            if (de == debut) {
                m_lignes[p] = std::move(tenue);
                break;
            }
            m_lignes[p] = std::move(m_lignes[de]);
            p = de;
        }
    }
    // Persistent indexes (the selection, the current cell) follow their rows through the sort.
    const QModelIndexList avant = persistentIndexList();
    QModelIndexList apres;
    apres.reserve(avant.size());
    for (const QModelIndex &ix : avant)
        apres.append(index(nouvPos[ix.row()], ix.column()));
    changePersistentIndexList(avant, apres);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void EvntListModel::setLignes(QList<Store::LignEvnt> lignes)
{
    beginResetModel();
    m_lignes = std::move(lignes);
    if (m_sortColumn >= 0 && m_sortColumn < NbColonnes)
        Store::TrierLignesEvnts(m_lignes, m_sortColumn, m_sortOrder == Qt::AscendingOrder);
    endResetModel();
}

void EvntListModel::setLignesTelles(QList<Store::LignEvnt> lignes)
{
    beginResetModel();
    // The rows going out are freed on the disposal thread: 320,000 of them would hold the
    // window for milliseconds.
    Disposal::Later(std::exchange(m_lignes, std::move(lignes)));
    endResetModel();
}

QList<Store::LignEvnt> EvntListModel::echangerLignes(QList<Store::LignEvnt> lignes)
{
    beginResetModel();
    QList<Store::LignEvnt> anciennes = std::exchange(m_lignes, std::move(lignes));
    endResetModel();
    return anciennes;
}

void EvntListModel::insererLigne(int row, const Store::LignEvnt &l)
{
    if (row < 0 || row > m_lignes.size())
        return;
    beginInsertRows({}, row, row);
    m_lignes.insert(row, l);
    endInsertRows();
}

void EvntListModel::setLigne(int row, const Store::LignEvnt &l)
{
    if (row < 0 || row >= m_lignes.size())
        return;
    m_lignes[row] = l;
    Q_EMIT dataChanged(index(row, 0), index(row, NbColonnes - 1));
}
