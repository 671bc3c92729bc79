#include "ui/dialogs/ordernewdlgex.h"

#include "app/appdm.h"
#include "app/orderoutcomeservice.h"
#include "app/orderrules.h"
#include "app/sysresources.h"
#include "core/numberformat.h"
#include "model/companyitem.h"
#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/modelutil.h"
#include "model/producthelpers.h"
#include "model/products.h"
#include "model/tickrecord.h"
#include "net/clienttrading.h"
#include "ui/dialogs/dlgparts.h"
#include "ui/dialogs/pricepanel.h"
#include "ui/dialogs/qtychoicelist.h"
#include "ui/kit/uikit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace orv {

namespace {

constexpr int kKindLimit = 0; // "类别" entries
constexpr int kKindStop = 1;

QString PriceText(int digits, double value)
{
    return QStr(FormatPrice(digits, value, false));
}

QString DistanceText(const TProductItem &p, double distance)
{
    return QStr(FormatPrice(p.Digit, distance, true));
}

// The label (or check box) in front of a field, for the red mark.
QLabel *BuddyLabel(QWidget *parent, const char *name, const char *caption, QWidget *field)
{
    QLabel *l = NamedLabel(parent, name, caption);
    l->setBuddy(field);
    return l;
}

} // namespace

TfrmOrderNewDlgEx::TfrmOrderNewDlgEx(TAppDM &dm, QWidget *parent)
    : TfrmOrderBaseDlg(dm, parent, "TfrmOrderNewDlgEx", pgEntry + 1, pgWait),
      m_outcome(new TOrderOutcomeService(dm, this))
{
    setWindowTitle(QStringLiteral("订单"));
    setModal(true);
    const char *tabNames[] = {"tsMarket", "tsEntry", "tsWait", "tsFail", "tsOk"};
    const char *tabCaptions[] = {"市价开仓", "委托开仓", "等待", "失败", "确定"};
    m_ui.pages = BuildFrame("pnlTop", m_ui.productName, tabNames, tabCaptions, 5);
    BuildMarketPage(m_ui.pages->widget(pgMarket));
    BuildEntryPage(m_ui.pages->widget(pgEntry));
    BuildStatusPages();

    connect(m_outcome, &TOrderOutcomeService::lost, this, &TfrmOrderNewDlgEx::LinkLost);
    connect(m_outcome, &TOrderOutcomeService::reloadFailed, this, [this] {
        if (m_waiting)
            m_ui.waitText->setText(RefreshFailedText(*this));
    });
    connect(m_outcome, &TOrderOutcomeService::settled, this, &TfrmOrderNewDlgEx::OutcomeSettled);
    Created();

    // Opening, step 1: side texts, account, ticks after one second.
    const QString sellText = Text("Sell", "卖出"), buyText = Text("Buy", "买入");
    m_ui.sellPanel->SetTitle(sellText);
    m_ui.buyPanel->SetTitle(buyText);
    m_ui.sell->setText(sellText);
    m_ui.buy->setText(buyText);
    m_ui.account->setText(QStr(Customer().CustId));
    m_ui.entryAccount->setText(QStr(Customer().CustId));
    m_ui.kind->addItem(FormText("KindLimit", "限价")); // a limit entry, as "SellEL" says
    m_ui.kind->addItem(FormText("KindStop", "止损"));
    StartTickTimer();

    // Step 2: the quantity lists with the customer's default quantity.
    const double factor = UnitFactor(Customer());
    const std::string companyList = DM().Company ? DM().Company->QtyList : std::string();
    const std::vector<double> values = QtyChoiceValues(companyList, 0);
    FillQtyCombo(m_ui.qty, values, factor, Customer().DefaultQty * factor);
    FillQtyCombo(m_ui.entryQty, values, factor, Customer().DefaultQty * factor);
    m_order.Leverage = Customer().Leverage;
    m_order.CustId = Customer().CustId;
}

TfrmOrderNewDlgEx::~TfrmOrderNewDlgEx() = default;

void TfrmOrderNewDlgEx::BuildMarketPage(QWidget *page)
{
    m_ui.qty = NamedCombo(page, "cbQty");
    m_ui.amount = ReadOnlyEdit(page, "edAmount");
    MakeStopLimit(page, "chkStop", "止损", "edStop", "lbStopHint", m_ui.stopCheck, m_ui.stop,
                  m_ui.stopHint);
    MakeStopLimit(page, "chkLimit", "止盈", "edLimit", "lbLimitHint", m_ui.limitCheck, m_ui.limit,
                  m_ui.limitHint);
    m_ui.margin = ReadOnlyEdit(page, "edMargin");
    m_ui.account = ValueLabel(page, "lbAccount");
    m_ui.sellPanel = new TPricePanel(page);
    m_ui.sellPanel->setObjectName(QStringLiteral("pnlSell"));
    m_ui.sellPanel->SetSideColours(false);
    m_ui.buyPanel = new TPricePanel(page);
    m_ui.buyPanel->setObjectName(QStringLiteral("pnlBuy"));
    m_ui.buyPanel->SetSideColours(true);

    auto *grid = new QGridLayout;
    grid->addWidget(BuddyLabel(page, "lbQty", "数量：", m_ui.qty), 0, 0);
    grid->addWidget(m_ui.qty, 0, 1);
    grid->addWidget(NamedLabel(page, "lbAmount", "合约数："), 0, 2);
    grid->addWidget(m_ui.amount, 0, 3);
    AddStopLimitRow(grid, 1, m_ui.stopCheck, m_ui.stop, m_ui.stopHint, 2);
    AddStopLimitRow(grid, 2, m_ui.limitCheck, m_ui.limit, m_ui.limitHint, 2);
    grid->addWidget(NamedLabel(page, "lbMargin", "要求已付预付款:"), 3, 0, 1, 2);
    grid->addWidget(m_ui.margin, 3, 2, 1, 2);
    grid->addWidget(NamedLabel(page, "lbAccountCap", "账号:"), 4, 0);
    grid->addWidget(m_ui.account, 4, 1, 1, 3);
    auto *panels = new QHBoxLayout;
    panels->addWidget(m_ui.sellPanel);
    panels->addWidget(m_ui.buyPanel);
    auto *v = new QVBoxLayout(page);
    v->addLayout(grid);
    v->addLayout(panels);
    v->addStretch();

    m_ui.stop->setEnabled(false);
    m_ui.limit->setEnabled(false);
    connect(m_ui.stopCheck, &QCheckBox::toggled, m_ui.stop, &QWidget::setEnabled);
    connect(m_ui.limitCheck, &QCheckBox::toggled, m_ui.limit, &QWidget::setEnabled);
    connect(m_ui.qty, &QComboBox::currentIndexChanged, this, [this] { UpdateMarketAmount(); });
    connect(m_ui.sellPanel, &TPricePanel::clicked, this, [this] { SubmitMarket(false); });
    connect(m_ui.buyPanel, &TPricePanel::clicked, this, [this] { SubmitMarket(true); });
}

void TfrmOrderNewDlgEx::BuildEntryPage(QWidget *page)
{
    auto *sideBox = new QGroupBox(QStringLiteral("操作类型"), page);
    sideBox->setObjectName(QStringLiteral("gbSide"));
    m_ui.sell = NamedRadio(sideBox, "rbSell", "卖出");
    m_ui.buy = NamedRadio(sideBox, "rbBuy", "买入");
    SetTag(m_ui.sell, 99);
    SetTag(m_ui.buy, 99);
    auto *sideRow = new QHBoxLayout(sideBox);
    sideRow->addWidget(m_ui.sell);
    sideRow->addWidget(m_ui.buy);
    m_ui.sell->setChecked(true);

    m_ui.kind = NamedCombo(page, "cbKind");
    m_ui.price = PriceSpin(page, "edPrice");
    m_ui.priceLabel = BuddyLabel(page, "lbPrice", "委托价格", m_ui.price);
    m_ui.priceHint = ValueLabel(page, "lbPriceHint");
    m_ui.current = ValueLabel(page, "lbCurrent");
    m_ui.entryQty = NamedCombo(page, "cbEntryQty");
    m_ui.entryAmount = ReadOnlyEdit(page, "edEntryAmount");
    MakeStopLimit(page, "chkEntryStop", "止损", "edEntryStop", "lbEntryStopHint",
                  m_ui.entryStopCheck, m_ui.entryStop, m_ui.entryStopHint);
    MakeStopLimit(page, "chkEntryLimit", "止盈", "edEntryLimit", "lbEntryLimitHint",
                  m_ui.entryLimitCheck, m_ui.entryLimit, m_ui.entryLimitHint);
    m_ui.entryAccount = ValueLabel(page, "lbEntryAccount");
    m_ui.submit = NamedButton(page, "btnSubmit", "提交");
    m_ui.cancel = NamedButton(page, "btnCancel", "取消");

    auto *grid = new QGridLayout;
    int r = 0;
    grid->addWidget(sideBox, r++, 0, 1, 4);
    grid->addWidget(BuddyLabel(page, "lbKind", "类别", m_ui.kind), r, 0);
    grid->addWidget(m_ui.kind, r++, 1);
    grid->addWidget(m_ui.priceLabel, r, 0);
    grid->addWidget(m_ui.price, r, 1);
    grid->addWidget(m_ui.priceHint, r++, 2, 1, 2);
    grid->addWidget(NamedLabel(page, "lbCurrentCap", "当前价格"), r, 0);
    grid->addWidget(m_ui.current, r++, 1, 1, 3);
    grid->addWidget(BuddyLabel(page, "lbEntryQty", "数量", m_ui.entryQty), r, 0);
    grid->addWidget(m_ui.entryQty, r, 1);
    grid->addWidget(NamedLabel(page, "lbEntryAmount", "交易量："), r, 2);
    grid->addWidget(m_ui.entryAmount, r++, 3);
    AddStopLimitRow(grid, r++, m_ui.entryStopCheck, m_ui.entryStop, m_ui.entryStopHint, 2);
    AddStopLimitRow(grid, r++, m_ui.entryLimitCheck, m_ui.entryLimit, m_ui.entryLimitHint, 2);
    grid->addWidget(NamedLabel(page, "lbEntryAccountCap", "账号:"), r, 0);
    grid->addWidget(m_ui.entryAccount, r++, 1, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ui.submit);
    buttons->addWidget(m_ui.cancel);
    auto *v = new QVBoxLayout(page);
    v->addLayout(grid);
    v->addStretch();
    v->addLayout(buttons);

    m_ui.entryStop->setEnabled(false);
    m_ui.entryLimit->setEnabled(false);
    connect(m_ui.entryStopCheck, &QCheckBox::toggled, m_ui.entryStop, &QWidget::setEnabled);
    connect(m_ui.entryLimitCheck, &QCheckBox::toggled, m_ui.entryLimit, &QWidget::setEnabled);
    connect(m_ui.entryQty, &QComboBox::currentIndexChanged, this, [this] { UpdateEntryAmount(); });
    // Chosen by mouse, by the arrow keys or by code alike.
    connect(m_ui.sell, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SideChosen(false);
    });
    connect(m_ui.buy, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SideChosen(true);
    });
    connect(m_ui.kind, &QComboBox::activated, this, [this] { KindChanged(); });
    connect(m_ui.submit, &QPushButton::clicked, this, &TfrmOrderNewDlgEx::SubmitEntry);
    connect(m_ui.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmOrderNewDlgEx::BuildStatusPages()
{
    BuildWaitPage(m_ui.pages->widget(pgWait), m_ui.waitTitle, m_ui.waitText, m_ui.cancelWait);
    connect(m_ui.cancelWait, &QPushButton::clicked, this, &TfrmOrderNewDlgEx::CancelWaiting);
    BuildMessagePage(m_ui.pages->widget(pgFail), "lbFailText", "btnFailOk", m_ui.failText,
                     m_ui.failOk);
    connect(m_ui.failOk, &QPushButton::clicked, this, &TfrmOrderNewDlgEx::FailOk);
    BuildMessagePage(m_ui.pages->widget(pgOk), "lbOkText", "btnOk", m_ui.okText, m_ui.okOk);
    connect(m_ui.okOk, &QPushButton::clicked, this, &QDialog::accept);
}

double TfrmOrderNewDlgEx::Point() const
{
    const TProductItem *p = Product();
    return p ? std::pow(10.0, -p->Digit) : 0;
}

void TfrmOrderNewDlgEx::Prepare(const std::string &symbol, bool entryPage)
{
    RegisterAsTradeDialog();
    LoadSymbol(symbol);
    ShowPage(entryPage ? pgEntry : pgMarket);
}

bool TfrmOrderNewDlgEx::ExecuteMarket(const std::string &symbol)
{
    Prepare(symbol, false);
    return exec() == QDialog::Accepted;
}

bool TfrmOrderNewDlgEx::ExecutePending(const std::string &symbol)
{
    Prepare(symbol, true);
    return exec() == QDialog::Accepted;
}

void TfrmOrderNewDlgEx::LoadSymbol(const std::string &symbol)
{
    m_symbol = symbol;
    const TProductItem *p = Product();
    if (!p)
        return;
    m_ui.productName->setText(QStr(p->sName));
    // The fields start where the checks of this dialog pass (see NewOrderDistances).
    const TOrderDistances d = NewOrderDistances(*p);
    SetPriceSpin(m_ui.stop, p->Digit, 1.0, d.stop, d.stop);
    SetPriceSpin(m_ui.limit, p->Digit, 1.0, d.limit, d.limit);
    SetPriceSpin(m_ui.entryStop, p->Digit, 1.0, d.entryStop, d.entryStop);
    SetPriceSpin(m_ui.entryLimit, p->Digit, 1.0, d.entryLimit, d.entryLimit);
    SetPriceSpin(m_ui.price, p->Digit, std::pow(10.0, -p->Digit), 0,
                 EntryPricePreset(*p, true, false));
    UpdateMarketAmount();
    UpdateEntryAmount();
    UpdatePrices(p->Bid, p->Ask, p->Bid, p->Ask);
    m_ui.sellPanel->SetSmall(FormText("lbHigh", "最高:"), PriceText(p->Digit, p->Bid));
    m_ui.buyPanel->SetSmall(FormText("lbLow", "最低"), PriceText(p->Digit, p->Ask));

    const QString fromPrice = FormText("HintFromPrice", "距离当前价格 ");
    const QString fromEntry = FormText("HintFromEntry", "距离委托价 ");
    // Each hint names the distance its check demands.
    m_ui.stopHint->setText(fromPrice + DistanceText(*p, d.stop));
    m_ui.limitHint->setText(fromPrice + DistanceText(*p, d.limit));
    m_ui.entryStopHint->setText(fromEntry + DistanceText(*p, d.entryStop));
    m_ui.entryLimitHint->setText(fromEntry + DistanceText(*p, d.entryLimit));
    m_ui.priceHint->setText(fromPrice + DistanceText(*p, d.hang));
}

void TfrmOrderNewDlgEx::UpdateMarketAmount()
{
    const TProductItem *p = Product();
    double lots = 0;
    if (!p || !ChosenLots(m_ui.qty, lots))
        return;
    const double amount = std::round(lots * p->DAmount);
    m_ui.amount->setText(QStr(FormatNumber(0, amount, false)));
    // What the order will book, in the account's currency (the same rule as the dealer's).
    const double margin = OrderMargin(*p, Customer(), amount);
    QString text = QStr(FormatNumber(2, margin, false));
    if (!Customer().Currency.empty())
        text += QLatin1Char(' ') + QStr(Customer().Currency);
    m_ui.margin->setText(text);
}

void TfrmOrderNewDlgEx::UpdateEntryAmount()
{
    const TProductItem *p = Product();
    double lots = 0;
    if (!p || !ChosenLots(m_ui.entryQty, lots))
        return;
    m_ui.entryAmount->setText(QStr(FormatNumber(0, std::round(lots * p->DAmount), false)));
}

void TfrmOrderNewDlgEx::UpdatePrices(double bid, double ask, double high, double low)
{
    const TProductItem *p = Product();
    if (!p)
        return;
    const QString b = PriceText(p->Digit, bid), a = PriceText(p->Digit, ask);
    m_ui.current->setText(Fill(QStringLiteral(" %s / %s"), {b, a}));
    m_ui.sellPanel->SetPrice(b, p->Digit);
    m_ui.buyPanel->SetPrice(a, p->Digit);
    m_ui.sellPanel->SetSmallValue(PriceText(p->Digit, high));
    m_ui.buyPanel->SetSmallValue(PriceText(p->Digit, low));
}

void TfrmOrderNewDlgEx::DoTick(const TTickRecord &tick)
{
    if (!SameText(tick.SymbolView(), m_symbol))
        return;
    UpdatePrices(tick.Bid, tick.Ask, tick.High, tick.Low);
    UpdateMarketAmount(); // the margin follows the price
}

void TfrmOrderNewDlgEx::ShowPage(int kind)
{
    const int page = kind <= pgEntry ? kind : (kind == pgWait || kind == pgFail ? kind : pgOk);
    ShowTab(page);
    m_ui.submit->setDefault(page == pgEntry);
    m_ui.failOk->setDefault(page == pgFail);
    m_ui.okOk->setDefault(page == pgOk);
    QWidget *focus = nullptr;
    switch (page) {
    case pgMarket:
        focus = m_ui.qty;
        break;
    case pgEntry:
        focus = m_ui.price;
        break;
    case pgWait:
        focus = m_ui.cancelWait;
        break;
    case pgFail:
        focus = m_ui.failOk;
        break;
    default:
        focus = m_ui.okOk;
        break;
    }
    focus->setFocus(Qt::OtherFocusReason);
}

void TfrmOrderNewDlgEx::SideChosen(bool isBuy)
{
    m_ui.kind->setCurrentIndex(isBuy ? kKindStop : kKindLimit);
    KindChanged();
}

void TfrmOrderNewDlgEx::KindChanged()
{
    const TProductItem *p = Product();
    if (!p)
        return;
    const double price = m_ui.price->value();
    const bool stop = m_ui.kind->currentIndex() == kKindStop;
    const bool buy = m_ui.buy->isChecked();
    // Sell: stop entry below the bid, limit entry above it; buy: stop entry above the ask,
    // limit entry below it. The preset is the nearest price the entry check accepts.
    const double target = EntryPricePreset(*p, !buy, stop);
    const bool above = buy ? stop : !stop; // the side of the market the price must lie on
    const bool move = price == 0 || (above ? price < target : price > target);
    if (move)
        m_ui.price->setValue(target);
}

void TfrmOrderNewDlgEx::ResetMarks()
{
    Unmark(m_ui.stopCheck, m_ui.stop);
    Unmark(m_ui.limitCheck, m_ui.limit);
    Unmark(m_ui.priceLabel, m_ui.price);
    Unmark(m_ui.entryStopCheck, m_ui.entryStop);
    Unmark(m_ui.entryLimitCheck, m_ui.entryLimit);
    Unmark(m_ui.qty, nullptr);
    Unmark(m_ui.entryQty, nullptr);
}

bool TfrmOrderNewDlgEx::MarkFailure(const std::string &field, bool entry)
{
    if (field == "price")
        MarkInvalid(m_ui.priceLabel, m_ui.price);
    else if (field == "stop")
        MarkInvalid(entry ? m_ui.entryStopCheck : m_ui.stopCheck,
                    entry ? m_ui.entryStop : m_ui.stop);
    else if (field == "limit")
        MarkInvalid(entry ? m_ui.entryLimitCheck : m_ui.limitCheck,
                    entry ? m_ui.entryLimit : m_ui.limit);
    else
        MarkInvalid(entry ? m_ui.entryQty : m_ui.qty, entry ? m_ui.entryQty : m_ui.qty);
    return false;
}

void TfrmOrderNewDlgEx::SubmitMarket(bool isBuy)
{
    SubmitOrder(false, isBuy);
}

void TfrmOrderNewDlgEx::SubmitEntry()
{
    SubmitOrder(true, m_ui.buy->isChecked());
}

void TfrmOrderNewDlgEx::SubmitOrder(bool entry, bool isBuy)
{
    ResetMarks();
    const TProductItem *p = Product();
    if (!p || p->State != 1) {
        InfoBox(this, Text("ProductNotTradable", "该交易品种不存在或已停止交易."));
        return;
    }
    double lots = 0;
    if (!ChosenLots(entry ? m_ui.entryQty : m_ui.qty, lots)) {
        MarkFailure("qty", entry);
        return;
    }
    // The distances of the page become prices around the entry price or the side's own price.
    const double base = entry ? m_ui.price->value() : (isBuy ? p->Ask : p->Bid);
    const double dir = isBuy ? -1 : 1; // a stop lies against the position
    const QCheckBox *stopCheck = entry ? m_ui.entryStopCheck : m_ui.stopCheck;
    const QCheckBox *limitCheck = entry ? m_ui.entryLimitCheck : m_ui.limitCheck;
    const QDoubleSpinBox *stopField = entry ? m_ui.entryStop : m_ui.stop;
    const QDoubleSpinBox *limitField = entry ? m_ui.entryLimit : m_ui.limit;
    const double stop =
        stopCheck->isChecked() ? RoundToDecimals(base + dir * stopField->value(), p->Digit) : 0;
    const double limit =
        limitCheck->isChecked() ? RoundToDecimals(base - dir * limitField->value(), p->Digit) : 0;
    std::string error;
    if (!BuildNewOrder(*p, Customer(), isBuy, lots, entry, entry ? base : 0, stop, limit, m_order,
                       error)) {
        MarkFailure("qty", entry);
        return;
    }
    TPriceRuleFailure failure;
    if (!CheckNewOrder(*p, m_order, failure)) {
        MarkFailure(failure.field, entry);
        return;
    }
    Send();
}

void TfrmOrderNewDlgEx::Send()
{
    // Watch the link before the order leaves: a drop right after the send must not pass
    // unseen.
    m_outcome->Arm(m_order.stype == "MO" ? TPostedOrder::TKind::Market : TPostedOrder::TKind::Entry,
                   m_order);
    std::string err;
    if (!Trading().OpenOrder(m_order, err)) {
        m_outcome->Disarm();
        m_ui.failText->setText(QStr(err));
        ShowPage(pgFail);
        return;
    }
    m_waiting = true;
    ShowWaitTexts(*this, m_ui.waitTitle, m_ui.waitText);
    ShowPage(pgWait);
}

void TfrmOrderNewDlgEx::DoOrderResult(const TTradeResult &result)
{
    if (!m_waiting)
        return; // nothing of ours is outstanding
    m_waiting = false;
    m_outcome->Disarm();
    if (!result.Done()) {
        m_ui.failText->setText(
            QStr(Trading().CodeText(result.MsgCode, GbkLit("交易发生未知错误."))));
        ShowPage(pgFail);
        return;
    }
    const bool market = m_order.stype == "MO";
    const bool buy = m_order.itype != 0;
    QString side;
    if (market)
        side = buy ? Text("Buy", "买入") : Text("Sell", "卖出");
    else
        side = QStr(EntryKindText(Res(), buy, m_order.stype == "ES"));
    const double lots = Products().AmountToLots(m_order.Symbol, m_order.Amount);
    const QString text =
        Fill(FormText("OrderDone", "%s #%s \n%s %s %s \n于价位: %s 成功"),
             {market ? FormText("MarketOrder", "市价订单") : FormText("EntryOrder", "委托订单"),
              QStr(result.BillId), side, QStr(FormatNumber(2, lots, true)),
              QStr(Products().DisplayName(m_order.Symbol)), Shortest(result.Price)});
    m_ui.okText->setText(text);
    ShowPage(pgOk);
}

void TfrmOrderNewDlgEx::FailOk()
{
    ShowPage(m_order.stype == "MO" || m_order.stype.empty() ? pgMarket : pgEntry);
}

void TfrmOrderNewDlgEx::LinkLost()
{
    if (!m_waiting)
        return;
    ShowOutcomeUnknown(*this, m_ui.waitTitle, m_ui.waitText, m_outcome->TimedOut());
}

void TfrmOrderNewDlgEx::OutcomeSettled(const TOrderOutcome &outcome)
{
    if (!m_waiting)
        return;
    m_waiting = false;
    const bool noReply = m_outcome->TimedOut();
    const std::vector<TCustBillItem> &in = outcome.open.empty() ? outcome.pending : outcome.open;
    if (outcome.kind != TOrderOutcome::TKind::Booked || in.empty()) {
        m_ui.failText->setText(noReply ? FormText("OutcomeNotBookedNoReply",
                                                  "服务器曾经没有回应。现在服务器上没有这个订单:"
                                                  "订单没有执行。")
                                       : FormText("OutcomeNotBooked",
                                                  "连接曾经中断。重新登录后,服务器上没有这个订单:"
                                                  "订单没有执行。"));
        ShowPage(pgFail);
        return;
    }
    const TCustBillItem *found = &in.front();
    const bool buy = found->itype != 0;
    const double lots = Products().AmountToLots(found->Symbol, found->Amount);
    m_ui.okText->setText(Fill(
        noReply ? FormText("OutcomeBookedNoReply", "服务器曾经没有回应。现在服务器上有这个订单:\n"
                                                   "#%s %s %s %s\n于价位: %s")
                : FormText("OutcomeBooked", "连接曾经中断。重新登录后,服务器上有这个订单:\n"
                                            "#%s %s %s %s\n于价位: %s"),
        {QStr(found->BillId), buy ? Text("Buy", "买入") : Text("Sell", "卖出"),
         QStr(FormatNumber(2, lots, true)), QStr(Products().DisplayName(found->Symbol)),
         Shortest(found->OpenPrice)}));
    ShowPage(pgOk);
}

} // namespace orv
