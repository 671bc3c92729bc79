#pragma once

#include "ui/grids/kvcolmodel.h"

#include <QString>

#include <string>
#include <unordered_map>
#include <vector>

namespace orv {

class TCustBills;
class TCustBillItem;
class TProducts;

// The rows of the position grid (open bills) or the pending grid (pending bills): row i shows
// bill i of the bound list, read from the list itself whenever a view asks, so the cells are
// always those of the bills' current values. The model only remembers how many rows the last
// rebuild made and which rows belong to which symbol.
class TKvBillModel : public TKvColModel
{
public:
    TKvBillModel(bool pending, QObject *parent = nullptr);

    bool Pending() const { return m_pending; }
    void SetProducts(TProducts *products) { m_products = products; }
    TProducts *Products() const { return m_products; }
    void SetBills(TCustBills *bills) { m_bills = bills; }
    TCustBills *Bills() const { return m_bills; }

    // Row count and symbol index from the list; the texts of the kinds from the language table.
    void Rebuild();
    // The closing-price, margin and profit cells of `symbol`'s rows changed.
    void NoteSymbol(std::string_view symbol);
    // Rows of a symbol (letter case ignored).
    const std::vector<int> *RowsOf(std::string_view symbol) const;
    // Bill id and stype of a row; false outside the list.
    bool BillAt(int dataRow, std::string &billId, std::string &stype) const;
    // Re-reads the Sell/Buy and kind texts.
    void RefreshTexts();
    void SetupTitles() override;

    int DataRowCount() const override { return m_count; }

protected:
    QVariant CellData(int dataRow, int dataCol, int role) const override;

private:
    QString CellText(const TCustBillItem &bill, int dataCol) const;

    bool m_pending;
    TCustBills *m_bills = nullptr;
    TProducts *m_products = nullptr;
    int m_count = 0;
    std::unordered_map<std::string, std::vector<int>> m_rowsBySymbol; // upper-case symbol
    QString m_sell, m_buy, m_buyES, m_buyEL, m_sellES, m_sellEL;
};

} // namespace orv
