/*
 * Builds the controls and pages of the order dialogs. Each builder gives its widget an object name
 * (Latin-1) and a caption decoded from UTF-8, and creates it under the given parent.
 * BuildOrderFrame lays out the band and the tab pages on the dialog, and BuildWaitPage and
 * BuildMessagePage fill the status pages. ShowWaitTexts, ShowOutcomeUnknown and RefreshFailedText
 * later set those pages' texts through FormText. A stop or limit row couples a check box to a
 * price spin. The last helpers look a product up by symbol and run a blocking request under the
 * wait cursor.
 */
#include "ui/dialogs/dlgparts.h"

#include "model/products.h"
#include "net/clienttrading.h"
#include "ui/dialogs/basedlgex.h"
#include "ui/kit/uikit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orv {

namespace {

// PriceSpin's upper limit; SetPriceSpin sets only the lower one.
constexpr double kPriceMax = 1e9;

// Works for any widget whose constructor takes a caption and a parent, such as QLabel,
// QPushButton, QCheckBox and QRadioButton.
template <class Widget>
Widget *Captioned(QWidget *parent, const char *name, const char *utf8Caption)
{
    auto *w = new Widget(QString::fromUtf8(utf8Caption), parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A read-only field that is always wide enough for its whole text: an amount or a margin cut at
// the left reads as a different number.
class TFitEdit : public QLineEdit
{
public:
    // On each new text the view goes back to the first character, and updateGeometry makes the
    // layout ask again for the size hints below.
    explicit TFitEdit(QWidget *parent) : QLineEdit(parent)
    {
        connect(this, &QLineEdit::textChanged, this, [this] {
            setCursorPosition(0);
            updateGeometry();
        });
    }

    // Both hints are widened, so a layout sizes the field by the text whichever hint it uses.
    QSize minimumSizeHint() const override
    {
        QSize s = QLineEdit::minimumSizeHint();
        s.setWidth(std::max(s.width(), TextWidth()));
        return s;
    }

    QSize sizeHint() const override
    {
        QSize s = QLineEdit::sizeHint();
        s.setWidth(std::max(s.width(), TextWidth()));
        return s;
    }

private:
    // Example: a text 80 px wide, zero margins and a 1 px frame give 80 + 4 + 0 + 0 + 2 + 2 = 88
    // px.
    int TextWidth() const
    {
        // The text, the line edit's inner margins (2 each side), its text margins and frame.
        const QMargins m = textMargins() + contentsMargins();
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        return fontMetrics().horizontalAdvance(text()) + 4 + m.left() + m.right() + 2 * frame + 2;
    }
};

} // namespace

QLabel *NamedLabel(QWidget *parent, const char *name, const char *utf8Caption)
{
    return Captioned<QLabel>(parent, name, utf8Caption);
}

QLabel *BuddyLabel(QWidget *parent, const char *name, const char *utf8Caption, QWidget *buddy)
{
    QLabel *l = NamedLabel(parent, name, utf8Caption);
    l->setBuddy(buddy);
    return l;
}

// The row counter is advanced after the field is placed, so repeated calls fill consecutive rows.
// Example: row 3 puts both widgets on row 3 and leaves row at 4.
void AddRow(QGridLayout *grid, int &row, QLabel *caption, QWidget *field)
{
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row++, 1);
}

// No caption is given here; the caller sets the text at run time.
QLabel *ValueLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    SetTag(l, 99);
    return l;
}

QPushButton *NamedButton(QWidget *parent, const char *name, const char *utf8Caption)
{
    auto *b = Captioned<QPushButton>(parent, name, utf8Caption);
    // Without this, a push button in a dialog becomes the default one when it takes the focus;
    // ShowPage sets the default buttons explicitly instead.
    b->setAutoDefault(false);
    return b;
}

QCheckBox *NamedCheck(QWidget *parent, const char *name, const char *utf8Caption)
{
    return Captioned<QCheckBox>(parent, name, utf8Caption);
}

QRadioButton *NamedRadio(QWidget *parent, const char *name, const char *utf8Caption)
{
    return Captioned<QRadioButton>(parent, name, utf8Caption);
}

QComboBox *NamedCombo(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QLineEdit *ReadOnlyEdit(QWidget *parent, const char *name)
{
    auto *e = new TFitEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus); // read-only: the Tab key passes it by
    return e;
}

QDoubleSpinBox *PriceSpin(QWidget *parent, const char *name)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    // No negative price can be entered.
    s->setRange(0, kPriceMax);
    // valueChanged comes only when editing ends (Enter or focus loss), not on every keystroke.
    s->setKeyboardTracking(false);
    // Holding an arrow down steps faster and faster.
    s->setAccelerated(true);
    return s;
}

// Decimals go first because the spin box rounds its value to its current decimals. The minimum
// goes before the value, so the value is clamped to the new range rather than the old one.
void SetPriceSpin(QDoubleSpinBox *spin, int decimals, double step, double minimum, double value)
{
    spin->setDecimals(decimals);
    spin->setSingleStep(step);
    spin->setMinimum(minimum);
    spin->setValue(value);
}

double TStopLimitRow::Value() const
{
    // An unticked row reads as 0 even though the disabled field keeps its number.
    return check->isChecked() ? field->value() : 0;
}

TStopLimitRow MakeStopLimit(QWidget *page, const char *checkName, const char *utf8Caption,
                            const char *fieldName, const char *hintName)
{
    TStopLimitRow r;
    r.check = NamedCheck(page, checkName, utf8Caption);
    r.field = PriceSpin(page, fieldName);
    r.hint = ValueLabel(page, hintName);
    // toggled is not emitted for the initial unticked state, so the field has to start disabled by
    // hand to match the box.
    r.field->setEnabled(false);
    QObject::connect(r.check, &QCheckBox::toggled, r.field, &QWidget::setEnabled);
    return r;
}

void AddStopLimitRow(QGridLayout *grid, int row, const TStopLimitRow &r, int hintSpan)
{
    grid->addWidget(r.check, row, 0);
    grid->addWidget(r.field, row, 1);
    // The hint starts in column 2 and spans hintSpan columns on one row.
    grid->addWidget(r.hint, row, 2, 1, hintSpan);
}

// pageNames and pageCaptions must each hold pageCount entries. The vertical layout is installed on
// dlg itself, so dlg must not have a layout yet.
QTabWidget *BuildOrderFrame(TfrmBaseDlgEx *dlg, const char *barName, QLabel *&productName,
                            const char *const *pageNames, const char *const *pageCaptions,
                            int pageCount)
{
    auto *top = new QFrame(dlg);
    if (barName)
        top->setObjectName(QString::fromLatin1(barName));
    // Without auto-fill the palette's Window colour below is not painted behind the band.
    top->setAutoFillBackground(true);
    QPalette tp = top->palette();
    tp.setColor(QPalette::Window, BgrColor(0xF0E6DC));
    top->setPalette(tp);
    auto *icon = new QLabel(top);
    icon->setPixmap(dlg->style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(24, 24));
    productName = ValueLabel(top, "lbProductName");
    productName->setFont(UiFont(QStringLiteral("Tahoma"), 11, true));
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(8, 4, 8, 4);
    topRow->addWidget(icon);
    // Stretch 1: the product's name takes the band's spare width after the icon.
    topRow->addWidget(productName, 1);

    auto *pages = new QTabWidget(dlg);
    pages->setObjectName(QStringLiteral("pcMain"));
    for (int i = 0; i < pageCount; ++i) {
        // Created without a parent; addTab reparents the page into the tab widget.
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(pageNames[i]));
        pages->addTab(page, dlg->FormText(pageNames[i], pageCaptions[i]));
    }
    auto *box = new QVBoxLayout(dlg);
    // No margins except 6 px under the pages.
    box->setContentsMargins(0, 0, 0, 6);
    box->addWidget(top);
    // The pages take all spare height; the band keeps its hinted height.
    box->addWidget(pages, 1);
    return pages;
}

void BuildWaitPage(QWidget *page, QLabel *&title, QLabel *&text, QPushButton *&cancel)
{
    title = NamedLabel(page, "lbWaitTitle", "请等待,订单正在处理...");
    title->setFont(UiFont(QStringLiteral("Tahoma"), 10, true));
    text = NamedLabel(page, "lbWaitText", "请等待系统回应,可能需要等一会");
    text->setWordWrap(true);
    cancel = NamedButton(page, "btnCancelWait", "取消操作");
    auto *v = new QVBoxLayout(page);
    // The stretches above the texts and above the button centre the texts vertically and keep the
    // button at the bottom.
    v->addStretch();
    // Full width, so that a longer text wraps instead of being cut.
    title->setAlignment(Qt::AlignCenter);
    text->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    v->addWidget(text);
    v->addStretch();
    v->addWidget(cancel, 0, Qt::AlignHCenter);
}

void BuildMessagePage(QWidget *page, const char *textName, const char *buttonName, QLabel *&text,
                      QPushButton *&button)
{
    text = ValueLabel(page, textName);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    button = NamedButton(page, buttonName, "确定");
    auto *v = new QVBoxLayout(page);
    v->addStretch();
    v->addWidget(text);
    v->addStretch();
    v->addWidget(button, 0, Qt::AlignHCenter);
}

// Puts back the waiting texts that ShowOutcomeUnknown and RefreshFailedText replace, with the same
// keys and defaults as BuildWaitPage.
void ShowWaitTexts(const TfrmBaseDlgEx &dlg, QLabel *title, QLabel *text)
{
    title->setText(dlg.FormText("lbWaitTitle", "请等待,订单正在处理..."));
    text->setText(dlg.FormText("lbWaitText", "请等待系统回应,可能需要等一会"));
}

void ShowOutcomeUnknown(const TfrmBaseDlgEx &dlg, QLabel *title, QLabel *text, bool noReply)
{
    // noReply: the result timed out while the link stayed up; otherwise the link dropped before
    // the result.
    if (noReply) {
        title->setText(dlg.FormText("OutcomeNoReply", "服务器没有回应,订单结果未知"));
        text->setText(dlg.FormText("OutcomeNoReplyText",
                                   "服务器可能已经执行了这个订单。服务器回应后,"
                                   "这里将显示服务器上的订单。"));
        return;
    }
    title->setText(dlg.FormText("OutcomeUnknown", "连接中断,订单结果未知"));
    text->setText(dlg.FormText("OutcomeUnknownText",
                               "服务器可能已经执行了这个订单。重新连接并登录后,"
                               "这里将显示服务器上的订单。"));
}

QString RefreshFailedText(const TfrmBaseDlgEx &dlg)
{
    return dlg.FormText("OutcomeRefreshFailed", "已重新连接,但无法读取账户的订单。"
                                                "请在持仓和委托列表中查看这个订单。");
}

bool ConfirmCloseWhileWaiting(TfrmBaseDlgEx *dlg)
{
    // True when the user agrees to close; the text tells them the order is not affected.
    return ConfirmBox(dlg, dlg->FormText("CancelWaitQuestion",
                                         "无法取消您的操作,系统已经接受你的请求,\n关闭这个窗口,"
                                         "并不会影响订单的执行"));
}

TProductItem *ProductOf(const TProducts &products, const std::string &symbol)
{
    TProductItem *p = nullptr;
    // An empty symbol returns null without a lookup.
    if (symbol.empty() || !products.FindProduct(symbol, p))
        return nullptr;
    return p;
}

bool RequestUnderWaitCursor(TClientTrading &trading, const std::function<bool()> &request,
                            int &code)
{
    // The override cursor is pushed once and popped once around the request.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = request();
    // The code is read straight after the request, so it is this request's code.
    code = trading.LastCode();
    QApplication::restoreOverrideCursor();
    return ok;
}

} // namespace orv
