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
#include "ui/dialogs/lostreplywatch.h"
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

QLabel *Caption(QWidget *parent, const char *name, const char *text, QWidget *buddy = nullptr)
{
    QLabel *l = NamedLabel(parent, name, text);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

// A caption in the first column and its field in the second, on the next row.
void AddRow(QGridLayout *g, int &row, QLabel *caption, QWidget *field)
{
    g->addWidget(caption, row, 0);
    g->addWidget(field, row++, 1);
}

QComboBox *SideList(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEnabled(false); // shows the side; the side of a position does not change
    return c;
}

} // namespace

TfrmOrderSellDlgEx::TfrmOrderSellDlgEx(TAppDM &dm, QWidget *parent)
    : TfrmOrderBaseDlg(dm, parent, "TfrmOrderSellDlgEx", pgClose + 1, pgWait),
      m_watch(std::make_unique<TLostReplyWatch>(dm))
{
    setModal(true);
    SetTag(this, 99); // the title names the order (CaptionFormat)
    const char *names[] = {"tsModify", "tsClose", "tsWait", "tsOk", "tsError"};
    const char *captions[] = {"委托平仓", "市价平仓", "等待", "确定", "错误"};
    m_ui.pages = BuildFrame(nullptr, m_ui.productName, names, captions, 5);
    BuildModifyPage(m_ui.pages->widget(pgModify));
    BuildClosePage(m_ui.pages->widget(pgClose));
    BuildStatusPages();

    m_watch->OnLost = [this] { LinkLost(); };
    m_watch->OnRestored = [this](bool ok) { LinkRestored(ok); };
    Created();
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
    MakeStopLimit(page, "chkStop", "止损", "edStop", "lbStopHint", m_ui.stopCheck, m_ui.stop,
                  m_ui.stopHint);
    MakeStopLimit(page, "chkLimit", "止盈", "edLimit", "lbLimitHint", m_ui.limitCheck, m_ui.limit,
                  m_ui.limitHint);
    m_ui.account = ValueLabel(page, "lbAccount");
    m_ui.status = ValueLabel(page, "lbStatus");
    m_ui.status->setWordWrap(true);
    m_ui.submit = NamedButton(page, "btnSubmit", "提交");
    m_ui.cancel = NamedButton(page, "btnCancel", "取消");

    auto *g = new QGridLayout;
    int r = 0;
    AddRow(g, r, Caption(page, "lbBillId", "订单号:"), m_ui.billId);
    AddRow(g, r, Caption(page, "lbSide", "类型:"), m_ui.side);
    AddRow(g, r, Caption(page, "lbQty", "开仓数量:", m_ui.qty), m_ui.qty);
    AddRow(g, r, Caption(page, "lbOpenPrice", "开仓价格:"), m_ui.openPrice);
    AddRow(g, r, Caption(page, "lbCurrent", "当前价格"), m_ui.current);
    AddStopLimitRow(g, r++, m_ui.stopCheck, m_ui.stop, m_ui.stopHint, 1);
    AddStopLimitRow(g, r++, m_ui.limitCheck, m_ui.limit, m_ui.limitHint, 1);
    AddRow(g, r, Caption(page, "lbAccountCap", "账号:"), m_ui.account);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ui.submit);
    buttons->addWidget(m_ui.cancel);
    auto *v = new QVBoxLayout(page);
    v->addLayout(g);
    v->addWidget(m_ui.status);
    v->addStretch();
    v->addLayout(buttons);

    m_ui.stop->setEnabled(false);
    m_ui.limit->setEnabled(false);
    connect(m_ui.stopCheck, &QCheckBox::toggled, this, [this](bool on) { CheckToggled(true, on); });
    connect(m_ui.limitCheck, &QCheckBox::toggled, this,
            [this](bool on) { CheckToggled(false, on); });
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
    AddRow(g, r, Caption(page, "lbCloseBillId", "订单号:"), m_ui.closeBillId);
    AddRow(g, r, Caption(page, "lbCloseSide", "类型:"), m_ui.closeSide);
    AddRow(g, r, Caption(page, "lbCloseQty", "平仓数量：", m_ui.closeQty), m_ui.closeQty);
    AddRow(g, r, Caption(page, "lbAmount", "合约数："), m_ui.amount);
    AddRow(g, r, Caption(page, "lbCloseOpenPrice", "开仓价格:"), m_ui.closeOpenPrice);
    AddRow(g, r, Caption(page, "lbProfit", "浮动盈亏:"), m_ui.profit);
    AddRow(g, r, Caption(page, "lbCloseAccountCap", "账号:"), m_ui.closeAccount);
    auto *h = new QHBoxLayout(page);
    h->addLayout(g, 3);
    h->addWidget(m_ui.closePanel, 2, Qt::AlignVCenter);

    connect(m_ui.closeQty, &QComboBox::currentIndexChanged, this, [this] { UpdateAmount(); });
    connect(m_ui.closePanel, &TPricePanel::clicked, this, &TfrmOrderSellDlgEx::SubmitClose);
}

void TfrmOrderSellDlgEx::BuildStatusPages()
{
    BuildWaitPage(m_ui.pages->widget(pgWait), m_ui.waitTitle, m_ui.waitText, m_ui.cancelWait);
    connect(m_ui.cancelWait, &QPushButton::clicked, this, &TfrmOrderSellDlgEx::CancelWaiting);
    BuildMessagePage(m_ui.pages->widget(pgOk), "lbOkText", "btnOk", m_ui.okText, m_ui.okOk);
    connect(m_ui.okOk, &QPushButton::clicked, this, &QDialog::accept);
    BuildMessagePage(m_ui.pages->widget(pgError), "lbErrorText", "btnErrorOk", m_ui.errorText,
                     m_ui.errorOk);
    connect(m_ui.errorOk, &QPushButton::clicked, this, [this] { ShowPage(pgClose); });
}

bool TfrmOrderSellDlgEx::Position(TCustBillItem &out) const
{
    TCustBillItem *b = nullptr;
    TCollectionEx::LockGuard guard(*DM().Bills);
    if (m_billId.empty() || !DM().Bills->FindBill(m_billId, b))
        return false;
    out = *b;
    return true;
}

bool TfrmOrderSellDlgEx::Prepare(const std::string &billId, bool closePage)
{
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
    m_ui.stopHint->setText(fromPrice + QStr(FormatPrice(p->Digit, p->StopPips * p->dUnit, true)));
    m_ui.limitHint->setText(fromPrice + QStr(FormatPrice(p->Digit, p->LimitPips * p->dUnit, true)));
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
        c->setCurrentIndex(pos.itype == 0 ? 0 : 1);
    }
    // 3. The quantity lists up to what is still open.
    const double factor = UnitFactor(Customer());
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
    SetPriceSpin(m_ui.stop, p->Digit, 1.0, 0, pos.Stop);
    SetPriceSpin(m_ui.limit, p->Digit, 1.0, 0, pos.Limit);
    m_ui.stop->setMaximum(huge);
    m_ui.limit->setMaximum(huge);
    m_ui.stopCheck->setChecked(pos.Stop != 0);
    m_ui.limitCheck->setChecked(pos.Limit != 0);
    m_ui.stop->setEnabled(pos.Stop != 0);
    m_ui.limit->setEnabled(pos.Limit != 0);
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
    const double price = ClosingPrice(*p, pos.itype != 0);
    const QString text = QStr(FormatNumber(p->Digit, price, false));
    m_ui.current->setText(text);
    m_ui.closePanel->SetPrice(text, p->Digit);
    m_ui.profit->setText(QStr(FormatPrice(2, pos.MTMpl, false)));
}

void TfrmOrderSellDlgEx::DoTick(const TTickRecord &tick)
{
    (void)tick;
    ShowClosePrice();
}

void TfrmOrderSellDlgEx::UpdateAmount()
{
    const TProductItem *p = Product();
    double lots = 0;
    if (!p || !ChosenLots(m_ui.closeQty, lots))
        return;
    m_ui.amount->setText(QStr(FormatNumber(0, std::round(lots * p->DAmount), false)));
}

void TfrmOrderSellDlgEx::CheckToggled(bool stop, bool on)
{
    QDoubleSpinBox *field = stop ? m_ui.stop : m_ui.limit;
    field->setEnabled(on);
    const TProductItem *p = Product();
    TCustBillItem pos;
    if (!on || field->value() != 0 || !p || !Position(pos))
        return;
    // The nearest price the dialog's own check (pips x dUnit from the closing price) accepts.
    field->setValue(PositionStopLimitPreset(*p, pos.itype == 0, stop));
}

void TfrmOrderSellDlgEx::ShowPage(int page)
{
    ShowTab(page);
    m_ui.submit->setDefault(page == pgModify);
    m_ui.okOk->setDefault(page == pgOk);
    m_ui.errorOk->setDefault(page == pgError);
    QWidget *focus = page == pgModify  ? static_cast<QWidget *>(m_ui.qty)
                     : page == pgClose ? static_cast<QWidget *>(m_ui.closeQty)
                     : page == pgWait  ? static_cast<QWidget *>(m_ui.cancelWait)
                     : page == pgOk    ? static_cast<QWidget *>(m_ui.okOk)
                                       : static_cast<QWidget *>(m_ui.errorOk);
    focus->setFocus(Qt::OtherFocusReason);
}

void TfrmOrderSellDlgEx::SubmitClose()
{
    Unmark(m_ui.closeQty, nullptr);
    TCustBillItem pos;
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
    m_openQtyBefore = pos.Qty - pos.CloseQty;
    m_positionAmount = pos.Amount;
    m_watch->Arm();
    std::string err;
    if (!Trading().CloseOrder(m_close, err)) {
        m_watch->Disarm();
        m_ui.errorText->setText(QStr(err));
        ShowPage(pgError);
        return;
    }
    m_waiting = true;
    ShowWaitTexts(*this, m_ui.waitTitle, m_ui.waitText);
    ShowPage(pgWait);
}

void TfrmOrderSellDlgEx::DoOrderResult(const TTradeResult &result)
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_watch->Disarm();
    if (!result.Done()) {
        m_ui.errorText->setText(
            QStr(Trading().CodeText(result.MsgCode, GbkLit("交易发生未知错误."))));
        ShowPage(pgError);
        return;
    }
    // The position as it was opened: its side, lots and open price.
    const bool buy = m_close.itype == 0; // the closing order runs against the position
    const double closeLots = Products().AmountToLots(m_symbol, m_close.Amount);
    const double openLots = Products().AmountToLots(m_symbol, m_positionAmount);
    const double openPrice = m_close.OpenPrice; // copied from the position
    m_ui.okText->setText(TfrmBaseDlgEx::Fill(
        FormText("CloseDone", "%s #%s \n%s %s %s 于价位: %s 成功\n平仓 %s 于价位 %s"),
        {FormText("MarketOrder", "市价订单"), QStr(result.BillId),
         buy ? Text("Buy", "买入") : Text("Sell", "卖出"), QStr(FormatNumber(2, openLots, true)),
         QStr(Products().DisplayName(m_symbol)), Shortest(openPrice),
         QStr(FormatNumber(2, closeLots, true)), Shortest(result.Price)}));
    ShowPage(pgOk);
}

void TfrmOrderSellDlgEx::SubmitModify()
{
    Unmark(m_ui.stopCheck, m_ui.stop);
    Unmark(m_ui.limitCheck, m_ui.limit);
    TCustBillItem pos;
    const TProductItem *p = Product();
    if (!Position(pos) || !p) {
        InfoBox(this, FormText("PositionGone", "这个持仓已经不存在(可能已经平仓)."));
        return;
    }
    const double stop = m_ui.stopCheck->isChecked() ? m_ui.stop->value() : 0;
    const double limit = m_ui.limitCheck->isChecked() ? m_ui.limit->value() : 0;
    if (stop == pos.Stop && limit == pos.Limit) {
        done(QDialog::Rejected); // nothing changed, nothing to send
        return;
    }
    // The values that would be sent are checked (a cleared box sends 0, which needs no check).
    TPriceRuleFailure failure;
    if (!CheckPositionStopLimit(*p, pos, stop, limit, failure)) {
        if (failure.field == "stop")
            MarkInvalid(m_ui.stopCheck, m_ui.stop);
        else
            MarkInvalid(m_ui.limitCheck, m_ui.limit);
        return;
    }
    TCustBillItem changed = pos;
    changed.Stop = stop;
    changed.Limit = limit;
    std::string err;
    int code = 0;
    if (RequestUnderWaitCursor(
            Trading(), [&] { return Trading().ModifyOrder(changed, err); }, code)) {
        accept();
        return;
    }
    if (code != kResNoConnection) {
        InfoBox(this, QStr(err));
        return;
    }
    // The request may have reached the server before the link failed: the outcome is unknown
    // until the server's lists are read again.
    m_modifying = true;
    m_ui.submit->setEnabled(false);
    if (Trading().IsConnected()) {
        LinkRestored(TLostReplyWatch::RefreshBills(DM()));
        return;
    }
    m_watch->ArmLost();
    LinkLost();
}

void TfrmOrderSellDlgEx::LinkLost()
{
    if (m_waiting) {
        ShowOutcomeUnknown(*this, m_ui.waitTitle, m_ui.waitText, m_watch->TimedOut());
    } else if (m_modifying) {
        m_ui.status->setText(FormText("ModifyUnknown", "连接中断,修改结果未知。重新连接并登录后,"
                                                       "这里将显示服务器上的止损和止盈。"));
    }
}

void TfrmOrderSellDlgEx::LinkRestored(bool refreshed)
{
    if (!refreshed) {
        (m_waiting ? m_ui.waitText : m_ui.status)->setText(RefreshFailedText(*this));
        if (m_modifying && !m_watch->Armed())
            m_watch->ArmLost(); // try again after the next reconnect
        return;
    }
    const bool noReply = m_watch->TimedOut();
    m_watch->Disarm();
    if (m_modifying) {
        m_modifying = false;
        m_ui.submit->setEnabled(true);
        ShowServerStopLimit();
        return;
    }
    if (!m_waiting)
        return;
    m_waiting = false;
    TCustBillItem pos;
    const bool still = Position(pos);
    const int openNow = still ? pos.Qty - pos.CloseQty : 0;
    if (openNow < m_openQtyBefore) {
        const QString left = QStr(
            FormatNumber(2, Products().AmountToLots(m_symbol, pos.Amount - pos.CloseAmount), true));
        if (noReply)
            m_ui.okText->setText(
                still ? TfrmBaseDlgEx::Fill(FormText("OutcomeClosedPartNoReply",
                                                     "服务器曾经没有回应。现在服务器上这个持仓"
                                                     "已经部分平仓,还剩 %s 手。"),
                                            {left})
                      : FormText("OutcomeClosedNoReply", "服务器曾经没有回应。现在服务器上"
                                                         "这个持仓已经平仓。"));
        else
            m_ui.okText->setText(
                still ? TfrmBaseDlgEx::Fill(FormText("OutcomeClosedPart",
                                                     "连接曾经中断。重新登录后,服务器上这个持仓"
                                                     "已经部分平仓,还剩 %s 手。"),
                                            {left})
                      : FormText("OutcomeClosed", "连接曾经中断。重新登录后,服务器上这个持仓"
                                                  "已经平仓。"));
        ShowPage(pgOk);
        return;
    }
    m_ui.errorText->setText(
        noReply ? FormText("OutcomeNotClosedNoReply", "服务器曾经没有回应。现在服务器上这个持仓"
                                                      "没有平仓:平仓没有执行。")
                : FormText("OutcomeNotClosed", "连接曾经中断。重新登录后,服务器上"
                                               "这个持仓没有平仓:平仓没有执行。"));
    ShowPage(pgError);
}

void TfrmOrderSellDlgEx::ShowServerStopLimit()
{
    TCustBillItem pos;
    const TProductItem *p = Product();
    if (!Position(pos) || !p) {
        m_ui.status->setText(FormText("ModifyGone", "连接曾经中断。重新登录后,服务器上已经"
                                                    "没有这个持仓了。"));
        m_ui.submit->setEnabled(false);
        return;
    }
    m_ui.stop->setValue(pos.Stop);
    m_ui.limit->setValue(pos.Limit);
    m_ui.stopCheck->setChecked(pos.Stop != 0);
    m_ui.limitCheck->setChecked(pos.Limit != 0);
    m_ui.status->setText(TfrmBaseDlgEx::Fill(FormText("ModifyServerHolds",
                                                      "连接曾经中断。重新登录后,服务器上这个持仓的"
                                                      "止损为 %s,止盈为 %s。"),
                                             {QStr(FormatPrice(p->Digit, pos.Stop, false)),
                                              QStr(FormatPrice(p->Digit, pos.Limit, false))}));
}

} // namespace orv
