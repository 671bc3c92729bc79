/*
 * Builds a two-page new-order dialog. On the market page the sell and buy price tiles submit at
 * once. The entry page has side, kind and entry price. Both pages share one set of quantity,
 * amount, stop, limit and account rows. After construction, Prepare or an Execute call must load a
 * symbol, which fills distances, presets and hints; ticks for that symbol then refresh the prices
 * and the margin. Submitting turns the page's stop and limit distances into prices, builds
 * m_order, checks it against the price rules and posts it; the trade result or, after a lost link,
 * the settled outcome fills the ok or fail page, reading m_order back.
 */
#include "ui/dialogs/ordernewdlgex.h"

#include "app/appdm.h"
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

// Indices of the m_ui.kind combo; they match the order of the two addItem calls in the
// constructor.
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

// The object names of the rows both pages have, per page.
struct TFieldNames
{
    const char *qty, *amount, *stopCheck, *stop, *stopHint, *limitCheck, *limit, *limitHint,
        *account;
};
// Each page gets its own object names, so the two copies of each shared row can be told apart.
constexpr TFieldNames kMarketNames{"cbQty",    "edAmount", "chkStop",     "edStop",   "lbStopHint",
                                   "chkLimit", "edLimit",  "lbLimitHint", "lbAccount"};
constexpr TFieldNames kEntryNames{"cbEntryQty",   "edEntryAmount",    "chkEntryStop",
                                  "edEntryStop",  "lbEntryStopHint",  "chkEntryLimit",
                                  "edEntryLimit", "lbEntryLimitHint", "lbEntryAccount"};

} // namespace

TfrmOrderNewDlgEx::TfrmOrderNewDlgEx(TAppDM &dm, QWidget *parent)
    : TfrmOrderBaseDlg(dm, parent, "TfrmOrderNewDlgEx")
{
    setWindowTitle(QStringLiteral("订单"));
    setModal(true);
    const FrameNames names{"pnlTop",
                           {"tsMarket", "tsEntry", "tsWait", "tsFail", "tsOk"},
                           {"市价开仓", "委托开仓", "等待", "失败", "确定"},
                           "lbFailText",
                           "btnFailOk"};
    m_ui.pages = BuildFrame(names, m_ui.productName);
    // The pages must be built before anything below touches m_ui, whose pointers are null until
    // then.
    BuildMarketPage(m_ui.pages->widget(pgMarket));
    BuildEntryPage(m_ui.pages->widget(pgEntry));
    Created();

    // Opening, step 1: side texts, account, ticks after one second.
    const QString sellText = Text("Sell", "卖出"), buyText = Text("Buy", "买入");
    m_ui.sellPanel->SetTitle(sellText);
    m_ui.buyPanel->SetTitle(buyText);
    m_ui.sell->setText(sellText);
    m_ui.buy->setText(buyText);
    for (const OrderFields *f : {&m_ui.market, &m_ui.entry})
        f->account->setText(QStr(Customer().CustId));
    // The first item added to the empty combo becomes current, index kKindLimit, which matches the
    // sell side the entry page starts with; SideChosen(false) would choose the same.
    m_ui.kind->addItem(FormText("KindLimit", "限价")); // a limit entry, as "SellEL" says
    m_ui.kind->addItem(FormText("KindStop", "止损"));
    StartTickTimer();

    // Step 2: the quantity lists with the customer's default quantity.
    const double factor = UnitFactor(Customer());
    // When there is no company record, QtyChoiceValues is given an empty list.
    const std::string companyList = DM().Company ? DM().Company->QtyList : std::string();
    const std::vector<double> values = QtyChoiceValues(companyList, 0);
    for (const OrderFields *f : {&m_ui.market, &m_ui.entry})
        FillQtyCombo(f->qty, values, factor, Customer().DefaultQty * factor);
    m_order.Leverage = Customer().Leverage;
    m_order.CustId = Customer().CustId;
}

TfrmOrderNewDlgEx::~TfrmOrderNewDlgEx() = default;

TfrmOrderNewDlgEx::OrderFields TfrmOrderNewDlgEx::MakeOrderFields(QWidget *page, bool entry)
{
    const TFieldNames &n = entry ? kEntryNames : kMarketNames;
    OrderFields f;
    f.qty = NamedCombo(page, n.qty);
    f.amount = ReadOnlyEdit(page, n.amount);
    f.stop = MakeStopLimit(page, n.stopCheck, "止损", n.stop, n.stopHint);
    f.limit = MakeStopLimit(page, n.limitCheck, "止盈", n.limit, n.limitHint);
    f.account = ValueLabel(page, n.account);
    // The lambda names the member rather than f, because f is a local copy returned by value and
    // is gone once the caller has assigned it.
    connect(f.qty, &QComboBox::currentIndexChanged, this,
            [this, entry] { UpdateAmount(entry ? m_ui.entry : m_ui.market); });
    return f;
}

void TfrmOrderNewDlgEx::BuildMarketPage(QWidget *page)
{
    OrderFields &f = m_ui.market;
    f = MakeOrderFields(page, false);
    m_ui.margin = ReadOnlyEdit(page, "edMargin");
    m_ui.sellPanel = new TPricePanel(page);
    m_ui.sellPanel->setObjectName(QStringLiteral("pnlSell"));
    m_ui.sellPanel->SetSideColours(false);
    m_ui.buyPanel = new TPricePanel(page);
    m_ui.buyPanel->setObjectName(QStringLiteral("pnlBuy"));
    m_ui.buyPanel->SetSideColours(true);

    auto *grid = new QGridLayout;
    grid->addWidget(BuddyLabel(page, "lbQty", "数量：", f.qty), 0, 0);
    grid->addWidget(f.qty, 0, 1);
    grid->addWidget(NamedLabel(page, "lbAmount", "合约数："), 0, 2);
    grid->addWidget(f.amount, 0, 3);
    AddStopLimitRow(grid, 1, f.stop, 2);
    AddStopLimitRow(grid, 2, f.limit, 2);
    grid->addWidget(NamedLabel(page, "lbMargin", "要求已付预付款:"), 3, 0, 1, 2);
    grid->addWidget(m_ui.margin, 3, 2, 1, 2);
    grid->addWidget(NamedLabel(page, "lbAccountCap", "账号:"), 4, 0);
    grid->addWidget(f.account, 4, 1, 1, 3);
    auto *panels = new QHBoxLayout;
    panels->addWidget(m_ui.sellPanel);
    panels->addWidget(m_ui.buyPanel);
    auto *v = new QVBoxLayout(page);
    v->addLayout(grid);
    v->addLayout(panels);
    v->addStretch();

    // Sell submits from the bid tile and buy from the ask tile; SubmitOrder takes the matching
    // side's price as its base.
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
    // This is checked before the toggled connections below exist, so the start state triggers no
    // SideChosen.
    m_ui.sell->setChecked(true);

    m_ui.kind = NamedCombo(page, "cbKind");
    m_ui.price = PriceSpin(page, "edPrice");
    m_ui.priceLabel = BuddyLabel(page, "lbPrice", "委托价格", m_ui.price);
    m_ui.priceHint = ValueLabel(page, "lbPriceHint");
    m_ui.current = ValueLabel(page, "lbCurrent");
    OrderFields &f = m_ui.entry;
    f = MakeOrderFields(page, true);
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
    grid->addWidget(BuddyLabel(page, "lbEntryQty", "数量", f.qty), r, 0);
    grid->addWidget(f.qty, r, 1);
    grid->addWidget(NamedLabel(page, "lbEntryAmount", "交易量："), r, 2);
    grid->addWidget(f.amount, r++, 3);
    AddStopLimitRow(grid, r++, f.stop, 2);
    AddStopLimitRow(grid, r++, f.limit, 2);
    grid->addWidget(NamedLabel(page, "lbEntryAccountCap", "账号:"), r, 0);
    grid->addWidget(f.account, r++, 1, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ui.submit);
    buttons->addWidget(m_ui.cancel);
    auto *v = new QVBoxLayout(page);
    v->addLayout(grid);
    v->addStretch();
    v->addLayout(buttons);

    // Chosen by mouse, by the arrow keys or by code alike.
    connect(m_ui.sell, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SideChosen(false);
    });
    connect(m_ui.buy, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SideChosen(true);
    });
    // activated fires only on a user choice, so the setCurrentIndex in SideChosen does not call
    // KindChanged a second time; SideChosen calls it itself.
    connect(m_ui.kind, &QComboBox::activated, this, [this] { KindChanged(); });
    connect(m_ui.submit, &QPushButton::clicked, this, &TfrmOrderNewDlgEx::SubmitEntry);
    connect(m_ui.cancel, &QPushButton::clicked, this, &QDialog::reject);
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
    // m_symbol is set even when no product is found, so ticks are still filtered by this symbol,
    // and the fields keep their earlier values.
    m_symbol = symbol;
    const TProductItem *p = Product();
    if (!p)
        return;
    m_ui.productName->setText(QStr(p->sName));
    // The fields start where the checks of this dialog pass (see NewOrderDistances).
    const TOrderDistances d = NewOrderDistances(*p);
    // On this dialog the stop and limit fields hold distances from a price, not prices;
    // SubmitOrder turns them into prices.
    SetPriceSpin(m_ui.market.stop.field, p->Digit, 1.0, d.stop, d.stop);
    SetPriceSpin(m_ui.market.limit.field, p->Digit, 1.0, d.limit, d.limit);
    SetPriceSpin(m_ui.entry.stop.field, p->Digit, 1.0, d.entryStop, d.entryStop);
    SetPriceSpin(m_ui.entry.limit.field, p->Digit, 1.0, d.entryLimit, d.entryLimit);
    // 10^-Digit is the smallest price change at the product's digits, e.g. 0.001 for Digit 3. The
    // preset is for a sell limit entry, the side and kind the entry page starts with.
    SetPriceSpin(m_ui.price, p->Digit, std::pow(10.0, -p->Digit), 0,
                 EntryPricePreset(*p, true, false));
    UpdateAmount(m_ui.market);
    UpdateAmount(m_ui.entry);
    // Before the first tick, the small high and low fields of the tiles show the product's bid and
    // ask as well.
    UpdatePrices(p->Bid, p->Ask, p->Bid, p->Ask);
    m_ui.sellPanel->SetSmall(FormText("lbHigh", "最高:"), PriceText(p->Digit, p->Bid));
    m_ui.buyPanel->SetSmall(FormText("lbLow", "最低"), PriceText(p->Digit, p->Ask));

    const QString fromPrice = FormText("HintFromPrice", "距离当前价格 ");
    const QString fromEntry = FormText("HintFromEntry", "距离委托价 ");
    // Each hint names the distance its check demands.
    m_ui.market.stop.hint->setText(fromPrice + DistanceText(*p, d.stop));
    m_ui.market.limit.hint->setText(fromPrice + DistanceText(*p, d.limit));
    m_ui.entry.stop.hint->setText(fromEntry + DistanceText(*p, d.entryStop));
    m_ui.entry.limit.hint->setText(fromEntry + DistanceText(*p, d.entryLimit));
    m_ui.priceHint->setText(fromPrice + DistanceText(*p, d.hang));
}

void TfrmOrderNewDlgEx::UpdateAmount(const OrderFields &f)
{
    const TProductItem *p = Product();
    double lots = 0;
    if (!p || !ChosenLots(f.qty, lots))
        return;
    // The lots times the product's DAmount, rounded to a whole amount: 0.5 lots with DAmount
    // 100000 give 50000. When no product or quantity can be read, the earlier text stays.
    const double amount = std::round(lots * p->DAmount);
    f.amount->setText(QStr(FormatNumber(0, amount, false)));
    // Only the market page has a margin field. The address test works because every caller passes
    // the member itself.
    if (&f != &m_ui.market)
        return;
    // What the order will book, in the account's currency (the same rule as the dealer's).
    const double margin = OrderMargin(*p, Customer(), amount);
    QString text = QStr(FormatNumber(2, margin, false));
    // An empty currency leaves the margin as a bare number.
    if (!Customer().Currency.empty())
        text += QLatin1Char(' ') + QStr(Customer().Currency);
    m_ui.margin->setText(text);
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
    UpdateAmount(m_ui.market); // the margin follows the price
}

QWidget *TfrmOrderNewDlgEx::PageFocus(int page) const
{
    // The entry page puts focus in its price; every other page puts it in the market quantity.
    return page == pgEntry ? static_cast<QWidget *>(m_ui.price) : m_ui.market.qty;
}

QPushButton *TfrmOrderNewDlgEx::PageDefault(int page) const
{
    // Only the entry page has a default button; any other page gets null.
    return page == pgEntry ? m_ui.submit : nullptr;
}

void TfrmOrderNewDlgEx::SideChosen(bool isBuy)
{
    // Choosing a side also sets the kind: sell gives a limit entry and buy a stop entry. The user
    // can still change the kind afterwards.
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
    // A price of 0 (none chosen yet), or a price on the wrong side of the preset, is moved to the
    // preset; one already beyond it is kept. Example, buy stop with preset 1.2060: 1.2040 becomes
    // 1.2060, while 1.2100 stays.
    const bool move = price == 0 || (above ? price < target : price > target);
    if (move)
        m_ui.price->setValue(target);
}

void TfrmOrderNewDlgEx::ResetMarks()
{
    // Clears the marks of both pages, so a mark left by a failed submit on the other page does not
    // remain.
    for (const OrderFields *f : {&m_ui.market, &m_ui.entry}) {
        Unmark(f->stop.check, f->stop.field);
        Unmark(f->limit.check, f->limit.field);
        Unmark(f->qty, nullptr);
    }
    Unmark(m_ui.priceLabel, m_ui.price);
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
    // The product's state is checked again at every submit, not only when the dialog was opened.
    if (!p || p->State != 1) {
        InfoBox(this, Text("ProductNotTradable", "该交易品种不存在或已停止交易."));
        return;
    }
    const OrderFields &f = entry ? m_ui.entry : m_ui.market;
    double lots = 0;
    if (!ChosenLots(f.qty, lots)) {
        MarkInvalid(f.qty, f.qty);
        return;
    }
    // The distances of the page become prices around the entry price or the side's own price.
    const double base = entry ? m_ui.price->value() : (isBuy ? p->Ask : p->Bid);
    const double dir = isBuy ? -1 : 1; // a stop lies against the position
    // An unticked box sends 0. Example, a buy at Ask 1.2050 with both distances 0.0030: the stop
    // is 1.2050 - 0.0030 = 1.2020 and the limit 1.2050 + 0.0030 = 1.2080. A sell reverses both
    // directions. Each result is rounded to the product's digits.
    const double stop = f.stop.check->isChecked()
                            ? RoundToDecimals(base + dir * f.stop.field->value(), p->Digit)
                            : 0;
    const double limit = f.limit.check->isChecked()
                             ? RoundToDecimals(base - dir * f.limit.field->value(), p->Digit)
                             : 0;
    std::string error;
    // The entry price is passed only for an entry order; a market order passes 0. A build failure
    // is marked on the quantity.
    if (!BuildNewOrder(*p, Customer(), isBuy, lots, entry, entry ? base : 0, stop, limit, m_order,
                       error)) {
        MarkInvalid(f.qty, f.qty);
        return;
    }
    TPriceRuleFailure failure;
    // CheckNewOrder names the field that breaks the distance rules; only that control is marked
    // and nothing is sent.
    if (!CheckNewOrder(*p, m_order, failure)) {
        switch (failure.field) {
        case TPriceField::Price:
            MarkInvalid(m_ui.priceLabel, m_ui.price);
            break;
        case TPriceField::Stop:
            MarkInvalid(f.stop.check, f.stop.field);
            break;
        case TPriceField::Limit:
            MarkInvalid(f.limit.check, f.limit.field);
            break;
        }
        return;
    }
    // The lambda reads m_order through this, so it sees the order as built here whenever Post runs
    // it.
    Post(entry ? TPostedOrder::TKind::Entry : TPostedOrder::TKind::Market, m_order,
         [this](std::string &err) { return Trading().OpenOrder(m_order, err); });
}

void TfrmOrderNewDlgEx::DoOrderResult(const TTradeResult &result)
{
    if (!TakeResult())
        return; // nothing of ours is outstanding
    if (!result.Done()) {
        Status().failText->setText(
            QStr(Trading().CodeText(result.MsgCode, GbkLit("交易发生未知错误."))));
        ShowPage(pgFail);
        return;
    }
    // These are read back from m_order as built at submit: "MO" marks a market order, otherwise
    // "ES" selects which entry kind text is shown. A non-zero itype is a buy.
    const bool market = m_order.stype == "MO";
    const bool buy = m_order.itype != 0;
    QString side;
    if (market)
        side = buy ? Text("Buy", "买入") : Text("Sell", "卖出");
    else
        side = QStr(EntryKindText(Res(), buy, m_order.stype == "ES"));
    // The amount is turned back into lots for display, with two decimals.
    const double lots = Products().AmountToLots(m_order.Symbol, m_order.Amount);
    const QString text =
        Fill(FormText("OrderDone", "%s #%s \n%s %s %s \n于价位: %s 成功"),
             {market ? FormText("MarketOrder", "市价订单") : FormText("EntryOrder", "委托订单"),
              QStr(result.BillId), side, QStr(FormatNumber(2, lots, true)),
              QStr(Products().DisplayName(m_order.Symbol)), Shortest(result.Price)});
    Status().okText->setText(text);
    ShowPage(pgOk);
}

void TfrmOrderNewDlgEx::FailOk()
{
    // Returns to the page of the order that failed. Before any order is built stype is empty, and
    // the market page is shown.
    ShowPage(m_order.stype == "MO" || m_order.stype.empty() ? pgMarket : pgEntry);
}

void TfrmOrderNewDlgEx::OutcomeSettled(const TOrderOutcome &outcome)
{
    const bool noReply = NoReply();
    // The open list is used when it has entries, otherwise the pending list.
    const std::vector<TCustBillItem> &in = outcome.open.empty() ? outcome.pending : outcome.open;
    // An outcome that is not booked, or a booked one with neither list filled, is reported as not
    // executed.
    if (outcome.kind != TOrderOutcome::TKind::Booked || in.empty()) {
        Status().failText->setText(
            noReply ? FormText("OutcomeNotBookedNoReply",
                               "服务器曾经没有回应。现在服务器上没有这个订单:"
                               "订单没有执行。")
                    : FormText("OutcomeNotBooked", "连接曾经中断。重新登录后,服务器上没有这个订单:"
                                                   "订单没有执行。"));
        ShowPage(pgFail);
        return;
    }
    // Only the first bill of the chosen list is reported.
    const TCustBillItem *found = &in.front();
    const bool buy = found->itype != 0;
    const double lots = Products().AmountToLots(found->Symbol, found->Amount);
    Status().okText->setText(Fill(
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
