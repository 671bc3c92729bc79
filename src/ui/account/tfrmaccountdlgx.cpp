/*
 * Shows the logged-in account's figures in fourteen read-only fields and keeps them current as
 * ticks arrive. FieldTexts turns a customer record into display strings, and Fill writes into an
 * edit only the strings that changed. DoTick, run for each tick, queues at most one deferred
 * refill at a time, so a burst of ticks costs one update. The refill happens only once the
 * customer record says it was recomputed.
 */
#include "ui/account/tfrmaccountdlgx.h"

#include "core/numberformat.h"
#include "model/customeritem.h"
#include "ui/kit/uikit.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace orv {

namespace {

struct FieldSpec
{
    const char *label;
    const char *caption;
};

// In the order of TfrmAccountDlgX::Field.
const FieldSpec kFields[TfrmAccountDlgX::kFieldCount] = {
    {"Label1", "账户："},        {"Label2", "订单数："},       {"Label3", "浮动盈/亏："},
    {"Label4", "加工费："},      {"Label5", "隔夜费："},       {"Label6", "净值盈/亏："},
    {"Label7", "已用保证金："},  {"Label8", "客户名称："},     {"Label9", "余额："},
    {"Label10", "净值："},       {"Label11", "冻结："},        {"Label12", "已用保证金%："},
    {"Label13", "可用保证金："}, {"Label14", "可用保证金%："},
};

constexpr int kRows = 7;

// Money fields are formatted with two decimals; blankIfZero is passed through to FormatNumber.
QString Money(double v, bool blankIfZero)
{
    return QStr(FormatNumber(2, v, blankIfZero));
}

} // namespace

TfrmAccountDlgX::TfrmAccountDlgX(TAppDM &dm, QWidget *parent)
    : TfrmBaseDlgEx(dm, parent, "frmAccountDlgX")
{
    setWindowTitle(QStringLiteral("账户信息"));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    // Wide enough for a balance in the hundreds of millions with its separators.
    const int fieldWidth =
        QFontMetrics(font()).horizontalAdvance(QStringLiteral("-888,888,888.88")) + 16;
    for (int i = 0; i < kFieldCount; ++i) {
        auto *label = new QLabel(QString::fromUtf8(kFields[i].caption), this);
        label->setObjectName(QString::fromLatin1(kFields[i].label));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        edit->setReadOnly(true);
        edit->setMinimumWidth(fieldWidth);
        SetTag(edit, 99);
        // Only the account id and the customer name are left-aligned; every figure is
        // right-aligned.
        if (i != int(Field::CustId) && i != int(Field::FirstName))
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(edit);
        m_edits[size_t(i)] = edit;
        // Fields fill column pairs top to bottom, seven per pair. Index 7 lands at row 7 % 7 = 0,
        // column (7 / 7) * 2 = 2, starting the second pair.
        const int row = i % kRows, col = (i / kRows) * 2;
        grid->addWidget(label, row, col, Qt::AlignRight);
        grid->addWidget(edit, row, col + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Column 2 holds the second pair's captions; its minimum width keeps them apart from the first
    // pair's edits.
    grid->setColumnMinimumWidth(2, 100);
    auto *quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("btnCancel"));
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(519, 275);
    Created();
    // The fields are filled once here, so they show figures before any tick arrives.
    Fill();
    StartTickTimer();
}

std::array<QString, TfrmAccountDlgX::kFieldCount>
TfrmAccountDlgX::FieldTexts(const TCustomerItem &c)
{
    std::array<QString, kFieldCount> t;
    // Fees and profit figures pass blankIfZero true; balance, equity, margin and MC pass false.
    // OpenTrades is formatted with no decimals.
    auto set = [&t](Field f, QString text) { t[size_t(f)] = std::move(text); };
    set(Field::CustId, QStr(c.CustId));
    set(Field::FirstName, QStr(c.FirstName));
    set(Field::Comm, Money(c.Comm, true));
    set(Field::Prms, Money(c.Prms, true));
    set(Field::MTMpl, Money(c.MTMpl, true));
    set(Field::Netpl, Money(c.Netpl, true));
    set(Field::OpenTrades, QStr(FormatNumber(0, c.OpenTrades, false)));
    set(Field::Balance, Money(c.Balance, false));
    set(Field::Equity, Money(c.Equity, false));
    set(Field::UsedMrg, Money(c.usedMrg, false));
    set(Field::UsedMrgScale, Money(c.usedMrgScale, false));
    set(Field::UsblMrg, Money(c.usblMrg, false));
    set(Field::UsblMrgScale, Money(c.usblMrgScale, false));
    set(Field::MC, Money(c.MC, false));
    return t;
}

void TfrmAccountDlgX::Fill()
{
    const auto texts = FieldTexts(Customer());
    for (int i = 0; i < kFieldCount; ++i) {
        QLineEdit *e = m_edits[size_t(i)];
        // A field is rewritten only when its text changed. The cursor then goes back to the start,
        // because setText leaves it at the end, and a long number would otherwise show its
        // trailing digits.
        if (e->text() != texts[size_t(i)]) {
            e->setText(texts[size_t(i)]);
            e->setCursorPosition(0);
        }
    }
}

void TfrmAccountDlgX::DoTick(const TTickRecord &)
{
    // The main window sums the account up once the ticks that came together are through, in a
    // call it queued before this one; the fields follow right after it.
    if (m_fillQueued)
        return;
    // The first tick queues a zero-delay call; later ticks return until that call has run.
    m_fillQueued = true;
    QTimer::singleShot(0, this, &TfrmAccountDlgX::FillIfRecomputed);
}

void TfrmAccountDlgX::FillIfRecomputed()
{
    // The flag is cleared first so that any tick from here on queues again; the fields are
    // refilled only when Customer().Recomputed is set.
    m_fillQueued = false;
    if (Customer().Recomputed)
        Fill();
}

} // namespace orv
