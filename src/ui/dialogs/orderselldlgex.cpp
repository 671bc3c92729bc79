/*
 * Runs the dialog for one open position. A modify page changes its stop and limit, and a close
 * page closes all or part of it at the current closing price. Prepare or an Execute call must load
 * a bill id first. Every later read of the position goes through Position, which copies the bill
 * from DM().Bills under its lock, so a closed position shows up as a failed lookup. A close is
 * posted, and its result or settled outcome fills the ok or fail page. A stop-limit change is sent
 * directly; when the link drops, it waits for the outcome and then shows the server's values in
 * the status label.
 */
#include "ui/dialogs/orderselldlgex.h"

#include "app/appdm.h"
#include "app/orderrules.h"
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

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace orv {

namespace {

QComboBox *SideList(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEnabled(false); // shows the side; the side of a position does not change
    return c;
}

} // namespace

TfrmOrderSellDlgEx::TfrmOrderSellDlgEx(TAppDM &dm, QWidget *parent)
    : TfrmOrderBaseDlg(dm, parent, "TfrmOrderSellDlgEx")
{
    setModal(true);
    SetTag(this, 99); // the title names the order (CaptionFormat)
    const FrameNames names{nullptr,
                           {"tsModify", "tsClose", "tsWait", "tsError", "tsOk"},
                           {"委托平仓", "市价平仓", "等待", "错误", "确定"},
                           "lbErrorText",
                           "btnErrorOk"};
    m_ui.pages = BuildFrame(names, m_ui.productName);
    BuildModifyPage(m_ui.pages->widget(pgModify));
    BuildClosePage(m_ui.pages->widget(pgClose));
    Created();
    // Ticks start here, but ShowClosePrice does nothing until a bill is loaded, because Position
    // fails while m_billId is empty.
    StartTickTimer();
}

TfrmOrderSellDlgEx::~TfrmOrderSellDlgEx() = default;

void TfrmOrderSellDlgEx::BuildModifyPage(QWidget *page)
{
    m_ui.billId = ReadOnlyEdit(page, "edBillId");
    m_ui.side = SideList(page, "cbSide");
    m_ui.qty = NamedCombo(page, "cbQty");
    m_ui.openPrice = ReadOnlyEdit(page, "edOpenPrice");
    m_ui.current = ReadOnlyEdit(page, "edCurrent");
    m_ui.stop = MakeStopLimit(page, "chkStop", "止损", "edStop", "lbStopHint");
    m_ui.limit = MakeStopLimit(page, "chkLimit", "止盈", "edLimit", "lbLimitHint");
    m_ui.account = ValueLabel(page, "lbAccount");
    m_ui.status = ValueLabel(page, "lbStatus");
    m_ui.status->setWordWrap(true);
    m_ui.submit = NamedButton(page, "btnSubmit", "提交");
    m_ui.cancel = NamedButton(page, "btnCancel", "取消");

    auto *g = new QGridLayout;
    int r = 0;
    AddRow(g, r, BuddyLabel(page, "lbBillId", "订单号:", nullptr), m_ui.billId);
    AddRow(g, r, BuddyLabel(page, "lbSide", "类型:", nullptr), m_ui.side);
    AddRow(g, r, BuddyLabel(page, "lbQty", "开仓数量:", m_ui.qty), m_ui.qty);
    AddRow(g, r, BuddyLabel(page, "lbOpenPrice", "开仓价格:", nullptr), m_ui.openPrice);
    AddRow(g, r, BuddyLabel(page, "lbCurrent", "当前价格", nullptr), m_ui.current);
    AddStopLimitRow(g, r++, m_ui.stop, 1);
    AddStopLimitRow(g, r++, m_ui.limit, 1);
    AddRow(g, r, BuddyLabel(page, "lbAccountCap", "账号:", nullptr), m_ui.account);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ui.submit);
    buttons->addWidget(m_ui.cancel);
    auto *v = new QVBoxLayout(page);
    v->addLayout(g);
    v->addWidget(m_ui.status);
    v->addStretch();
    v->addLayout(buttons);

    // Ticking an empty box fills in a preset (see CheckToggled); unticking does nothing here.
    connect(m_ui.stop.check, &QCheckBox::toggled, this,
            [this](bool on) { CheckToggled(m_ui.stop, true, on); });
    connect(m_ui.limit.check, &QCheckBox::toggled, this,
            [this](bool on) { CheckToggled(m_ui.limit, false, on); });
    // Both quantity combos refresh the same amount field, which UpdateAmount computes from the
    // close page's quantity.
    connect(m_ui.qty, &QComboBox::currentIndexChanged, this, [this] { UpdateAmount(); });
    connect(m_ui.submit, &QPushButton::clicked, this, &TfrmOrderSellDlgEx::SubmitModify);
    connect(m_ui.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmOrderSellDlgEx::BuildClosePage(QWidget *page)
{
    m_ui.closeBillId = ReadOnlyEdit(page, "edCloseBillId");
    m_ui.closeSide = SideList(page, "cbCloseSide");
    m_ui.closeQty = NamedCombo(page, "cbCloseQty");
    m_ui.amount = ReadOnlyEdit(page, "edAmount");
    m_ui.closeOpenPrice = ReadOnlyEdit(page, "edCloseOpenPrice");
    m_ui.profit = ReadOnlyEdit(page, "edProfit");
    m_ui.closeAccount = ValueLabel(page, "lbCloseAccount");
    m_ui.closePanel = new TPricePanel(page);
    m_ui.closePanel->setObjectName(QStringLiteral("pnlClose"));

    auto *g = new QGridLayout;
    int r = 0;
    AddRow(g, r, BuddyLabel(page, "lbCloseBillId", "订单号:", nullptr), m_ui.closeBillId);
    AddRow(g, r, BuddyLabel(page, "lbCloseSide", "类型:", nullptr), m_ui.closeSide);
    AddRow(g, r, BuddyLabel(page, "lbCloseQty", "平仓数量：", m_ui.closeQty), m_ui.closeQty);
    AddRow(g, r, BuddyLabel(page, "lbAmount", "合约数：", nullptr), m_ui.amount);
    AddRow(g, r, BuddyLabel(page, "lbCloseOpenPrice", "开仓价格:", nullptr), m_ui.closeOpenPrice);
    AddRow(g, r, BuddyLabel(page, "lbProfit", "浮动盈亏:", nullptr), m_ui.profit);
    AddRow(g, r, BuddyLabel(page, "lbCloseAccountCap", "账号:", nullptr), m_ui.closeAccount);
    auto *h = new QHBoxLayout(page);
    h->addLayout(g, 3);
    h->addWidget(m_ui.closePanel, 2, Qt::AlignVCenter);

    connect(m_ui.closeQty, &QComboBox::currentIndexChanged, this, [this] { UpdateAmount(); });
    // The price tile is the close page's only submit control.
    connect(m_ui.closePanel, &TPricePanel::clicked, this, &TfrmOrderSellDlgEx::SubmitClose);
}

bool TfrmOrderSellDlgEx::Position(TCustBillItem &out) const
{
    TCustBillItem *b = nullptr;
    // The lock is held while the bill is found and copied; the copy in out stays valid after the
    // lock is released.
    TCollectionEx::LockGuard guard(*DM().Bills);
    if (m_billId.empty() || !DM().Bills->FindBill(m_billId, b))
        return false;
    out = *b;
    return true;
}

bool TfrmOrderSellDlgEx::Prepare(const std::string &billId, bool closePage)
{
    // The title is set before the bill is looked up, so it names the bill even when Prepare fails.
    setWindowTitle(TfrmBaseDlgEx::Fill(FormText("CaptionFormat", "Order # %s"), {QStr(billId)}));
    if (!FillFromBill(billId))
        return false;
    ShowPage(closePage ? pgClose : pgModify);
    return true;
}

bool TfrmOrderSellDlgEx::ExecuteClose(const std::string &billId)
{
    RegisterAsTradeDialog();
    if (!Prepare(billId, true))
        return false;
    return exec() == QDialog::Accepted;
}

bool TfrmOrderSellDlgEx::ExecuteModify(const std::string &billId)
{
    if (!Prepare(billId, false))
        return false;
    return exec() == QDialog::Accepted;
}

bool TfrmOrderSellDlgEx::FillFromBill(const std::string &billId)
{
    // Position looks the bill up by m_billId, so it is stored first.
    m_billId = billId;
    TCustBillItem pos;
    if (!Position(pos))
        return false;
    m_symbol = pos.Symbol;
    const TProductItem *p = Product();
    if (!p)
        return false;
    // 1. The product.
    m_ui.productName->setText(QStr(p->sName));
    const QString fromPrice = FormText("HintFromPrice", "距离当前价格 ");
    // The hints give the minimum distances as prices: StopPips 20 with dUnit 0.0001 shows 0.0020.
    m_ui.stop.hint->setText(fromPrice + QStr(FormatPrice(p->Digit, p->StopPips * p->dUnit, true)));
    m_ui.limit.hint->setText(fromPrice +
                             QStr(FormatPrice(p->Digit, p->LimitPips * p->dUnit, true)));
    // 2. Account, bill id, floating result, side.
    for (QLabel *l : {m_ui.account, m_ui.closeAccount})
        l->setText(QStr(pos.CustId));
    for (QLineEdit *e : {m_ui.billId, m_ui.closeBillId})
        e->setText(QStr(pos.BillId));
    m_ui.profit->setText(QStr(FormatPrice(2, pos.MTMpl, false)));
    for (QComboBox *c : {m_ui.side, m_ui.closeSide}) {
        c->clear();
        c->addItem(Text("Sell", "卖出"));
        c->addItem(Text("Buy", "买入"));
        // Index 0 is sell and index 1 buy, in the order the items were added; an itype of 0 is
        // shown as sell.
        c->setCurrentIndex(pos.itype == 0 ? 0 : 1);
    }
    // 3. The quantity lists up to what is still open.
    const double factor = UnitFactor(Customer());
    // The lots still open: Qty 5 with CloseQty 2 leaves 3. Both combos preselect this, scaled by
    // factor, so a close defaults to the whole remainder.
    const int open = pos.Qty - pos.CloseQty;
    const std::string companyList = DM().Company ? DM().Company->QtyList : std::string();
    const std::vector<double> values = QtyChoiceValues(companyList, open);
    FillQtyCombo(m_ui.qty, values, factor, open * factor);
    FillQtyCombo(m_ui.closeQty, values, factor, open * factor);
    // 4. Amount and open price.
    m_ui.amount->setText(QStr(FormatNumber(0, pos.Amount - pos.CloseAmount, false)));
    for (QLineEdit *e : {m_ui.openPrice, m_ui.closeOpenPrice})
        e->setText(QStr(FormatPrice(p->Digit, pos.OpenPrice, false)));
    // 5. Stop and limit (a ticked box enables its field).
    const double huge = 1e9;
    // Here the fields hold prices, not distances, and the 1e9 maximum lets any stored price fit. A
    // value of 0 means none, so the box stays unticked and its field disabled. Ticking runs
    // CheckToggled, which presets nothing here because the field already holds the non-zero value.
    for (auto [row, value] : {std::pair{&m_ui.stop, pos.Stop}, std::pair{&m_ui.limit, pos.Limit}}) {
        SetPriceSpin(row->field, p->Digit, 1.0, 0, value);
        row->field->setMaximum(huge);
        row->check->setChecked(value != 0);
        row->field->setEnabled(value != 0);
    }
    // 6. The close price, in the colours of the position's side.
    m_ui.closePanel->SetSideColours(pos.itype != 0);
    m_ui.closePanel->SetTitle(FormText("ClosePrice", "平仓价"));
    ShowClosePrice();
    return true;
}

void TfrmOrderSellDlgEx::ShowClosePrice()
{
    const TProductItem *p = Product();
    TCustBillItem pos;
    if (!p || !Position(pos))
        return;
    // The closing price for the position's side is shown both in the modify page's current-price
    // field and on the close tile.
    const double price = ClosingPrice(*p, pos.itype != 0);
    const QString text = QStr(FormatNumber(p->Digit, price, false));
    m_ui.current->setText(text);
    m_ui.closePanel->SetPrice(text, p->Digit);
    // The floating result is re-read from the bill on each call, so it follows the bill list
    // rather than the tick.
    m_ui.profit->setText(QStr(FormatPrice(2, pos.MTMpl, false)));
}

void TfrmOrderSellDlgEx::DoTick(const TTickRecord &tick)
{
    (void)tick;
    // Every tick, of any symbol, refreshes the close price; the price comes from the product, not
    // from the tick.
    ShowClosePrice();
}

void TfrmOrderSellDlgEx::UpdateAmount()
{
    const TProductItem *p = Product();
    double lots = 0;
    if (!p || !ChosenLots(m_ui.closeQty, lots))
        return;
    // 0.5 lots with DAmount 100000 shows 50000.
    m_ui.amount->setText(QStr(FormatNumber(0, std::round(lots * p->DAmount), false)));
}

void TfrmOrderSellDlgEx::CheckToggled(const TStopLimitRow &row, bool stop, bool on)
{
    QDoubleSpinBox *field = row.field;
    const TProductItem *p = Product();
    TCustBillItem pos;
    // Acts only when a box is ticked, its field is still 0, and both the product and the position
    // exist; a value the user or the bill already set is kept.
    if (!on || field->value() != 0 || !p || !Position(pos))
        return;
    // The nearest price the dialog's own check (pips x dUnit from the closing price) accepts.
    field->setValue(PositionStopLimitPreset(*p, pos.itype == 0, stop));
}

QWidget *TfrmOrderSellDlgEx::PageFocus(int page) const
{
    return page == pgClose ? m_ui.closeQty : m_ui.qty;
}

QPushButton *TfrmOrderSellDlgEx::PageDefault(int page) const
{
    // Only the modify page has a default button.
    return page == pgModify ? m_ui.submit : nullptr;
}

void TfrmOrderSellDlgEx::FailOk()
{
    // In this dialog the fail page follows a close, so its OK returns to the close page.
    ShowPage(pgClose);
}

void TfrmOrderSellDlgEx::SubmitClose()
{
    Unmark(m_ui.closeQty, nullptr);
    TCustBillItem pos;
    // The position is read again at submit; if it has been closed in the meantime, nothing is
    // sent.
    if (!Position(pos)) {
        InfoBox(this, FormText("PositionGone", "这个持仓已经不存在(可能已经平仓)."));
        return;
    }
    double lots = 0;
    std::string error;
    if (!ChosenLots(m_ui.closeQty, lots) ||
        !BuildCloseOrder(pos, Customer(), lots, m_close, error)) {
        MarkInvalid(m_ui.closeQty, m_ui.closeQty);
        return;
    }
    // The opened amount at submit time, kept so the success text can report both the open and the
    // closed lots.
    m_positionAmount = pos.Amount;
    Post(TPostedOrder::TKind::Close, m_close,
         [this](std::string &err) { return Trading().CloseOrder(m_close, err); });
}

void TfrmOrderSellDlgEx::DoOrderResult(const TTradeResult &result)
{
    if (!TakeResult())
        return;
    if (!result.Done()) {
        Status().failText->setText(
            QStr(Trading().CodeText(result.MsgCode, GbkLit("交易发生未知错误."))));
        ShowPage(pgFail);
        return;
    }
    // The position as it was opened: its side, lots and open price.
    const bool buy = m_close.itype == 0; // the closing order runs against the position
    const double closeLots = Products().AmountToLots(m_symbol, m_close.Amount);
    const double openLots = Products().AmountToLots(m_symbol, m_positionAmount);
    const double openPrice = m_close.OpenPrice; // copied from the position
    Status().okText->setText(TfrmBaseDlgEx::Fill(
        FormText("CloseDone", "%s #%s \n%s %s %s 于价位: %s 成功\n平仓 %s 于价位 %s"),
        {FormText("MarketOrder", "市价订单"), QStr(result.BillId),
         buy ? Text("Buy", "买入") : Text("Sell", "卖出"), QStr(FormatNumber(2, openLots, true)),
         QStr(Products().DisplayName(m_symbol)), Shortest(openPrice),
         QStr(FormatNumber(2, closeLots, true)), Shortest(result.Price)}));
    ShowPage(pgOk);
}

void TfrmOrderSellDlgEx::SubmitModify()
{
    Unmark(m_ui.stop.check, m_ui.stop.field);
    Unmark(m_ui.limit.check, m_ui.limit.field);
    TCustBillItem pos;
    const TProductItem *p = Product();
    if (!Position(pos) || !p) {
        InfoBox(this, FormText("PositionGone", "这个持仓已经不存在(可能已经平仓)."));
        return;
    }
    const double stop = m_ui.stop.Value();
    const double limit = m_ui.limit.Value();
    // The comparison uses the values as they would be sent, with 0 for an unticked box, so
    // clearing a box that held a stop counts as a change.
    if (stop == pos.Stop && limit == pos.Limit) {
        done(QDialog::Rejected); // nothing changed, nothing to send
        return;
    }
    // The values that would be sent are checked (a cleared box sends 0, which needs no check).
    TPriceRuleFailure failure;
    // On failure only the row named by the check is marked, and nothing is sent.
    if (!CheckPositionStopLimit(*p, pos, stop, limit, failure)) {
        const TStopLimitRow &row = failure.field == TPriceField::Stop ? m_ui.stop : m_ui.limit;
        MarkInvalid(row.check, row.field);
        return;
    }
    // Only stop and limit differ from the position copied from the bill list.
    TCustBillItem changed = pos;
    changed.Stop = stop;
    changed.Limit = limit;
    std::string err;
    int code = 0;
    // The change is sent and waited for here instead of going through Post; success closes the
    // dialog as accepted.
    if (RequestUnderWaitCursor(
            Trading(), [&] { return Trading().ModifyOrder(changed, err); }, code)) {
        accept();
        return;
    }
    // Any failure other than a lost connection is shown as its message, and the dialog stays open
    // for another try.
    if (code != kResNoConnection) {
        InfoBox(this, QStr(err));
        return;
    }
    // The request may have reached the server before the link failed: the outcome is unknown
    // until the server's lists are read again.
    m_ui.submit->setEnabled(false);
    AwaitOutcome(TPostedOrder::TKind::Modify, changed);
}

void TfrmOrderSellDlgEx::OutcomeLost()
{
    // An outcome wait is reported in the status label next to the fields; any other wait is left
    // to the base class.
    if (Waiting() != TWaiting::Outcome) {
        TfrmOrderBaseDlg::OutcomeLost();
        return;
    }
    m_ui.status->setText(FormText("ModifyUnknown", "连接中断,修改结果未知。重新连接并登录后,"
                                                   "这里将显示服务器上的止损和止盈。"));
}

void TfrmOrderSellDlgEx::OutcomeReloadFailed()
{
    if (Waiting() != TWaiting::Outcome) {
        TfrmOrderBaseDlg::OutcomeReloadFailed();
        return;
    }
    m_ui.status->setText(RefreshFailedText(*this));
}

void TfrmOrderSellDlgEx::OutcomeSettled(const TOrderOutcome &outcome)
{
    const bool noReply = NoReply();
    // A modify wait shows the server's stop and limit and re-enables submit; the other case
    // handled here is a close.
    if (Posted().kind == TPostedOrder::TKind::Modify) {
        m_ui.submit->setEnabled(true);
        ShowServerStopLimit(outcome);
        return;
    }
    if (outcome.kind == TOrderOutcome::TKind::Booked) {
        // Booked with the bill still open means a partial close; booked with no open bill means it
        // was closed in full.
        const bool still = !outcome.open.empty();
        const TCustBillItem pos = still ? outcome.open.front() : TCustBillItem();
        const QString left = QStr(
            FormatNumber(2, Products().AmountToLots(m_symbol, pos.Amount - pos.CloseAmount), true));
        if (noReply)
            Status().okText->setText(
                still ? TfrmBaseDlgEx::Fill(FormText("OutcomeClosedPartNoReply",
                                                     "服务器曾经没有回应。现在服务器上这个持仓"
                                                     "已经部分平仓,还剩 %s 手。"),
                                            {left})
                      : FormText("OutcomeClosedNoReply", "服务器曾经没有回应。现在服务器上"
                                                         "这个持仓已经平仓。"));
        else
            Status().okText->setText(
                still ? TfrmBaseDlgEx::Fill(FormText("OutcomeClosedPart",
                                                     "连接曾经中断。重新登录后,服务器上这个持仓"
                                                     "已经部分平仓,还剩 %s 手。"),
                                            {left})
                      : FormText("OutcomeClosed", "连接曾经中断。重新登录后,服务器上这个持仓"
                                                  "已经平仓。"));
        ShowPage(pgOk);
        return;
    }
    // Any outcome other than Booked means the close did not execute.
    Status().failText->setText(
        noReply ? FormText("OutcomeNotClosedNoReply", "服务器曾经没有回应。现在服务器上这个持仓"
                                                      "没有平仓:平仓没有执行。")
                : FormText("OutcomeNotClosed", "连接曾经中断。重新登录后,服务器上"
                                               "这个持仓没有平仓:平仓没有执行。"));
    ShowPage(pgFail);
}

void TfrmOrderSellDlgEx::ShowServerStopLimit(const TOrderOutcome &outcome)
{
    const TProductItem *p = Product();
    // No open bill, or no product, is reported as the position being gone from the server, and
    // submit is disabled.
    if (outcome.open.empty() || !p) {
        m_ui.status->setText(FormText("ModifyGone", "连接曾经中断。重新登录后,服务器上已经"
                                                    "没有这个持仓了。"));
        m_ui.submit->setEnabled(false);
        return;
    }
    const TCustBillItem &pos = outcome.open.front();
    // Values are set before the boxes are ticked. Ticking runs CheckToggled, which presets only a
    // field still at 0, so the server's values are not overwritten.
    m_ui.stop.field->setValue(pos.Stop);
    m_ui.limit.field->setValue(pos.Limit);
    m_ui.stop.check->setChecked(pos.Stop != 0);
    m_ui.limit.check->setChecked(pos.Limit != 0);
    m_ui.status->setText(TfrmBaseDlgEx::Fill(FormText("ModifyServerHolds",
                                                      "连接曾经中断。重新登录后,服务器上这个持仓的"
                                                      "止损为 %s,止盈为 %s。"),
                                             {QStr(FormatPrice(p->Digit, pos.Stop, false)),
                                              QStr(FormatPrice(p->Digit, pos.Limit, false))}));
}

} // namespace orv
