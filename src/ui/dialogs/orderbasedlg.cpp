#include "ui/dialogs/orderbasedlg.h"

#include "ui/dialogs/dlgparts.h"

#include <QTabWidget>
#include <QWindow>

namespace orv {

namespace {

// Enables or disables the window's close box without hiding the window (changing the widget's
// flags would re-create a visible window and end a modal loop): the flags go straight to the
// window system, and the widget keeps the same for its next showing.
void SetCloseBox(QWidget *w, bool on)
{
    Qt::WindowFlags f =
        w->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    f.setFlag(Qt::WindowCloseButtonHint, on);
    if (f == w->windowFlags())
        return;
    QWindow *win = w->windowHandle();
    if (!w->isVisible() || !win) {
        w->setWindowFlags(f);
        return;
    }
    w->overrideWindowFlags(f);
    win->setFlags(f);
}

} // namespace

TfrmOrderBaseDlg::TfrmOrderBaseDlg(TAppDM &dm, QWidget *parent, const char *formName, int editPages,
                                   int waitPage)
    : TfrmBaseDlgEx(dm, parent, formName), m_editPages(editPages), m_waitPage(waitPage)
{
}

QTabWidget *TfrmOrderBaseDlg::BuildFrame(const char *barName, QLabel *&productName,
                                         const char *const *pageNames,
                                         const char *const *pageCaptions, int pageCount)
{
    m_pages = BuildOrderFrame(this, barName, productName, pageNames, pageCaptions, pageCount);
    return m_pages;
}

void TfrmOrderBaseDlg::ShowTab(int page)
{
    const bool editing = page < m_editPages;
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->setTabVisible(i, editing ? i < m_editPages : i == page);
    m_pages->setCurrentIndex(page);
    // No close box while an order waits for its result.
    SetCloseBox(this, page != m_waitPage);
}

int TfrmOrderBaseDlg::CurrentPage() const
{
    return m_pages->currentIndex();
}

TProductItem *TfrmOrderBaseDlg::Product() const
{
    return ProductOf(Products(), m_symbol);
}

bool TfrmOrderBaseDlg::CanClose() const
{
    return CurrentPage() != m_waitPage;
}

void TfrmOrderBaseDlg::CloseRefused()
{
    CancelWaiting();
}

void TfrmOrderBaseDlg::CancelWaiting()
{
    if (ConfirmCloseWhileWaiting(this))
        done(QDialog::Rejected);
}

} // namespace orv
