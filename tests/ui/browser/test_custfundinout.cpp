/*
 * Tests the fund transfer window against a loopback web server whose pages echo their request
 * path. The window opens at 1049x606. A page under SendData.asp resizes it to 990x650 and centres
 * it on the screen, while other pages keep the size. A failed load signals PageLoaded with false
 * and records the failed address. It then shows an error page naming that address, and a blank
 * address shows a different error text. Page text is read with an asynchronous callback, and
 * painting is checked by scanning a grab for dark pixels.
 */
#include "ui/account/accountfixture.h"

#include "ui/account/tfrmcustfundinout.h"

#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace orv {
namespace {

using acctest::OfflineDM;
using acctest::WaitFor;

// A small web server on loopback: every request gets a page naming its path.
class PageServer
{
public:
    PageServer()
    {
        // Drains every queued connection each time the signal fires, since several may be pending
        // at once.
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                    const QByteArray request = s->readAll();
                    // The path is the second space-separated token of the request line, e.g. "GET
                    // /bank/index.asp?id=DEMO1 HTTP/1.1" gives "/bank/index.asp?id=DEMO1".
                    const QByteArray path = request.split(' ').value(1);
                    const QByteArray body = "<html><head><meta charset=\"utf-8\"></head><body>"
                                            "<h2>page " +
                                            path + "</h2></body></html>";
                    // Content-Length and Connection: close let the browser know where the body
                    // ends before the socket drops.
                    s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                             body);
                    s->disconnectFromHost();
                });
                // Each socket deletes itself once disconnected; nothing else owns it.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system choose a free port; Url reads it back.
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    QString Url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

private:
    QTcpServer m_server;
};

// toPlainText answers through a callback, so the result is waited for up to 10000 ms; if it never
// comes, the empty string is returned.
QString PageText(QWebEngineView *view)
{
    QString text;
    bool done = false;
    view->page()->toPlainText([&](const QString &t) {
        text = t;
        done = true;
    });
    WaitFor([&] { return done; }, 10000);
    return text;
}

// Whether the window shows anything but a blank page (the engine paints after the document
// is ready, so a caller waits for this).
bool ShowsSomething(QWidget *w)
{
    // Samples every second pixel in each direction, a quarter of the image, and stops at the first
    // one darker than mid-grey.
    const QImage image = w->grab().toImage();
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

// Each test gets its own data module and server.
class CustFundInOut : public ::testing::Test
{
protected:
    OfflineDM data;
    PageServer server;
};

TEST_F(CustFundInOut, TheSendDataPageResizesAndCentresTheWindow)
{
    TfrmCustFundInOut w(*data.dm);
    w.show();
    EXPECT_EQ(w.size(), QSize(1049, 606));
    QSignalSpy loaded(&w, &TfrmCustFundInOut::PageLoaded);

    w.Load(server.Url("/bank/index.asp?id=DEMO1"));
    ASSERT_TRUE(WaitFor([&] { return loaded.count() >= 1; }, 30000));
    // The second argument of PageLoaded is the success flag.
    EXPECT_TRUE(loaded.last().at(1).toBool());
    EXPECT_EQ(w.size(), QSize(1049, 606)); // any other page keeps the window's size
    EXPECT_TRUE(PageText(w.Browser()).contains(QLatin1String("/bank/index.asp")));

    w.Load(server.Url("/bank/SendData.asp?amount=100"));
    ASSERT_TRUE(WaitFor([&] { return loaded.count() >= 2; }, 30000));
    EXPECT_EQ(w.size(), QSize(990, 650));
    const QRect screen = w.screen()->availableGeometry();
    // Within the rounding of the two rectangles' integer centres.
    EXPECT_LE((w.frameGeometry().center() - screen.center()).manhattanLength(), 2);
    EXPECT_TRUE(w.FailedUrl().isEmpty());
    EXPECT_TRUE(WaitFor([&] { return ShowsSomething(&w); }, 10000));
    acctest::Shot(&w, "fundwindow");
}

TEST_F(CustFundInOut, APageThatCannotBeLoadedSaysSo)
{
    TfrmCustFundInOut w(*data.dm);
    w.show();
    QSignalSpy loaded(&w, &TfrmCustFundInOut::PageLoaded);
    // A port nothing listens on.
    QTcpServer probe;
    // Listening on port 0 and closing again leaves a port known to be free, so connecting to it
    // fails.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString dead = QStringLiteral("http://127.0.0.1:%1/SendData.asp").arg(probe.serverPort());
    probe.close();

    w.Load(dead);
    ASSERT_TRUE(WaitFor([&] { return loaded.count() >= 1; }, 30000));
    EXPECT_FALSE(loaded.last().at(1).toBool());
    EXPECT_EQ(w.FailedUrl().toString(), dead);
    EXPECT_EQ(w.size(), QSize(1049, 606)); // a failed page is no reason to resize
    QString text;
    // The error page can arrive after PageLoaded, so its text is polled until the message appears.
    ASSERT_TRUE(WaitFor(
        [&] {
            text = PageText(w.Browser());
            return text.contains(QStringLiteral("无法打开出入金页面"));
        },
        30000))
        << text.toStdString();
    EXPECT_TRUE(text.contains(dead));
    EXPECT_TRUE(WaitFor([&] { return ShowsSomething(&w); }, 10000)); // never a blank window
    acctest::Shot(&w, "fundwindow-failed");

    // No address at all (an installation without its payment page).
    w.Load(QStringLiteral("  "));
    ASSERT_TRUE(WaitFor(
        [&] {
            text = PageText(w.Browser());
            return text.contains(QStringLiteral("地址无效"));
        },
        30000))
        << text.toStdString();
}

} // namespace
} // namespace orv
