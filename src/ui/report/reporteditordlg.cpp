/*
 * Shows a layout file's text beside a preview of the report it produces from the given data and
 * time. Every edit restarts a 400 ms single-shot timer. When it fires, Refresh() parses the text
 * and prepares the report. On success it hands the result to the preview pane; on failure it shows
 * the error and leaves the pane with its last document. Save() writes the text to the file through
 * QSaveFile.
 */
#include "ui/report/reporteditordlg.h"

#include "report/reportengine.h"
#include "report/reportlayoutparser.h"
#include "ui/kit/uikit.h"
#include "ui/report/reportpreviewpane.h"
#include "ui/report/reporttexts.h"

#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QVBoxLayout>

namespace orv {

TfrmReportEditor::TfrmReportEditor(const QString &file, const QString &text,
                                   const TReportData &data, double now, QWidget *parent)
    : QDialog(parent), m_file(file), m_data(data), m_now(now)
{
    setObjectName("TfrmReportEditor");
    setWindowTitle(ReportText("ReportEditor", "报表布局") + " - " + QDir::toNativeSeparators(file));
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName("memoLayout");
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setPlainText(text);
    m_pane = new TReportPreviewPane(this);
    auto *split = new QSplitter(this);
    split->addWidget(m_edit);
    split->addWidget(m_pane);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    m_status = new QLabel(this);
    m_status->setObjectName("lblStatus");
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_btnSave = new QPushButton(ReportText("ReportSave", "保存"), this);
    m_btnSave->setObjectName("btnSave");
    m_btnClose = new QPushButton(ReportText("ReportClose", "关闭"), this);
    m_btnClose->setObjectName("btnClose");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnClose);
    auto *col = new QVBoxLayout(this);
    col->addWidget(split, 1);
    col->addLayout(buttons);

    m_timer.setSingleShot(true);
    m_timer.setInterval(400);
    connect(&m_timer, &QTimer::timeout, this, &TfrmReportEditor::Refresh);
    // Each keystroke restarts the single-shot timer, so Refresh runs once, 400 ms after typing
    // stops.
    connect(m_edit, &QPlainTextEdit::textChanged, &m_timer, qOverload<>(&QTimer::start));
    connect(m_btnSave, &QPushButton::clicked, this, &TfrmReportEditor::Save);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(1400, 900);
    // Lays the initial text out at once, so the dialog opens with a preview or an error message.
    Refresh();
}

void TfrmReportEditor::Refresh()
{
    // Cancels a pending timer run when Refresh is called directly, so the same text is not laid
    // out twice.
    m_timer.stop();
    TReportLayout layout;
    TReportDocument doc;
    QString error;
    // Prepare runs only if the text parsed; error then holds the message of whichever step failed.
    if (TReportLayoutParser::Parse(m_edit->toPlainText(), layout, error) &&
        TReportEngine::Prepare(layout, m_data, m_now, doc, error)) {
        m_problem.clear();
        // The translated text carries a "%s" marker that is replaced with the page count.
        m_status->setText(ReportText("ReportLayoutOk", "布局正确，共 %s 页")
                              .replace("%s", QString::number(doc.pages.size())));
        m_status->setStyleSheet({});
        m_pane->SetDocument(doc);
        return;
    }
    // SetDocument is not called on this path, so the pane keeps the last good report.
    m_problem = error;
    m_status->setText(error);
    m_status->setStyleSheet("color: #c00000");
}

bool TfrmReportEditor::Save()
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old layout file as it was.
    QSaveFile f(m_file);
    const QByteArray bytes = m_edit->toPlainText().toUtf8();
    // A short write counts as failure, as do a failed open and a failed commit.
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit()) {
        // The text now matches the file, so the editor's document is marked unmodified.
        m_edit->document()->setModified(false);
        return true;
    }
    InfoBox(this, ReportText("ReportSaveFailed", "布局文件无法保存：") +
                      QDir::toNativeSeparators(m_file) + " " + f.errorString());
    return false;
}

} // namespace orv
