/*
 * Drives the pending-orders grid over a TKvBillModel built for pending bills (the true argument).
 * Unlike the open-positions grid, Rebuild selects no row. A double click on any column of a data
 * row asks to view that pending bill.
 */
#include "ui/grids/kvpendordergrids.h"

#include "ui/kit/uikit.h"

namespace orv {

TKvPendOrderGridS::TKvPendOrderGridS(QWidget *parent)
    : TKvColGrid(new TKvBillModel(true, kClassName), parent),
      m_bills(static_cast<TKvBillModel *>(ColModel()))
{
    // Thirteen columns rarely fit a small window: scroll sideways rather than hide some.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

TKvPendOrderGridS::~TKvPendOrderGridS() = default;

void TKvPendOrderGridS::SetProducts(TProducts *products)
{
    m_bills->SetProducts(products);
    FitColumnsToContents();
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

// No row is selected and OnBillSelected is not raised here; it comes only from a row change in the
// view.
void TKvPendOrderGridS::Rebuild()
{
    m_bills->Rebuild();
    FitColumnsToContents();
}

QString TKvPendOrderGridS::BillIdAt(int dataRow) const
{
    const TKvBillModel::TRow *row = m_bills->Row(dataRow);
    return row ? QStr(row->BillId) : QString();
}

void TKvPendOrderGridS::ApplyStyle()
{
    TKvColGrid::ApplyStyle();
}

void TKvPendOrderGridS::SetupTitles()
{
    TKvColGrid::SetupTitles();
}

// Row returns null for the blank filler row, so double clicking an empty grid does nothing; the
// column is ignored.
void TKvPendOrderGridS::DoDataCellDblClick(int dataRow, int)
{
    if (const TKvBillModel::TRow *row = m_bills->Row(dataRow))
        emit OnBillPendViewEvent(QStr(row->BillId));
}

void TKvPendOrderGridS::DoDataRowSelected(int dataRow)
{
    if (const TKvBillModel::TRow *row = m_bills->Row(dataRow))
        emit OnBillSelected(QStr(row->BillId), QStr(row->Stype));
}

} // namespace orv
