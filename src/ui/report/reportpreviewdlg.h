#pragma once

#include "report/reportdocument.h"
#include "report/reportexport.h"

#include <QDialog>

class QPrinter;
class QPushButton;

namespace orv {

class TReportPreviewPane;

// The preview of a finished report: pages and zoom, printing through the print preview
// dialog, and the file exports. The report cannot be edited here.
class TfrmReportPreview : public QDialog
{
    Q_OBJECT
public:
    TfrmReportPreview(const TReportDocument &doc, QWidget *parent = nullptr);

    TReportPreviewPane *Pane() const { return m_pane; }
    // Writes the report to `file` in `format`; shows the reason when it fails.
    bool ExportTo(TReportFormat format, const QString &file);
    // Draws every page on `printer` (full page, millimetres from its corner).
    static void PrintDocument(const TReportDocument &doc, QPrinter *printer);

private:
    void Export();
    void Print();

    TReportDocument m_doc;
    TReportPreviewPane *m_pane;
    QPushButton *m_btnPrint, *m_btnExport, *m_btnClose;
};

} // namespace orv
