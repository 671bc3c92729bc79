#pragma once

#include "model/custbillitem.h"
#include "ui/dialogs/orderbasedlg.h"

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orv {

class TOrderOutcomeService;
struct TOrderOutcome;
class TPricePanel;

// The dialog of an open position: close it at market, fully or in part ("市价平仓"), or change
// its stop and limit ("委托平仓").
class TfrmOrderSellDlgEx : public TfrmOrderBaseDlg
{
    Q_OBJECT
public:
    enum Page { pgModify = 0, pgClose = 1, pgWait = 2, pgOk = 3, pgError = 4 };

    TfrmOrderSellDlgEx(TAppDM &dm, QWidget *parent = nullptr);
    ~TfrmOrderSellDlgEx() override;

    // False (nothing shown) when the bill is not an open position or its product is missing.
    bool ExecuteClose(const std::string &billId);
    bool ExecuteModify(const std::string &billId);
    // Fill and show the page without running the window.
    bool Prepare(const std::string &billId, bool closePage);

    void ShowPage(int page);
    void DoTick(const TTickRecord &tick) override;
    void DoOrderResult(const TTradeResult &result) override;

    void SubmitClose();
    void SubmitModify();

    const TCustBillItem &CloseOrderRecord() const { return m_close; }

    struct Controls
    {
        QLabel *productName = nullptr;
        QTabWidget *pages = nullptr;
        // modify page
        QLineEdit *billId = nullptr;
        QComboBox *side = nullptr;
        QComboBox *qty = nullptr;
        QLineEdit *openPrice = nullptr;
        QLineEdit *current = nullptr;
        QCheckBox *stopCheck = nullptr, *limitCheck = nullptr;
        QDoubleSpinBox *stop = nullptr, *limit = nullptr;
        QLabel *stopHint = nullptr, *limitHint = nullptr;
        QLabel *account = nullptr;
        QLabel *status = nullptr;
        QPushButton *submit = nullptr, *cancel = nullptr;
        // close page
        QLineEdit *closeBillId = nullptr;
        QComboBox *closeSide = nullptr;
        QComboBox *closeQty = nullptr;
        QLineEdit *amount = nullptr;
        QLineEdit *closeOpenPrice = nullptr;
        QLineEdit *profit = nullptr;
        QLabel *closeAccount = nullptr;
        TPricePanel *closePanel = nullptr;
        // waiting, result and error pages
        QLabel *waitTitle = nullptr, *waitText = nullptr;
        QPushButton *cancelWait = nullptr;
        QLabel *okText = nullptr;
        QPushButton *okOk = nullptr;
        QLabel *errorText = nullptr;
        QPushButton *errorOk = nullptr;
    };
    const Controls &Ui() const { return m_ui; }

private:
    void BuildModifyPage(QWidget *page);
    void BuildClosePage(QWidget *page);
    void BuildStatusPages();
    bool FillFromBill(const std::string &billId);
    bool Position(TCustBillItem &out) const;
    void ShowClosePrice();
    void UpdateAmount();
    void CheckToggled(bool stop, bool on);
    void LinkLost();
    void ReloadFailed();
    void OutcomeSettled(const TOrderOutcome &outcome);
    void ShowServerStopLimit(const TOrderOutcome &outcome);

    Controls m_ui;
    std::string m_billId;
    TCustBillItem m_close;
    double m_positionAmount = 0;
    bool m_waiting = false;   // a close order waits for its result
    bool m_modifying = false; // a stop/limit change's outcome is unknown
    TOrderOutcomeService *m_outcome;
};

} // namespace orv
