#pragma once

#include "net/traderesult.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace orv {

class TAppDM;
class TClientTrading;
class TCustomerItem;
class TProducts;
class TSYSResources;
struct TTickRecord;

// The base of the terminal's small windows: a tick subscription that a dialog takes one
// second after it asked for ticks (so that opening stays quick), the hooks the derived dialogs
// fill in, and shortcuts to the data module's language table, products, customer and trading
// service. Derived constructors end with Created(), which translates the form and calls DoInit.
class TfrmBaseDlgEx : public QDialog, public ITradeDialog
{
    Q_OBJECT
public:
    TfrmBaseDlgEx(TAppDM &dm, QWidget *parent, const char *formName);
    ~TfrmBaseDlgEx() override;

    // Hooks, in this order: after creation, for each tick while subscribed, for a trade result.
    virtual void DoInit() {}
    virtual void DoTick(const TTickRecord &tick) { (void)tick; }
    void DoOrderResult(const TTradeResult &result) override { (void)result; }

    bool Subscribed() const { return m_subscribed; }
    // Ticks start 1000 ms after this call.
    void StartTickTimer();

    // Registers this dialog as the one that receives trade results (cleared on destruction).
    void RegisterAsTradeDialog();

    TAppDM &DM() const { return m_dm; }
    TSYSResources *Res() const;
    TProducts &Products() const;
    TCustomerItem &Customer() const;
    TClientTrading &Trading() const;

    // Language-table text (no section) by key with a default (UTF-8 source literal).
    QString Text(const char *key, const char *utf8Default) const;
    // The same in this form's section (for the texts the form builds itself).
    QString FormText(const char *key, const char *utf8Default) const;

    // `format` with its "%s" placeholders replaced in order.
    static QString Fill(QString format, const std::vector<QString> &values);
    // A number in its shortest decimal form ("1.2345", "108", "0.5").
    static QString Shortest(double value);

    // Marks a field whose value broke a rule: its label (and its text) turn red and it takes
    // the focus; Unmark puts the window text colour back.
    static void MarkInvalid(QLabel *label, QWidget *field);
    static void MarkInvalid(QWidget *labelLike, QWidget *field);
    static void Unmark(QWidget *labelLike, QWidget *field);
    static bool IsMarked(const QWidget *labelLike);

protected:
    // Translates the form and calls DoInit; the last line of every derived constructor.
    void Created();
    // Whether the window may close now (false while an order waits for its result).
    virtual bool CanClose() const { return true; }
    // Esc or the close box while CanClose is false.
    virtual void CloseRefused() {}

public:
    void done(int r) override;
    // Esc, the close box and "取消": refused (CloseRefused) while CanClose is false.
    void reject() override;

private:
    void Subscribe();
    void Unsubscribe();

    TAppDM &m_dm;
    std::string m_formName;
    QMetaObject::Connection m_tickConnection; // to the data module's tick announcer
    bool m_subscribed = false;
    QTimer m_tickTimer;
    bool m_tradeDialog = false;
};

} // namespace orv
