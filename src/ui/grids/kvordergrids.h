#pragma once

#include "ui/grids/kvbillmodel.h"
#include "ui/grids/kvcolgrid.h"
#include "ui/grids/tradetypes.h"

#include <QString>

#include <string>

namespace orv {

class TCustBills;
class TCustomerItem;
class TProducts;
struct TTickRecord;

// The open positions: one row per bill of the open-bill list with its live closing price,
// margin and profit. Double clicks ask to close the position or to change its stop or limit.
class TKvOrderGridS : public TKvColGrid
{
    Q_OBJECT
public:
    static constexpr const char *kClassName = "TKvOrderGridS";
    using Column = TKvBillModel::Column;

    explicit TKvOrderGridS(QWidget *parent = nullptr);
    ~TKvOrderGridS() override;

    // The product list (names, digits, lots); not owned.
    void SetProducts(TProducts *products);
    // The open-bill list (not owned); rebuilds.
    void SetBills(TCustBills *bills);
    TCustBills *Bills() const;
    // Remembered only; rebuilds.
    void SetCustomer(TCustomerItem *customer);
    TCustomerItem *Customer() const { return m_customer; }
    // All rows from the list in list order; reports the first bill as selected.
    void Rebuild();
    // The closing-price, margin and profit cells of the rows of the tick's symbol (letter case
    // ignored) are shown anew; the bills were revalued by the same tick before.
    void TickArrived(const TTickRecord &tick);
    void DoTick(const TTickRecord &tick) { TickArrived(tick); }
    // The same for a symbol.
    void RefreshSymbol(const std::string &symbol);
    // Bill id of a data row (empty outside the list).
    QString BillIdAt(int dataRow) const;

    void ApplyStyle() override;
    void SetupTitles() override;

signals:
    void OnBillCloseTradeEvent(QString billId);
    // pendType: TTradePendType (0 stop, 1 limit).
    void OnBillStopLimit(QString billId, int pendType);
    // sType: the bill's stype ("MO", "ES", "EL", ...).
    void OnBillSelected(QString billId, QString sType);

protected:
    void DoDataCellDblClick(int dataRow, int dataCol) override;
    void DoDataRowSelected(int dataRow) override;

private:
    TKvBillModel *m_bills;
    TCustomerItem *m_customer = nullptr;
};

} // namespace orv
