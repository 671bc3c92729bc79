/*
 * Tests the about window, first through its static helpers and then as a real window.
 * VersionLabelText and StatementText are checked on their own, without a window. Fill is checked
 * through the label and panel accessors, using a distribution record with a generated title
 * picture, and a screenshot is saved for a look by eye.
 */
#include "accountfixture.h"

#include "app/softdistribution.h"
#include "ui/account/tfrmabout.h"
#include "ui/kit/uikit.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(About, VersionLabelText)
{
    const std::pair<const char *, const char *> cases[] = {
        {"1.2.3.4", "Version: 1.23 Build 4"},
        {"2.0.10.315", "Version: 2.010 Build 315"},
        {"0.1.0.0", "Version: 0.10 Build 0"},
        {"", ""},
        {"-1", ""},
        {"1.2.3", ""},
        {"a.b.c.d", ""},
    };
    for (const auto &[version, text] : cases)
        EXPECT_EQ(TfrmAbout::VersionLabelText(version), QString::fromUtf8(text)) << version;
}

TEST(About, TheVersionIsTheBuildsOwn)
{
    const std::string v = TfrmAbout::BuildVersion();
    // Exactly three dots means the build's own version has the four parts the label needs.
    EXPECT_EQ(QString::fromStdString(v).count(QLatin1Char('.')), 3) << v;
    EXPECT_FALSE(TfrmAbout::VersionLabelText(v).isEmpty()) << v;
}

TEST(About, StatementPlaceholderInAnyCase)
{
    // The placeholder is replaced whatever its letter case, and the markup around it, such as the
    // bold tags, is kept.
    EXPECT_EQ(TfrmAbout::StatementText(
                  QStringLiteral("<b><CompShortName></b> 与 <compshortname> 及 <COMPSHORTNAME>"),
                  QStringLiteral("奥凡")),
              QStringLiteral("<b>奥凡</b> 与 奥凡 及 奥凡"));
    EXPECT_EQ(TfrmAbout::StatementText(QStringLiteral("无"), QStringLiteral("X")),
              QStringLiteral("无"));
}

TEST(About, FilledFromTheDistribution)
{
    TSoftDistribution d;
    d.SoftName = GbkLit("奥凡特外汇交易终端");
    d.CompShortName = GbkLit("奥凡特金融");
    d.SoftStatement = GbkLit("<p>本软件由 <b><CompShortName></b> 提供，投资有风险，入市需谨慎。"
                             "行情数据仅供参考。</p>");
    QImage title(120, 48, QImage::Format_RGB32);
    title.fill(QColor(0, 51, 102));
    {
        // The painter lives only in this block, so its drawing is finished before the image is
        // encoded below.
        QPainter p(&title);
        p.setPen(Qt::white);
        p.drawText(title.rect(), Qt::AlignCenter, QStringLiteral("ORVANTA"));
    }
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    title.save(&buf, "BMP");
    // The bytes are the BMP encoding of the 120 by 48 picture, so a pixmap width of 120 shows they
    // were decoded.
    d.CompTitlePicture.format = TDistPicture::Format::Bitmap;
    d.CompTitlePicture.bytes.assign(buf.data().begin(), buf.data().end());

    SetAppTitle(QStringLiteral("奥凡特外汇交易终端"));
    TfrmAbout about(nullptr);
    about.Fill(d);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("奥凡特外汇交易终端"));
    EXPECT_EQ(about.SoftNameLabel()->text(), QStringLiteral("奥凡特外汇交易终端"));
    EXPECT_EQ(about.CompanyLabel()->text(), QStringLiteral("奥凡特金融"));
    EXPECT_EQ(about.VersionLabel()->text(), TfrmAbout::VersionLabelText(TfrmAbout::BuildVersion()));
    EXPECT_FALSE(about.PictureLabel()->pixmap().isNull());
    EXPECT_EQ(about.PictureLabel()->pixmap().width(), 120);
    const QString shown = about.StatementPanel()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("本软件由 奥凡特金融 提供"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QLatin1String("<b>"))); // rendered, not shown as markup
    acctest::Shot(&about, "about");

    // No picture: nothing broken is shown.
    d.CompTitlePicture = {};
    // The same window is filled again, so the earlier picture must not stay visible.
    about.Fill(d);
    EXPECT_TRUE(about.PictureLabel()->isHidden());
}

} // namespace
} // namespace orv
