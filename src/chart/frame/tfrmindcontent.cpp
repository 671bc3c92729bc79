/*
 * A modal text editor for an indicator's source. Run shows the GBK text in a non-wrapping memo and
 * writes it back only on OK. The compile button runs CompileTest against a scratch TGS engine
 * loaded with small Close, Date and Time series. Both paths convert the memo's line breaks the
 * same way, so the test compiles exactly the text that OK would store.
 */
#include "chart/frame/tfrmindcontent.h"

#include "formula/tgs.h"
#include "ui/kit/textsource.h"
#include "ui/kit/uikit.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

TfrmIndContent::TfrmIndContent(const TTextSource &texts, QWidget *parent)
    : QDialog(parent), m_texts(texts), m_memo(new QPlainTextEdit(this)), m_compile(nullptr)
{
    setObjectName(QStringLiteral("TfrmIndContent"));
    m_memo->setObjectName(QStringLiteral("mmConent"));
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setFont(UiFont(QStringLiteral("宋体"), 10));
    auto *buttons = new QDialogButtonBox(this);
    m_compile = buttons->addButton(m_texts.Own("编译"), QDialogButtonBox::ActionRole);
    m_compile->setObjectName(QStringLiteral("btnCompile"));
    QPushButton *ok = buttons->addButton(m_texts.Own("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    QPushButton *cancel = buttons->addButton(m_texts.Own("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_compile, &QPushButton::clicked, this, [this] { CompileTest(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo);
    layout->addWidget(buttons);
    resize(560, 420);
}

bool TfrmIndContent::Run(const QString &caption, std::string &text, const TTextSource &texts,
                         QWidget *parent)
{
    // A stack dialog: exec blocks until the user closes it, and the dialog is destroyed when Run
    // returns.
    TfrmIndContent dlg(texts, parent);
    dlg.setWindowTitle(caption);
    dlg.m_memo->setPlainText(QStr(text));
    // The memo is read only after Accept; Cancel or closing the window leaves `text` untouched and
    // returns false.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // QPlainTextEdit uses bare newlines; they are turned back into CRLF pairs before the
    // conversion to GBK, so the stored source keeps CRLF line endings.
    text = Gbk(dlg.m_memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    return true;
}

bool TfrmIndContent::CompileTest(bool quiet)
{
    static const double close[] = {0.191, 0.382, 0.5, 0.618, 0.809, 1.0};
    static const double date[] = {20120101, 20120101, 20120102, 20120103, 20120104, 20120105};
    static const double time[] = {1010, 1011, 1012, 1013, 1014, 1015};
    TGS engine;
    engine.OnShowMessage = [](const std::string &) {}; // the verdict below is the message
    // All three series get six points; the count passed must match each array's length.
    engine.SetSeries("Close", close, 6);
    engine.SetSeries("Date", date, 6);
    engine.SetSeries("Time", time, 6);
    const std::string text =
        Gbk(m_memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    const bool ok = engine.CompileText(text);
    if (!quiet)
        InfoBox(this, m_texts.Own(ok ? "编译通过" : "代码错误"));
    return ok;
}

} // namespace orv
