/*
 * Shows a TIndicators catalogue, held by reference, as a name/title/group table, with one
 * placeholder row when the catalogue is empty. IsIndicator separates real rows from that
 * placeholder for data, flags and setData. The catalogue is changed from outside, so its owner
 * calls Reload after adds, removes or assignment, and RowChanged after one entry is rewritten.
 */
#include "chart/frame/indicatorlistmodel.h"

#include "chart/data/indicators.h"
#include "ui/kit/textsource.h"
#include "ui/kit/uikit.h"

namespace orv {

TIndicatorListModel::TIndicatorListModel(TIndicators &catalogue, bool editable,
                                         const TTextSource &texts, QObject *parent)
    : QAbstractTableModel(parent), m_catalogue(catalogue), m_editable(editable), m_texts(texts)
{
}

void TIndicatorListModel::Reload()
{
    // Nothing changes between the two calls because the catalogue was already changed; the reset
    // makes attached views query the row count and every cell again.
    beginResetModel();
    endResetModel();
}

void TIndicatorListModel::RowChanged(int row)
{
    // Out-of-range rows, including the placeholder row, are ignored; a valid row repaints every
    // column from Name to Group.
    if (row >= 0 && row < m_catalogue.Count())
        emit dataChanged(index(row, 0), index(row, int(Column::Count) - 1));
}

bool TIndicatorListModel::IsIndicator(const QModelIndex &index) const
{
    // False on the placeholder row: with an empty catalogue rowCount is 1 but Count is 0, so row 0
    // fails this test.
    return index.isValid() && index.row() < m_catalogue.Count();
}

int TIndicatorListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::max(m_catalogue.Count(), 1);
}

int TIndicatorListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Column::Count);
}

QVariant TIndicatorListModel::data(const QModelIndex &index, int role) const
{
    if (!IsIndicator(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const TIndicator &ind = m_catalogue.Items(index.row());
    switch (Column(index.column())) {
    case Column::Name:
        return QStr(ind.SName);
    case Column::Title:
        return QStr(ind.STitle);
    case Column::Group:
        return QStr(ind.GroupName);
    case Column::Count:
        break;
    }
    return {};
}

bool TIndicatorListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // flags allows editing only on real rows outside the Name column of an editable model, so the
    // Items lookup and the Title-or-Group choice below never reach the placeholder row or the
    // name.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    TIndicator &ind = m_catalogue.Items(index.row());
    std::string &field = Column(index.column()) == Column::Title ? ind.STitle : ind.GroupName;
    field = Gbk(value.toString());
    emit dataChanged(index, index);
    return true;
}

QVariant TIndicatorListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (Column(section)) {
    case Column::Name:
        return m_texts.Own("名称");
    case Column::Title:
        return m_texts.Own("标题");
    case Column::Group:
        return m_texts.Own("分类");
    case Column::Count:
        break;
    }
    return {};
}

Qt::ItemFlags TIndicatorListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_editable && IsIndicator(index) && Column(index.column()) != Column::Name)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace orv
