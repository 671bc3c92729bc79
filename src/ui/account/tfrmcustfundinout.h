#pragma once

#include "ui/dialogs/basedlgex.h"

#include <QUrl>

class QWebEngineLoadingInfo;
class QWebEngineView;

namespace orv {

// The dealer's fund transfer pages in an embedded browser. When a page whose address contains
// "SendData.asp" has loaded, the window takes that page's size (990 x 650) and is centred. A
// page that cannot be loaded is replaced by a page that says so, with the address and the
// reason, so the window never stays blank.
class TfrmCustFundInOut : public TfrmBaseDlgEx
{
    Q_OBJECT
public:
    TfrmCustFundInOut(TAppDM &dm, QWidget *parent = nullptr);

    // Call before the QApplication exists. The browser runs Chromium, which refuses to start as
    // root inside its sandbox: for root only (containers, CI) the sandbox is switched off,
    // unless QTWEBENGINE_DISABLE_SANDBOX says otherwise. Also shares the OpenGL contexts the
    // browser widget needs.
    static void PrepareProcess();

    // Loads `url` and shows the window modally.
    int ShowUrl(const QString &url);
    // Loads `url` without showing the window.
    void Load(const QString &url);

    QWebEngineView *Browser() const { return m_browser; }
    // The address the last failed load was for (empty while nothing failed).
    const QUrl &FailedUrl() const { return m_failedUrl; }

signals:
    // A load ended: the address and whether it succeeded.
    void PageLoaded(const QUrl &url, bool ok);

private:
    void OnLoading(const QWebEngineLoadingInfo &info);
    void ShowFailure(const QUrl &url, const QString &reason);

    QWebEngineView *m_browser = nullptr;
    QUrl m_failedUrl;
};

} // namespace orv
