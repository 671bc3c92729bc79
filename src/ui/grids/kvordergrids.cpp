/*
 * Drives the open-positions grid over a TKvBillModel built for open bills (the false argument). A
 * rebuild takes every row afresh and reports the first bill through OnBillSelected. Ticks only
 * mark the rows of a symbol for repaint through NoteSymbol. Double clicks become either a close
 * request or a stop/limit request.
 */
#include "ui/grids/kvordergrids.h"

#include "model/tickrecord.h"
#include "ui/kit/uikit.h"

namespace orv {

TKvOrderGridS::TKvOrderGridS(QWidget *parent)
    : TKvColGrid(new TKvBillModel(false, kClassName), parent),
      m_bills(static_cast<TKvBillModel *>(ColModel()))
{
    // Thirteen columns rarely fit a small window: scroll sideways rather than hide some.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

TKvOrderGridS::~TKvOrderGridS() = default;

void TKvOrderGridS::SetProducts(TProducts *products)
{
    m_bills->SetProducts(products);
    FitColumnsToContents();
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

// The customer is only stored here; the rebuild takes the rows again.
void TKvOrderGridS::SetCustomer(TCustomerItem *customer)
{
    m_customer = customer;
    Rebuild();
}

// The first row is selected quietly and then reported by calling DoDataRowSelected directly, so
// OnBillSelected fires exactly once; an empty list selects nothing.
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
    const TKvBillModel::TRow *row = m_bills->Row(dataRow);
    return row ? QStr(row->BillId) : QString();
}

void TKvOrderGridS::ApplyStyle()
{
    TKvColGrid::ApplyStyle();
    // The selection colour is given as a BGR integer, and ApplyGeometry applies the changed style.
    MutableStyle().Selection = BgrColor(33023);
    ApplyGeometry();
}

void TKvOrderGridS::SetupTitles()
{
    TKvColGrid::SetupTitles();
}

void TKvOrderGridS::DoDataCellDblClick(int dataRow, int dataCol)
{
    const TKvBillModel::TRow *row = m_bills->Row(dataRow);
    if (!row)
        return;
    const QString billId = QStr(row->BillId);
    const auto col = Column(dataCol);
    // A stop or limit cell emits only when a handler is connected, and returns either way, so it
    // never asks to close the bill; any other column always asks to close.
    if (col == Column::Stop || col == Column::Limit) {
        if (HasHandler(&TKvOrderGridS::OnBillStopLimit))
            emit OnBillStopLimit(billId, int(col == Column::Stop ? tpStop : tpLimit));
        return;
    }
    emit OnBillCloseTradeEvent(billId);
}

void TKvOrderGridS::DoDataRowSelected(int dataRow)
{
    if (const TKvBillModel::TRow *row = m_bills->Row(dataRow))
        emit OnBillSelected(QStr(row->BillId), QStr(row->Stype));
}

} // namespace orv
