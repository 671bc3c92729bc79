#pragma once

// The quantity choice lists of the order dialogs: which quantities are offered, how each
// shows as a lot text, and which one is pre-selected.

#include <QString>

#include <string>
#include <vector>

class QComboBox;

namespace orv {

// The quantities offered for a maximum `maxQty` (0 = none): the company's ";"-separated
// `companyList` when it has any value, else the fixed steps 1..10, 15..40 by 5, 50..100 by 10.
// With a maximum the walk stops before the first value above it; a company list also gets
// the maximum itself in front when it is not among the values taken.
std::vector<double> QtyChoiceValues(const std::string &companyList, double maxQty);

// A lot count as the lists show it: 2 decimals below 0.1, none above 9, else 1; grouped
// thousands; empty for 0.
QString LotText(double lots);

// Fills `box` with the lot texts of the values times `unitFactor` (the item data holds the
// lots) and selects the entry equal to `select` (the first entry when none is).
void FillQtyCombo(QComboBox *box, const std::vector<double> &values, double unitFactor,
                  double select);
// The first entry whose number equals `lots` exactly, else the first; -1 when empty.
int QtyIndexOf(const QComboBox *box, double lots);
// The chosen quantity in lots, read from the entry's text; false when there is none.
bool ChosenLots(const QComboBox *box, double &lots);

} // namespace orv
