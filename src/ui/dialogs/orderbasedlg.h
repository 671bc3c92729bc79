#pragma once

#include "app/orderoutcome.h"
#include "ui/dialogs/basedlgex.h"

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QTabWidget;

namespace orv {

class TOrderOutcomeService;
class TProductItem;

// The base of the order dialogs: the product of the dialog's symbol; the frame of the tabbed
// ones, a band with the product's name over two editing pages (shown together) and the status
// pages (shown alone); and the wait for an order's outcome. An order posted here waits on the
// waiting page for its result; when the link drops or the result does not come, the outcome
// service reloads the server's lists and the dialog shows what became of the order. A request
// that failed for want of a link (a change, a withdrawal) waits for the same in the same way.
// While an order waits on the waiting page, Esc or the close box asks whether to close anyway.
class TfrmOrderBaseDlg : public TfrmBaseDlgEx
{
    Q_OBJECT
public:
    // The pages of the tabbed dialogs.
    enum Page { pgEdit1 = 0, pgEdit2 = 1, pgWait = 2, pgFail = 3, pgOk = 4, pgCount };
    // What the dialog waits for.
    enum class TWaiting {
        Nothing,
        Result,  // a posted order's result (or, after a lost reply, its outcome)
        Outcome, // the outcome of a request that failed for want of a link
    };

    TfrmOrderBaseDlg(TAppDM &dm, QWidget *parent, const char *formName);
    ~TfrmOrderBaseDlg() override;

    // The current page; pgEdit1 for a dialog without pages.
    int CurrentPage() const;
    // Shows a page (kinds above pgOk show pgOk), with the other editing page when it is one,
    // and gives the page's first control the focus.
    void ShowPage(int kind);
    TWaiting Waiting() const { return m_waiting; }

    // The status pages' controls.
    struct StatusPages
    {
        QLabel *waitTitle = nullptr, *waitText = nullptr;
        QPushButton *cancelWait = nullptr;
        QLabel *failText = nullptr;
        QPushButton *failOk = nullptr;
        QLabel *okText = nullptr;
        QPushButton *okOk = nullptr;
    };
    const StatusPages &Status() const { return m_status; }

protected:
    // Object names and captions of the frame's pages, in Page order, and of the failure page's
    // text and button.
    struct FrameNames
    {
        const char *bar; // the band's object name, or null
        const char *pages[pgCount];
        const char *captions[pgCount];
        const char *failText, *failButton;
    };
    // Builds the band, the pages and the status pages; returns the page control.
    QTabWidget *BuildFrame(const FrameNames &names, QLabel *&productName);
    // The editing page's control that takes the focus, and its default button (or null).
    virtual QWidget *PageFocus(int page) const = 0;
    virtual QPushButton *PageDefault(int page) const
    {
        (void)page;
        return nullptr;
    }
    // "确定" on the failure page.
    virtual void FailOk() {}

    // The product of the dialog's symbol, looked up afresh (the list may have been reloaded).
    TProductItem *Product() const;

    // Sends an order with `send` (false and an error text when it could not go out), watching
    // its outcome from before it leaves: the waiting page, or the failure page with the text.
    void Post(TPostedOrder::TKind kind, const TCustBillItem &order,
              const std::function<bool(std::string &err)> &send);
    // For DoOrderResult: true when a posted order waited for this result (the wait ends).
    bool TakeResult();
    // A request already failed for want of a link: its outcome is unknown until the server's
    // lists are read again.
    void AwaitOutcome(TPostedOrder::TKind kind, const TCustBillItem &sent);
    // Whether the outcome became unknown for want of a reply while the link stayed up.
    bool NoReply() const;
    const TPostedOrder &Posted() const;

    // The outcome became unknown; the default says so on the waiting page.
    virtual void OutcomeLost();
    // The link is back but the lists could not be read; the default says so on the waiting
    // page.
    virtual void OutcomeReloadFailed();
    // The lists were read again; the wait has ended.
    virtual void OutcomeSettled(const TOrderOutcome &outcome) = 0;

    bool CanClose() const override;
    void CloseRefused() override;
    // Closes the window once the user agrees (the order goes on regardless).
    void CancelWaiting();

    std::string m_symbol;

private:
    void Settled(const TOrderOutcome &outcome);

    QTabWidget *m_pages = nullptr;
    StatusPages m_status;
    TOrderOutcomeService *m_outcome;
    TWaiting m_waiting = TWaiting::Nothing;
};

} // namespace orv
