#pragma once

#include "model/custbillitem.h"
#include "ui/dialogs/orderbasedlg.h"

#include <memory>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace orv {

class TOrderOutcomeService;
struct TOrderOutcome;
class TPricePanel;

// The new-order dialog: a market order from one of two price tiles, or an entry (stop or limit)
// order from the entry page; checks the distance rules, posts the order and waits for the
// server's trade result. A link that drops before the result leaves the outcome unknown: the
// dialog says so and, once logged in again, shows what the server holds.
class TfrmOrderNewDlgEx : public TfrmOrderBaseDlg
{
    Q_OBJECT
public:
    enum Page { pgMarket = 0, pgEntry = 1, pgWait = 2, pgFail = 3, pgOk = 4 };

    TfrmOrderNewDlgEx(TAppDM &dm, QWidget *parent = nullptr);
    ~TfrmOrderNewDlgEx() override;

    // Register as the trade dialog, load the symbol, show the market or entry page and run
    // modally. True when closed with OK.
    bool ExecuteMarket(const std::string &symbol);
    bool ExecutePending(const std::string &symbol);
    // The same without running the window (for a caller that shows it itself).
    void Prepare(const std::string &symbol, bool entryPage);

    void ShowPage(int kind);
    void DoTick(const TTickRecord &tick) override;
    void DoOrderResult(const TTradeResult &result) override;

    // Submit as a click on a price tile (market) or on "提交" (entry) would.
    void SubmitMarket(bool isBuy);
    void SubmitEntry();

    const TCustBillItem &Order() const { return m_order; }
    const std::string &Symbol() const { return m_symbol; }

    // The controls, for the main window's keyboard routing and for tests.
    struct Controls
    {
        QLabel *productName = nullptr;
        QTabWidget *pages = nullptr;
        // market page
        QComboBox *qty = nullptr;
        QLineEdit *amount = nullptr;
        QCheckBox *stopCheck = nullptr, *limitCheck = nullptr;
        QDoubleSpinBox *stop = nullptr, *limit = nullptr;
        QLabel *stopHint = nullptr, *limitHint = nullptr;
        QLineEdit *margin = nullptr;
        QLabel *account = nullptr;
        TPricePanel *sellPanel = nullptr, *buyPanel = nullptr;
        // entry page
        QRadioButton *sell = nullptr, *buy = nullptr;
        QComboBox *kind = nullptr;
        QLabel *priceLabel = nullptr;
        QDoubleSpinBox *price = nullptr;
        QLabel *priceHint = nullptr, *current = nullptr;
        QComboBox *entryQty = nullptr;
        QLineEdit *entryAmount = nullptr;
        QCheckBox *entryStopCheck = nullptr, *entryLimitCheck = nullptr;
        QDoubleSpinBox *entryStop = nullptr, *entryLimit = nullptr;
        QLabel *entryStopHint = nullptr, *entryLimitHint = nullptr;
        QLabel *entryAccount = nullptr;
        QPushButton *submit = nullptr, *cancel = nullptr;
        // waiting, failure and result pages
        QLabel *waitTitle = nullptr, *waitText = nullptr;
        QPushButton *cancelWait = nullptr;
        QLabel *failText = nullptr;
        QPushButton *failOk = nullptr;
        QLabel *okText = nullptr;
        QPushButton *okOk = nullptr;
    };
    const Controls &Ui() const { return m_ui; }

private:
    void BuildMarketPage(QWidget *page);
    void BuildEntryPage(QWidget *page);
    void BuildStatusPages();
    void LoadSymbol(const std::string &symbol);
    void UpdateMarketAmount();
    void UpdateEntryAmount();
    void UpdatePrices(double bid, double ask, double high, double low);
    void SideChosen(bool isBuy);
    void KindChanged();
    void ResetMarks();
    bool MarkFailure(const std::string &field, bool entry);
    // The order of the market page (entry false) or of the entry page, checked and sent.
    void SubmitOrder(bool entry, bool isBuy);
    void Send();
    void FailOk();
    void LinkLost();
    void OutcomeSettled(const TOrderOutcome &outcome);
    double Point() const;

    Controls m_ui;
    TCustBillItem m_order;
    bool m_waiting = false;
    TOrderOutcomeService *m_outcome;
};

} // namespace orv
