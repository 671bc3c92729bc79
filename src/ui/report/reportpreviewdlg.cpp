/*
 * A dialog around one finished report. It shows the report in a preview pane, prints it through
 * QPrintPreviewDialog and exports it through a menu of formats. The report is copied into m_doc at
 * construction. Printing, exporting and the default file name all read that copy. PrintDocument is
 * static and paints any document on any printer at its full paper size.
 */
#include "ui/report/reportpreviewdlg.h"

#include "report/reportpainter.h"
#include "ui/kit/uikit.h"
#include "ui/report/reportpreviewpane.h"
#include "ui/report/reporttexts.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace orv {

TfrmReportPreview::TfrmReportPreview(const TReportDocument &doc, QWidget *parent)
    : QDialog(parent), m_doc(doc)
{
    setObjectName("TfrmReportPreview");
    setWindowTitle(doc.title.isEmpty() ? ReportText("ReportPreview", "报表预览") : doc.title);
    m_pane = new TReportPreviewPane(this);
    m_pane->SetDocument(doc);

    m_btnPrint = new QPushButton(ReportText("ReportPrint", "打印..."), this);
    m_btnPrint->setObjectName("btnPrint");
    m_btnExport = new QPushButton(ReportText("ReportExport", "导出"), this);
    m_btnExport->setObjectName("btnExport");
    m_btnClose = new QPushButton(ReportText("ReportClose", "关闭"), this);
    m_btnClose->setObjectName("btnClose");
    auto *menu = new QMenu(m_btnExport);
    // Menu labels and their formats. Only "纯文本" goes through ReportText; the other names are shown
    // as they stand.
    const std::pair<TReportFormat, QString> formats[] = {
        {TReportFormat::Pdf, "PDF"},
        {TReportFormat::Html, "HTML"},
        {TReportFormat::Rtf, "RTF"},
        {TReportFormat::Csv, "CSV"},
        {TReportFormat::Text, ReportText("ReportPlainText", "纯文本")},
        {TReportFormat::Png, "PNG"},
        {TReportFormat::Jpeg, "JPEG"}};
    for (const auto &[format, name] : formats) {
        QAction *a = menu->addAction(name);
        // The format rides on the action as an int; the triggered handler turns it back into a
        // TReportFormat.
        a->setData(int(format));
    }
    connect(menu, &QMenu::triggered, this, [this](QAction *a) {
        const auto format = TReportFormat(a->data().toInt());
        const QString ext = ReportFormatExtension(format);
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Suggests a file in the user's Documents folder named after the report title, or "report"
        // when it has none, with the format's extension. The filter reuses the menu label, for
        // example "PDF (*.pdf)" if the extension is "pdf".
        const QString file = QFileDialog::getSaveFileName(
            this, ReportText("ReportExport", "导出"),
            dir + "/" + (m_doc.title.isEmpty() ? QString("report") : m_doc.title) + "." + ext,
            QString("%1 (*.%2)").arg(a->text(), ext));
        // An empty name means the save dialog was cancelled.
        if (!file.isEmpty())
            ExportTo(format, file);
    });
    m_btnExport->setMenu(menu);
    connect(m_btnPrint, &QPushButton::clicked, this, &TfrmReportPreview::Print);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnPrint);
    buttons->addWidget(m_btnExport);
    buttons->addStretch();
    buttons->addWidget(m_btnClose);
    auto *col = new QVBoxLayout(this);
    col->addWidget(m_pane, 1);
    col->addLayout(buttons);
    resize(900, 1000);
}

bool TfrmReportPreview::ExportTo(TReportFormat format, const QString &file)
{
    // ExportReport also lists the files it wrote; that list is not used here.
    QStringList written;
    QString error;
    if (ExportReport(m_doc, format, file, written, error))
        return true;
    InfoBox(this, ReportText("ReportExportFailed", "报表导出失败：") + error);
    return false;
}

void TfrmReportPreview::PrintDocument(const TReportDocument &doc, QPrinter *printer)
{
    QPainter p;
    // If the painter cannot start on the printer, nothing is drawn.
    if (!p.begin(printer))
        return;
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    // Scales millimetres to device pixels from the paper width. For example, paper 4960 px wide
    // for a 210 mm page gives about 23.6 px per mm.
    const double pxPerMm = paper.width() / doc.pageWidth;
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        // A new sheet before every page but the first, so no blank sheet is left at the end.
        if (i > 0)
            printer->newPage();
        PaintReportPage(p, doc.pages[i], pxPerMm);
    }
}

void TfrmReportPreview::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    // With full-page mode and the zero margins below, coordinates start at the paper's corner, as
    // PaintReportPage expects.
    printer.setFullPage(true);
    const bool landscape = m_doc.pageWidth > m_doc.pageHeight;
    // QPageSize takes the size upright and the orientation separately. For example, a 297 x 210 mm
    // page becomes 210 x 297 with Landscape.
    const QSizeF portrait(std::min(m_doc.pageWidth, m_doc.pageHeight),
                          std::max(m_doc.pageWidth, m_doc.pageHeight));
    printer.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF()));
    QPrintPreviewDialog dlg(&printer, this);
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *p) { PrintDocument(m_doc, p); });
    dlg.exec();
}

} // namespace orv
