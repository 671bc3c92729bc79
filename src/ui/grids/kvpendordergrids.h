#pragma once

#include "ui/grids/kvbillmodel.h"
#include "ui/grids/kvcolgrid.h"

#include <QString>

namespace orv {

class TCustBills;
class TProducts;
struct TTickRecord;

// The pending entry orders: one row per bill of the pending list; prices do not follow ticks.
class TKvPendOrderGridS : public TKvColGrid
{
    Q_OBJECT
public:
    static constexpr const char *kClassName = "TKvPendOrderGridS";
    using Column = TKvBillModel::Column;

    explicit TKvPendOrderGridS(QWidget *parent = nullptr);
    ~TKvPendOrderGridS() override;

    void SetProducts(TProducts *products);
    // The pending-bill list (not owned); rebuilds.
    void SetBills(TCustBills *bills);
    TCustBills *Bills() const;
    // All rows; no row is reported as selected.
    void Rebuild();
    // Pending orders do not follow prices: nothing.
    void TickArrived(const TTickRecord &) {}
    void DoTick(const TTickRecord &) {}
    QString BillIdAt(int dataRow) const;

    void ApplyStyle() override;
    void SetupTitles() override;

signals:
    void OnBillPendViewEvent(QString billId);
    // The row-selection event the main window leaves unconnected.
    void OnBillSelected(QString billId, QString sType);

protected:
    void DoDataCellDblClick(int dataRow, int dataCol) override;
    void DoDataRowSelected(int dataRow) override;

private:
    TKvBillModel *m_bills;
};

} // namespace orv
