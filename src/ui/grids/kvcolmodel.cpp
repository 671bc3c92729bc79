/*
 * A table model base: a derived model supplies DataRowCount and CellData, and this one holds the
 * column descriptions, the titles from the language table and the flicker switch. It always shows
 * at least one row, and the placeholder row of an empty list answers only the painting roles.
 * NoteChanged gathers changed columns per row and a single-shot timer turns each row's span into
 * one dataChanged in FlushChanges. BeginRebuild and EndRebuild wrap a model reset and drop any
 * pending changes, which refer to the old rows.
 */
#include "ui/grids/kvcolmodel.h"

#include "ui/kit/uikit.h"

#include <cstdio>

namespace orv {

std::vector<TKvColModel::TColumn> TKvColModel::TextColumns(const std::vector<const char *> &titles,
                                                           const std::vector<int> &widths,
                                                           int leftAligned,
                                                           const std::vector<const char *> &samples)
{
    std::vector<TColumn> cols;
    // Makes as many columns as the shorter of titles and widths; with leftAligned 2, columns 0 and
    // 1 are left-aligned and the rest right-aligned, headers alike, and missing samples stay
    // empty.
    for (size_t i = 0; i < titles.size() && i < widths.size(); ++i) {
        const Qt::Alignment a =
            (int(i) < leftAligned ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        cols.push_back({.DefTitle = QString::fromUtf8(titles[i]),
                        .Width = widths[i],
                        .Align = a,
                        .HeaderAlign = a,
                        .Sample = i < samples.size() ? QString::fromUtf8(samples[i]) : QString()});
    }
    return cols;
}

TKvColModel::TKvColModel(std::string className, std::vector<TColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_section(std::move(className)), m_columns(std::move(columns))
{
    m_titles.reserve(m_columns.size());
    // Titles start as the defaults until SetupTitles reads the language table.
    for (const TColumn &c : m_columns)
        m_titles.push_back(c.DefTitle);
    // Single-shot: the first change of a burst starts the timer and later ones join the same
    // flush.
    m_repaint.setSingleShot(true);
    m_repaint.setInterval(kRepaintMs);
    connect(&m_repaint, &QTimer::timeout, this, &TKvColModel::FlushChanges);
}

std::string TKvColModel::TitleText(const std::string &key, const std::string &def) const
{
    // With no section nothing is looked up and the default is returned.
    return m_section.empty() ? def : m_texts.Res(m_section, key, def);
}

std::string TKvColModel::TitleKey(int index) const
{
    char buf[96];
    // For a section S and column 3 the key is "S_GridTitle(3)".
    std::snprintf(buf, sizeof buf, "%s_GridTitle(%d)", m_section.c_str(), index);
    return buf;
}

void TKvColModel::SetTitle(int dataCol, const QString &text)
{
    if (dataCol < 0 || dataCol >= DataColCount())
        return;
    m_titles[size_t(dataCol)] = text;
    emit headerDataChanged(Qt::Horizontal, dataCol, dataCol);
}

QString TKvColModel::Title(int dataCol) const
{
    if (dataCol < 0 || dataCol >= DataColCount())
        return {};
    return m_titles[size_t(dataCol)];
}

void TKvColModel::SetupTitles()
{
    for (int i = 0; i < DataColCount(); ++i)
        SetTitle(i, QStr(TitleText(TitleKey(i), Gbk(m_columns[size_t(i)].DefTitle))));
}

void TKvColModel::SetFlicker(int dataCol, bool on)
{
    if (dataCol >= 0 && dataCol < DataColCount())
        m_columns[size_t(dataCol)].IsFlicker = on;
}

bool TKvColModel::IsFlickerCol(int dataCol) const
{
    return dataCol >= 0 && dataCol < DataColCount() && m_columns[size_t(dataCol)].IsFlicker;
}

void TKvColModel::SetFlickerActive(bool on)
{
    if (m_flickerActive == on)
        return;
    m_flickerActive = on;
    // The whole range is re-announced so every flicker cell changes colour at once.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, DataColCount() - 1));
}

TKvTrend TKvColModel::RowTrend(int) const
{
    return TKvTrend::Flat;
}

void TKvColModel::NoteChanged(int row, int firstCol, int lastCol)
{
    if (row < 0 || row >= DataRowCount())
        return;
    // A negative or too large lastCol means up to the last column.
    if (lastCol < 0 || lastCol >= DataColCount())
        lastCol = DataColCount() - 1;
    if (m_dirty.size() <= size_t(row))
        m_dirty.resize(size_t(row) + 1, TDirty{1, 0});
    TDirty &d = m_dirty[size_t(row)];
    // A clean row is listed once in m_dirtyRows; a dirty row just widens its span, so
    // NoteChanged(3, 5, 7) then NoteChanged(3, 2, 4) flushes row 3 as columns 2 to 7.
    if (d.First > d.Last) {
        d.First = firstCol;
        d.Last = lastCol;
        m_dirtyRows.push_back(row);
    } else {
        d.First = std::min(d.First, firstCol);
        d.Last = std::max(d.Last, lastCol);
    }
    if (!m_repaint.isActive())
        m_repaint.start();
}

void TKvColModel::FlushChanges()
{
    m_repaint.stop();
    std::vector<int> rows;
    rows.swap(m_dirtyRows);
    const int count = rowCount();
    for (int row : rows) {
        TDirty &d = m_dirty[size_t(row)];
        const int first = d.First, last = d.Last;
        // Each row is reset to clean before its signal, so a NoteChanged raised by a receiver
        // starts a new span.
        d = TDirty{1, 0};
        // Rows at or past the current row count are skipped.
        if (row < count && first <= last)
            emit dataChanged(index(row, first), index(row, last));
    }
}

void TKvColModel::BeginRebuild()
{
    beginResetModel();
    m_repaint.stop();
    // Pending spans refer to the old rows, so they are dropped with the timer.
    m_dirtyRows.clear();
    m_dirty.clear();
}

void TKvColModel::EndRebuild()
{
    endResetModel();
}

int TKvColModel::rowCount(const QModelIndex &parent) const
{
    // At least one row even with no data, so the view keeps a painted, banded row.
    return parent.isValid() ? 0 : std::max(DataRowCount(), 1);
}

int TKvColModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : DataColCount();
}

QVariant TKvColModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= DataColCount())
        return {};
    const int row = index.row(), col = index.column();
    const bool isData = row < DataRowCount();
    // These roles are answered for the placeholder row too, so the delegate can paint its
    // alignment, colours and background; all other roles come from CellData for data rows only.
    switch (role) {
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[size_t(col)].Align);
    case FlickerRole:
        return m_flickerActive && m_columns[size_t(col)].IsFlicker;
    case DataRowRole:
        return isData;
    case TrendRole:
        return int(isData ? RowTrend(row) : TKvTrend::Flat);
    default:
        break;
    }
    if (!isData)
        return {};
    return CellData(row, col, role);
}

QVariant TKvColModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= DataColCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_titles[size_t(section)];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[size_t(section)].HeaderAlign);
    return {};
}

Qt::ItemFlags TKvColModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No item is editable; the placeholder row is selectable like a data row.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace orv
