#pragma once

#include "ui/grids/kvcolmodel.h"

#include <QString>

#include <string>
#include <vector>

namespace orv {

class TCustomerItem;

// The account figures: a label column and a value column, one row per figure, the values read
// from the customer whenever a view asks (one record, no list to lock). Row 0 holds the
// account id and the holder's name instead of a label and a figure.
class TKvAccountModel : public TKvColModel
{
public:
    enum class Column { Label, Value, Count };
    enum class Row {
        Account,
        Balance,
        Equity,
        Frozen,
        Profit,
        UsedMargin,
        UsableMargin,
        RiskRate,
        Count
    };

    // `section`: the language-table section of the title and labels (the grid's class name).
    explicit TKvAccountModel(std::string section, QObject *parent = nullptr);

    void SetCustomer(TCustomerItem *customer) { m_customer = customer; }
    TCustomerItem *Customer() const { return m_customer; }
    // Every cell changed (a new customer).
    void Reset();
    // The figures changed (after ticks): the views hear of the value column.
    void NoteValuesChanged();
    // The title and the row labels from the language table.
    void SetupTitles() override;

    int DataRowCount() const override { return int(Row::Count); }

protected:
    QVariant CellData(int dataRow, int dataCol, int role) const override;

private:
    struct TFigure
    {
        const char *DefLabel;                   // UTF-8; the label is looked up by the row number
        double (*Value)(const TCustomerItem &); // null for the account row
        QString Label;                          // the label in the current language
    };

    QString ValueText(const TFigure &figure, Row row) const;

    TCustomerItem *m_customer = nullptr;
    std::vector<TFigure> m_figures; // one per Row
};

} // namespace orv
