#pragma once

#include "model/symbolkey.h"
#include "ui/grids/kvcolmodel.h"

#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv {

class TCustBills;
class TCustBillItem;
class TProducts;

// The rows of the position grid (open bills) or the pending grid (pending bills): row i is a
// copy of bill i of the bound list, taken when the rows are rebuilt, with the product's name
// and digits beside it. A tick re-reads the live values (closing price, margin, profit) of its
// symbol's rows; nothing else reads the list, so painting takes no lock.
class TKvBillModel : public TKvColModel
{
public:
    enum class Column {
        BillId,
        Name,
        Type,
        Lots,
        OpenPrice,
        ClosePrice,
        Stop,
        Limit,
        Margin,
        Profit,
        Comm,
        Prms,
        Time,
        Count
    };

    // One bill as its row shows it.
    struct TRow
    {
        std::string BillId;
        std::string Stype;
        std::string Symbol;
        bool HasProduct = false; // a bill whose product is unknown keeps empty cells
        QString Name;
        int Digits = 0;
        int Itype = 0;
        double Lots = 0;
        double OpenPrice = 0;
        double ClosePrice = 0;
        double Stop = 0;
        double Limit = 0;
        double Margin = 0;
        double Profit = 0;
        double Comm = 0;
        double Prms = 0;
        double Opened = 0;
    };

    // `section`: the language-table section of the titles (the grid's class name).
    TKvBillModel(bool pending, std::string section, QObject *parent = nullptr);

    bool Pending() const { return m_pending; }
    // The product list (names, digits, lots; not owned): the rows are taken anew.
    void SetProducts(TProducts *products);
    TProducts *Products() const { return m_products; }
    void SetBills(TCustBills *bills) { m_bills = bills; }
    TCustBills *Bills() const { return m_bills; }

    // The rows from the list, under its lock.
    void Rebuild();
    // The closing-price, margin and profit of `symbol`'s rows (letter case ignored) are read
    // from the list again and their cells marked changed.
    void NoteSymbol(std::string_view symbol);
    // Rows of a symbol (letter case ignored).
    const std::vector<int> *RowsOf(std::string_view symbol) const;
    // The row's copy of its bill; null outside the rows.
    const TRow *Row(int dataRow) const;
    // Re-reads the Sell/Buy and kind texts.
    void RefreshTexts();
    void SetupTitles() override;

    int DataRowCount() const override { return int(m_rows.size()); }

protected:
    QVariant CellData(int dataRow, int dataCol, int role) const override;

private:
    QString CellText(const TRow &row, Column col) const;
    QString KindText(const TRow &row) const;

    bool m_pending;
    TCustBills *m_bills = nullptr;
    TProducts *m_products = nullptr;
    std::vector<TRow> m_rows;
    std::unordered_map<TSymbolKey, std::vector<int>> m_rowsBySymbol;
    QString m_sell, m_buy, m_buyES, m_buyEL, m_sellES, m_sellEL;
};

} // namespace orv
