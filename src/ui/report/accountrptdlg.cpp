/*
 * A dialog for choosing the period of a customer statement. It shows the current customer's
 * account and name read-only and two calendar date fields. The start defaults to the first day of
 * the current month and the end to today, by server time when SysParams is present. Execute() runs
 * it modally. Only after acceptance does it read the two dates back as whole-day bounds in the
 * encoded double form of EncodeDateTime.
 */
#include "ui/report/accountrptdlg.h"

#include "app/appdm.h"
#include "core/datetime.h"
#include "model/customeritem.h"
#include "model/sysparams.h"
#include "ui/kit/uikit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

namespace {

// Goes through the decoded parts, so the resulting QDateTime has whole seconds and no
// milliseconds.
QDateTime ToQt(double v)
{
    const DateTimeParts p = DecodeDateTime(v);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
}

// Inverse of ToQt; any milliseconds in the QDateTime are dropped.
double FromQt(const QDateTime &t)
{
    return EncodeDateTime(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                          t.time().minute(), t.time().second());
}

} // namespace

TfrmAccountRpt::TfrmAccountRpt(TAppDM &dm, QWidget *parent)
    : TfrmBaseDlgEx(dm, parent, "TfrmAccountRpt")
{
    setWindowTitle("客户报表");
    setFixedSize(378, 204);
    auto label = [this](const char *name, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(name);
        return l;
    };
    m_account = new QLineEdit(this);
    m_account->setObjectName("edtCustId");
    m_account->setReadOnly(true);
    m_name = new QLineEdit(this);
    m_name->setObjectName("edtName");
    m_name->setReadOnly(true);
    auto date = [this](const char *name) {
        auto *e = new QDateEdit(this);
        e->setObjectName(name);
        e->setCalendarPopup(true);
        e->setDisplayFormat("yyyy-MM-dd");
        return e;
    };
    m_start = date("dtpStart");
    m_end = date("dtpEnd");
    m_btnSubmit = new QPushButton("提交", this);
    m_btnSubmit->setObjectName("btnSubmit");
    m_btnSubmit->setDefault(true);
    m_btnCancel = new QPushButton("取消", this);
    m_btnCancel->setObjectName("btnCancel");

    auto *grid = new QGridLayout;
    grid->addWidget(label("lblCustId", "账户："), 0, 0);
    grid->addWidget(m_account, 0, 1);
    grid->addWidget(label("lblName", "客户名称："), 1, 0);
    grid->addWidget(m_name, 1, 1);
    grid->addWidget(label("lblStart", "起始日期："), 2, 0);
    grid->addWidget(m_start, 2, 1);
    grid->addWidget(label("lblEnd", "截止日期："), 3, 0);
    grid->addWidget(m_end, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnSubmit);
    buttons->addWidget(m_btnCancel);
    auto *col = new QVBoxLayout(this);
    col->addLayout(grid);
    col->addStretch();
    col->addLayout(buttons);

    const TCustomerItem &c = Customer();
    m_account->setText(QStr(c.CustId));
    m_name->setText(QStr(c.FirstName));
    // The server clock is preferred, so the default month and day follow the server even when the
    // local clock differs.
    const double now = dm.SysParams ? dm.SysParams->ServerNow() : NowDateTime();
    const DateTimeParts p = DecodeDateTime(now);
    // Midnight of day 1 of the month that holds now.
    m_start->setDateTime(ToQt(EncodeDate(p.year, p.month, 1)));
    // The time of day is shown but ignored: EndValue uses only the date.
    m_end->setDateTime(ToQt(now));

    connect(m_btnSubmit, &QPushButton::clicked, this, &TfrmAccountRpt::Submit);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    Created();
}

double TfrmAccountRpt::StartValue() const
{
    // The start day counts from 00:00:00.
    return FromQt(m_start->date().startOfDay());
}

// The whole end day belongs to the period: a statement up to a past day keeps that day's last
// trades, whatever the time of day the dialog was opened at.
double TfrmAccountRpt::EndValue() const
{
    // For example, an end day of the 5th gives the 5th at 23:59:59.
    return FromQt(QDateTime(m_end->date(), QTime(23, 59, 59)));
}

void TfrmAccountRpt::Submit()
{
    // Whole days count: the same day is a period, an earlier end day is not.
    if (m_end->date() < m_start->date())
        return;
    // Reached only when the end day is on or after the start day.
    accept();
}

bool TfrmAccountRpt::Execute(double &start, double &end)
{
    // Cancel or closing the window leaves start and end untouched.
    if (exec() != QDialog::Accepted)
        return false;
    start = StartValue();
    end = EndValue();
    return true;
}

} // namespace orv
