#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

namespace orv {

// One printed thing on a page; rectangles are millimetres from the page's top-left corner.
struct TReportItem
{
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    QRectF rect; // Line: from topLeft to bottomRight
    QString text;
    QString font;
    double fontSize = 9; // points
    bool bold = false, italic = false, wrap = false;
    bool numeric = false; // the text is a number
    int align = 0;        // Qt::Alignment flags
    int frame = 0;        // TReportFrame sides
    QColor fill;
    QColor color = Qt::black;
    double lineWidth = 0.2;
    int band = 0; // which printed band (counted through the document) it belongs to
};

struct TReportPage
{
    std::vector<TReportItem> items;
};

// A laid-out report: the pages every output (preview, printer, files) draws or writes.
struct TReportDocument
{
    double pageWidth = 210, pageHeight = 297;
    QString title;
    std::vector<TReportPage> pages;
};

} // namespace orv
