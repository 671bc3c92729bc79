/*
 * Builds the quantity choice lists of the order dialogs. Values come from a company list, or from
 * fixed steps when that list has no number, and are cut at a maximum. They are shown as lot texts
 * in a combo box. Selection and reading both go through the item text: QtyIndexOf matches a wanted
 * value within a small tolerance, and ChosenLots parses the current text.
 */
#include "ui/dialogs/qtychoicelist.h"

#include "core/numberformat.h"
#include "ui/kit/uikit.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

const double kFixedSteps[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 15,
                              20, 25, 30, 35, 40, 50, 60, 70, 80, 90, 100};

// The loop runs while from <= size so that the piece after the last ';' is read; "1;;2.5;x" gives
// 1 and 2.5, and an empty list gives nothing.
std::vector<double> CompanyValues(const std::string &list)
{
    std::vector<double> out;
    size_t from = 0;
    while (from <= list.size()) {
        size_t end = list.find(';', from);
        if (end == std::string::npos)
            end = list.size();
        double v = 0;
        // Empty pieces are skipped; so is a piece that is no number (a damaged record must not
        // offer a quantity nobody typed).
        if (end > from && TryParseNumber(std::string_view(list).substr(from, end - from), v) &&
            std::isfinite(v))
            out.push_back(v);
        from = end + 1;
    }
    return out;
}

} // namespace

// Company list "1;2;5" with maximum 3 gives 1 and 2, then 3 is put in front: 3, 1, 2. Fixed steps
// with maximum 12 give 1 to 10, with nothing added.
std::vector<double> QtyChoiceValues(const std::string &companyList, double maxQty)
{
    std::vector<double> source = CompanyValues(companyList);
    const bool company = !source.empty();
    if (!company)
        source.assign(std::begin(kFixedSteps), std::end(kFixedSteps));
    // Written as a negation so that a NaN maximum also returns the whole source uncut.
    if (!(maxQty > 0))
        return source;
    std::vector<double> taken;
    for (double v : source) {
        if (v > maxQty)
            break;
        taken.push_back(v);
    }
    if (company && std::find(taken.begin(), taken.end(), maxQty) == taken.end())
        taken.insert(taken.begin(), maxQty);
    return taken;
}

QString LotText(double lots)
{
    const int decimals = lots < 0.1 ? 2 : (lots > 9 ? 0 : 1);
    return QStr(FormatNumber(decimals, lots, true));
}

void FillQtyCombo(QComboBox *box, const std::vector<double> &values, double unitFactor,
                  double select)
{
    // The blocker lasts until the function returns, so neither the refill nor the final selection
    // emits change signals.
    const QSignalBlocker block(box);
    box->clear();
    for (double v : values) {
        const double lots = v * unitFactor;
        box->addItem(LotText(lots), lots);
    }
    box->setCurrentIndex(QtyIndexOf(box, select));
}

// The tolerance is relative, 1e-9 times the value but at least 1e-9 absolute. When there is no
// match the result is entry 0, not -1.
int QtyIndexOf(const QComboBox *box, double lots)
{
    if (box->count() == 0)
        return -1;
    for (int i = 0; i < box->count(); ++i) {
        double v = 0;
        // "Exactly" up to the binary noise of quantity x unit factor (3 x 0.1 against "0.3").
        if (TryParseNumber(Gbk(box->itemText(i)), v) &&
            std::fabs(v - lots) <= 1e-9 * std::max(1.0, std::fabs(lots)))
            return i;
    }
    return 0;
}

bool ChosenLots(const QComboBox *box, double &lots)
{
    if (box->currentIndex() < 0)
        return false;
    // False also when the text does not parse or the value is zero or negative.
    return TryParseNumber(Gbk(box->currentText()), lots) && lots > 0;
}

} // namespace orv
