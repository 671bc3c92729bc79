#pragma once

#include "ui/dialogs/basedlgex.h"

#include <string>

class QLabel;
class QTabWidget;

namespace orv {

class TProductItem;

// The common part of the order dialogs: a band with the product's name over tab pages, the
// first of which are the editing pages (shown together) and the others status pages (shown
// alone); the product of the dialog's symbol; and the waiting page, which holds the window open
// while an order waits for its result (Esc or the close box asks whether to close it anyway).
class TfrmOrderBaseDlg : public TfrmBaseDlgEx
{
    Q_OBJECT
public:
    TfrmOrderBaseDlg(TAppDM &dm, QWidget *parent, const char *formName, int editPages,
                     int waitPage);

    int CurrentPage() const;

protected:
    // Builds the band and one page per name; the band gets `barName` when one is given.
    QTabWidget *BuildFrame(const char *barName, QLabel *&productName, const char *const *pageNames,
                           const char *const *pageCaptions, int pageCount);
    // Shows `page`, with the other editing pages when it is one.
    void ShowTab(int page);
    // The product of the dialog's symbol, looked up afresh (the list may have been reloaded).
    TProductItem *Product() const;
    bool CanClose() const override;
    void CloseRefused() override;
    // Closes the window once the user agrees (the order goes on regardless).
    void CancelWaiting();

    std::string m_symbol;

private:
    QTabWidget *m_pages = nullptr;
    int m_editPages;
    int m_waitPage;
};

} // namespace orv
