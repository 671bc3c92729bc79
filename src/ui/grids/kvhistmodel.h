#pragma once

#include "ui/grids/kvcolmodel.h"

#include <QString>

#include <string>
#include <vector>

namespace orv {

class TCustHistorys;
class TProducts;

// The rows of the history grid: row i is a copy of closed trade i of the bound list, taken
// when the rows are rebuilt, with its product's name and digits.
class TKvHistModel : public TKvColModel
{
public:
    enum class Column {
        BillId,
        Name,
        Type,
        Lots,
        OpenTime,
        OpenPrice,
        Stop,
        Limit,
        CloseTime,
        ClosePrice,
        Profit,
        Comm,
        Prms,
        Count
    };

    // One closed trade as its row shows it.
    struct TRow
    {
        std::string BillId;
        bool HasProduct = false; // a trade whose product is unknown keeps empty cells
        QString Name;
        int Digits = 0;
        int Itype = 0;
        double Lots = 0;
        double OpenTime = 0;
        double OpenPrice = 0;
        double Stop = 0;
        double Limit = 0;
        double CloseTime = 0;
        double ClosePrice = 0;
        double Profit = 0;
        double Comm = 0;
        double Prms = 0;
    };

    // `section`: the language-table section of the titles (the grid's class name).
    explicit TKvHistModel(std::string section, QObject *parent = nullptr);

    // The product list (not owned): the rows are taken anew.
    void SetProducts(TProducts *products);
    TProducts *Products() const { return m_products; }
    void SetHistorys(TCustHistorys *historys) { m_historys = historys; }
    TCustHistorys *Historys() const { return m_historys; }

    // The rows from the list, under its lock.
    void Rebuild();
    const TRow *Row(int dataRow) const;
    void SetupTitles() override;

    int DataRowCount() const override { return int(m_rows.size()); }

protected:
    QVariant CellData(int dataRow, int dataCol, int role) const override;

private:
    void RefreshTexts();
    QString CellText(const TRow &row, Column col) const;

    TCustHistorys *m_historys = nullptr;
    TProducts *m_products = nullptr;
    std::vector<TRow> m_rows;
    QString m_sell, m_buy;
};

} // namespace orv
