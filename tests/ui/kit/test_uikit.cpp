/*
 * Tests the kit's conversions and form translation. BGR integers and QColor convert both ways, and
 * GBK bytes round-trip through QString. TranslateWidget sets a form's title and its named
 * children's texts from a resource section named after the form. It leaves children tagged 99, and
 * children without a name, as they are.
 */
#include "app/sysresources.h"
#include "ui/kit/uikit.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace orv;

TEST(UiKit, BgrColoursConvertBothWays)
{
    struct Case { uint32_t bgr; QColor rgb; };
    // The BGR integer holds red in its lowest byte, so 0x00123456 gives red 0x56, green 0x34 and
    // blue 0x12.
    const Case cases[] = {{255, QColor(255, 0, 0)},
                          {32768, QColor(0, 128, 0)},
                          {16711680, QColor(0, 0, 255)},
                          {12632256, QColor(192, 192, 192)},
                          {0x00123456, QColor(0x56, 0x34, 0x12)}};
    for (const Case &c : cases) {
        EXPECT_EQ(BgrColor(c.bgr), c.rgb) << c.bgr;
        EXPECT_EQ(ToBgr(c.rgb), c.bgr);
    }
}

TEST(UiKit, GbkTextRoundTripsThroughQString)
{
    const std::string gbk = GbkLit("持仓订单 EURUSD");
    // The literal is converted to GBK bytes, so its bytes differ from the UTF-8 source text.
    EXPECT_NE(gbk, std::string("持仓订单 EURUSD")); // GBK bytes, not UTF-8
    EXPECT_EQ(QStr(gbk), QStringLiteral("持仓订单 EURUSD"));
    EXPECT_EQ(Gbk(QStr(gbk)), gbk);
}

TEST(UiKit, TranslateWidgetSkipsTag99AndEmptyNames)
{
    TSYSResources res;
    res.SetRes("TfrmDemo", "Caption", true, GbkLit("演示"));
    res.SetRes("TfrmDemo", "lblName", true, GbkLit("名字"));
    res.SetRes("TfrmDemo", "btnKeep", true, GbkLit("不应出现"));
    res.SetRes("TfrmDemo", "actGo", true, GbkLit("执行"));

    QWidget form;
    form.setObjectName("TfrmDemo");
    form.setWindowTitle("Demo");
    auto *label = new QLabel("Name", &form);
    label->setObjectName("lblName");
    auto *keep = new QPushButton("Keep", &form);
    keep->setObjectName("btnKeep");
    // Tag 99 keeps the widget out of translation, even though its name has an entry in the table.
    SetTag(keep, 99);
    // Has no object name, so there is no key to look it up by.
    auto *anon = new QLabel("anon", &form);
    // A QAction is not a widget, yet it is still translated through its object name.
    auto *action = new QAction("Go", &form);
    action->setObjectName("actGo");

    TranslateWidget(&res, &form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("演示"));
    EXPECT_EQ(label->text(), QStringLiteral("名字"));
    EXPECT_EQ(keep->text(), QStringLiteral("Keep"));
    EXPECT_EQ(anon->text(), QStringLiteral("anon"));
    EXPECT_EQ(action->text(), QStringLiteral("执行"));
}
