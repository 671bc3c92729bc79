#pragma once

#include "ui/kit/textsource.h"

#include <QAbstractTableModel>

namespace orv {

class TIndicators;

// The indicator grid of the configuration dialog: row i is indicator i of the catalogue being
// edited (one empty row when there is none), with its name, title and group. Titles and groups
// are edited in place when the dialog allows editing; the name is the indicator's key in chart
// templates and is only ever set by adding an indicator or editing its source.
class TIndicatorListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Column { Name, Title, Group, Count };

    TIndicatorListModel(TIndicators &catalogue, bool editable, const TTextSource &texts,
                        QObject *parent = nullptr);

    // The catalogue changed in more than one row (added, removed, assigned).
    void Reload();
    // Indicator `row` changed (its source was edited).
    void RowChanged(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool IsIndicator(const QModelIndex &index) const;

    TIndicators &m_catalogue;
    bool m_editable;
    TTextSource m_texts;
};

} // namespace orv
