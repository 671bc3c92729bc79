#pragma once

#include "model/custbillitem.h"
#include "ui/dialogs/dlgparts.h"
#include "ui/dialogs/orderbasedlg.h"

#include <string>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace orv {

class TPricePanel;

// The dialog of an open position: close it at market, fully or in part ("市价平仓"), or change
// its stop and limit ("委托平仓").
class TfrmOrderSellDlgEx : public TfrmOrderBaseDlg
{
    Q_OBJECT
public:
    enum Page { pgModify = pgEdit1, pgClose = pgEdit2 };

    TfrmOrderSellDlgEx(TAppDM &dm, QWidget *parent = nullptr);
    ~TfrmOrderSellDlgEx() override;

    // False (nothing shown) when the bill is not an open position or its product is missing.
    bool ExecuteClose(const std::string &billId);
    bool ExecuteModify(const std::string &billId);
    // Fill and show the page without running the window.
    bool Prepare(const std::string &billId, bool closePage);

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
        TStopLimitRow stop, limit;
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
    };
    const Controls &Ui() const { return m_ui; }

protected:
    QWidget *PageFocus(int page) const override;
    QPushButton *PageDefault(int page) const override;
    void FailOk() override;
    void OutcomeLost() override;
    void OutcomeReloadFailed() override;
    void OutcomeSettled(const TOrderOutcome &outcome) override;

private:
    void BuildModifyPage(QWidget *page);
    void BuildClosePage(QWidget *page);
    bool FillFromBill(const std::string &billId);
    bool Position(TCustBillItem &out) const;
    void ShowClosePrice();
    void UpdateAmount();
    void CheckToggled(const TStopLimitRow &row, bool stop, bool on);
    void ShowServerStopLimit(const TOrderOutcome &outcome);

    Controls m_ui;
    std::string m_billId;
    TCustBillItem m_close;
    double m_positionAmount = 0;
};

} // namespace orv
