#include "ui/dialogs/orderbasedlg.h"

#include "ui/dialogs/dlgparts.h"

#include <QTabWidget>

namespace orv {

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
