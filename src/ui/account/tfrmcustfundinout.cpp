/*
 * Implements the fund transfer browser window. Load checks the address and hands it to the web
 * view, OnLoading reacts to each finished load, and ShowFailure replaces a failed page with an
 * HTML notice and logs it. A successful load of a SendData.asp page resizes and centres the
 * window, and each finished load other than the notice's own failure is reported through
 * PageLoaded. Each Load clears m_failedUrl, and ShowFailure sets it.
 */
#include "ui/account/tfrmcustfundinout.h"

#include "core/debuglog.h"
#include "ui/kit/uikit.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace orv {

namespace {

// Window size applied once a SendData.asp page has loaded.
constexpr int kPageWidth = 990;
constexpr int kPageHeight = 650;

} // namespace

void TfrmCustFundInOut::PrepareProcess()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // An existing QTWEBENGINE_DISABLE_SANDBOX value is left as it is, whatever it says.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

TfrmCustFundInOut::TfrmCustFundInOut(TAppDM &dm, QWidget *parent)
    : TfrmBaseDlgEx(dm, parent, "frmCustFundInOut")
{
    setWindowTitle(QStringLiteral("客户出入金"));
    m_browser = new QWebEngineView(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    // Failures get our own page in the program's language instead of the engine's.
    m_browser->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(m_browser->page(), &QWebEnginePage::loadingChanged, this,
            &TfrmCustFundInOut::OnLoading);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(1049, 606);
    Created();
}

void TfrmCustFundInOut::Load(const QString &url)
{
    m_failedUrl = QUrl();
    const QUrl target = QUrl::fromUserInput(url);
    // An address made only of spaces, or one fromUserInput cannot turn into a valid URL, goes
    // straight to the notice page without a load.
    if (!target.isValid() || url.trimmed().isEmpty()) {
        ShowFailure(QUrl(url), FormText("BadAddress", "地址无效"));
        return;
    }
    m_browser->load(target);
}

int TfrmCustFundInOut::ShowUrl(const QString &url)
{
    Load(url);
    // The load starts before exec, so the page may already be loading when the modal window
    // appears; exec returns the dialog's result once it closes.
    return exec();
}

void TfrmCustFundInOut::OnLoading(const QWebEngineLoadingInfo &info)
{
    const QUrl url = info.url();
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        if (url.toString().contains(QLatin1String("SendData.asp"))) {
            resize(kPageWidth, kPageHeight);
            // Centres on the screen the dialog is on, falling back to the primary screen while the
            // window has none.
            QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
            if (where) {
                QRect frame = frameGeometry();
                frame.moveCenter(where->availableGeometry().center());
                move(frame.topLeft());
            }
        }
        emit PageLoaded(url, true);
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // Our own notice is loaded as data: and never fails, so this cannot loop.
        if (url.scheme() == QLatin1String("data"))
            break;
        ShowFailure(url, info.errorString());
        emit PageLoaded(url, false);
        break;
    default:
        break;
    }
}

void TfrmCustFundInOut::ShowFailure(const QUrl &url, const QString &reason)
{
    m_failedUrl = url;
    const QString address = url.toString();
    WriteLog(Gbk(QStringLiteral("Fund transfer page not loaded: ") + address +
                 QStringLiteral(" (") + reason + QStringLiteral(")")));
    // The caption, the address and the reason are HTML-escaped, so a "<" in an address or error
    // text shows as text instead of breaking the notice.
    const QString html =
        QStringLiteral("<html><head><meta charset=\"utf-8\"></head>"
                       "<body style=\"font-family:sans-serif;margin:24px\">"
                       "<h3>%1</h3><p>%2</p><p style=\"color:#666\">%3</p></body></html>")
            .arg(FormText("PageFailed", "无法打开出入金页面，请稍后再试。").toHtmlEscaped(),
                 address.toHtmlEscaped(), reason.toHtmlEscaped());
    m_browser->setHtml(html);
}

} // namespace orv
