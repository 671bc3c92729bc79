/*
 * Supplies the account panel's cells. m_figures holds one entry per Row: a default label, a
 * function that reads one figure from the customer, and the translated label. Values are computed
 * from the customer pointer each time a view asks for a cell, so nothing is cached. Row 0 shows
 * the customer id where a label would be and the first name where a figure would be.
 */
#include "ui/grids/kvaccountmodel.h"

#include "core/numberformat.h"
#include "model/customeritem.h"
#include "ui/kit/uikit.h"

namespace orv {

namespace {

const char *const kTitle = "基本信息资料";

// Column 0 carries the panel's title and column 1 has none. The sample balance text sizes the
// value column.
std::vector<TKvColModel::TColumn> accountColumns()
{
    const Qt::Alignment l = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment r = Qt::AlignRight | Qt::AlignVCenter;
    std::vector<TKvColModel::TColumn> columns(2);
    columns[0].DefTitle = QString::fromUtf8(kTitle);
    columns[0].Width = 105;
    columns[0].Align = columns[0].HeaderAlign = l;
    columns[1].Width = 110;
    columns[1].Align = columns[1].HeaderAlign = r;
    columns[1].Sample = QString::fromUtf8(kSampleBalance);
    return columns;
}

} // namespace

// The entries must stay in Row order, because CellData indexes m_figures by the data row.
// Captureless lambdas convert to the plain function pointers TFigure stores.
TKvAccountModel::TKvAccountModel(std::string section, QObject *parent)
    : TKvColModel(std::move(section), accountColumns(), parent),
      m_figures{
          {"", nullptr, {}},
          {"余额", [](const TCustomerItem &c) { return c.Balance; }, {}},
          {"净值", [](const TCustomerItem &c) { return c.Equity; }, {}},
          {"冻结", [](const TCustomerItem &c) { return c.MC; }, {}},
          {"盈亏", [](const TCustomerItem &c) { return c.MTMpl; }, {}},
          {"已用保证金", [](const TCustomerItem &c) { return c.usedMrg; }, {}},
          {"可用保证金", [](const TCustomerItem &c) { return c.usblMrg; }, {}},
          {"风险率", [](const TCustomerItem &c) { return c.RiskRatio(); }, {}},
      }
{
    SetupTitles();
}

void TKvAccountModel::Reset()
{
    BeginRebuild();
    EndRebuild();
}

// With no customer every value cell is empty, so there is nothing to signal.
void TKvAccountModel::NoteValuesChanged()
{
    if (!m_customer)
        return;
    for (int row = 0; row < DataRowCount(); ++row)
        NoteChanged(row, int(Column::Value), int(Column::Value));
}

// The label loop starts at 1 because row 0's label cell shows the customer id. The signal covers
// the label column only, since the labels are all that changed.
void TKvAccountModel::SetupTitles()
{
    // The title spans both columns; the column titles of the base do not apply here.
    SetTitle(int(Column::Label), QStr(TitleText(TitleKey(0), GbkLit(kTitle))));
    SetTitle(int(Column::Value), QString());
    for (size_t row = 1; row < m_figures.size(); ++row)
        m_figures[row].Label = QStr(TitleText(TitleKey(int(row)), GbkLit(m_figures[row].DefLabel)));
    emit dataChanged(index(0, 0), index(DataRowCount() - 1, 0));
}

// BoldRole is true for every label cell and false for every value cell. Roles other than display
// and bold return nothing.
QVariant TKvAccountModel::CellData(int dataRow, int dataCol, int role) const
{
    const auto col = Column(dataCol);
    if (role == BoldRole)
        return col == Column::Label;
    if (role != Qt::DisplayRole)
        return {};
    const auto row = Row(dataRow);
    const TFigure &figure = m_figures[size_t(dataRow)];
    if (col == Column::Label) {
        if (row == Row::Account)
            return m_customer ? QStr(m_customer->CustId) : QString();
        return figure.Label;
    }
    return ValueText(figure, row);
}

// Every figure is formatted with 2 decimals, and the risk rate gets a '%' appended.
QString TKvAccountModel::ValueText(const TFigure &figure, Row row) const
{
    if (!m_customer)
        return {};
    if (row == Row::Account)
        return QStr(m_customer->FirstName);
    const QString text = QString::fromStdString(FormatNumber(2, figure.Value(*m_customer)));
    return row == Row::RiskRate ? text + QLatin1Char('%') : text;
}

} // namespace orv
