/*
 * A read-only, whole-row-select table view that owns its TKvColModel and paints through
 * TKvColDelegate with a TKvGridStyle held by value. The constructor sets a plain look, and
 * ApplyStyle or the font setters change m_style and call ApplyGeometry, which resets fonts, row
 * height and column widths and refits them. Column widths only grow afterwards: a model reset
 * refits from titles, samples and the first hundred rows, and each dataChanged widens the columns
 * of the changed cells. Mouse, key and current-row changes are turned into the DoDataCellDblClick
 * and DoDataRowSelected hooks in data rows, with m_quietSelect silencing the row hook during
 * SelectDataRowQuietly.
 */
#include "ui/grids/kvcolgrid.h"

#include "ui/grids/gridpictures.h"
#include "ui/grids/kvcolmodel.h"
#include "ui/kit/uikit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

namespace orv {

TKvColGrid::TKvColGrid(TKvColModel *model, QWidget *parent) : QTableView(parent), m_model(model)
{
    // The grid becomes the model's QObject parent, so the model is destroyed with the grid.
    m_model->setParent(this);
    setObjectName(QString::fromStdString(m_model->SectionName()));

    // The plain look before ApplyStyle: Tahoma 8, rows of 19, blue up and red down.
    m_style.RowHeight = 19;
    m_style.TitleHeight = 19;
    m_style.BandPrimary = palette().color(QPalette::Base);
    m_style.BandSecondary = BgrColor(16118510);
    m_style.FlickerUp = BgrColor(16711680);
    m_style.FlickerDown = BgrColor(255);
    m_style.Selection = palette().color(QPalette::Highlight);
    m_style.TextColor = palette().color(QPalette::WindowText);
    // The inactive-caption colour of the classic desktop scheme.
    m_style.InactiveColor = BgrColor(14405055);
    m_style.CellFont = UiFont(QStringLiteral("Tahoma"), 8);
    m_style.TitleFont = UiFont(QStringLiteral("Tahoma"), 8);

    // The model must be set before the delegate and geometry steps, which read its columns and
    // indexes.
    setModel(m_model);
    SetDelegate(new TKvColDelegate(&m_style, this));
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setShowGrid(true);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(8);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // Ticks arrive as dataChanged, rebuilds as modelReset; the first can only widen changed
    // columns, the second refits every column.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TKvColGrid::GrowForChangedCells);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { FitColumnsToContents(); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // An empty model's placeholder row also yields a valid index here, so the hook gets row 0
        // even with no data.
        if (index.isValid())
            DoDataCellDblClick(index.row(), index.column());
    });
    // Applies the fonts and row height set above and fits the columns to the titles.
    ApplyGeometry();
}

TKvColGrid::~TKvColGrid() = default;

void TKvColGrid::SetTexts(const TTextSource &texts)
{
    m_model->SetTexts(texts);
}

const TTextSource &TKvColGrid::Texts() const
{
    return m_model->Texts();
}

int TKvColGrid::DataRowCount() const
{
    return m_model->DataRowCount();
}

int TKvColGrid::DataColCount() const
{
    return m_model->DataColCount();
}

QString TKvColGrid::GetCell(int dataCol, int dataRow) const
{
    // Bounds use rowCount, which counts the placeholder row; that row's cells return an empty
    // string because the model gives it no display text.
    if (dataRow < 0 || dataRow >= m_model->rowCount() || dataCol < 0 || dataCol >= DataColCount())
        return {};
    return m_model->index(dataRow, dataCol).data(Qt::DisplayRole).toString();
}

void TKvColGrid::SetTitle(int dataCol, const QString &text)
{
    m_model->SetTitle(dataCol, text);
}

void TKvColGrid::SetFlicker(int dataCol, bool on)
{
    m_model->SetFlicker(dataCol, on);
}

bool TKvColGrid::IsFlickerCol(int dataCol) const
{
    return m_model->IsFlickerCol(dataCol);
}

bool TKvColGrid::FlickerActive() const
{
    return m_model->FlickerActive();
}

void TKvColGrid::SetFlickerActive(bool on)
{
    m_model->SetFlickerActive(on);
}

void TKvColGrid::SetFontSize(int pointSize)
{
    // Only the cell font changes; ApplyGeometry resets the widths and refits them, so a smaller
    // font can also make columns narrower.
    m_style.CellFont.setPointSize(pointSize);
    ApplyGeometry();
}

void TKvColGrid::SetFontStyles(bool bold)
{
    m_style.CellFont.setBold(bold);
    ApplyGeometry();
}

void TKvColGrid::ApplyStyle()
{
    // Overrides every constructor default except the inactive and selection-frame colours;
    // dropping the frame leaves the grid flush with its container.
    m_style.ShowSelection = true;
    m_style.RowHeight = 21;
    m_style.TitleHeight = 18;
    m_style.Banding = true;
    m_style.BandPrimary = palette().color(QPalette::Base);
    m_style.BandSecondary = BgrColor(16118510);
    m_style.FlickerUp = BgrColor(255);
    m_style.FlickerDown = BgrColor(32768);
    m_style.CellFont = UiFont(QStringLiteral("宋体"), 11);
    m_style.TitleFont = UiFont(QStringLiteral("宋体"), 9);
    m_style.TextColor = palette().color(QPalette::WindowText);
    m_style.Selection = BgrColor(15920863);
    setFrameShape(QFrame::NoFrame);
    ApplyGeometry();
}

void TKvColGrid::SetupTitles()
{
    m_model->SetupTitles();
    // New titles may be wider than the old ones, so the columns are refitted.
    FitColumnsToContents();
}

void TKvColGrid::ClearData()
{
    // The derived grids empty their own rows; the view follows their model reset.
    viewport()->update();
}

void TKvColGrid::SetPopupMenu(QMenu *menu)
{
    m_popup = menu;
    // With NoContextMenu the view never receives contextMenuEvent.
    setContextMenuPolicy(menu ? Qt::DefaultContextMenu : Qt::NoContextMenu);
}

int TKvColGrid::ColumnsWidth() const
{
    int w = 0;
    for (int i = 0; i < DataColCount(); ++i)
        w += columnWidth(i);
    return w + 2;
}

void TKvColGrid::DoDataCellDblClick(int, int) {}

void TKvColGrid::DoDataRowSelected(int) {}

void TKvColGrid::SetDelegate(TKvColDelegate *delegate)
{
    // Re-installing the current delegate returns early; otherwise it would be deleted while still
    // in use.
    if (m_delegate == delegate)
        return;
    // The view switches to the new delegate before the old one is deleted, so it never holds a
    // freed pointer; the first call deletes null.
    setItemDelegate(delegate);
    delete m_delegate;
    m_delegate = delegate;
}

void TKvColGrid::ApplyGeometry()
{
    QHeaderView *header = horizontalHeader();
    header->setFont(m_style.TitleFont);
    QPalette pal = header->palette();
    pal.setColor(QPalette::ButtonText, m_style.TextColor);
    header->setPalette(pal);
    header->setFixedHeight(m_style.TitleHeight);
    header->setMinimumSectionSize(8);
    // A new font starts from the columns' own widths; the fit below widens them again.
    for (int i = 0; i < DataColCount(); ++i) {
        const TKvColModel::TColumn &c = m_model->Column(i);
        // Widths restart from the column's own width, at least MinWidth, so a smaller font can
        // shrink them before the fit below widens them again.
        setColumnWidth(i, std::max(c.Width, c.MinWidth));
    }
    verticalHeader()->setDefaultSectionSize(m_style.RowHeight);
    setFont(m_style.CellFont);
    FitColumnsToContents();
    QPalette own = palette();
    own.setColor(QPalette::Highlight, m_style.Selection);
    // The style's selection colour goes into the palette's Highlight, which the base view uses as
    // well.
    setPalette(own);
    viewport()->update();
}

TKvColGrid::TCellMetrics TKvColGrid::CellMetrics() const
{
    QFont bold = m_style.CellFont;
    bold.setBold(true);
    // Both metrics are built once per pass instead of once per cell.
    return {QFontMetrics(m_style.CellFont), QFontMetrics(bold)};
}

int TKvColGrid::CellWidthNeeded(const QModelIndex &index, const TCellMetrics &metrics) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return 0;
    const QFontMetrics &fm =
        index.data(TKvColModel::BoldRole).toBool() ? metrics.bold : metrics.plain;
    // The delegate keeps 3 pixels either side; one more digit of room besides.
    int need = fm.horizontalAdvance(text) + fm.horizontalAdvance(QLatin1Char('8')) + 8;
    const auto pic = TKvPicture(index.data(TKvColModel::PictureRole).toInt());
    if (pic == TKvPicture::ArrowUp || pic == TKvPicture::ArrowDown)
        need += kProfitArrowSize + 2;
    else if (pic == TKvPicture::News)
        need += kNewsIconSize + 4;
    return need;
}

void TKvColGrid::FitColumnsToContents()
{
    // The screens' widths were made for narrow bitmap fonts; the faces on this machine may be
    // wider, and a cut-off price or amount is worse than a wider column.
    const TCellMetrics metrics = CellMetrics();
    const QFontMetrics &plain = metrics.plain;
    const QFontMetrics title(m_style.TitleFont);
    const int slack = plain.horizontalAdvance(QLatin1Char('8')) + 8;
    // The first hundred rows tell the widths well enough; a rebuild stays cheap with many rows.
    const int rows = std::min(m_model->DataRowCount(), 100);
    for (int col = 0; col < DataColCount(); ++col) {
        const TKvColModel::TColumn &c = m_model->Column(col);
        // Starting from the current width means a fit never narrows a column.
        int w = std::max({columnWidth(col), c.Width, c.MinWidth});
        const QString head = m_model->Title(col);
        if (!head.isEmpty())
            w = std::max(w, title.horizontalAdvance(head) + 6);
        if (!c.Sample.isEmpty())
            w = std::max(w, plain.horizontalAdvance(c.Sample) + slack + c.SampleExtra);
        for (int row = 0; row < rows; ++row)
            w = std::max(w, CellWidthNeeded(m_model->index(row, col), metrics));
        if (w != columnWidth(col))
            setColumnWidth(col, w);
    }
}

void TKvColGrid::GrowForChangedCells(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    // At most 100 rows from the top of the range are measured, so a change covering the whole
    // model, as SetFlickerActive sends, stays cheap.
    const int lastRow = std::min(bottomRight.row(), topLeft.row() + 99);
    const TCellMetrics metrics = CellMetrics();
    for (int col = topLeft.column(); col <= bottomRight.column() && col < DataColCount(); ++col) {
        int need = 0;
        for (int row = topLeft.row(); row <= lastRow; ++row)
            need = std::max(need, CellWidthNeeded(m_model->index(row, col), metrics));
        // Only grows, like the full fit; narrower text leaves the column as it is.
        if (need > columnWidth(col))
            setColumnWidth(col, need);
    }
}

void TKvColGrid::SelectDataRowQuietly(int dataRow)
{
    if (dataRow < 0 || dataRow >= m_model->rowCount())
        return;
    // currentChanged sees the flag and skips DoDataRowSelected; the flag is cleared right after,
    // so later moves report as usual.
    m_quietSelect = true;
    setCurrentIndex(m_model->index(dataRow, 0));
    m_quietSelect = false;
}

void TKvColGrid::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_popup) {
        // Ignored, the event goes on to the parent widget.
        event->ignore();
        return;
    }
    const QModelIndex at = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (at.isValid() && at.row() != currentIndex().row())
        setCurrentIndex(m_model->index(at.row(), 0));
    m_popup->popup(event->globalPos());
    event->accept();
}

void TKvColGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter on a row does what a double click on the current cell does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid() && event->modifiers() == Qt::NoModifier) {
        // Only unmodified Enter or Return is taken; every other key goes to the base view.
        DoDataCellDblClick(currentIndex().row(), currentIndex().column());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TKvColGrid::mousePressEvent(QMouseEvent *event)
{
    // Read before the base handler moves the current index, to tell a click on the current row
    // from one on another row.
    const int before = currentIndex().isValid() ? currentIndex().row() : -1;
    const QModelIndex at = indexAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
    // A click on the row that is already current changes nothing for the view, yet the user
    // pointed at it: report it again, so that a choice made meanwhile in another view (the
    // quote tiles) does not stay in force behind the highlighted row.
    if (event->button() == Qt::LeftButton && at.isValid() && at.row() == before &&
        at.row() < m_model->DataRowCount())
        DoDataRowSelected(at.row());
}

void TKvColGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_quietSelect || !current.isValid())
        return;
    // Moving between cells of the same row is not a row change and raises nothing.
    if (previous.isValid() && previous.row() == current.row())
        return;
    // The placeholder row of an empty model is never reported.
    if (current.row() < m_model->DataRowCount())
        DoDataRowSelected(current.row());
}

} // namespace orv
