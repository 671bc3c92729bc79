#pragma once

#include "model/custbillitem.h"
#include "ui/dialogs/dlgparts.h"
#include "ui/dialogs/orderbasedlg.h"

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

class TPricePanel;

// The new-order dialog: a market order from one of two price tiles, or an entry (stop or limit)
// order from the entry page; checks the distance rules, posts the order and waits for the
// server's trade result. A link that drops before the result leaves the outcome unknown: the
// dialog says so and, once logged in again, shows what the server holds.
class TfrmOrderNewDlgEx : public TfrmOrderBaseDlg
{
    Q_OBJECT
public:
    enum Page { pgMarket = pgEdit1, pgEntry = pgEdit2 };

    TfrmOrderNewDlgEx(TAppDM &dm, QWidget *parent = nullptr);
    ~TfrmOrderNewDlgEx() override;

    // Register as the trade dialog, load the symbol, show the market or entry page and run
    // modally. True when closed with OK.
    bool ExecuteMarket(const std::string &symbol);
    bool ExecutePending(const std::string &symbol);
    // The same without running the window (for a caller that shows it itself).
    void Prepare(const std::string &symbol, bool entryPage);

    void DoTick(const TTickRecord &tick) override;
    void DoOrderResult(const TTradeResult &result) override;

    // Submit as a click on a price tile (market) or on "提交" (entry) would.
    void SubmitMarket(bool isBuy);
    void SubmitEntry();

    const TCustBillItem &Order() const { return m_order; }
    const std::string &Symbol() const { return m_symbol; }

    // The rows both editing pages have.
    struct OrderFields
    {
        QComboBox *qty = nullptr;
        QLineEdit *amount = nullptr;
        TStopLimitRow stop, limit;
        QLabel *account = nullptr;
    };
    // The controls, for the main window's keyboard routing and for tests.
    struct Controls
    {
        QLabel *productName = nullptr;
        QTabWidget *pages = nullptr;
        OrderFields market, entry;
        // market page
        QLineEdit *margin = nullptr;
        TPricePanel *sellPanel = nullptr, *buyPanel = nullptr;
        // entry page
        QRadioButton *sell = nullptr, *buy = nullptr;
        QComboBox *kind = nullptr;
        QLabel *priceLabel = nullptr;
        QDoubleSpinBox *price = nullptr;
        QLabel *priceHint = nullptr, *current = nullptr;
        QPushButton *submit = nullptr, *cancel = nullptr;
    };
    const Controls &Ui() const { return m_ui; }

protected:
    QWidget *PageFocus(int page) const override;
    QPushButton *PageDefault(int page) const override;
    void FailOk() override;
    void OutcomeSettled(const TOrderOutcome &outcome) override;

private:
    // The quantity, amount, stop, limit and account controls of a page (laid out by the page).
    OrderFields MakeOrderFields(QWidget *page, bool entry);
    void BuildMarketPage(QWidget *page);
    void BuildEntryPage(QWidget *page);
    void LoadSymbol(const std::string &symbol);
    void UpdateAmount(const OrderFields &f);
    void UpdatePrices(double bid, double ask, double high, double low);
    void SideChosen(bool isBuy);
    void KindChanged();
    void ResetMarks();
    // The order of the market page (entry false) or of the entry page, checked and sent.
    void SubmitOrder(bool entry, bool isBuy);

    Controls m_ui;
    TCustBillItem m_order;
};

} // namespace orv
