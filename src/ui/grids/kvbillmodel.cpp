/*
 * Models an open or a pending bill list as snapshot rows. Rebuild copies each bill under the
 * list's lock into a TRow and records its row number under its symbol. NoteSymbol later refreshes
 * only the close price, margin and profit of that symbol's rows after ticks. CellText formats each
 * column. In pending mode it leaves close price, margin, profit, commission and interest blank.
 * Buy and sell texts are cached and refreshed with the language.
 */
#include "ui/grids/kvbillmodel.h"

#include "app/sysresources.h"
#include "core/datetime.h"
#include "core/numberformat.h"
#include "model/custbills.h"
#include "model/products.h"
#include "ui/kit/uikit.h"

namespace orv {

namespace {

// Thirteen columns. A pending list gets a wider type column (50 against 40) for the longer
// entry-kind text and a narrower time column (120 against 130).
std::vector<TKvColModel::TColumn> billColumns(bool pending)
{
    return TKvColModel::TextColumns(
        {"订单", "商品", "类型", "数量", "建仓价", "平仓价", "止损", "止盈", "保证金", "利润",
         "加工费", "利息", "时间"},
        {80, 60, pending ? 50 : 40, 50, 55, 55, 55, 55, 50, 50, 55, 55, pending ? 120 : 130}, 2,
        {kSampleBillId, kSampleName, pending ? kSampleKind : kSampleSide, kSampleLots, kSamplePrice,
         kSamplePrice, kSamplePrice, kSamplePrice, kSampleMoney, kSampleMoney, kSampleMoney,
         kSampleMoney, kSampleTime});
}

QString price(int digits, double v, bool blankIfZero)
{
    return QString::fromStdString(FormatPrice(digits, v, blankIfZero));
}

QString money(double v)
{
    return QString::fromStdString(FormatNumber(2, v));
}

QString dateText(double v)
{
    std::string text;
    FormatDateText("yyyy/mm/dd hh:nn", '.', text, v);
    return QString::fromStdString(text);
}

// Only these three values follow the market. NoteSymbol copies them; every other field keeps its
// value from the last rebuild.
void takeLiveValues(TKvBillModel::TRow &row, const TCustBillItem &bill)
{
    row.ClosePrice = bill.ClosePrice;
    row.Margin = bill.usedMrg;
    row.Profit = bill.MTMpl;
}

// A bill whose symbol has no product keeps only its id, kind and symbol, with HasProduct false, so
// every one of its cells shows empty. Lots come from the amount still open.
TKvBillModel::TRow snapshot(const TCustBillItem &bill, TProducts *products)
{
    TKvBillModel::TRow row;
    row.BillId = bill.BillId;
    row.Stype = bill.stype;
    row.Symbol = bill.Symbol;
    const TProductItem *product = products ? products->ProductBySymbol(bill.Symbol) : nullptr;
    if (!product)
        return row;
    row.HasProduct = true;
    row.Name = QStr(product->sName);
    row.Digits = product->Digit;
    row.Itype = bill.itype;
    row.Lots = products->AmountToLots(bill.Symbol, bill.Amount - bill.CloseAmount);
    row.OpenPrice = bill.OpenPrice;
    row.Stop = bill.Stop;
    row.Limit = bill.Limit;
    row.Comm = bill.Comm;
    row.Prms = bill.Prms;
    row.Opened = bill.dtOpen;
    takeLiveValues(row, bill);
    return row;
}

} // namespace

TKvBillModel::TKvBillModel(bool pending, std::string section, QObject *parent)
    : TKvColModel(std::move(section), billColumns(pending), parent), m_pending(pending)
{
    RefreshTexts();
}

// With no bill list set there is nothing to rebuild yet.
void TKvBillModel::SetProducts(TProducts *products)
{
    m_products = products;
    if (m_bills)
        Rebuild();
}

// The texts are cached so CellText does no table lookups per cell. The second EntryKindText
// argument selects ES over EL.
void TKvBillModel::RefreshTexts()
{
    m_sell = Texts().Text("Sell", "卖出");
    m_buy = Texts().Text("Buy", "买入");
    TSYSResources *res = Texts().Table();
    m_buyES = QStr(EntryKindText(res, true, true));
    m_buyEL = QStr(EntryKindText(res, true, false));
    m_sellES = QStr(EntryKindText(res, false, true));
    m_sellEL = QStr(EntryKindText(res, false, false));
}

void TKvBillModel::SetupTitles()
{
    TKvColModel::SetupTitles();
    RefreshTexts();
    if (DataRowCount() > 0)
        emit dataChanged(index(0, 0), index(DataRowCount() - 1, DataColCount() - 1));
}

// Row i is bill i of the list. NoteSymbol depends on this when it maps stored row numbers back to
// bills.
void TKvBillModel::Rebuild()
{
    BeginRebuild();
    m_rows.clear();
    m_rowsBySymbol.clear();
    if (m_bills) {
        TCollectionEx::LockGuard lock(*m_bills);
        m_rows.reserve(size_t(m_bills->Count()));
        for (int i = 0; i < m_bills->Count(); ++i) {
            m_rows.push_back(snapshot(*m_bills->At(i), m_products));
            m_rowsBySymbol[TSymbolKey(m_rows.back().Symbol)].push_back(i);
        }
    }
    EndRebuild();
}

// Returns null when no row has this symbol.
const std::vector<int> *TKvBillModel::RowsOf(std::string_view symbol) const
{
    const auto it = m_rowsBySymbol.find(TSymbolKey(symbol));
    return it == m_rowsBySymbol.end() ? nullptr : &it->second;
}

// Returns null for any row outside 0 to DataRowCount() - 1.
const TKvBillModel::TRow *TKvBillModel::Row(int dataRow) const
{
    return dataRow >= 0 && dataRow < DataRowCount() ? &m_rows[size_t(dataRow)] : nullptr;
}

void TKvBillModel::NoteSymbol(std::string_view symbol)
{
    const std::vector<int> *rows = RowsOf(symbol);
    if (!rows || !m_bills)
        return;
    TCollectionEx::LockGuard lock(*m_bills);
    for (int i : *rows) {
        TRow &row = m_rows[size_t(i)];
        // The list may have changed since the rebuild (the rebuild that follows is on its
        // way); a row only takes the values of its own bill.
        if (!row.HasProduct || i >= m_bills->Count() || m_bills->At(i)->BillId != row.BillId)
            continue;
        takeLiveValues(row, *m_bills->At(i));
        // The change notice covers the column range from close price to profit.
        NoteChanged(i, int(Column::ClosePrice), int(Column::Profit));
    }
}

QVariant TKvBillModel::CellData(int dataRow, int dataCol, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    const TRow &row = m_rows[size_t(dataRow)];
    if (!row.HasProduct)
        return {};
    return CellText(row, Column(dataCol));
}

// In an open list an Itype of 0 means sell and anything else buy. In a pending list the stype
// picks ES or EL; any other stype gives empty text.
QString TKvBillModel::KindText(const TRow &row) const
{
    if (!m_pending)
        return row.Itype == 0 ? m_sell : m_buy;
    if (row.Stype == "ES")
        return row.Itype != 0 ? m_buyES : m_sellES;
    if (row.Stype == "EL")
        return row.Itype != 0 ? m_buyEL : m_sellEL;
    return {};
}

QString TKvBillModel::CellText(const TRow &row, Column col) const
{
    const int digits = row.Digits;
    switch (col) {
    case Column::BillId:
        return QStr(row.BillId);
    case Column::Name:
        return row.Name;
    case Column::Type:
        return KindText(row);
    case Column::Lots:
        // Lots under 0.1 get two decimals and the rest one: 0.05 keeps both digits, while 1.5
        // shows one.
        return price(row.Lots < 0.1 ? 2 : 1, row.Lots, false);
    case Column::OpenPrice:
        return price(digits, row.OpenPrice, false);
    case Column::ClosePrice:
        // Close price, stop and limit pass true as blankIfZero; the open price passes false.
        return m_pending ? QString() : price(digits, row.ClosePrice, true);
    case Column::Stop:
        return price(digits, row.Stop, true);
    case Column::Limit:
        return price(digits, row.Limit, true);
    case Column::Margin:
        return m_pending ? QString() : money(row.Margin);
    case Column::Profit:
        return m_pending ? QString() : money(row.Profit);
    case Column::Comm:
        return m_pending ? QString() : money(row.Comm);
    case Column::Prms:
        return m_pending ? QString() : money(row.Prms);
    case Column::Time:
        return dateText(row.Opened);
    case Column::Count:
        break;
    }
    return {};
}

} // namespace orv
