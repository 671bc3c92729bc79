#pragma once

#include "ui/kit/textsource.h"

#include <QAbstractTableModel>

namespace orv {

class TIndicators;
struct TIndPara;

// The parameter grid of the configuration dialog: row i is parameter i of the current
// indicator (one empty row without one), its title and its value. Values are always editable:
// a trader tunes the parameters even where the catalogue itself may not be changed.
class TIndParaModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Column { Title, Value, Count };

    TIndParaModel(TIndicators &catalogue, const TTextSource &texts, QObject *parent = nullptr);

    // Shows the parameters of indicator `index` of the catalogue; -1 shows none.
    void SetIndicator(int index);
    int Indicator() const { return m_indicator; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    // The parameter shown in `row`; null on the empty row.
    TIndPara *Parameter(int row) const;

    TIndicators &m_catalogue;
    TTextSource m_texts;
    int m_indicator = -1;
};

} // namespace orv
