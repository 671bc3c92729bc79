/*
 * Checks the broadcast dialog paging over a mail list. Mails are appended to the data module's
 * list, and ShowLatest opens the dialog without modality on the last one. The Prev and Next
 * buttons then move an index through the list, and each button is disabled at its own end. The
 * dialog reads the list again on each ShowLatest, so a mail appended later is the one shown, and
 * an empty list shows blank fields with both buttons disabled.
 */
#include "accountfixture.h"

#include "model/mails.h"
#include "ui/account/tfrmbroadcastdlg.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace orv {
namespace {

using acctest::OfflineDM;

// Appends through AddNew and passes each UTF-8 literal through GbkLit, so the expectations compare
// against the same literals as QStrings.
void AddMail(TMails &mails, const char *subject, const char *from, const char *content)
{
    TMailItem *m = mails.AddNew();
    m->subject = GbkLit(subject);
    m->mailfrom = GbkLit(from);
    m->content = GbkLit(content);
}

TEST(BroadcastDlg, OpensOnTheNewestAndPagesBackToTheFirst)
{
    OfflineDM data;
    TMails &mails = *data.dm->Mails;
    AddMail(mails, "第一条", "交易部", "开盘时间调整");
    AddMail(mails, "第二条", "风控部", "第一行\r\n第二行");
    AddMail(mails, "第三条", "客服", "节日安排");
    TfrmBroadcastDlg d(*data.dm, mails);
    // With three mails the index starts at 2: Prev is enabled and Next is not.
    d.ShowLatest();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.isModal());
    EXPECT_EQ(d.SubjectEdit()->text(), QStringLiteral("第三条"));
    EXPECT_EQ(d.SenderEdit()->text(), QStringLiteral("客服"));
    EXPECT_TRUE(d.PrevButton()->isEnabled());
    EXPECT_FALSE(d.NextButton()->isEnabled());

    QTest::mouseClick(d.PrevButton(), Qt::LeftButton);
    EXPECT_EQ(d.SubjectEdit()->text(), QStringLiteral("第二条"));
    // The stored CR LF pair must yield exactly two text blocks, not a third empty one or a stray
    // carriage return.
    EXPECT_EQ(d.TextEdit()->document()->blockCount(), 2); // CR LF split into lines
    EXPECT_EQ(d.TextEdit()->toPlainText(), QStringLiteral("第一行\n第二行"));
    EXPECT_TRUE(d.NextButton()->isEnabled());
    QTest::mouseClick(d.PrevButton(), Qt::LeftButton);
    EXPECT_EQ(d.SubjectEdit()->text(), QStringLiteral("第一条"));
    // Two Prev clicks from index 2 reach 0, where Prev turns off.
    EXPECT_EQ(d.Index(), 0);
    EXPECT_FALSE(d.PrevButton()->isEnabled());
    EXPECT_TRUE(d.NextButton()->isEnabled());
    QTest::mouseClick(d.NextButton(), Qt::LeftButton);
    EXPECT_EQ(d.SubjectEdit()->text(), QStringLiteral("第二条"));
    acctest::Shot(&d, "broadcast");

    // A message that arrives later is the one shown next time.
    AddMail(mails, "第四条", "系统", "");
    // The same dialog, already shown, jumps to the newly appended fourth mail; its empty content
    // clears the old text.
    d.ShowLatest();
    EXPECT_EQ(d.SubjectEdit()->text(), QStringLiteral("第四条"));
    EXPECT_EQ(d.TextEdit()->toPlainText(), QString());
}

TEST(BroadcastDlg, EmptyListShowsNothingAndOffersNoPaging)
{
    OfflineDM data;
    // No mails are added here, so the list is empty.
    TfrmBroadcastDlg d(*data.dm, *data.dm->Mails);
    d.ShowLatest();
    EXPECT_EQ(d.SubjectEdit()->text(), QString());
    EXPECT_FALSE(d.PrevButton()->isEnabled());
    EXPECT_FALSE(d.NextButton()->isEnabled());
}

} // namespace
} // namespace orv
