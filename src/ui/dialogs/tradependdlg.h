#pragma once

#include "app/orderrules.h"
#include "model/custbillitem.h"
#include "ui/dialogs/tradebasedlg.h"

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

class TBoundSpin;

// The dialog of a pending (entry) order: change its stop and limit, or cancel it.
class TfrmTradePendDlg : public TfrmTradeBaseDlg
{
    Q_OBJECT
public:
    TfrmTradePendDlg(TAppDM &dm, QWidget *parent = nullptr);
    ~TfrmTradePendDlg() override;

    // False (nothing shown) when the bill is not a pending order or its product is missing.
    bool ExecutePend(const std::string &billId);
    bool Prepare(const std::string &billId);

    void DoInit() override;
    void DoProductChanged() override;

    void DeleteOrder();
    void ModifyOrder();
    // The stop and limit check; marks the first failing field.
    bool CheckFields();

    const TPendingBounds &Bounds() const { return m_bounds; }

    struct Controls
    {
        QComboBox *kind = nullptr;
        QComboBox *qty = nullptr;
        QLineEdit *amount = nullptr;
        QLineEdit *price = nullptr;
        QLabel *stopLabel = nullptr, *limitLabel = nullptr;
        TBoundSpin *stop = nullptr, *limit = nullptr;
        QLabel *stopHint = nullptr, *limitHint = nullptr;
        QLabel *status = nullptr;
        QPushButton *del = nullptr, *modify = nullptr, *cancel = nullptr;
    };
    const Controls &Ui() const { return m_ui; }

protected:
    void OutcomeLost() override;
    void OutcomeReloadFailed() override;
    void OutcomeSettled(const TOrderOutcome &outcome) override;

private:
    bool PendingBill(TCustBillItem &out) const;
    bool FillFromBill();
    // After a delete or modify request: close on success, wait for the link when it was
    // missing, show the server's refusal otherwise.
    void Conclude(bool ok, int code, const std::string &err, const TCustBillItem &sent,
                  bool deleting);

    Controls m_ui;
    std::string m_billId;
    TPendingBounds m_bounds;
};

} // namespace orv
