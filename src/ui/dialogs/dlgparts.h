#pragma once

// Small builders for the controls of the order dialogs: each control gets the object name
// under which the language table translates it and its default caption.

#include <QString>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace orv {

class TClientTrading;
class TfrmBaseDlgEx;
class TProductItem;
class TProducts;

QLabel *NamedLabel(QWidget *parent, const char *name, const char *utf8Caption);
// A caption that names `buddy` (its mnemonic and its red mark lead there).
QLabel *BuddyLabel(QWidget *parent, const char *name, const char *utf8Caption, QWidget *buddy);
// A caption in the first column and its field in the second, on the next row.
void AddRow(QGridLayout *grid, int &row, QLabel *caption, QWidget *field);
// A label filled at run time (never translated).
QLabel *ValueLabel(QWidget *parent, const char *name);
QPushButton *NamedButton(QWidget *parent, const char *name, const char *utf8Caption);
QCheckBox *NamedCheck(QWidget *parent, const char *name, const char *utf8Caption);
QRadioButton *NamedRadio(QWidget *parent, const char *name, const char *utf8Caption);
QComboBox *NamedCombo(QWidget *parent, const char *name);
QLineEdit *ReadOnlyEdit(QWidget *parent, const char *name);
// A price or distance field: `decimals` decimals, no upper limit worth the name.
QDoubleSpinBox *PriceSpin(QWidget *parent, const char *name);
void SetPriceSpin(QDoubleSpinBox *spin, int decimals, double step, double minimum, double value);

// A stop or limit row of a page: the check box, its price field (enabled while the box is
// ticked) and the hint beside it.
struct TStopLimitRow
{
    QCheckBox *check = nullptr;
    QDoubleSpinBox *field = nullptr;
    QLabel *hint = nullptr;

    // The field's value while the box is ticked, else 0.
    double Value() const;
};
// Builds a row; the names are the controls' object names ("chkStop", "edStop", "lbStopHint").
TStopLimitRow MakeStopLimit(QWidget *page, const char *checkName, const char *utf8Caption,
                            const char *fieldName, const char *hintName);
// Puts the row into `grid` at `row`: box, field and the hint over `hintSpan` columns.
void AddStopLimitRow(QGridLayout *grid, int row, const TStopLimitRow &r, int hintSpan);

// The frame of the order dialogs: a band with an icon and the product's name over the tab
// pages, one page per name (captions from the form's section of the language table). The band
// gets `barName` as its object name when one is given.
QTabWidget *BuildOrderFrame(TfrmBaseDlgEx *dlg, const char *barName, QLabel *&productName,
                            const char *const *pageNames, const char *const *pageCaptions,
                            int pageCount);

// The page that waits for the server's trade result: title, text and "取消操作".
void BuildWaitPage(QWidget *page, QLabel *&title, QLabel *&text, QPushButton *&cancel);
// A page with one centred message and a "确定" button under it.
void BuildMessagePage(QWidget *page, const char *textName, const char *buttonName, QLabel *&text,
                      QPushButton *&button);

// The waiting page's texts: the usual ones, and the ones for a link lost before the result
// (noReply: the link stayed up but no result came in time).
void ShowWaitTexts(const TfrmBaseDlgEx &dlg, QLabel *title, QLabel *text);
void ShowOutcomeUnknown(const TfrmBaseDlgEx &dlg, QLabel *title, QLabel *text,
                        bool noReply = false);
// The text for a reconnect whose reload of the account's orders failed.
QString RefreshFailedText(const TfrmBaseDlgEx &dlg);
// Asks whether to close the window while an order waits (the order goes on regardless).
bool ConfirmCloseWhileWaiting(TfrmBaseDlgEx *dlg);

// The product of `symbol`, or null when the list does not hold it (or the symbol is empty).
TProductItem *ProductOf(const TProducts &products, const std::string &symbol);

// A blocking request to the server under the wait cursor; `code` receives the trading
// service's last result code.
bool RequestUnderWaitCursor(TClientTrading &trading, const std::function<bool()> &request,
                            int &code);

} // namespace orv
