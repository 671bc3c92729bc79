#include "ui/grids/kvordergrids.h"

#include "model/tickrecord.h"
#include "ui/grids/kvbillmodel.h"
#include "ui/kit/uikit.h"

namespace orv {

TKvOrderGridS::TKvOrderGridS(QWidget *parent)
    : TKvColGrid(new TKvBillModel(false), parent), m_bills(static_cast<TKvBillModel *>(ColModel()))
{
    // Thirteen columns rarely fit a small window: scroll sideways rather than hide some.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

TKvOrderGridS::~TKvOrderGridS() = default;

void TKvOrderGridS::SetProducts(TProducts *products)
{
    m_bills->SetProducts(products);
    viewport()->update();
}

void TKvOrderGridS::SetBills(TCustBills *bills)
{
    m_bills->SetBills(bills);
    Rebuild();
}

TCustBills *TKvOrderGridS::Bills() const
{
    return m_bills->Bills();
}

void TKvOrderGridS::SetCustomer(TCustomerItem *customer)
{
    m_customer = customer;
    Rebuild();
}

void TKvOrderGridS::Rebuild()
{
    m_bills->Rebuild();
    FitColumnsToContents();
    if (m_bills->DataRowCount() > 0) {
        SelectDataRowQuietly(0);
        DoDataRowSelected(0);
    }
}

void TKvOrderGridS::TickArrived(const TTickRecord &tick)
{
    m_bills->NoteSymbol(tick.SymbolView());
}

void TKvOrderGridS::RefreshSymbol(const std::string &symbol)
{
    m_bills->NoteSymbol(symbol);
}

QString TKvOrderGridS::BillIdAt(int dataRow) const
{
    std::string id, stype;
    return m_bills->BillAt(dataRow, id, stype) ? QStr(id) : QString();
}

void TKvOrderGridS::ApplyStyle()
{
    TKvColGrid::ApplyStyle();
    MutableStyle().Selection = BgrColor(33023);
    ApplyGeometry();
}

void TKvOrderGridS::SetupTitles()
{
    TKvColGrid::SetupTitles();
}

void TKvOrderGridS::DoDataCellDblClick(int dataRow, int dataCol)
{
    std::string id, stype;
    if (!m_bills->BillAt(dataRow, id, stype))
        return;
    const QString billId = QStr(id);
    if (dataCol == ColStop || dataCol == ColLimit) {
        if (HasHandler(&TKvOrderGridS::OnBillStopLimit))
            emit OnBillStopLimit(billId, int(dataCol == ColStop ? tpStop : tpLimit));
        return;
    }
    emit OnBillCloseTradeEvent(billId);
}

void TKvOrderGridS::DoDataRowSelected(int dataRow)
{
    std::string id, stype;
    if (m_bills->BillAt(dataRow, id, stype))
        emit OnBillSelected(QStr(id), QStr(stype));
}

} // namespace orv
