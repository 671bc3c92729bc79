#pragma once

#include "report/reportdocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orv {

enum class TReportFormat { Html, Pdf, Csv, Text, Rtf, Png, Jpeg };

// "html", "pdf", "csv", "txt" (or "text"), "rtf", "png", "jpg" (or "jpeg"); false otherwise.
bool ReportFormatFromName(const QString &name, TReportFormat &format);
// The usual file extension of a format, without the dot.
QString ReportFormatExtension(TReportFormat format);

// The text formats (UTF-8). HTML keeps every page and position; CSV gives one line per printed
// line of text with one cell per text object, left to right; plain text lines the objects up
// in columns of 2 mm and separates pages with a form feed; RTF gives one table row per line.
QByteArray ReportToHtml(const TReportDocument &doc);
QByteArray ReportToCsv(const TReportDocument &doc);
QByteArray ReportToText(const TReportDocument &doc);
QByteArray ReportToRtf(const TReportDocument &doc);

// Writes the report to `file`. Pictures (PNG, JPEG) are one file per page: the first page
// goes to `file`, page N to "<name>_N.<ext>" beside it. A file is replaced only once the new
// one is written in full. `written` receives the files written. False with a reason.
bool ExportReport(const TReportDocument &doc, TReportFormat format, const QString &file,
                  QStringList &written, QString &error);

} // namespace orv
