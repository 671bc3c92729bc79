/*
 * Implements the password dialog: three masked entries with buddy labels, a local check of the
 * entries, and a submit that sends the new password's digest to the trading service. Submit clears
 * earlier red marks, lets CheckEntries decide which fields to mark, and calls ChangePassword only
 * on Ok. On success the customer's stored digest is replaced and the dialog is accepted.
 */
#include "ui/account/tfrmaccountpwd.h"

#include "app/appdm.h"
#include "core/secrets.h"
#include "core/toolsutils.h"
#include "model/customeritem.h"
#include "net/clienttrading.h"
#include "ui/kit/uikit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cctype>

namespace orv {

namespace {

std::string LowerAscii(std::string s)
{
    // The unsigned char cast keeps tolower defined for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The digest of an entry; the clear text copy is wiped at once.
std::string DigestOf(const QString &text)
{
    std::string clear = Gbk(text);
    std::string digest = PasswordDigest(clear);
    WipeString(clear);
    return digest;
}

} // namespace

TfrmAccountPwd::TfrmAccountPwd(TAppDM &dm, QWidget *parent)
    : TfrmBaseDlgEx(dm, parent, "frmAccountPwd")
{
    setWindowTitle(QStringLiteral("设置密码"));
    resize(308, 147);
    auto *grid = new QGridLayout;
    const char *names[3][2] = {{"Label1", "Edit1"}, {"Label2", "Edit2"}, {"Label3", "Edit3"}};
    const char *captions[3] = {"旧密码：", "新密码：", "确认密码："};
    for (int i = 0; i < 3; ++i) {
        m_labels[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        m_labels[i]->setObjectName(QString::fromLatin1(names[i][0]));
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QString::fromLatin1(names[i][1]));
        m_edits[i]->setEchoMode(QLineEdit::Password);
        m_labels[i]->setBuddy(m_edits[i]);
        grid->addWidget(m_labels[i], i, 0, Qt::AlignRight);
        grid->addWidget(m_edits[i], i, 1);
    }
    m_submit = new QPushButton(QStringLiteral("提交"), this);
    m_submit->setObjectName(QStringLiteral("btnOK"));
    m_submit->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_submit, &QPushButton::clicked, this, &TfrmAccountPwd::Submit);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_submit);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    Created();
}

TfrmAccountPwd::Check TfrmAccountPwd::CheckEntries(const std::string &storedDigest,
                                                   const QString &oldText, const QString &newText,
                                                   const QString &confirmText)
{
    // Both digests are lower-cased, so hex digits differing only in letter case compare equal; the
    // old entry is digested as typed, so a trailing space there changes its digest, while the new
    // entries are trimmed.
    if (LowerAscii(DigestOf(oldText)) != LowerAscii(storedDigest))
        return Check::OldWrong;
    const QString fresh = newText.trimmed();
    // The old password is checked first, so it is reported wrong even when the new entries also
    // disagree; new " abc" and confirmation "abc " both trim to "abc" and pass.
    if (fresh.isEmpty() || fresh != confirmText.trimmed())
        return Check::NewRefused;
    return Check::Ok;
}

void TfrmAccountPwd::Submit()
{
    // Every label and field loses any mark left by an earlier attempt before the new check.
    for (int i = 0; i < 3; ++i)
        Unmark(m_labels[i], m_edits[i]);
    switch (CheckEntries(Customer().password, OldEdit()->text(), NewEdit()->text(),
                         ConfirmEdit()->text())) {
    case Check::OldWrong:
        MarkInvalid(OldLabel(), OldEdit());
        return;
    case Check::NewRefused:
        // The confirmation is marked before the new entry, so the new entry ends up holding the
        // focus.
        MarkInvalid(ConfirmLabel(), ConfirmEdit());
        MarkInvalid(NewLabel(), NewEdit());
        return;
    case Check::Ok:
        break;
    }
    // The digest is taken of the trimmed text, the same text CheckEntries compared.
    const std::string digest = DigestOf(NewEdit()->text().trimmed());
    std::string error;
    m_submit->setEnabled(false);
    const bool ok = Trading().ChangePassword(Customer().CustId, 0, digest, error);
    m_submit->setEnabled(true);
    // On failure the server's error text is shown and the dialog stays open with the entries
    // intact.
    if (!ok) {
        InfoBox(this, QStr(error));
        return;
    }
    // Later checks in this session compare with the password now in force.
    Customer().password = digest;
    InfoBox(this, Text("ChangePasswordSucc", "修改密码成功。"));
    accept();
}

} // namespace orv
