/*
 * Writes a laid-out report to files. HTML, CSV, text and RTF are turned into bytes and saved
 * through QSaveFile; PDF is drawn into a temporary file beside the target and then renamed over
 * it; PNG and JPEG write one image per page. ExportReport picks the writer by format and lists the
 * files it wrote, and the name and extension functions map format names to and from the enum.
 */
#include "report/reportexport.h"

#include "report/reportpainter.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>

namespace orv {

namespace {

bool SaveBytes(const QString &file, const QByteArray &bytes, QString &error)
{
    // QSaveFile writes to a temporary file and commit replaces the target only when every byte was
    // written, so any failure leaves the old file as it was.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = QString("cannot write %1: %2").arg(file, f.errorString());
        return false;
    }
    return true;
}

bool SavePdf(const TReportDocument &doc, const QString &file, QString &error)
{
    // Drawn into a file beside the target first, so a failure leaves the old file alone.
    QTemporaryFile tmp(QFileInfo(file).absoluteFilePath() + ".XXXXXX");
    if (!tmp.open()) {
        error = QString("cannot write %1: %2").arg(file, tmp.errorString());
        return false;
    }
    // Closed so that QPdfWriter can open the same file by its name.
    tmp.close();
    {
        constexpr int kDpi = 300;
        QPdfWriter writer(tmp.fileName());
        writer.setResolution(kDpi);
        // The page is given in millimetres with no margins, so item coordinates measured from the
        // page's corner land where they should.
        writer.setPageSize(QPageSize(QSizeF(doc.pageWidth, doc.pageHeight), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(doc.title);
        writer.setCreator("Orvanta");
        QPainter p;
        if (!p.begin(&writer)) {
            error = QString("cannot write %1").arg(file);
            return false;
        }
        for (size_t i = 0; i < doc.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            // 300 dpi divided by 25.4 millimetres per inch gives about 11.8 device pixels per
            // millimetre.
            PaintReportPage(p, doc.pages[i], kDpi / 25.4);
        }
        p.end();
    }
    // The old file is removed first because renaming does not replace an existing file.
    QFile::remove(file);
    if (!tmp.rename(file)) {
        error = QString("cannot write %1: %2").arg(file, tmp.errorString());
        return false;
    }
    // Without this the temporary file object would delete the renamed file, now the target, when
    // it goes out of scope.
    tmp.setAutoRemove(false);
    return true;
}

// Renders each page at 150 dpi with quality 90. The first page takes the given name and later ones
// get the page number after the base name, so report.png with three pages gives report.png,
// report_2.png and report_3.png. The first failing page stops the export; the files already
// written stay and are listed in `written`.
bool SaveImages(const TReportDocument &doc, const QString &file, const char *kind,
                QStringList &written, QString &error)
{
    constexpr double kDpi = 150;
    const QFileInfo info(file);
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        const QString name = i == 0 ? file
                                    : info.dir().filePath(QString("%1_%2.%3")
                                                              .arg(info.completeBaseName())
                                                              .arg(i + 1)
                                                              .arg(info.suffix()));
        QSaveFile f(name);
        if (!f.open(QIODevice::WriteOnly) ||
            !RenderReportPage(doc, int(i), kDpi).save(&f, kind, 90) || !f.commit()) {
            error = QString("cannot write %1: %2").arg(name, f.errorString());
            return false;
        }
        written << name;
    }
    return true;
}

} // namespace

bool ReportFormatFromName(const QString &name, TReportFormat &format)
{
    // Case-insensitive, with htm, text and jpeg as aliases; on false `format` is left unchanged.
    const QString n = name.toLower();
    if (n == "html" || n == "htm")
        format = TReportFormat::Html;
    else if (n == "pdf")
        format = TReportFormat::Pdf;
    else if (n == "csv")
        format = TReportFormat::Csv;
    else if (n == "txt" || n == "text")
        format = TReportFormat::Text;
    else if (n == "rtf")
        format = TReportFormat::Rtf;
    else if (n == "png")
        format = TReportFormat::Png;
    else if (n == "jpg" || n == "jpeg")
        format = TReportFormat::Jpeg;
    else
        return false;
    return true;
}

QString ReportFormatExtension(TReportFormat format)
{
    // One extension per format, jpg for JPEG; a value outside the enum gives an empty string.
    switch (format) {
    case TReportFormat::Html:
        return "html";
    case TReportFormat::Pdf:
        return "pdf";
    case TReportFormat::Csv:
        return "csv";
    case TReportFormat::Text:
        return "txt";
    case TReportFormat::Rtf:
        return "rtf";
    case TReportFormat::Png:
        return "png";
    case TReportFormat::Jpeg:
        return "jpg";
    }
    return {};
}

bool ExportReport(const TReportDocument &doc, TReportFormat format, const QString &file,
                  QStringList &written, QString &error)
{
    // Single-file formats add `file` only on success; image formats return directly because
    // SaveImages lists each page file itself.
    written.clear();
    bool ok = false;
    switch (format) {
    case TReportFormat::Html:
        ok = SaveBytes(file, ReportToHtml(doc), error);
        break;
    case TReportFormat::Csv:
        ok = SaveBytes(file, ReportToCsv(doc), error);
        break;
    case TReportFormat::Text:
        ok = SaveBytes(file, ReportToText(doc), error);
        break;
    case TReportFormat::Rtf:
        ok = SaveBytes(file, ReportToRtf(doc), error);
        break;
    case TReportFormat::Pdf:
        ok = SavePdf(doc, file, error);
        break;
    case TReportFormat::Png:
        return SaveImages(doc, file, "PNG", written, error);
    case TReportFormat::Jpeg:
        return SaveImages(doc, file, "JPG", written, error);
    }
    if (ok)
        written << file;
    return ok;
}

} // namespace orv
