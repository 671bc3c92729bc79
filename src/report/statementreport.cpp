/*
 * Supplies the two account statements with their layouts and their data. Layout text comes from
 * the statement's file in the application directory when one exists, otherwise from the
 * compiled-in resource. LoadLayout parses it, has the report engine check it, and names the source
 * on failure. BuildData clears the report data and adds named tables built from the session's
 * company, customer, products and bill lists and from trading-service queries. Each row list is
 * copied into an in-memory dataset, and three variables are set. A query that fails leaves its
 * table out.
 */
#include "report/statementreport.h"

#include "app/appdm.h"
#include "core/dataset.h"
#include "model/companyitem.h"
#include "model/companys.h"
#include "model/custbill_query.h"
#include "model/custbills.h"
#include "model/custfund_query.h"
#include "model/custfunds.h"
#include "model/custfundsumms.h"
#include "model/custhistorys.h"
#include "model/customeritem.h"
#include "model/customers.h"
#include "model/products.h"
#include "net/clienttrading.h"
#include "report/reportengine.h"
#include "report/reportlayoutparser.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <type_traits>

// Registers the compiled-in report_layouts resource so the ":/report/" paths can be opened. It is
// called before each built-in read.
static void InitReportResources()
{
    Q_INIT_RESOURCE(report_layouts);
}

namespace orv {

namespace {

// Stored as the text variable ReportStatement for layouts to print.
const char kReportStatement[] =
    "Please examine this statement carefully. Any error or omission must be reported to us "
    "within 48 hours of its date; after that time the statement is deemed correct and "
    "accepted. Positions are valued at the prices of the statement's date and time and may "
    "differ from the prices at which they can be closed. We accept no liability for any "
    "indirect or consequential loss arising from the use of this statement.";

// A report table of `List`'s columns holding copies of `items` in the order given.
template <class List, class Item>
std::shared_ptr<TMemDataSet> TableOf(const std::vector<const Item *> &items)
{
    // Defines List's fields on a new in-memory table and opens it. Each item is appended through
    // AppendCopy to a local List, which is then saved into the table. The table is rewound to its
    // first row so the report starts there.
    auto table = std::make_shared<TMemDataSet>();
    List::DefineFields(*table);
    table->Open();
    List copy;
    for (const Item *i : items)
        copy.AppendCopy(*i);
    copy.SaveToDataSet(table.get());
    table->First();
    return table;
}

template <class List>
auto ItemsOf(const List &list)
{
    using Item = std::remove_pointer_t<decltype(list.At(0))>;
    std::vector<const Item *> items;
    // The list stays locked while its count and items are read.
    TCollectionEx::LockGuard guard(list);
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.At(i));
    return items;
}

template <class Item, class Key>
void SortBy(std::vector<const Item *> &items, Key key)
{
    // A stable sort keeps the list's own order among equal keys, e.g. two bills with the same open
    // time.
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item *a, const Item *b) { return key(*a) < key(*b); });
}

// Lots and display names in the rows of a bill or history table.
void SetLotsAndNames(TMemDataSet &t, const TProducts &products, const char *amountColumn,
                     const char *closeColumn)
{
    // Per row: the amount, less the close column when one is given, is converted to lots by the
    // product's raw symbol, and only then is Symbol replaced by its display name. Reversing the
    // two steps would look up lots under the display name.
    for (int r = 0; r < t.RecordCount(); ++r) {
        t.MoveTo(r);
        const std::string symbol = t.AsString("Symbol");
        double amount = t.AsFloat(amountColumn);
        // For open bills this gives the lots still open: an Amount of 300000 with a CloseAmount of
        // 100000 converts 200000.
        if (closeColumn)
            amount -= t.AsFloat(closeColumn);
        t.Edit();
        t.SetValue("TradeNum", products.AmountToLots(symbol, amount));
        t.SetValue("Symbol", products.DisplayName(symbol));
        t.Post();
    }
    // Rewinds after editing so the report reads from the first row.
    t.First();
}

TCustFund_Query FundQuery(const TCustomerItem &c, double start, double end)
{
    TCustFund_Query q;
    q.CustId = c.CustId;
    q.CompId = c.CompId;
    q.SubCust = 1;
    q.CustiType = c.itype;
    q.dtStart = start;
    q.dtEnd = end;
    return q;
}

} // namespace

QString TStatementReport::LayoutName(TStatementKind kind)
{
    // Any kind other than Account gets the activity layout.
    return kind == TStatementKind::Account ? "orv_RptCustSingle" : "orv_RptCustTrade";
}

QString TStatementReport::LayoutFile(const QString &appDir, TStatementKind kind)
{
    return QDir(appDir).filePath(LayoutName(kind) + "_cs.dat");
}

QString TStatementReport::BuiltInLayoutText(TStatementKind kind)
{
    InitReportResources();
    QFile f(":/report/" + LayoutName(kind) + "_cs.dat");
    // A missing resource yields an empty text, not an error.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return TReportLayoutParser::DecodeFile(f.readAll());
}

bool TStatementReport::LayoutText(const QString &appDir, TStatementKind kind, QString &text,
                                  bool &fromFile, QString &error)
{
    const QString path = LayoutFile(appDir, kind);
    // Existence alone picks the source. A file that exists but cannot be opened is an error and
    // does not fall back to the built-in text.
    fromFile = QFile::exists(path);
    if (!fromFile) {
        text = BuiltInLayoutText(kind);
        return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QString("%1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    text = TReportLayoutParser::DecodeFile(f.readAll());
    return true;
}

bool TStatementReport::LoadLayout(const QString &appDir, TStatementKind kind, TReportLayout &layout,
                                  QString &error)
{
    QString text, why;
    bool fromFile = false;
    if (!LayoutText(appDir, kind, text, fromFile, error))
        return false;
    if (TReportLayoutParser::Parse(text, layout, why) && TReportEngine::Check(layout, why))
        return true;
    const QString where = fromFile ? QDir::toNativeSeparators(LayoutFile(appDir, kind))
                                   : "built-in layout " + LayoutName(kind);
    error = QString("%1: %2").arg(where, why);
    return false;
}

void TStatementReport::BuildData(TAppDM &dm, TStatementKind kind, double start, double end,
                                 TReportData &data)
{
    // Cleared first, so tables from an earlier build do not carry over.
    data.Clear();
    // The session's customer and products must be set before building.
    const TCustomerItem &cust = *dm.Customer;
    const TProducts &products = *dm.Products;

    data.AddDataset("DBCompany",
                    TableOf<TCompanys>(std::vector<const TCompanyItem *>{dm.RootCompany.get()}));
    data.AddDataset("DBCustomer", TableOf<TCustomers>(std::vector<const TCustomerItem *>{&cust}));

    TCustFundSumms summs;
    // The fund summary table is built for both statement kinds.
    if (dm.Trading->QueryFundSumms(FundQuery(cust, start, end), summs))
        data.AddDataset("DBFundSummary", TableOf<TCustFundSumms>(ItemsOf(summs)));

    if (kind == TStatementKind::Account) {
        TCustBill_Query q;
        q.CustId = cust.CustId;
        q.CompId = cust.CompId;
        q.CustiType = -1;
        q.subCust = 1;
        q.BillState = -1;
        q.dtStart = start;
        q.dtEnd = end;
        TCustHistorys historys; // the main window's history list stays as it is
        if (dm.Trading->QueryHistorys(q, historys)) {
            auto items = ItemsOf(historys);
            // History rows are ordered by close time before copying.
            SortBy(items, [](const TCustHistoryItem &h) { return h.CLOSEDT; });
            auto t = TableOf<TCustHistorys>(items);
            SetLotsAndNames(*t, products, "Amount", nullptr);
            data.AddDataset("DBHistoryList", t);
        }
        const auto byOpen = [](const TCustBillItem &b) { return b.dtOpen; };
        auto bills = ItemsOf(*dm.Bills);
        SortBy(bills, byOpen);
        auto open = TableOf<TCustBills>(bills);
        // Open bills show the lots still open, pending bills their full amount.
        SetLotsAndNames(*open, products, "Amount", "CloseAmount");
        data.AddDataset("DBCustBills", open);
        auto pend = ItemsOf(*dm.PendBills);
        SortBy(pend, byOpen);
        auto pending = TableOf<TCustBills>(pend);
        SetLotsAndNames(*pending, products, "Amount", nullptr);
        data.AddDataset("DBCustPendBills", pending);
    } else {
        TCustFunds funds;
        if (dm.Trading->QueryFunds(FundQuery(cust, start, end), funds)) {
            // Display names are set on the query's own results before they are copied; fund
            // records get no lot conversion.
            for (int i = 0; i < funds.Count(); ++i)
                funds.At(i)->SYMBOL = products.DisplayName(funds.At(i)->SYMBOL);
            auto items = ItemsOf(funds);
            // Fund records are ordered by their log time.
            SortBy(items, [](const TCustFundItem &f) { return f.DTLOG; });
            data.AddDataset("DBFundList", TableOf<TCustFunds>(items));
        }
    }
    data.SetVariable("ReportStatement", TReportValue::Text(kReportStatement));
    data.SetVariable("startdt", TReportValue::Date(start));
    data.SetVariable("enddt", TReportValue::Date(end));
}

} // namespace orv
