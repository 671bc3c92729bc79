// The chart control's input side: hit test, mouse, keyboard, focus, zoom and the drawing tools.

#include "chart/control/tgp.h"

#include "chart/control/tfrmaddtext.h"
#include "chart/control/thintwin.h"
#include "formula/draw/tpanerenderer.h"
#include "ui/kit/uikit.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

bool IsTechWindow(TWeiStyle w)
{
    return w >= TWeiStyle::wsGS1 && w <= TWeiStyle::wsGS10;
}

} // namespace

void TGP::ZoomIn()
{
    // Zooming is refused in the fs view and whenever doubling would leave three bars or fewer on
    // the chart. With ChartWidth 100, a Scale of 16 gives 96 < 100 and becomes 32, while a Scale
    // of 20 gives 120 and stays.
    if (m_showFs || Scale() * 6 >= ChartWidth())
        return;
    m_layout.ForceScale(Scale() * 2);
    Render();
}

void TGP::ZoomOut()
{
    // A Scale below 2 cannot be halved, so the smallest width per bar stays 1.
    if (m_showFs || Scale() < 2)
        return;
    m_layout.ForceScale(std::max(Scale() / 2, 1));
    Render();
}

void TGP::HitTest(QPoint pos)
{
    // m_downBorder is overwritten only when a border is hit, so the -1 set by mousePressEvent
    // survives a press anywhere else.
    const TGPLayout::Hit hit = m_geo.HitTest(pos, m_layout);
    m_wei = hit.wei;
    m_active = hit.active;
    if (hit.border >= 0)
        m_downBorder = hit.border;
    // Over the info board the crosshair has no bar to follow.
    if (m_showBoard && pos.x() >= m_geo.Board().left())
        m_cursorX = m_cursorY = -1;
}

void TGP::SetCurrentWindow(int window)
{
    m_current = window;
    Render();
}

void TGP::mousePressEvent(QMouseEvent *event)
{
    // Focus is taken first because mouseMoveEvent drives the crosshair and drags only while the
    // control has focus.
    if (!hasFocus() && isVisible())
        setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    // The press point seeds the previous-move coordinates, so the first drag step measures its
    // delta from here.
    m_downX = m_prevMoveX = pos.x();
    m_downY = m_prevMoveY = pos.y();
    m_downBorder = -1;
    HitTest(pos);
    // The drag in mouseMoveEvent acts on what was under the press, even after the pointer has left
    // it.
    m_downWei = m_wei;
    // With a tool armed, a left press in the main pane (wsGS1) is consumed here. Only the first
    // such press records the anchor, and tab and board clicks are skipped.
    if (m_tool.code != 0 && m_wei == TWeiStyle::wsGS1 && event->button() == Qt::LeftButton) {
        if (m_tool.points == 0) {
            const QRect plot = MainPlotRect();
            // Clamping keeps the anchor on the main plot even when the press lands in the pane's
            // margin.
            const QPoint a(std::clamp(pos.x(), plot.left(), plot.right()),
                           std::clamp(pos.y(), plot.top(), plot.bottom()));
            m_tool.x[0] = a.x();
            m_tool.y[0] = a.y();
            m_tool.current = a;
            m_tool.points = 1;
        }
        return;
    }
    if (m_wei == TWeiStyle::wsTab) {
        // The first cell is the list's caption, not an indicator.
        const int cell = m_geo.TabAt(pos);
        // Tab cell i adds DefaultIndicators()[i], so the cell index must also be inside that list.
        if (cell > 0 && cell < int(DefaultIndicators().size()))
            AddIndicator(DefaultIndicators()[size_t(cell)], true);
    } else if (IsTechWindow(m_wei)) {
        // The pane's enum offset from wsGS1 is the window index, for example wsGS1 + 2 selects
        // window 2.
        SetCurrentWindow(static_cast<int>(m_wei) - static_cast<int>(TWeiStyle::wsGS1));
    }
    if (m_showBoard && event->button() == Qt::LeftButton) {
        if (m_geo.SellBox().contains(pos))
            emit OnTradeEvent(this, StkLabel, TTradeSide::Sell);
        else if (m_geo.BuyBox().contains(pos))
            emit OnTradeEvent(this, StkLabel, TTradeSide::Buy);
    }
    QWidget::mousePressEvent(event);
}

void TGP::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QPoint hoverBefore = m_hover;
    m_hover = pos;
    if (!hasFocus()) {
        // Without the focus only the board's box highlight follows the mouse.
        if (m_showBoard && HoverBoxChanged(hoverBefore, pos))
            Render();
        return;
    }
    m_cursorX = pos.x();
    m_cursorY = pos.y();
    // While a tool has its first point, the outline's end follows the clamped pointer and nothing
    // else reacts.
    if (m_tool.code != 0 && m_tool.points > 0) {
        const QRect plot = MainPlotRect();
        m_tool.current = QPoint(std::clamp(pos.x(), plot.left(), plot.right()),
                                std::clamp(pos.y(), plot.top(), plot.bottom()));
        Render();
        return;
    }
    // With no button held the move is a hover: hit-test again and repaint only if a crosshair or
    // the board shows.
    if (!(event->buttons() & (Qt::LeftButton | Qt::RightButton))) {
        HitTest(pos);
        if (m_showCursor || m_showBoard)
            Render();
        QWidget::mouseMoveEvent(event);
        return;
    }
    const int w = width();
    switch (m_downWei) {
    case TWeiStyle::wsBSize:
        // The board width is the distance from the right edge, kept between 150 px and 4/5 of the
        // width. At width 1000, x 700 gives 300; x 100 would give 900 and is refused.
        if (w - pos.x() > 150 && w - pos.x() < w * 4 / 5) {
            m_boardWidth = w - pos.x();
            Relayout();
        }
        break;
    case TWeiStyle::wsFSize:
        if (pos.y() > 100 && pos.y() < height() * 4 / 5)
            m_fsHeight = pos.y();
        break;
    case TWeiStyle::wsKSize:
        // The delta is taken from the last accepted y, so a step MoveBorder refuses is carried
        // into the next one.
        if (m_downBorder > 0 && m_layout.MoveBorder(m_downBorder, pos.y() - m_prevMoveY))
            m_prevMoveY = pos.y();
        break;
    default:
        // The horizontal pointer movement in pixels is added to the left bar, not divided by
        // Scale. Dragging left 30 px raises LeftBar by 30, never below 0.
        m_layout.SetLeftBarRaw(std::max(0, LeftBar() + (m_prevMoveX - pos.x())));
        break;
    }
    m_prevMoveX = pos.x();
    Render();
}

void TGP::mouseReleaseEvent(QMouseEvent *event)
{
    m_downX = m_downY = -1;
    // A tool with its first point is finished on release, and the event goes no further.
    if (m_tool.code != 0 && m_tool.points > 0) {
        FinishDrawing(event->position().toPoint());
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TGP::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    HitTest(pos);
    // The crosshair toggles only with hints on and over the main pane or fs, but the signal is
    // always emitted.
    if (m_showHint && (m_wei == TWeiStyle::wsGS1 || m_wei == TWeiStyle::wsFS))
        SetShowCursor(!m_showCursor);
    QWidget::mouseDoubleClickEvent(event);
    emit ONGPDBClick(this, m_wei);
}

void TGP::StepKeyboardCursor(bool back)
{
    const int count = BarCount();
    if (count == 0)
        return;
    TGS &main = *m_windows[0].engine;
    const int cursorBar = main.Result.CursorBar;
    // A hidden or invalid cursor makes a back step start from the last bar and a forward step from
    // LeftBar.
    const bool have = m_showCursor && cursorBar >= 0;
    int bar;
    if (back) {
        // std::min caps a cursor beyond the data. With 100 bars and no cursor, a back step lands
        // on bar 98.
        bar = std::min(have ? cursorBar : count - 1, count - 1);
        if (bar > 0)
            --bar;
        if (bar < LeftBar())
            m_layout.SetLeftBarRaw(std::max(LeftBar() - 1, 0));
    } else {
        bar = have ? cursorBar : LeftBar();
        if (bar < count - 1)
            ++bar;
        // The view scrolls one bar once the cursor passes the right edge. With LeftBar 10, Scale
        // 8, width 400 and bar 60: 51 * 8 = 408 > 400, so LeftBar becomes 11.
        if ((bar - LeftBar() + 1) * Scale() > ChartWidth())
            m_layout.SetLeftBarRaw(LeftBar() + 1);
    }
    // Here m_cursorX holds a bar index, not a pixel, and m_cursorY takes -2 rather than the -1
    // used elsewhere to clear it.
    m_cursorX = bar;
    m_cursorY = -2;
    m_active = 0;
    const bool switchedOn = !m_showCursor;
    m_showCursor = true;
    Render();
    // OnCrossHairChanged is emitted only when this step turned the crosshair on.
    if (switchedOn)
        emit OnCrossHairChanged(this, true);
}

void TGP::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Alt+1 to Alt+9 set that many tech windows; Alt+0 sets 10.
    if ((event->modifiers() & Qt::AltModifier) && key >= Qt::Key_0 && key <= Qt::Key_9) {
        const int digit = key - Qt::Key_0;
        SetTechWindows(digit == 0 ? 10 : digit);
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_showCursor && !m_showFs) {
            TGS &main = *m_windows[0].engine;
            const int i = main.Result.CursorBar;
            const Tbian *date = main.FindSeries("date");
            const Tbian *close = main.FindSeries("close");
            // i must be above 0 because the close is read from the bar before the cursor.
            if (date && close && i > 0 && i < BarCount())
                emit OnGPDate(this, static_cast<int>(date->At(i)), close->At(i - 1));
        }
        return;
    case Qt::Key_F5:
        SetShowFs(!m_showFs);
        return;
    case Qt::Key_Up:
        ZoomIn();
        return;
    case Qt::Key_Down:
        ZoomOut();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Arrow keys are consumed even when hints are off or fs shows.
        if (m_showHint && !m_showFs)
            StepKeyboardCursor(key == Qt::Key_Left);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TGP::focusOutEvent(QFocusEvent *event)
{
    // Losing focus hides the crosshair and ends any drag. The hint window hides only when the
    // whole window loses activation.
    m_cursorX = m_cursorY = -1;
    m_downX = m_downY = -1;
    if (m_hint && event->reason() == Qt::ActiveWindowFocusReason)
        m_hint->hide();
    QWidget::focusOutEvent(event);
    Render();
}

void TGP::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Only exact one-notch deltas of ±120 emit a signal. Other deltas, such as high-resolution
    // ones, are accepted and ignored.
    if (delta == 120)
        emit ONMouseWheelUp(this);
    else if (delta == -120)
        emit ONMouseWheelDown(this);
    event->accept();
}

void TGP::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_showMenu || !m_menu)
        return;
    // The bar-style check marks are synced before the menu pops up.
    OnMenuAboutToShow();
    m_menu->popup(event->globalPos());
}

void TGP::leaveEvent(QEvent *event)
{
    const QPoint before = m_hover;
    // (-1,-1) lies in neither trade box, so a highlighted box is cleared on leave.
    m_hover = QPoint(-1, -1);
    if (m_showBoard && HoverBoxChanged(before, m_hover))
        Render();
    QWidget::leaveEvent(event);
}

void TGP::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The tab cells are measured in the control's font.
    if (event->type() == QEvent::FontChange) {
        Relayout();
        Render();
    }
}

bool TGP::HoverBoxChanged(QPoint before, QPoint now) const
{
    // The result is true when either box was entered or left between the two points. Moving inside
    // a box, or outside both, causes no repaint.
    for (const QRect &box : {m_geo.SellBox(), m_geo.BuyBox()}) {
        if (box.contains(before) != box.contains(now))
            return true;
    }
    return false;
}

// --- drawing tools ------------------------------------------------------------------------

void TGP::BeginDrawTool(int code, uint32_t colorref)
{
    m_tool = DrawTool{};
    m_tool.code = code;
    // A colour of 0 falls back to the control's line colour.
    m_tool.colour = colorref == 0 ? m_lineColor : colorref;
}

void TGP::FinishDrawing(const QPoint &release)
{
    const QRect plot = MainPlotRect();
    const QPoint b(std::clamp(release.x(), plot.left(), plot.right()),
                   std::clamp(release.y(), plot.top(), plot.bottom()));
    m_tool.x[1] = b.x();
    m_tool.y[1] = b.y();
    // The finished outline is rendered once with both points before it is turned into a stored
    // line.
    m_tool.points = 2;
    m_tool.current = b;
    Render();

    TGS &main = *m_windows[0].engine;
    const TPaneResult &r = main.Result;
    auto barOf = [&](int x) {
        if (m_showFs) {
            // The fs view splits the plot into 240 equal slots: a 480 px plot gives 2 px per slot,
            // so 100 px right of PlotLeft is slot 50.
            const double slot = double(r.PlotRight - r.PlotLeft) / 240.0;
            return slot > 0 ? int((x - r.PlotLeft) / slot) : 0;
        }
        // With Scale 8, a point 37 px right of PlotLeft is bar 4 + LeftBar.
        return (x - r.PlotLeft) / Scale() + LeftBar();
    };
    auto valueOf = [&](double y) {
        const double span = double(r.PlotBottom - r.PlotTop);
        if (span <= 0)
            return double(r.ScaleMax);
        // Plot top maps to ScaleMax and bottom to ScaleMin. With top 0, bottom 200 and range
        // 10..20, y 50 gives 20 - 50 * 10 / 200 = 17.5.
        return double(r.ScaleMax) - (y - r.PlotTop) * (double(r.ScaleMax) - r.ScaleMin) / span;
    };
    XXLine line;
    line.type = m_tool.code;
    line.colour = m_tool.colour;
    line.penWidth = 1;
    line.bar1 = barOf(m_tool.x[0]);
    line.bar2 = barOf(m_tool.x[1]);
    line.price1 = float(valueOf(m_tool.y[0]));
    line.price2 = float(valueOf(m_tool.y[1]));
    // The tool is cleared before the modal dialog, so mouse events meanwhile no longer count as
    // drawing.
    m_tool = DrawTool{};
    // Type 24 asks for text. A cancelled dialog still adds the line, with the tool's colour and no
    // text.
    if (line.type == 24) {
        TfrmAddText dlg(m_texts, this);
        dlg.SetColor(BgrColor(line.colour));
        if (dlg.exec() == QDialog::Accepted) {
            line.colour = ToBgr(dlg.Color());
            line.text = Gbk(dlg.Text());
            line.textSize = dlg.TextSize();
        }
    }
    main.Lines.push_back(line);
    // The renderer is invalidated so the new line appears in the main pane's next paint.
    m_windows[0].renderer->Invalidate();
    Render();
}

void TGP::ClearDrawings()
{
    // Drawings are cleared from every window, not only the main one.
    for (Window &w : m_windows) {
        w.engine->ClearLines();
        w.renderer->Invalidate();
    }
    Render();
}

} // namespace orv
