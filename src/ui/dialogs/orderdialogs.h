#pragma once

// The order dialogs as the main window opens them: new order (market or entry page), close a
// position, change a position's stop and limit, change or cancel a pending order. Each runs
// modally and returns when the dialog is closed; a forced log-out that quits the application
// while a dialog is open ends the dialog cleanly.

#include <string>

class QWidget;

namespace orv {

class TAppDM;

// Each returns false (and opens nothing) when the product/bill is missing or inactive; true
// when the dialog was shown (whatever the user then did in it).
bool RunNewOrderDialog(QWidget *parent, TAppDM &dm, const std::string &symbol, bool entryPage);
bool RunCloseDialog(QWidget *parent, TAppDM &dm, const std::string &billId);
bool RunModifyStopLimitDialog(QWidget *parent, TAppDM &dm, const std::string &billId);
bool RunPendingDialog(QWidget *parent, TAppDM &dm, const std::string &billId);

} // namespace orv
