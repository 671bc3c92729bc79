#pragma once

#include "report/reportlayout.h"

#include <QByteArray>
#include <QString>

namespace orv {

// The layout text of a report. One statement per line; '#' starts a comment line.
//
//   report [page=A4|A4L|WxH] [margin=MM] [font=NAME] [size=PT] [title=TEXT]
//   band KIND [dataset=NAME] [height=MM] [stretch=1] [repeat=1]
//     text  x=MM y=MM w=MM h=MM text=TEXT   [style]
//     field x=MM y=MM w=MM h=MM value=EXPR  [format=FMT] [negative=parens] [style]
//     line  x=MM y=MM w=MM h=MM [width=MM] [color=#RRGGBB]   (from x,y to x+w,y+h)
//     box   x=MM y=MM w=MM h=MM [frame=ltrb|1|0] [fill=#RRGGBB] [width=MM]
//
// KIND is title (once, at the top of the first page), pageheader, header (before the rows of
// its dataset; repeat=1 prints it again after a page break), data (once per row of its
// dataset; without a dataset once), summary (after the rows; SUM/COUNT/MIN/MAX run over
// the dataset) or pagefooter (at the bottom of every page). Objects follow their band.
// style: align=left|center|right, valign=top|center|bottom, bold=1, italic=1, size=PT,
// font=NAME, wrap=1, frame=..., fill=#RRGGBB, color=#RRGGBB.
// Values with spaces are quoted: "..." with \" and \\ inside. TEXT may hold [EXPR] parts.
// EXPR: numbers, "strings", names (Column, Dataset.Column, a variable, Page, Pages, Now),
// + - * /, comparisons = <> < > <= >=, and the functions SUM, COUNT, MIN, MAX, IIF, ABS.
// FMT: "%W.Dn" (D decimals, thousands grouped), "%W.Df" (not grouped), a mask of # 0 , .
// ("##,###,###,##0.00"), "dunit" (decimals from the row's dUnit: 0.0001 -> 4, 0.01 -> 2,
// 0.1 -> 1, else 4, grouped), or a date pattern (yyyy mm dd hh nn ss am/pm).
class TReportLayoutParser
{
public:
    // False with "line N: reason" in `error` when the text is not a layout.
    static bool Parse(const QString &text, TReportLayout &layout, QString &error);
    // File bytes: UTF-8, or GBK when they are not valid UTF-8.
    static QString DecodeFile(const QByteArray &bytes);
};

} // namespace orv
