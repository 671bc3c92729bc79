/*
 * Tests that the language files of a fresh installation translate the account windows. For each
 * file a new offline model loads it as its resources. The password, dividend and about windows are
 * then checked for their translated captions and labels. The figures and mail windows must show
 * none of three given characters in any label.
 */
#include "accountfixture.h"

#include "app/sysresources.h"
#include "e2e/e2eharness.h"
#include "model/mails.h"
#include "ui/account/tfrmabout.h"
#include "ui/account/tfrmaccountdlgx.h"
#include "ui/account/tfrmaccountdv.h"
#include "ui/account/tfrmaccountpwd.h"
#include "ui/account/tfrmbroadcastdlg.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace orv {
namespace {

using acctest::OfflineDM;

// The shipped language files translate every account window.
TEST(AccountTexts, ShippedLanguageFilesTranslateTheWindows)
{
    e2e::Installation inst;
    struct Case
    {
        const char *file, *pwdCaption, *oldLabel, *dvCaption, *total, *about;
    } cases[] = {
        {"English.lng", "Change password", "Old password:", "Account dividends",
         "Dividend income: ", "Copyright:"},
        {"Traditional.lng", "設定密碼", "舊密碼：", "帳戶紅利", "紅利收益： ", "版權所有："},
    };
    for (const Case &c : cases) {
        OfflineDM data;
        TSYSResources &res = *data.dm->Resources;
        // Each case has its own model, so no text loaded from the previous file can remain.
        res.FileName = QDir(inst.Dir()).filePath(QString::fromLatin1(c.file)).toStdString();
        res.LoadFromFile();
        ASSERT_TRUE(res.LoadError().empty()) << c.file << ": " << res.LoadError();

        TfrmAccountPwd pwd(*data.dm);
        EXPECT_EQ(pwd.windowTitle(), QString::fromUtf8(c.pwdCaption)) << c.file;
        EXPECT_EQ(pwd.OldLabel()->text(), QString::fromUtf8(c.oldLabel)) << c.file;
        TfrmAccountDV dv(*data.dm);
        EXPECT_EQ(dv.windowTitle(), QString::fromUtf8(c.dvCaption)) << c.file;
        // The total label still shows the translated prefix, with nothing after it.
        EXPECT_FALSE(dv.Search()); // no server: the texts are still set
        EXPECT_EQ(dv.TotalLabel()->text(), QString::fromUtf8(c.total)) << c.file;
        TfrmAbout about(data.dm->Resources.get());
        EXPECT_EQ(about.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                  QString::fromUtf8(c.about))
            << c.file;
        TfrmAccountDlgX figures(*data.dm);
        TfrmBroadcastDlg mails(*data.dm, *data.dm->Mails);
        for (QDialog *d : std::initializer_list<QDialog *>{&figures, &mails})
            for (QLabel *l : d->findChildren<QLabel *>())
                EXPECT_FALSE(l->text().contains(QRegularExpression(QStringLiteral("[余冻发]"))))
                    << c.file << " " << l->text().toStdString();
    }
}

} // namespace
} // namespace orv
