/*
 * The common base of the order dialogs. It builds the tabbed frame and switches between the two
 * editing pages and the waiting, failure and success pages. It tracks what the dialog waits for in
 * m_waiting. Post and AwaitOutcome arm the outcome service and set the wait. The service's lost,
 * reloadFailed and settled signals reach the virtual OutcomeLost, OutcomeReloadFailed and
 * OutcomeSettled only while a wait is open, and TakeResult or a settled outcome ends it. The close
 * box is hidden on the waiting page, and closing there needs the user's consent.
 */
#include "ui/dialogs/orderbasedlg.h"

#include "app/appdm.h"
#include "app/orderoutcomeservice.h"
#include "net/clienttrading.h"
#include "ui/dialogs/dlgparts.h"
#include "ui/kit/uikit.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>

namespace orv {

namespace {

// Enables or disables the window's close box without hiding the window (changing the widget's
// flags would re-create a visible window and end a modal loop): the flags go straight to the
// window system, and the widget keeps the same for its next showing.
void SetCloseBox(QWidget *w, bool on)
{
    // The customize, title and system menu hints are added so the close button hint alone decides
    // whether the close box shows.
    Qt::WindowFlags f =
        w->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    f.setFlag(Qt::WindowCloseButtonHint, on);
    if (f == w->windowFlags())
        return;
    QWindow *win = w->windowHandle();
    // A hidden window, or one without a native window, can take plain setWindowFlags.
    if (!w->isVisible() || !win) {
        w->setWindowFlags(f);
        return;
    }
    // overrideWindowFlags only records the flags on the widget; setFlags applies them to the
    // visible native window.
    w->overrideWindowFlags(f);
    win->setFlags(f);
}

} // namespace

// lost and reloadFailed are ignored when nothing waits; Settled checks the wait itself.
TfrmOrderBaseDlg::TfrmOrderBaseDlg(TAppDM &dm, QWidget *parent, const char *formName)
    : TfrmBaseDlgEx(dm, parent, formName), m_outcome(new TOrderOutcomeService(dm, this))
{
    connect(m_outcome, &TOrderOutcomeService::lost, this, [this] {
        if (m_waiting != TWaiting::Nothing)
            OutcomeLost();
    });
    connect(m_outcome, &TOrderOutcomeService::reloadFailed, this, [this] {
        if (m_waiting != TWaiting::Nothing)
            OutcomeReloadFailed();
    });
    connect(m_outcome, &TOrderOutcomeService::settled, this, &TfrmOrderBaseDlg::Settled);
}

TfrmOrderBaseDlg::~TfrmOrderBaseDlg() = default;

QTabWidget *TfrmOrderBaseDlg::BuildFrame(const FrameNames &names, QLabel *&productName)
{
    // The pages are created in Page order, so widget(pgWait) and the others index the status
    // pages.
    m_pages = BuildOrderFrame(this, names.bar, productName, names.pages, names.captions, pgCount);
    StatusPages &s = m_status;
    BuildWaitPage(m_pages->widget(pgWait), s.waitTitle, s.waitText, s.cancelWait);
    connect(s.cancelWait, &QPushButton::clicked, this, &TfrmOrderBaseDlg::CancelWaiting);
    BuildMessagePage(m_pages->widget(pgFail), names.failText, names.failButton, s.failText,
                     s.failOk);
    connect(s.failOk, &QPushButton::clicked, this, [this] { FailOk(); });
    BuildMessagePage(m_pages->widget(pgOk), "lbOkText", "btnOk", s.okText, s.okOk);
    connect(s.okOk, &QPushButton::clicked, this, &QDialog::accept);
    return m_pages;
}

void TfrmOrderBaseDlg::ShowPage(int kind)
{
    if (!m_pages)
        return;
    // Kinds above pgOk show the success page, e.g. kind 7 shows pgOk.
    const int page = kind < pgOk ? kind : pgOk;
    const bool editing = page <= pgEdit2;
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->setTabVisible(i, editing ? i <= pgEdit2 : i == page);
    m_pages->setCurrentIndex(page);
    // No close box while an order waits for its result.
    SetCloseBox(this, page != pgWait);
    // Only the shown editing page's button becomes the default for Enter.
    for (int i = pgEdit1; i <= pgEdit2; ++i)
        if (QPushButton *b = PageDefault(i))
            b->setDefault(i == page);
    m_status.failOk->setDefault(page == pgFail);
    m_status.okOk->setDefault(page == pgOk);
    QWidget *focus = page == pgWait   ? m_status.cancelWait
                     : page == pgFail ? m_status.failOk
                     : page == pgOk   ? m_status.okOk
                                      : PageFocus(page);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

int TfrmOrderBaseDlg::CurrentPage() const
{
    // pgEdit1 until BuildFrame has run.
    return m_pages ? m_pages->currentIndex() : pgEdit1;
}

TProductItem *TfrmOrderBaseDlg::Product() const
{
    return ProductOf(Products(), m_symbol);
}

void TfrmOrderBaseDlg::Post(TPostedOrder::TKind kind, const TCustBillItem &order,
                            const std::function<bool(std::string &)> &send)
{
    // Watched before the order leaves: a drop right after the send must not pass unseen.
    m_outcome->Arm(kind, order);
    std::string err;
    // On a failed send the watch is dropped and m_waiting stays unchanged, so nothing waits.
    if (!send(err)) {
        m_outcome->Disarm();
        m_status.failText->setText(QStr(err));
        ShowPage(pgFail);
        return;
    }
    m_waiting = TWaiting::Result;
    ShowWaitTexts(*this, m_status.waitTitle, m_status.waitText);
    ShowPage(pgWait);
}

// Only a Result wait is ended here; an Outcome wait ends only when the outcome is settled.
bool TfrmOrderBaseDlg::TakeResult()
{
    if (m_waiting != TWaiting::Result)
        return false; // nothing of ours is outstanding
    m_waiting = TWaiting::Nothing;
    m_outcome->Disarm();
    return true;
}

void TfrmOrderBaseDlg::AwaitOutcome(TPostedOrder::TKind kind, const TCustBillItem &sent)
{
    const bool linkUp = Trading().IsConnected();
    // Set before ArmLost, because ArmLost can settle the outcome before returning and Settled
    // ignores a dialog that waits for nothing.
    m_waiting = TWaiting::Outcome;
    // With the link up the lists are read at once, and the outcome may be settled on return.
    m_outcome->ArmLost(kind, sent);
    // The default OutcomeLost acts only in a Result wait, so here only an override shows anything.
    if (!linkUp && m_waiting == TWaiting::Outcome)
        OutcomeLost();
}

bool TfrmOrderBaseDlg::NoReply() const
{
    return m_outcome->TimedOut();
}

const TPostedOrder &TfrmOrderBaseDlg::Posted() const
{
    return m_outcome->Posted();
}

void TfrmOrderBaseDlg::OutcomeLost()
{
    if (m_waiting == TWaiting::Result)
        ShowOutcomeUnknown(*this, m_status.waitTitle, m_status.waitText, NoReply());
}

void TfrmOrderBaseDlg::OutcomeReloadFailed()
{
    if (m_waiting == TWaiting::Result)
        m_status.waitText->setText(RefreshFailedText(*this));
}

void TfrmOrderBaseDlg::Settled(const TOrderOutcome &outcome)
{
    if (m_waiting == TWaiting::Nothing)
        return;
    m_waiting = TWaiting::Nothing;
    OutcomeSettled(outcome);
}

bool TfrmOrderBaseDlg::CanClose() const
{
    // On the waiting page the close is refused, and CloseRefused asks the user instead.
    return CurrentPage() != pgWait;
}

void TfrmOrderBaseDlg::CloseRefused()
{
    CancelWaiting();
}

void TfrmOrderBaseDlg::CancelWaiting()
{
    // Closes even while the order waits.
    if (ConfirmCloseWhileWaiting(this))
        done(QDialog::Rejected);
}

} // namespace orv
