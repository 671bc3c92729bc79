#include "ui/grids/kvhistordergrid.h"

#include "core/datetime.h"
#include "core/numberformat.h"
#include "model/custhistorys.h"
#include "model/products.h"
#include "ui/grids/gridpictures.h"
#include "ui/grids/kvcolmodel.h"
#include "ui/kit/uikit.h"

namespace orv {

namespace {

std::vector<TKvColModel::TColumn> histColumns()
{
    std::vector<TKvColModel::TColumn> cols =
        TKvColModel::TextColumns({"订单", "商品", "类型", "数量", "开仓时间", "建仓价", "止损",
                                  "止盈", "平仓时间", "平仓价", "利润", "加工费", "利息"},
                                 {80, 60, 40, 50, 100, 55, 55, 55, 100, 50, 83, 50, 50}, 2,
                                 {kSampleBillId, kSampleName, kSampleSide, kSampleLots, kSampleTime,
                                  kSamplePrice, kSamplePrice, kSamplePrice, kSampleTime,
                                  kSamplePrice, kSampleMoney, kSampleMoney, kSampleMoney});
    cols[0].SampleExtra = kProfitArrowSize + 2; // the profit arrow before the bill id
    return cols;
}

QString money(int decimals, double v, bool blankIfZero = false)
{
    return QString::fromStdString(FormatNumber(decimals, v, blankIfZero));
}

QString dateText(double v)
{
    std::string text;
    FormatDateTextHM("yyyy/mm/dd hh:nn", '.', text, v);
    return QString::fromStdString(text);
}

} // namespace

// The rows of the history grid: row i is record i of the bound list, read when a view asks.
class TKvHistModel : public TKvColModel
{
public:
    explicit TKvHistModel(QObject *parent)
        : TKvColModel(TKvHistOrderGrid::kClassName, histColumns(), parent)
    {
        RefreshTexts();
    }

    TCustHistorys *Historys = nullptr;
    TProducts *Products = nullptr;

    int DataRowCount() const override { return m_count; }

    void Rebuild()
    {
        BeginRebuild();
        m_count = 0;
        if (Historys) {
            TCollectionEx::LockGuard lock(*Historys);
            m_count = Historys->Count();
        }
        EndRebuild();
    }

    void RefreshTexts()
    {
        m_sell = QStr(Text("Sell", GbkLit("卖出")));
        m_buy = QStr(Text("Buy", GbkLit("买入")));
    }

    void SetupTitles() override
    {
        TKvColModel::SetupTitles();
        RefreshTexts();
        if (m_count > 0)
            emit dataChanged(index(0, 0), index(m_count - 1, DataColCount() - 1));
    }

protected:
    QVariant CellData(int dataRow, int dataCol, int role) const override
    {
        if (!Historys || !Products)
            return {};
        TCollectionEx::LockGuard lock(*Historys);
        if (dataRow >= Historys->Count())
            return {};
        const TCustHistoryItem &h = *Historys->At(dataRow);
        const TProductItem *product = Products->ProductBySymbol(h.SYMBOL);
        if (!product)
            return {};
        if (role == PictureRole)
            return dataCol == TKvHistOrderGrid::ColBillId
                       ? int(h.MTMPL >= 0 ? TKvPicture::ArrowUp : TKvPicture::ArrowDown)
                       : int(TKvPicture::None);
        if (role != Qt::DisplayRole)
            return {};
        const int digits = product->Digit;
        using G = TKvHistOrderGrid;
        switch (dataCol) {
        case G::ColBillId:
            return QStr(h.OPENBILLID);
        case G::ColName:
            return QStr(product->sName);
        case G::ColType:
            return h.ITYPE == 0 ? m_sell : m_buy;
        case G::ColLots: {
            const double lots = Products->AmountToLots(h.SYMBOL, h.AMOUNT);
            return money(lots < 0.1 ? 2 : 1, lots);
        }
        case G::ColOpenTime:
            return dateText(h.OPENDT);
        case G::ColOpenPrice:
            return money(digits, h.OPENPRICE);
        case G::ColStop:
            return money(digits, h.Stop, true);
        case G::ColLimit:
            return money(digits, h.Limit, true);
        case G::ColCloseTime:
            return dateText(h.CLOSEDT);
        case G::ColClosePrice:
            return money(digits, h.CLOSEPRICE, true);
        case G::ColProfit:
            return money(2, h.MTMPL);
        case G::ColComm:
            return money(2, h.Comm, true);
        case G::ColPrms:
            return money(2, h.Prms, true);
        default:
            return {};
        }
    }

private:
    int m_count = 0;
    QString m_sell, m_buy;
};

TKvHistOrderGrid::TKvHistOrderGrid(QWidget *parent)
    : TKvColGrid(new TKvHistModel(nullptr), parent), m_hist(static_cast<TKvHistModel *>(ColModel()))
{
    // Thirteen columns rarely fit a small window: scroll sideways rather than hide some.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

TKvHistOrderGrid::~TKvHistOrderGrid() = default;

void TKvHistOrderGrid::SetProducts(TProducts *products)
{
    m_hist->Products = products;
    viewport()->update();
}

void TKvHistOrderGrid::SetHistorys(TCustHistorys *historys)
{
    m_hist->Historys = historys;
    Rebuild();
}

TCustHistorys *TKvHistOrderGrid::Historys() const
{
    return m_hist->Historys;
}

void TKvHistOrderGrid::Rebuild()
{
    m_hist->Rebuild();
    FitColumnsToContents();
}

void TKvHistOrderGrid::ApplyStyle()
{
    TKvColGrid::ApplyStyle();
}

void TKvHistOrderGrid::SetupTitles()
{
    TKvColGrid::SetupTitles();
}

} // namespace orv
