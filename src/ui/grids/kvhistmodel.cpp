/*
 * Builds the history grid's model. Rebuild copies each closed trade of the bound history list,
 * under the list's lock, into a TRow together with its product's name and digit count. Cells are
 * then formatted from those copies alone, so painting never reads the list. SetProducts takes the
 * rows again when a list is bound, and SetupTitles refreshes the titles and the cached sell/buy
 * words before repainting every data row. The bill-id column also answers the picture role: an up
 * arrow for a profit of zero or more, a down arrow for a loss.
 */
#include "ui/grids/kvhistmodel.h"

#include "core/datetime.h"
#include "core/numberformat.h"
#include "model/custhistorys.h"
#include "model/products.h"
#include "ui/grids/gridpictures.h"
#include "ui/kit/uikit.h"

namespace orv {

namespace {

// Thirteen columns: the first two (order id and product name) are aligned left and the rest right;
// each pixel width pairs with the sample text at the same position.
std::vector<TKvColModel::TColumn> histColumns()
{
    std::vector<TKvColModel::TColumn> cols =
        TKvColModel::TextColumns({"订单", "商品", "类型", "数量", "开仓时间", "建仓价", "止损",
                                  "止盈", "平仓时间", "平仓价", "利润", "加工费", "利息"},
                                 {80, 60, 40, 50, 100, 55, 55, 55, 100, 50, 83, 50, 50}, 2,
                                 {kSampleBillId, kSampleName, kSampleSide, kSampleLots, kSampleTime,
                                  kSamplePrice, kSamplePrice, kSamplePrice, kSampleTime,
                                  kSamplePrice, kSampleMoney, kSampleMoney, kSampleMoney});
    // The bill-id column must fit the arrow as well as the id, so its sample width grows by the
    // arrow size plus a 2-pixel gap.
    cols[0].SampleExtra = kProfitArrowSize + 2; // the profit arrow before the bill id
    return cols;
}

// Shared by every numeric cell; the caller picks the decimals (the product's digits for prices, 2
// for money) and whether the blank flag is handed on to FormatNumber.
QString money(int decimals, double v, bool blankIfZero = false)
{
    return QString::fromStdString(FormatNumber(decimals, v, blankIfZero));
}

// Times are held as doubles; '.' is passed to the formatter together with the pattern, which
// matches the kSampleTime width the columns were sized for.
QString dateText(double v)
{
    std::string text;
    FormatDateTextHM("yyyy/mm/dd hh:nn", '.', text, v);
    return QString::fromStdString(text);
}

// When the product list is null or does not know the symbol, only the bill id is copied and
// HasProduct stays false; CellData then leaves every cell of the row empty, the bill id included.
TKvHistModel::TRow snapshot(const TCustHistoryItem &h, TProducts *products)
{
    TKvHistModel::TRow row;
    row.BillId = h.OPENBILLID;
    const TProductItem *product = products ? products->ProductBySymbol(h.SYMBOL) : nullptr;
    if (!product)
        return row;
    row.HasProduct = true;
    row.Name = QStr(product->sName);
    row.Digits = product->Digit;
    row.Itype = h.ITYPE;
    row.Lots = products->AmountToLots(h.SYMBOL, h.AMOUNT);
    row.OpenTime = h.OPENDT;
    row.OpenPrice = h.OPENPRICE;
    row.Stop = h.Stop;
    row.Limit = h.Limit;
    row.CloseTime = h.CLOSEDT;
    row.ClosePrice = h.CLOSEPRICE;
    row.Profit = h.MTMPL;
    row.Comm = h.Comm;
    row.Prms = h.Prms;
    return row;
}

} // namespace

// The sell/buy words are read here so the Type column has text before the first SetupTitles call.
TKvHistModel::TKvHistModel(std::string section, QObject *parent)
    : TKvColModel(std::move(section), histColumns(), parent)
{
    RefreshTexts();
}

// Rows are taken again only when a history list is bound; otherwise they wait for the next
// Rebuild.
void TKvHistModel::SetProducts(TProducts *products)
{
    m_products = products;
    if (m_historys)
        Rebuild();
}

// BeginRebuild comes first so the views see a reset and earlier notifications are dropped. The
// lock is held for the whole copy, so Count and At see one unchanging list. With no list, the
// model ends with zero data rows and shows the blank filler row.
void TKvHistModel::Rebuild()
{
    BeginRebuild();
    m_rows.clear();
    if (m_historys) {
        TCollectionEx::LockGuard lock(*m_historys);
        m_rows.reserve(size_t(m_historys->Count()));
        for (int i = 0; i < m_historys->Count(); ++i)
            m_rows.push_back(snapshot(*m_historys->At(i), m_products));
    }
    EndRebuild();
}

// Yields null for any index outside the copies, including row 0 of an empty grid (the filler row).
const TKvHistModel::TRow *TKvHistModel::Row(int dataRow) const
{
    return dataRow >= 0 && dataRow < DataRowCount() ? &m_rows[size_t(dataRow)] : nullptr;
}

// Cached so CellText does not look the words up on every paint; the Chinese texts are the defaults
// when the table lacks the keys.
void TKvHistModel::RefreshTexts()
{
    m_sell = Texts().Text("Sell", "卖出");
    m_buy = Texts().Text("Buy", "买入");
}

// The sell/buy words can change with the language table, so every data cell is announced as
// changed. This is skipped with no rows, because DataRowCount() - 1 would give an invalid index.
void TKvHistModel::SetupTitles()
{
    TKvColModel::SetupTitles();
    RefreshTexts();
    if (DataRowCount() > 0)
        emit dataChanged(index(0, 0), index(DataRowCount() - 1, DataColCount() - 1));
}

// The base calls this only for rows below DataRowCount, so the index is in range. Only the picture
// and display roles get values; every other role gets an empty variant.
QVariant TKvHistModel::CellData(int dataRow, int dataCol, int role) const
{
    const TRow &row = m_rows[size_t(dataRow)];
    if (!row.HasProduct)
        return {};
    const auto col = Column(dataCol);
    // For example, a profit of 0 gives ArrowUp and -0.01 gives ArrowDown; every column other than
    // the bill id gets None.
    if (role == PictureRole)
        return int(col != Column::BillId ? TKvPicture::None
                   : row.Profit >= 0     ? TKvPicture::ArrowUp
                                         : TKvPicture::ArrowDown);
    if (role != Qt::DisplayRole)
        return {};
    return CellText(row, col);
}

QString TKvHistModel::CellText(const TRow &row, Column col) const
{
    const int digits = row.Digits;
    switch (col) {
    case Column::BillId:
        return QStr(row.BillId);
    case Column::Name:
        return row.Name;
    case Column::Type:
        // Itype 0 means sell; any other value is shown as buy.
        return row.Itype == 0 ? m_sell : m_buy;
    case Column::Lots:
        // Small lots get two decimals so that 0.05 is not cut to one decimal; 2.5 and larger keep
        // one.
        return money(row.Lots < 0.1 ? 2 : 1, row.Lots);
    case Column::OpenTime:
        return dateText(row.OpenTime);
    case Column::OpenPrice:
        // The open price is always written, while stop, limit and close price pass the blank flag
        // for zero values.
        return money(digits, row.OpenPrice);
    case Column::Stop:
        return money(digits, row.Stop, true);
    case Column::Limit:
        return money(digits, row.Limit, true);
    case Column::CloseTime:
        return dateText(row.CloseTime);
    case Column::ClosePrice:
        return money(digits, row.ClosePrice, true);
    case Column::Profit:
        // Profit always uses two decimals and never passes the blank flag, so a zero profit still
        // shows.
        return money(2, row.Profit);
    case Column::Comm:
        return money(2, row.Comm, true);
    case Column::Prms:
        return money(2, row.Prms, true);
    // Count only marks the number of columns and is not a real column, so it falls through to an
    // empty text.
    case Column::Count:
        break;
    }
    return {};
}

} // namespace orv
