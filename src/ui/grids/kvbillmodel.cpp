#include "ui/grids/kvbillmodel.h"

#include "app/sysresources.h"
#include "core/datetime.h"
#include "core/numberformat.h"
#include "model/custbills.h"
#include "model/products.h"
#include "ui/grids/kvordergrids.h"
#include "ui/grids/kvpendordergrids.h"
#include "ui/kit/uikit.h"

#include <cctype>

namespace orv {

namespace {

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

bool upperInto(std::string_view s, char (&buf)[32], size_t &n)
{
    if (s.size() >= sizeof buf)
        return false;
    for (size_t i = 0; i < s.size(); ++i)
        buf[i] = char(std::toupper(static_cast<unsigned char>(s[i])));
    n = s.size();
    return true;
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

} // namespace

TKvBillModel::TKvBillModel(bool pending, QObject *parent)
    : TKvColModel(pending ? TKvPendOrderGridS::kClassName : TKvOrderGridS::kClassName,
                  billColumns(pending), parent),
      m_pending(pending)
{
    RefreshTexts();
}

void TKvBillModel::RefreshTexts()
{
    auto t = [this](const char *key, const char *def) { return QStr(Text(key, GbkLit(def))); };
    m_sell = t("Sell", "卖出");
    m_buy = t("Buy", "买入");
    TSYSResources *res = SYSResources();
    m_buyES = QStr(EntryKindText(res, true, true));
    m_buyEL = QStr(EntryKindText(res, true, false));
    m_sellES = QStr(EntryKindText(res, false, true));
    m_sellEL = QStr(EntryKindText(res, false, false));
}

void TKvBillModel::SetupTitles()
{
    TKvColModel::SetupTitles();
    RefreshTexts();
    if (m_count > 0)
        emit dataChanged(index(0, 0), index(m_count - 1, DataColCount() - 1));
}

void TKvBillModel::Rebuild()
{
    BeginRebuild();
    m_count = 0;
    m_rowsBySymbol.clear();
    if (m_bills) {
        TCollectionEx::LockGuard lock(*m_bills);
        m_count = m_bills->Count();
        for (int i = 0; i < m_count; ++i) {
            char buf[32];
            size_t n = 0;
            if (upperInto(m_bills->At(i)->Symbol, buf, n))
                m_rowsBySymbol[std::string(buf, n)].push_back(i);
        }
    }
    EndRebuild();
}

const std::vector<int> *TKvBillModel::RowsOf(std::string_view symbol) const
{
    char buf[32];
    size_t n = 0;
    if (!upperInto(symbol, buf, n))
        return nullptr;
    const auto it = m_rowsBySymbol.find(std::string(buf, n));
    return it == m_rowsBySymbol.end() ? nullptr : &it->second;
}

void TKvBillModel::NoteSymbol(std::string_view symbol)
{
    const std::vector<int> *rows = RowsOf(symbol);
    if (!rows)
        return;
    for (int row : *rows)
        NoteChanged(row, TKvOrderGridS::ColClosePrice, TKvOrderGridS::ColProfit);
}

bool TKvBillModel::BillAt(int dataRow, std::string &billId, std::string &stype) const
{
    if (!m_bills || dataRow < 0 || dataRow >= m_count)
        return false;
    TCollectionEx::LockGuard lock(*m_bills);
    if (dataRow >= m_bills->Count())
        return false;
    const TCustBillItem *bill = m_bills->At(dataRow);
    billId = bill->BillId;
    stype = bill->stype;
    return true;
}

QVariant TKvBillModel::CellData(int dataRow, int dataCol, int role) const
{
    if (role != Qt::DisplayRole || !m_bills)
        return {};
    TCollectionEx::LockGuard lock(*m_bills);
    // The list may have changed since the last rebuild; a row without a bill stays empty.
    if (dataRow >= m_bills->Count())
        return {};
    return CellText(*m_bills->At(dataRow), dataCol);
}

QString TKvBillModel::CellText(const TCustBillItem &bill, int dataCol) const
{
    if (!m_products)
        return {};
    const TProductItem *product = m_products->ProductBySymbol(bill.Symbol);
    if (!product)
        return {};
    const int digits = product->Digit;
    using G = TKvOrderGridS;
    switch (dataCol) {
    case G::ColBillId:
        return QStr(bill.BillId);
    case G::ColName:
        return QStr(product->sName);
    case G::ColType:
        if (!m_pending)
            return bill.itype == 0 ? m_sell : m_buy;
        if (bill.stype == "ES")
            return bill.itype != 0 ? m_buyES : m_sellES;
        if (bill.stype == "EL")
            return bill.itype != 0 ? m_buyEL : m_sellEL;
        return {};
    case G::ColLots: {
        const double lots = m_products->AmountToLots(bill.Symbol, bill.Amount - bill.CloseAmount);
        return price(lots < 0.1 ? 2 : 1, lots, false);
    }
    case G::ColOpenPrice:
        return price(digits, bill.OpenPrice, false);
    case G::ColClosePrice:
        return m_pending ? QString() : price(digits, bill.ClosePrice, true);
    case G::ColStop:
        return price(digits, bill.Stop, true);
    case G::ColLimit:
        return price(digits, bill.Limit, true);
    case G::ColMargin:
        return m_pending ? QString() : money(bill.usedMrg);
    case G::ColProfit:
        return m_pending ? QString() : money(bill.MTMpl);
    case G::ColComm:
        return m_pending ? QString() : money(bill.Comm);
    case G::ColPrms:
        return m_pending ? QString() : money(bill.Prms);
    case G::ColTime:
        return dateText(bill.dtOpen);
    default:
        return {};
    }
}

} // namespace orv
