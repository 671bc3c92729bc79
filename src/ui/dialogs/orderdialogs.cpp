/*
 * Opens each order dialog only after checking that its product exists and is active, and for a
 * bill that the bill exists too. The close, stop-limit and pending runners look up the bill's
 * symbol first, so the product check applies to the bill's product. One helper creates the dialog,
 * lets a callback load and run it, and deletes it.
 */
#include "ui/dialogs/orderdialogs.h"

#include "app/appdm.h"
#include "model/custbills.h"
#include "model/products.h"
#include "ui/dialogs/ordernewdlgex.h"
#include "ui/dialogs/orderselldlgex.h"
#include "ui/dialogs/tradependdlg.h"

#include <QPointer>

namespace orv {

namespace {

bool ProductActive(TAppDM &dm, const std::string &symbol)
{
    TProductItem *p = nullptr;
    // Only a product found in the list with State equal to 1 passes; a missing product list fails
    // too.
    return dm.Products && dm.Products->FindProduct(symbol, p) && p->State == 1;
}

bool BillIn(TCustBills *list, const std::string &billId, std::string &symbol)
{
    if (!list || billId.empty())
        return false;
    // The list stays locked while the bill is found and its symbol copied out, so nothing points
    // into the list once the lock is released.
    TCollectionEx::LockGuard guard(*list);
    TCustBillItem *b = nullptr;
    if (!list->FindBill(billId, b))
        return false;
    symbol = b->Symbol;
    return true;
}

// Runs a dialog made on the heap and frees it afterwards, also when the application quits
// while it is open (the quit ends exec(); the parent may be going away with it).
template <class Dlg, class Fn>
bool RunDialog(QWidget *parent, TAppDM &dm, Fn &&run)
{
    QPointer<Dlg> dlg(new Dlg(dm, parent));
    // Closing must not delete the dialog while run still holds a reference to it; the delete below
    // does that.
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    const bool shown = run(*dlg);
    // If the parent was destroyed while exec() ran, Qt deleted the dialog with it and the QPointer
    // now reads null, so this delete does nothing.
    delete dlg.data();
    return shown;
}

} // namespace

bool RunNewOrderDialog(QWidget *parent, TAppDM &dm, const std::string &symbol, bool entryPage)
{
    if (!ProductActive(dm, symbol))
        return false;
    return RunDialog<TfrmOrderNewDlgEx>(parent, dm, [&](TfrmOrderNewDlgEx &d) {
        if (entryPage)
            d.ExecutePending(symbol);
        else
            d.ExecuteMarket(symbol);
        return true;
    });
}

bool RunCloseDialog(QWidget *parent, TAppDM &dm, const std::string &billId)
{
    std::string symbol;
    if (!BillIn(dm.Bills.get(), billId, symbol) || !ProductActive(dm, symbol))
        return false;
    return RunDialog<TfrmOrderSellDlgEx>(parent, dm, [&](TfrmOrderSellDlgEx &d) {
        d.RegisterAsTradeDialog();
        // A bill that disappeared between the check above and Prepare makes the runner return
        // false without running exec().
        if (!d.Prepare(billId, true))
            return false;
        d.exec();
        return true;
    });
}

bool RunModifyStopLimitDialog(QWidget *parent, TAppDM &dm, const std::string &billId)
{
    std::string symbol;
    if (!BillIn(dm.Bills.get(), billId, symbol) || !ProductActive(dm, symbol))
        return false;
    return RunDialog<TfrmOrderSellDlgEx>(parent, dm, [&](TfrmOrderSellDlgEx &d) {
        if (!d.Prepare(billId, false))
            return false;
        d.exec();
        return true;
    });
}

bool RunPendingDialog(QWidget *parent, TAppDM &dm, const std::string &billId)
{
    std::string symbol;
    if (!BillIn(dm.PendBills.get(), billId, symbol) || !ProductActive(dm, symbol))
        return false;
    return RunDialog<TfrmTradePendDlg>(parent, dm, [&](TfrmTradePendDlg &d) {
        if (!d.Prepare(billId))
            return false;
        d.exec();
        return true;
    });
}

} // namespace orv
