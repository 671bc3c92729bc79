/*
 * Implements the dialog base. A single-shot one-second timer connects the dialog to the data
 * module's tick announcer when it fires. An unsubscribe in done and in the destructor stops the
 * ticks once the dialog is done or destroyed. The file also holds the trade-dialog registration,
 * the language lookups, the "%s" filler, number formatting and the red marking of invalid fields.
 */
#include "ui/dialogs/basedlgex.h"

#include "app/appdm.h"
#include "app/sysresources.h"
#include "app/tickannouncer.h"
#include "net/clienttrading.h"
#include "ui/dialogs/dlgparts.h"
#include "ui/kit/textsource.h"
#include "ui/kit/uikit.h"

#include <QLabel>
#include <QLocale>

#include <cmath>

namespace orv {

namespace {

constexpr int kTickDelayMs = 1000;
const char *const kInvalidProperty = "orvInvalid";

} // namespace

TfrmBaseDlgEx::TfrmBaseDlgEx(TAppDM &dm, QWidget *parent, const char *formName)
    : QDialog(parent), m_dm(dm), m_formName(formName)
{
    setObjectName(QString::fromLatin1(formName));
    setFont(UiFont(QStringLiteral("Tahoma"), 9));
    m_tickTimer.setSingleShot(true);
    m_tickTimer.setInterval(kTickDelayMs);
    connect(&m_tickTimer, &QTimer::timeout, this, &TfrmBaseDlgEx::Subscribe);
}

TfrmBaseDlgEx::~TfrmBaseDlgEx()
{
    Unsubscribe();
    // The data module's pointer is cleared only while it still points here, so a dialog registered
    // later keeps its registration.
    if (m_tradeDialog && m_dm.Trading && m_dm.Trading->TradeDialog == this)
        m_dm.Trading->TradeDialog = nullptr;
}

void TfrmBaseDlgEx::Created()
{
    // The form is translated before DoInit, so DoInit sees the translated texts.
    TranslateWidget(Res(), this, m_formName);
    DoInit();
}

void TfrmBaseDlgEx::StartTickTimer()
{
    m_tickTimer.start();
}

void TfrmBaseDlgEx::Subscribe()
{
    m_tickTimer.stop();
    // A second Subscribe makes no second connection, and without a tick announcer nothing is
    // connected.
    if (m_subscribed || !m_dm.TickAnnouncer)
        return;
    m_tickConnection = connect(m_dm.TickAnnouncer.get(), &TTickAnnouncer::OnTick, this,
                               [this](const TTickRecord &tick) { DoTick(tick); });
    m_subscribed = true;
}

void TfrmBaseDlgEx::Unsubscribe()
{
    m_tickTimer.stop();
    if (!m_subscribed)
        return;
    disconnect(m_tickConnection);
    m_subscribed = false;
}

void TfrmBaseDlgEx::RegisterAsTradeDialog()
{
    m_dm.Trading->TradeDialog = this;
    m_tradeDialog = true;
}

void TfrmBaseDlgEx::done(int r)
{
    // accept and reject both end in done, so every way of closing drops the tick subscription.
    Unsubscribe();
    QDialog::done(r);
}

void TfrmBaseDlgEx::reject()
{
    if (CanClose())
        QDialog::reject();
    else
        CloseRefused();
}

TSYSResources *TfrmBaseDlgEx::Res() const
{
    return m_dm.Resources.get();
}

TProducts &TfrmBaseDlgEx::Products() const
{
    return *m_dm.Products;
}

TCustomerItem &TfrmBaseDlgEx::Customer() const
{
    return *m_dm.Customer;
}

TClientTrading &TfrmBaseDlgEx::Trading() const
{
    return *m_dm.Trading;
}

QString TfrmBaseDlgEx::Text(const char *key, const char *utf8Default) const
{
    return TTextSource(Res()).Text(key, utf8Default);
}

QString TfrmBaseDlgEx::FormText(const char *key, const char *utf8Default) const
{
    return TTextSource(Res()).SectionText(m_formName, key, utf8Default);
}

QString TfrmBaseDlgEx::Fill(QString format, const std::vector<QString> &values)
{
    qsizetype from = 0;
    for (const QString &v : values) {
        const qsizetype at = format.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        format.replace(at, 2, v);
        // The search resumes after the inserted value, so a value that itself holds "%s" is never
        // filled: Fill("%s-%s", {"a%s", "b"}) gives "a%s-b". Extra values are ignored, and
        // unfilled placeholders stay.
        from = at + v.size();
    }
    return format;
}

QString TfrmBaseDlgEx::Shortest(double value)
{
    // Infinities and NaN get QString::number's plain form; otherwise 'g' drops trailing zeros, so
    // 108.0 gives "108".
    if (!std::isfinite(value))
        return QString::number(value);
    // Prices carry binary noise (1.23450000000001); 15 significant digits drop it.
    return QString::number(value, 'g', 15);
}

void TfrmBaseDlgEx::MarkInvalid(QLabel *label, QWidget *field)
{
    // The cast picks the QWidget overload; without it the call would select this overload again.
    MarkInvalid(static_cast<QWidget *>(label), field);
}

void TfrmBaseDlgEx::MarkInvalid(QWidget *labelLike, QWidget *field)
{
    const QColor red = BgrColor(255);
    SetTextColour(labelLike, red);
    SetTextColour(field, red);
    if (labelLike)
        labelLike->setProperty(kInvalidProperty, true);
    if (field) {
        // The field is enabled first because a disabled widget cannot take the focus.
        field->setEnabled(true);
        field->setFocus(Qt::OtherFocusReason);
    }
}

void TfrmBaseDlgEx::Unmark(QWidget *labelLike, QWidget *field)
{
    for (QWidget *w : {labelLike, field}) {
        if (!w)
            continue;
        // A default-constructed palette puts back the colours MarkInvalid changed.
        w->setPalette(QPalette());
        w->setProperty(kInvalidProperty, false);
    }
}

bool TfrmBaseDlgEx::IsMarked(const QWidget *labelLike)
{
    // A widget counts as marked only with both the property set and the window text colour
    // MarkInvalid uses, so a palette reset elsewhere also clears the mark.
    return labelLike && labelLike->property(kInvalidProperty).toBool() &&
           labelLike->palette().color(QPalette::WindowText) == BgrColor(255);
}

} // namespace orv
