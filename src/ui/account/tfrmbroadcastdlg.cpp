/*
 * Implements the broadcast viewer over the shared mail list. ShowMail reads one message under the
 * list's lock and puts its subject, sender and text into read-only fields. It enables "<<" and
 * ">>" by the index it was given, and the buttons step that stored index by one. ShowLatest jumps
 * to the last message and brings the window forward.
 */
#include "ui/account/tfrmbroadcastdlg.h"

#include "model/mails.h"
#include "ui/kit/uikit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orv {

TfrmBroadcastDlg::TfrmBroadcastDlg(TAppDM &dm, TMails &mails, QWidget *parent)
    : TfrmBaseDlgEx(dm, parent, "frmBroadcastDlg"), m_mails(mails)
{
    setWindowTitle(QStringLiteral("系统广播"));
    setModal(false);
    auto readOnlyLine = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        SetTag(e, 99);
        return e;
    };
    auto *subjectLabel = new QLabel(QStringLiteral("主题"), this);
    subjectLabel->setObjectName(QStringLiteral("Label1"));
    auto *senderLabel = new QLabel(QStringLiteral("发送人"), this);
    senderLabel->setObjectName(QStringLiteral("Label2"));
    m_subject = readOnlyLine("edtSubject");
    m_sender = readOnlyLine("edtSender");
    auto *top = new QGridLayout;
    top->addWidget(subjectLabel, 0, 0);
    top->addWidget(m_subject, 0, 1);
    top->addWidget(senderLabel, 1, 0);
    top->addWidget(m_sender, 1, 1);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("memContent"));
    m_text->setReadOnly(true);
    SetTag(m_text, 99);

    m_prev = new QPushButton(QStringLiteral("<<"), this);
    m_prev->setObjectName(QStringLiteral("btnPrev"));
    m_next = new QPushButton(QStringLiteral(">>"), this);
    m_next->setObjectName(QStringLiteral("btnNext"));
    auto *quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {m_prev, m_next})
        SetTag(b, 99);
    connect(m_prev, &QPushButton::clicked, this, [this] { ShowMail(m_index - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { ShowMail(m_index + 1); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(m_prev);
    bottom->addWidget(m_next);
    bottom->addWidget(quit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_text, 1);
    layout->addLayout(bottom);
    resize(480, 320);
    Created();
    // Index -1 leaves the fields empty and disables "<<"; ">>" is enabled whenever the list has
    // messages and then steps to index 0.
    ShowMail(-1);
}

void TfrmBroadcastDlg::ShowLatest()
{
    // The count is read under a lock that is released before ShowMail takes the lock itself; with
    // an empty list count - 1 is -1 and nothing is shown.
    int count = 0;
    {
        TCollectionEx::LockGuard guard(m_mails);
        count = m_mails.Count();
    }
    ShowMail(count - 1);
    show();
    raise();
    activateWindow();
}

void TfrmBroadcastDlg::ShowMail(int index)
{
    TCollectionEx::LockGuard guard(m_mails);
    const int count = m_mails.Count();
    // The index is stored even when it lies outside the list, so the buttons step from it.
    m_index = index;
    if (index >= 0 && index < count) {
        const TMailItem &mail = *m_mails.At(index);
        m_subject->setText(QStr(mail.subject));
        m_subject->setCursorPosition(0);
        m_sender->setText(QStr(mail.mailfrom));
        m_sender->setCursorPosition(0);
        // Messages written on Windows end their lines with CR LF.
        QString text = QStr(mail.content);
        // CR LF pairs are replaced first so each becomes one newline rather than two; any lone CR
        // left afterwards becomes a newline too.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        m_text->setPlainText(text);
    }
    m_prev->setEnabled(index > 0);
    // With 3 messages and index 2, "<<" is on and ">>" off; with index 0 it is the reverse.
    m_next->setEnabled(index < count - 1);
}

} // namespace orv
