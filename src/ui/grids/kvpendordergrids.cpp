#include "ui/grids/kvpendordergrids.h"

#include "ui/grids/kvbillmodel.h"
#include "ui/kit/uikit.h"

namespace orv {

TKvPendOrderGridS::TKvPendOrderGridS(QWidget *parent)
    : TKvColGrid(new TKvBillModel(true), parent), m_bills(static_cast<TKvBillModel *>(ColModel()))
{
    // Thirteen columns rarely fit a small window: scroll sideways rather than hide some.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

TKvPendOrderGridS::~TKvPendOrderGridS() = default;

void TKvPendOrderGridS::SetProducts(TProducts *products)
{
    m_bills->SetProducts(products);
    viewport()->update();
}

void TKvPendOrderGridS::SetBills(TCustBills *bills)
{
    m_bills->SetBills(bills);
    Rebuild();
}

TCustBills *TKvPendOrderGridS::Bills() const
{
    return m_bills->Bills();
}

void TKvPendOrderGridS::Rebuild()
{
    m_bills->Rebuild();
    FitColumnsToContents();
}

QString TKvPendOrderGridS::BillIdAt(int dataRow) const
{
    std::string id, stype;
    return m_bills->BillAt(dataRow, id, stype) ? QStr(id) : QString();
}

void TKvPendOrderGridS::ApplyStyle()
{
    TKvColGrid::ApplyStyle();
}

void TKvPendOrderGridS::SetupTitles()
{
    TKvColGrid::SetupTitles();
}

void TKvPendOrderGridS::DoDataCellDblClick(int dataRow, int)
{
    std::string id, stype;
    if (m_bills->BillAt(dataRow, id, stype))
        emit OnBillPendViewEvent(QStr(id));
}

void TKvPendOrderGridS::DoDataRowSelected(int dataRow)
{
    std::string id, stype;
    if (m_bills->BillAt(dataRow, id, stype))
        emit OnBillSelected(QStr(id), QStr(stype));
}

} // namespace orv
