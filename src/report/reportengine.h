#pragma once

#include "report/reportdocument.h"
#include "report/reportlayout.h"

#include <QString>

namespace orv {

class TReportData;

// Lays a layout out over the data into pages. Bands print in layout order: the title on the
// first page, page headers at the top and page footers at the bottom of every page, a data
// band once per row of its dataset (a dataset that is not there prints no rows), summaries
// after the rows. A band that does not fit goes to the next page, after the page header and
// the dataset's repeating header.
class TReportEngine
{
public:
    // `now`: the date-time the name Now stands for. False with "line N: reason" when an
    // expression does not compile or names something unknown.
    static bool Prepare(const TReportLayout &layout, const TReportData &data, double now,
                        TReportDocument &doc, QString &error);
    // Whether every expression of the layout compiles; false with "line N: reason".
    static bool Check(const TReportLayout &layout, QString &error);
};

} // namespace orv
