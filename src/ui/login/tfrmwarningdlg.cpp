/*
 * Shows the agreement text in a fixed-size window: a white-on-colour heading strip above a
 * read-only text box. The captions are translated first. Then confirm.rtf from the given
 * directory, when present, replaces the placeholder text. If the file cannot be read, the failure
 * is logged, the box shows a message naming the path and the error, and m_loaded records the
 * outcome.
 */
#include "ui/login/tfrmwarningdlg.h"

#include "app/sysresources.h"
#include "core/debuglog.h"
#include "ui/kit/uikit.h"
#include "ui/login/trtfreader.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv {

TfrmWarningDlg::TfrmWarningDlg(TSYSResources *res, const QString &appDir, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWarningDlg"));
    setWindowTitle(QStringLiteral("文本内容"));
    setFixedSize(627, 472);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_strip = new QLabel(QStringLiteral("请认真阅读以下文字"), this);
    m_strip->setObjectName(QStringLiteral("Label1"));
    m_strip->setFont(UiFont(QStringLiteral("宋体"), 10, true));
    m_strip->setContentsMargins(8, 6, 8, 6);
    m_strip->setAutoFillBackground(true);
    QPalette pal = m_strip->palette();
    pal.setColor(QPalette::Window, BgrColor(14066800));
    pal.setColor(QPalette::WindowText, Qt::white);
    m_strip->setPalette(pal);
    layout->addWidget(m_strip);
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("RichEdit1"));
    m_text->setReadOnly(true);
    m_text->setPlainText(QStringLiteral("入市协议"));
    SetTag(m_text, 99);
    layout->addWidget(m_text, 1);

    // Translation runs before the file is read, so the file's content is never overwritten by a
    // translated placeholder.
    TranslateWidget(res, this);

    const QString path = QDir(appDir).filePath(QStringLiteral("confirm.rtf"));
    if (QFileInfo::exists(path)) {
        auto *doc = m_text->document();
        m_loaded = TRtfReader::ReadFile(path, *doc, m_error);
        if (!m_loaded) {
            WriteLog(Gbk(QStringLiteral("confirm.rtf: ") + m_error));
            // res may be null; then the built-in heading is used.
            const std::string head =
                res ? res->Res("frmWarningDlg", "RtfDamaged", GbkLit("协议文件无法读取:"))
                    : GbkLit("协议文件无法读取:");
            m_text->setPlainText(QStr(head) + QStringLiteral("\n") + path + QStringLiteral("\n") +
                                 m_error);
        }
    }
    // Centred on the primary screen's available area.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace orv
