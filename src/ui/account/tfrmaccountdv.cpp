/*
 * Builds the dividend window: date and time edits pick a period, and Search asks the trading
 * service for the customer's fund movements of kind "DV" in that period. It fills m_funds, a grid
 * with one row per movement, a large total label and a smaller daily-rate label in one pass.
 * ResetGrid and SetCell keep every cell backed by an item formatted for its column. A single-shot
 * timer started at the end of construction runs the first Search, and any Search stops that timer,
 * so the automatic search never runs after a click.
 */
#include "ui/account/tfrmaccountdv.h"

#include "app/appdm.h"
#include "core/datetime.h"
#include "core/numberformat.h"
#include "model/custfund_query.h"
#include "model/customeritem.h"
#include "model/sysparams.h"
#include "net/clienttrading.h"
#include "ui/kit/uikit.h"

#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>

namespace orv {

namespace {

// Delay before the automatic first Search, counted from the end of the constructor.
constexpr int kFirstQueryMs = 500;
constexpr uint32_t kNavy = 8388608;

// Joins a date edit and a time edit into one double: EncodeDate's value for the day plus
// EncodeTime's value for the time of day, the form the query's dtStart and dtEnd take.
double DateTimeOf(const QDateEdit *date, const QTimeEdit *time)
{
    const QDate d = date->date();
    const QTime t = time->time();
    return EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(t.hour(), t.minute(), t.second());
}

// A bold Tahoma label in the kNavy colour; the pixel size set after UiFont decides the height, 37
// for the total and 14 for the rate.
QLabel *NavyLabel(QWidget *parent, const char *name, int pixelSize)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    SetTag(label, 99);
    QFont f = UiFont(QStringLiteral("Tahoma"), 9, true);
    f.setPixelSize(pixelSize);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, BgrColor(kNavy));
    label->setPalette(p);
    return label;
}

} // namespace

TfrmAccountDV::TfrmAccountDV(TAppDM &dm, QWidget *parent)
    : TfrmBaseDlgEx(dm, parent, "frmAccountDV")
{
    setWindowTitle(QStringLiteral("账户红利"));
    const QDate today = QDate::currentDate();
    auto dateEdit = [this](const char *name, const QDate &d) {
        auto *e = new QDateEdit(d, this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
        return e;
    };
    auto timeEdit = [this](const char *name, const QTime &t) {
        auto *e = new QTimeEdit(t, this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return e;
    };
    // The default period runs from yesterday 00:00:00 to today 23:59:59, so on the 10th the first
    // search covers the whole of the 9th and the 10th.
    m_fromDate = dateEdit("dtpStartDate", today.addDays(-1));
    m_fromTime = timeEdit("dtpStartTime", QTime(0, 0, 0));
    m_toDate = dateEdit("dtpEndDate", today);
    m_toTime = timeEdit("dtpEndTime", QTime(23, 59, 59));
    auto *fromLabel = new QLabel(QStringLiteral("开始时间 从:"), this);
    fromLabel->setObjectName(QStringLiteral("Label1"));
    auto *toLabel = new QLabel(QStringLiteral("到"), this);
    toLabel->setObjectName(QStringLiteral("Label2"));
    m_search = new QPushButton(QStringLiteral("检索"), this);
    m_search->setObjectName(QStringLiteral("btnSearch"));
    connect(m_search, &QPushButton::clicked, this, [this] { Search(); });

    auto *period = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{fromLabel, m_fromDate, m_fromTime, toLabel,
                                                       m_toDate, m_toTime, m_search})
        period->addWidget(w);
    period->addStretch(1);

    m_total = NavyLabel(this, "lblTotal", 37);
    m_rate = NavyLabel(this, "lblRate", 14);
    auto *figures = new QHBoxLayout;
    figures->addWidget(m_total);
    figures->addSpacing(16);
    figures->addWidget(m_rate, 0, Qt::AlignBottom);
    figures->addStretch(1);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("sgDividend"));
    m_grid->setColumnCount(int(Column::Count));
    m_grid->setHorizontalHeaderLabels({QString(), FormText("ColDate", "日期"),
                                       FormText("ColAmount", "金额"),
                                       FormText("ColDescription", "说明")});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    QHeaderView *h = m_grid->horizontalHeader();
    h->setSectionResizeMode(int(Column::Row), QHeaderView::ResizeToContents);
    h->setSectionResizeMode(int(Column::Date), QHeaderView::ResizeToContents);
    h->setSectionResizeMode(int(Column::Amount), QHeaderView::ResizeToContents);
    h->setStretchLastSection(true);
    // Two empty rows show before any result arrives, the same floor Search keeps for an empty
    // result.
    ResetGrid(2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addLayout(figures);
    layout->addWidget(m_grid, 1);
    resize(569, 371);

    m_firstQuery.setSingleShot(true);
    m_firstQuery.setInterval(kFirstQueryMs);
    connect(&m_firstQuery, &QTimer::timeout, this, [this] { Search(); });
    // Created runs DoInit before the timer starts, so the half-second delay counts from a fully
    // built, translated window.
    Created();
    m_firstQuery.start();
}

void TfrmAccountDV::ResetGrid(int rows)
{
    // clearContents deletes every item, so the loop below makes SetCell create fresh ones with
    // their column's flags and alignment.
    m_grid->clearContents();
    m_grid->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < int(Column::Count); ++c)
            SetCell(r, Column(c), QString());
}

void TfrmAccountDV::SetCell(int row, Column column, const QString &text)
{
    QTableWidgetItem *item = m_grid->item(row, int(column));
    // Flags, background and alignment are set only when the item is first made; a later SetCell on
    // the same cell changes just the text.
    if (!item) {
        item = new QTableWidgetItem;
        if (column == Column::Row) {
            // The fixed first column looks like a header.
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(m_grid->palette().button());
            item->setTextAlignment(Qt::AlignCenter);
        } else if (column == Column::Amount) {
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        m_grid->setItem(row, int(column), item);
    }
    item->setText(text);
}

bool TfrmAccountDV::Search()
{
    // A click on the search button before the 500 ms have passed stops the timer here, so the
    // automatic search then never runs.
    m_firstQuery.stop();
    ResetGrid(2);
    const double start = DateTimeOf(m_fromDate, m_fromTime);
    const double end = DateTimeOf(m_toDate, m_toTime);
    // The button is disabled for the length of the query and enabled again after the labels are
    // set, on success and on failure alike.
    m_search->setEnabled(false);

    TCustFund_Query q;
    q.CustId = Customer().CustId;
    q.CompId = "ROOT";
    q.SubCust = 1;
    q.CustiType = Customer().itype;
    q.stype = "DV";
    q.dtStart = start;
    q.dtEnd = end;
    double total = 0;
    const bool ok = Trading().QueryFunds(q, m_funds);
    if (ok) {
        TCollectionEx::LockGuard guard(m_funds);
        const int n = m_funds.Count();
        // At least two rows: with 0 movements the grid keeps 2 empty rows, and with 5 it gets
        // exactly 5.
        ResetGrid(std::max(2, n));
        for (int i = 0; i < n; ++i) {
            const TCustFundItem &f = *m_funds.At(i);
            std::string when;
            FormatDateText("yyyy/mm/dd hh:nn:ss", '-', when, f.DTLOG);
            SetCell(i, Column::Row, QString::number(i + 1));
            SetCell(i, Column::Date, QStr(when));
            SetCell(i, Column::Amount, QStr(FormatPrice(2, f.AMOUNT, true)));
            SetCell(i, Column::Description, QStr(f.DES));
            // total sums the raw amounts, not the two-decimal texts, and it stays 0 when the query
            // failed or found nothing.
            total += f.AMOUNT;
        }
    }

    m_total->setText(
        Fill(FormText("DividendTotal", "红利收益： %s"), {QStr(FormatPrice(2, total, true))}));
    std::string rate;
    TSYSParamItem *param = nullptr;
    // The rate is the SYSBalancePF parameter's text as stored; without a parameter table or that
    // parameter it stays empty and the label shows only its caption.
    if (DM().SysParams && DM().SysParams->FindParam("SYSBalancePF", param) && param)
        rate = param->ParamValue;
    m_rate->setText(Fill(FormText("DividendRate", "收益率(日)：万分之%s"), {QStr(rate)}));
    m_search->setEnabled(true);
    return ok;
}

} // namespace orv
