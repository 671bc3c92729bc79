/*
 * Shows the parameters of one catalogue entry as a title/value table. SetIndicator picks the
 * entry, and Parameter maps a row to its TIndPara or to null; rowCount, data, flags and setData
 * all rely on that mapping. The entry index is checked against the catalogue's size on each
 * access, so an index that has fallen out of range yields the empty placeholder row, not an
 * out-of-range lookup.
 */
#include "chart/frame/indparamodel.h"

#include "chart/data/indicators.h"
#include "ui/kit/textsource.h"
#include "ui/kit/uikit.h"

namespace orv {

TIndParaModel::TIndParaModel(TIndicators &catalogue, const TTextSource &texts, QObject *parent)
    : QAbstractTableModel(parent), m_catalogue(catalogue), m_texts(texts)
{
}

void TIndParaModel::SetIndicator(int index)
{
    beginResetModel();
    // Any out-of-range index, not only -1, is stored as -1, so the grid shows one empty row.
    m_indicator = index >= 0 && index < m_catalogue.Count() ? index : -1;
    endResetModel();
}

TIndPara *TIndParaModel::Parameter(int row) const
{
    if (m_indicator < 0 || m_indicator >= m_catalogue.Count() || row < 0)
        return nullptr;
    // A const method can hand out a writable parameter because the catalogue is held by non-const
    // reference.
    std::vector<TIndPara> &params = m_catalogue.Items(m_indicator).Parameters;
    return row < int(params.size()) ? &params[size_t(row)] : nullptr;
}

int TIndParaModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    if (m_indicator < 0 || m_indicator >= m_catalogue.Count())
        return 1;
    return std::max(int(m_catalogue.Items(m_indicator).Parameters.size()), 1);
}

int TIndParaModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Column::Count);
}

QVariant TIndParaModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const TIndPara *p = Parameter(index.row());
    if (!p)
        return {};
    return QStr(Column(index.column()) == Column::Title ? p->STitle : p->Value);
}

bool TIndParaModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Parameter cannot be null here: flags marks a cell editable only when Parameter returns a
    // parameter for its row.
    Parameter(index.row())->Value = Gbk(value.toString());
    emit dataChanged(index, index);
    return true;
}

QVariant TIndParaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (Column(section)) {
    case Column::Title:
        return m_texts.Own("参数");
    case Column::Value:
        return m_texts.Own("值");
    case Column::Count:
        break;
    }
    return {};
}

Qt::ItemFlags TIndParaModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (Column(index.column()) == Column::Value && Parameter(index.row()))
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace orv
