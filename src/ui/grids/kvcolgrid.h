#pragma once

#include "ui/grids/kvcoldelegate.h"

#include <QFontMetrics>
#include <QMetaMethod>
#include <QTableView>

#include <string>

class QMenu;

namespace orv {

class TKvColModel;
class TTextSource;

// The base of every workspace list: a read-only table view over a TKvColModel with a fixed
// title row, titles from the language table (section = class name, keys
// "<class>_GridTitle(<data column>)"), flicker colours, whole-row selection and two hooks for
// double clicks and row changes in data coordinates. The derived grid owns its model and may
// install its own delegate (SetDelegate) for cells of its own.
class TKvColGrid : public QTableView
{
    Q_OBJECT
public:
    ~TKvColGrid() override;

    TKvColModel *ColModel() const { return m_model; }

    // The language table the titles and texts come from (Retranslate shows them).
    void SetTexts(const TTextSource &texts);
    const TTextSource &Texts() const;

    int DataRowCount() const;
    int DataColCount() const;
    // Display text of a data cell (empty outside the data).
    QString GetCell(int dataCol, int dataRow) const;
    void SetTitle(int dataCol, const QString &text);
    void SetFlicker(int dataCol, bool on);
    bool IsFlickerCol(int dataCol) const;
    bool FlickerActive() const;
    void SetFlickerActive(bool on);
    QColor FlickerUpColor() const { return m_style.FlickerUp; }
    QColor FlickerDownColor() const { return m_style.FlickerDown; }
    void SetFontSize(int pointSize);
    void SetFontStyles(bool bold);

    const TKvGridStyle &GridStyle() const { return m_style; }
    // The common look of every grid of the program (banding, red up / green down flicker,
    // "宋体" cells, row height 21, title row 18). Derived grids add theirs.
    virtual void ApplyStyle();
    // Re-reads the titles from the language table (also for a language switch).
    virtual void SetupTitles();
    void Retranslate() { SetupTitles(); }
    virtual void ClearData();

    // The owner's pop-up menu for the grid (not owned; null removes it).
    void SetPopupMenu(QMenu *menu);
    QMenu *PopupMenu() const { return m_popup; }

    // The sum of the column widths plus 2 (the quote grid's natural width).
    int ColumnsWidth() const;

protected:
    // `model` becomes a child of the grid.
    TKvColGrid(TKvColModel *model, QWidget *parent = nullptr);

    // Hooks in data coordinates.
    virtual void DoDataCellDblClick(int dataRow, int dataCol);
    virtual void DoDataRowSelected(int dataRow);

    // Installs a delegate (owned by the grid) in place of the plain one.
    void SetDelegate(TKvColDelegate *delegate);
    TKvGridStyle &MutableStyle() { return m_style; }
    // Re-applies widths, row heights and fonts after a style or column change.
    void ApplyGeometry();
    // Widens every column that is narrower than its title, its sample or its widest cell (plus
    // room for one more digit); columns only grow, so rows arriving never move them. Run after
    // rebuilds; changed cells (ticks) widen their column by themselves.
    virtual void FitColumnsToContents();
    // The width a cell's text needs (picture included), 0 for an empty cell.
    // The cell fonts' metrics, made once for a pass over many cells.
    struct TCellMetrics
    {
        QFontMetrics plain, bold;
    };
    TCellMetrics CellMetrics() const;
    int CellWidthNeeded(const QModelIndex &index, const TCellMetrics &metrics) const;
    // Makes data row `dataRow` current without raising DoDataRowSelected.
    void SelectDataRowQuietly(int dataRow);
    // Whether a Qt signal of this grid has a receiver (the "handler assigned" test).
    template <class Signal>
    bool HasHandler(Signal signal) const
    {
        return isSignalConnected(QMetaMethod::fromSignal(signal));
    }

    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    // Widens the columns of the changed cells that no longer fit their text.
    void GrowForChangedCells(const QModelIndex &topLeft, const QModelIndex &bottomRight);

    TKvColModel *m_model;
    TKvColDelegate *m_delegate = nullptr;
    TKvGridStyle m_style;
    QMenu *m_popup = nullptr;
    bool m_quietSelect = false;
};

} // namespace orv
