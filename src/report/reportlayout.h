#pragma once

#include <QColor>
#include <QString>

#include <map>
#include <vector>

namespace orv {

// One object of a band. Positions and sizes are millimetres from the band's top-left corner.
struct TReportObject
{
    enum class Kind { Text, Field, Line, Box };
    Kind kind = Kind::Text;
    double x = 0, y = 0, w = 0, h = 0;
    QString text;           // Text: literal text; "[expr]" parts are evaluated
    QString value;          // Field: the expression
    QString format;         // number, price or date format of the value(s)
    bool negParens = false; // negative numbers as the absolute value in parentheses
    int align = 0;          // Qt::Alignment flags
    bool bold = false, italic = false, wrap = false;
    double fontSize = 0; // 0: the report's size
    QString font;        // empty: the report's font
    int frame = 0;       // TReportFrame sides
    QColor fill;         // invalid: no fill
    QColor color = Qt::black;
    double lineWidth = 0.2; // millimetres
    int line = 0;           // line number in the layout text (for messages)
};

namespace TReportFrame {
enum : int { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
}

enum class TBandKind { Title, PageHeader, Header, Data, Summary, PageFooter };

struct TReportBand
{
    TBandKind kind = TBandKind::Data;
    QString dataset;      // Header, Data, Summary: the dataset they belong to (may be empty)
    double height = 5;    // millimetres
    bool stretch = false; // grows to fit its wrapped texts
    bool repeat = false;  // Header: printed again at the top of each following page
    std::vector<TReportObject> objects;
    int line = 0;
};

// A report layout: page, default font and bands in the order they print. Read from the
// layout text (see reportlayoutparser.h for the format).
struct TReportLayout
{
    double pageWidth = 210, pageHeight = 297; // millimetres (A4)
    double margin = 10;
    QString font = "Arial";
    double fontSize = 9;
    QString title;
    std::vector<TReportBand> bands;

    // Names of the datasets the bands print, in order of first use.
    std::vector<QString> Datasets() const;
};

} // namespace orv
