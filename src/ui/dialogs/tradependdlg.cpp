/*
 * The dialog for one pending order, where only the stop and the limit can be edited. Prepare
 * stores the bill id, sets the window title and fills every field from a copy of the bill read
 * under the pending list's lock. DeleteOrder and ModifyOrder each read the bill again, send one
 * request through the trading link under a wait cursor, and pass the result to Conclude. Conclude
 * accepts the dialog on success, shows the error text on a refusal, and on a lost connection
 * disables both buttons and waits. The base class then reports back through one of the three
 * Outcome methods.
 */
#include "ui/dialogs/tradependdlg.h"

#include "app/appdm.h"
#include "app/sysresources.h"
#include "core/numberformat.h"
#include "model/companyitem.h"
#include "model/custbills.h"
#include "model/customeritem.h"
#include "model/modelutil.h"
#include "model/products.h"
#include "net/clienttrading.h"
#include "ui/dialogs/boundspin.h"
#include "ui/dialogs/dlgparts.h"
#include "ui/dialogs/qtychoicelist.h"
#include "ui/kit/uikit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace orv {

// Only the stop and limit spins stay editable: the product list, the kind and quantity combos are
// disabled and the price is read-only. With keyboard tracking off, a spin reports a typed value
// only when it is committed (Enter or focus loss), not on every keystroke.
TfrmTradePendDlg::TfrmTradePendDlg(TAppDM &dm, QWidget *parent)
    : TfrmTradeBaseDlg(dm, parent, "TfrmTradePendDlg")
{
    SetTag(this, 99); // the title names the order (CaptionFormat)
    ProductList()->setEnabled(false);
    QGroupBox *group = PageGroup();
    group->setTitle(QStringLiteral("未决订单"));
    QGridLayout *g = PageGrid();
    m_ui.kind = new QComboBox(group);
    m_ui.kind->setObjectName(QStringLiteral("cbKind"));
    m_ui.kind->setEnabled(false);
    m_ui.qty = QtyList();
    m_ui.qty->setEnabled(false);
    m_ui.amount = AmountEdit();
    m_ui.price = ReadOnlyEdit(group, "edPrice");
    m_ui.stop = new TBoundSpin(group);
    m_ui.stop->setObjectName(QStringLiteral("edStop"));
    m_ui.limit = new TBoundSpin(group);
    m_ui.limit->setObjectName(QStringLiteral("edLimit"));
    for (TBoundSpin *s : {m_ui.stop, m_ui.limit}) {
        s->setRange(0, 1e9);
        s->setKeyboardTracking(false);
    }
    m_ui.stopLabel = BuddyLabel(group, "lbStop", "止损：", m_ui.stop);
    m_ui.limitLabel = BuddyLabel(group, "lbLimit", "止盈：", m_ui.limit);
    m_ui.stopHint = ValueLabel(group, "lbStopHint");
    m_ui.limitHint = ValueLabel(group, "lbLimitHint");
    m_ui.status = ValueLabel(this, "lbStatus");
    m_ui.status->setWordWrap(true);

    g->addWidget(NamedLabel(group, "lbKind", "类型："), 0, 0);
    g->addWidget(m_ui.kind, 0, 1);
    g->addWidget(NamedLabel(group, "lbPrice", "价格："), 3, 0);
    g->addWidget(m_ui.price, 3, 1);
    g->addWidget(m_ui.stopLabel, 4, 0);
    g->addWidget(m_ui.stop, 4, 1);
    g->addWidget(NamedLabel(group, "lbStopRef", "参考："), 4, 2);
    g->addWidget(m_ui.stopHint, 4, 3);
    g->addWidget(m_ui.limitLabel, 5, 0);
    g->addWidget(m_ui.limit, 5, 1);
    g->addWidget(NamedLabel(group, "lbLimitRef", "参考："), 5, 2);
    g->addWidget(m_ui.limitHint, 5, 3);

    m_ui.del = NamedButton(this, "btnDelete", "删除订单");
    m_ui.modify = NamedButton(this, "btnModify", "修改订单");
    m_ui.cancel = NamedButton(this, "btnCancel", "取消");
    m_ui.modify->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_ui.del);
    buttons->addStretch();
    buttons->addWidget(m_ui.modify);
    buttons->addWidget(m_ui.cancel);
    // The status line and the button row are appended only when the base's layout is a QBoxLayout;
    // under any other layout they are added to no layout.
    if (auto *v = qobject_cast<QBoxLayout *>(layout())) {
        v->addWidget(m_ui.status);
        v->addLayout(buttons);
    }
    connect(m_ui.del, &QPushButton::clicked, this, &TfrmTradePendDlg::DeleteOrder);
    connect(m_ui.modify, &QPushButton::clicked, this, &TfrmTradePendDlg::ModifyOrder);
    connect(m_ui.cancel, &QPushButton::clicked, this, &QDialog::reject);
    Created();
}

TfrmTradePendDlg::~TfrmTradePendDlg() = default;

// The kind combo's order is fixed: 0 sell EL, 1 sell ES, 2 buy EL, 3 buy ES (first argument buy,
// second ES). FillFromBill relies on this order when it picks an index.
void TfrmTradePendDlg::DoInit()
{
    TypeList()->clear();
    TypeList()->addItem(Text("PendingBill", "委托交易"));
    TypeList()->setCurrentIndex(0);
    m_ui.kind->clear();
    m_ui.kind->addItem(QStr(EntryKindText(Res(), false, false)));
    m_ui.kind->addItem(QStr(EntryKindText(Res(), false, true)));
    m_ui.kind->addItem(QStr(EntryKindText(Res(), true, false)));
    m_ui.kind->addItem(QStr(EntryKindText(Res(), true, true)));
    m_ui.kind->setCurrentIndex(0);
}

// The spins follow the product's digits. With Digit = 4 they show 4 decimals, step by 0.0001 and
// are reset to 0. When no product is selected, only the base's handling runs.
void TfrmTradePendDlg::DoProductChanged()
{
    TfrmTradeBaseDlg::DoProductChanged();
    const TProductItem *p = SelectedProduct();
    if (!p)
        return;
    const double point = std::pow(10.0, -p->Digit);
    for (TBoundSpin *s : {m_ui.stop, m_ui.limit}) {
        s->setDecimals(p->Digit);
        s->setSingleStep(point);
        s->setValue(0);
    }
}

// Copies the bill while the list is locked, so no pointer into the list outlives the lock. Returns
// false for an empty id or an id no longer in the pending list.
bool TfrmTradePendDlg::PendingBill(TCustBillItem &out) const
{
    TCustBillItem *b = nullptr;
    TCollectionEx::LockGuard guard(*DM().PendBills);
    if (m_billId.empty() || !DM().PendBills->FindBill(m_billId, b))
        return false;
    out = *b;
    return true;
}

// The caption's %s is the bill id. Fails exactly when FillFromBill fails.
bool TfrmTradePendDlg::Prepare(const std::string &billId)
{
    m_billId = billId;
    setWindowTitle(Fill(FormText("CaptionFormat", "Pending Order # %s"), {QStr(billId)}));
    return FillFromBill();
}

// Returns false without showing anything when the bill cannot be loaded. Returns true only when
// the dialog was accepted, which only Conclude does, after a successful request.
bool TfrmTradePendDlg::ExecutePend(const std::string &billId)
{
    if (!Prepare(billId))
        return false;
    return exec() == QDialog::Accepted;
}

// Fails when the bill is gone, or when selecting its symbol does not leave that product selected,
// for example when the symbol is not in the product list.
bool TfrmTradePendDlg::FillFromBill()
{
    TCustBillItem bill;
    if (!PendingBill(bill))
        return false;
    SelectSymbol(bill.Symbol);
    const TProductItem *p = SelectedProduct();
    if (!p || !SameText(p->Symbol, bill.Symbol))
        return false;
    const bool el = bill.stype == "EL";
    // An itype of 0 means sell. Worked case: itype 1 with stype "EL" gives index 2 (buy EL); itype
    // 0 with "ES" gives 1. Any stype other than "EL" takes the ES index.
    m_ui.kind->setCurrentIndex(bill.itype != 0 ? (el ? 2 : 3) : (el ? 0 : 1));
    const double factor = UnitFactor(Customer());
    // Quantity and amount show the part still open: Qty 10 with CloseQty 3 offers choices for 7,
    // and 7 × factor is preselected.
    const int open = bill.Qty - bill.CloseQty;
    const std::string companyList = DM().Company ? DM().Company->QtyList : std::string();
    FillQtyCombo(m_ui.qty, QtyChoiceValues(companyList, open), factor, open * factor);
    m_ui.amount->setText(QStr(FormatNumber(0, bill.Amount - bill.CloseAmount, false)));
    m_ui.price->setText(QStr(FormatNumber(p->Digit, bill.OpenPrice, true)));

    // The bounds are kept in m_bounds for Bounds(). Each one is a floor or a ceiling, depending on
    // its MustBeAbove flag.
    m_bounds = PendingStopLimitBounds(*p, bill);
    const QString stopBound = QStr(FormatNumber(p->Digit, m_bounds.stopBound, false));
    const QString limitBound = QStr(FormatNumber(p->Digit, m_bounds.limitBound, false));
    // Only ceilings become the fields' limits: a floor as the minimum would make an empty
    // field (no stop, no limit) impossible. The check below holds floors and ceilings alike.
    m_ui.stop->setMaximum(m_bounds.stopMustBeAbove ? 1e9 : m_bounds.stopBound);
    m_ui.limit->setMaximum(m_bounds.limitMustBeAbove ? 1e9 : m_bounds.limitBound);
    m_ui.stop->Bound = m_bounds.stopBound;
    m_ui.limit->Bound = m_bounds.limitBound;
    // The hint shows the bound's direction, for example ">= 1.2345" when the stop must lie above
    // 1.2345.
    m_ui.stopHint->setText(
        (m_bounds.stopMustBeAbove ? QStringLiteral(">= ") : QStringLiteral("<= ")) + stopBound);
    m_ui.limitHint->setText(
        (m_bounds.limitMustBeAbove ? QStringLiteral(">= ") : QStringLiteral("<= ")) + limitBound);
    m_ui.stop->setValue(bill.Stop);
    m_ui.limit->setValue(bill.Limit);
    m_ui.stop->setFocus(Qt::OtherFocusReason);
    return true;
}

// Both marks are cleared first, so a field marked by an earlier failed check does not stay marked
// after a pass.
bool TfrmTradePendDlg::CheckFields()
{
    Unmark(m_ui.stopLabel, m_ui.stop);
    Unmark(m_ui.limitLabel, m_ui.limit);
    TCustBillItem bill;
    const TProductItem *p = SelectedProduct();
    if (!PendingBill(bill) || !p) {
        InfoBox(this, FormText("BillGone", "这个委托订单已经不存在(可能已经成交或删除)."));
        return false;
    }
    TPriceRuleFailure failure;
    if (CheckPendingStopLimit(*p, bill, m_ui.stop->value(), m_ui.limit->value(), failure))
        return true;
    // Exactly one field is marked: the stop when the failure names it, the limit in every other
    // case.
    if (failure.field == TPriceField::Stop)
        MarkInvalid(m_ui.stopLabel, m_ui.stop);
    else
        MarkInvalid(m_ui.limitLabel, m_ui.limit);
    return false;
}

// If the bill has vanished, the dialog says so and closes with reject.
void TfrmTradePendDlg::DeleteOrder()
{
    TCustBillItem bill;
    if (!PendingBill(bill)) {
        InfoBox(this, FormText("BillGone", "这个委托订单已经不存在(可能已经成交或删除)."));
        reject();
        return;
    }
    std::string err;
    int code = 0;
    // The lambda fills err; RequestUnderWaitCursor fills code, which Conclude uses to tell a lost
    // link from a refusal.
    const bool ok = RequestUnderWaitCursor(
        Trading(), [&] { return Trading().CancelPendingOrder(bill, err); }, code);
    Conclude(ok, code, err, bill, true);
}

// When CheckFields fails, nothing is sent and the dialog stays open with the failing field marked.
void TfrmTradePendDlg::ModifyOrder()
{
    if (!CheckFields())
        return;
    TCustBillItem bill;
    PendingBill(bill);
    // A copy goes to the server; the list's own record changes when the server confirms it
    // (its push), so a refused change does not linger on the screen.
    bill.Stop = m_ui.stop->value();
    bill.Limit = m_ui.limit->value();
    std::string err;
    int code = 0;
    const bool ok = RequestUnderWaitCursor(
        Trading(), [&] { return Trading().ModifyOrder(bill, err); }, code);
    Conclude(ok, code, err, bill, false);
}

void TfrmTradePendDlg::Conclude(bool ok, int code, const std::string &err,
                                const TCustBillItem &sent, bool deleting)
{
    if (ok) {
        accept();
        return;
    }
    // Any failure other than a missing connection leaves the dialog open with the error text, so
    // the trader can retry or cancel.
    if (code != kResNoConnection) {
        InfoBox(this, QStr(err));
        return;
    }
    // The request may have reached the server before the link failed: the outcome is unknown
    // until the server's lists are read again (at once when the link is up).
    m_ui.del->setEnabled(false);
    // The buttons stay disabled until OutcomeSettled finds the bill still pending; this blocks a
    // second request while the first one's fate is unknown.
    m_ui.modify->setEnabled(false);
    // The posted kind is what OutcomeSettled later reads through Posted() to tell a confirmed
    // deletion from a bill that simply vanished.
    AwaitOutcome(deleting ? TPostedOrder::TKind::Cancel : TPostedOrder::TKind::Modify, sent);
}

// Only the status text changes here; the buttons stay disabled.
void TfrmTradePendDlg::OutcomeLost()
{
    m_ui.status->setText(FormText("OutcomeUnknown", "连接中断,操作结果未知。重新连接并登录后,"
                                                    "这里将显示服务器上的委托订单。"));
}

void TfrmTradePendDlg::OutcomeReloadFailed()
{
    m_ui.status->setText(FormText("OutcomeRefreshFailed", "已重新连接,但无法读取账户的订单。"
                                                          "请在委托列表中查看这个订单。"));
}

void TfrmTradePendDlg::OutcomeSettled(const TOrderOutcome &outcome)
{
    // Only a bill still pending can be changed here; one filled meanwhile is a position now.
    if (outcome.pending.empty()) {
        // The text reports a deletion only when the lost request was a cancel and the outcome kind
        // is Booked. In both branches the buttons stay disabled, because there is no bill left to
        // act on.
        const bool deleted = Posted().kind == TPostedOrder::TKind::Cancel &&
                             outcome.kind == TOrderOutcome::TKind::Booked;
        m_ui.status->setText(deleted ? FormText("OutcomeDeleted", "连接曾经中断。重新登录后,"
                                                                  "服务器上已经没有这个"
                                                                  "委托订单:订单已删除。")
                                     : FormText("OutcomeBillGone", "连接曾经中断。重新登录后,"
                                                                   "服务器上已经没有这个"
                                                                   "委托订单。"));
        return;
    }
    // Only the first pending bill of the outcome is used. Its stop and limit replace what the
    // trader typed, and the status repeats them with the product's digits (4 when no product is
    // selected).
    const TCustBillItem &bill = outcome.pending.front();
    m_ui.del->setEnabled(true);
    m_ui.modify->setEnabled(true);
    const TProductItem *p = SelectedProduct();
    const int digits = p ? p->Digit : 4;
    m_ui.stop->setValue(bill.Stop);
    m_ui.limit->setValue(bill.Limit);
    m_ui.status->setText(
        Fill(FormText("OutcomeServerHolds", "连接曾经中断。重新登录后,服务器上这个委托订单的"
                                            "止损为 %s,止盈为 %s。"),
             {QStr(FormatPrice(digits, bill.Stop, false)),
              QStr(FormatPrice(digits, bill.Limit, false))}));
}

} // namespace orv
