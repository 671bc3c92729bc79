#pragma once

#include "ui/kit/textsource.h"

#include <QAbstractTableModel>
#include <QString>
#include <QTimer>

#include <string>
#include <vector>

namespace orv {

// What a row's trend shows: the direction of its last tick, or that its product cannot be
// traded (drawn in the inactive colour whatever the tick did).
enum class TKvTrend { Down = -1, Flat = 0, Up = 1, Inactive = 2 };

// Widest texts the workspace grids expect in their columns (UTF-8); a wider value still widens
// its column when it arrives.
inline constexpr const char *kSampleBillId = "88888888";
inline constexpr const char *kSampleName = "商品名称";
inline constexpr const char *kSampleSide = "卖出";
inline constexpr const char *kSampleKind = "卖出限价";
inline constexpr const char *kSampleLots = "8,888.8";
inline constexpr const char *kSamplePrice = "8,888.88888";
inline constexpr const char *kSampleMoney = "-888,888.88";
inline constexpr const char *kSampleBalance = "-88,888,888.88";
inline constexpr const char *kSampleTime = "8888.88.88 88:88";

// The model half of every workspace grid. It separates the data rows from the title row (the
// header), always shows at least one data row, keeps one entry per data column (title, width,
// alignment, flicker flag) and answers the roles the delegate paints from. A grid derives from
// it and maps (data row, data column, role) to a value; it never holds a widget.
//
// Ticks can arrive far faster than a screen shows them: the models over a list keep each row as
// a typed copy of its record, updated when the tick arrives, so painting reads no list and
// takes no lock, while change notifications go through NoteChanged, which gathers them per row
// and tells the views at most every kRepaintMs.
class TKvColModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Roles beyond Qt's that the delegate reads.
    enum Role {
        TrendRole = Qt::UserRole + 1, // int: the TKvTrend of the row
        FlickerRole,                  // bool: the column flickers
        DataRowRole,                  // bool: a real data row (not the blank filler row)
        HighlightRole,                // bool: the cell is shown inverted (fresh quote)
        InactiveRole,                 // bool: the row's product cannot be traded
        PictureRole,                  // int: TKvPicture drawn in the cell
        BoldRole,                     // bool: the cell is written in bold
    };
    static constexpr int kRepaintMs = 33;

    struct TColumn
    {
        QString DefTitle; // the default title (the language table may replace it)
        int Width = 64;
        Qt::Alignment Align = Qt::AlignLeft | Qt::AlignVCenter;
        bool IsFlicker = false;
        Qt::Alignment HeaderAlign = Qt::AlignLeft | Qt::AlignVCenter;
        int MinWidth = 0;
        // The widest text the column is expected to hold: the column is that wide before the
        // first row arrives, so rows coming and going do not move the columns under the mouse.
        QString Sample = {};
        int SampleExtra = 0; // room for a picture drawn before the sample text
    };

    TKvColModel(std::string className, std::vector<TColumn> columns, QObject *parent = nullptr);

    // Columns of text: default titles (UTF-8) and widths, the first `leftAligned` columns
    // aligned left, the rest right, titles aligned as their cells.
    // `samples` (UTF-8, may be shorter) give each column's widest expected text.
    static std::vector<TColumn> TextColumns(const std::vector<const char *> &titles,
                                            const std::vector<int> &widths, int leftAligned,
                                            const std::vector<const char *> &samples = {});

    // The section of the language table the titles live in: the grid's class name.
    const std::string &SectionName() const { return m_section; }
    // The language table the titles and texts come from.
    void SetTexts(const TTextSource &texts) { m_texts = texts; }
    const TTextSource &Texts() const { return m_texts; }

    // Rows with records; the model shows max(DataRowCount, 1) rows.
    virtual int DataRowCount() const = 0;
    int DataColCount() const { return int(m_columns.size()); }
    const TColumn &Column(int dataCol) const { return m_columns[size_t(dataCol)]; }

    // Language text of `key` in the grid's section; `def` (GBK) without a table.
    std::string TitleText(const std::string &key, const std::string &def) const;
    // The key of a column's title: "<class>_GridTitle(<index>)".
    std::string TitleKey(int index) const;

    void SetTitle(int dataCol, const QString &text);
    QString Title(int dataCol) const;
    // Re-reads every column title from the language table (the defaults without one).
    virtual void SetupTitles();

    void SetFlicker(int dataCol, bool on);
    bool IsFlickerCol(int dataCol) const;
    bool FlickerActive() const { return m_flickerActive; }
    void SetFlickerActive(bool on);
    virtual TKvTrend RowTrend(int dataRow) const;

    // The cells of data row `row`, columns first..last, changed; the views hear of it within
    // kRepaintMs. Cheap and safe to call on every tick.
    void NoteChanged(int row, int firstCol = 0, int lastCol = -1);
    // Sends the gathered notifications now (the timer does it otherwise).
    void FlushChanges();
    bool HasPendingChanges() const { return !m_dirtyRows.empty(); }

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    // The value of a data cell; only called for rows below DataRowCount.
    virtual QVariant CellData(int dataRow, int dataCol, int role) const = 0;
    // Begin/end a change of the row set (wraps beginResetModel/endResetModel and forgets the
    // pending notifications).
    void BeginRebuild();
    void EndRebuild();

private:
    struct TDirty
    {
        int First = 0;
        int Last = 0;
    };

    std::string m_section;
    std::vector<TColumn> m_columns;
    std::vector<QString> m_titles;
    TTextSource m_texts;
    bool m_flickerActive = false;
    std::vector<int> m_dirtyRows;
    std::vector<TDirty> m_dirty; // per row; First > Last when clean
    QTimer m_repaint;
};

} // namespace orv
