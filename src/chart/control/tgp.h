#pragma once

// The chart control: the bars of one symbol and its indicators as a vertical stack of up to ten
// tech windows, each backed by a formula engine of its own and painted by a pane renderer into
// a cached image. Window 0 (the main window) shows the price bars and every price-window
// indicator; every further window shows one indicator.
//
// Painting: Render() composes the window panes into one off-screen image, which paintEvent
// copies to the screen in one step, so the screen never shows a half-drawn chart. The
// renderers keep each pane's bars and lines as a layer, so a cursor move only redraws the
// cursor, the header and the drawn objects over it.

#include "chart/control/tchartlayout.h"
#include "chart/control/tgplayout.h"
#include "formula/tgs.h"
#include "model/tickrecord.h"
#include "model/tradeside.h"
#include "ui/kit/textsource.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QAction;
class QTimer;

namespace orv {

class TIndicators;
class TPaneRenderer;
class THintWin;

class TGP : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTabHeight = TGPLayout::kTabHeight;
    static constexpr int kScaleWidth = TGPLayout::kScaleWidth;
    static constexpr int kMaxWindows = TChartLayout::kMaxWindows;

    explicit TGP(QWidget *parent = nullptr);
    ~TGP() override;

    // The language table of the menus, boards and dialogs (built-in texts without one); the
    // menus are built anew in its language.
    void SetTexts(const TTextSource &texts)
    {
        m_texts = texts;
        Retranslate();
    }
    const TTextSource &Texts() const { return m_texts; }

    // --- properties (setters copy into the engines and repaint) ---
    int Scale() const { return m_layout.Scale(); }
    void SetScale(int scale);
    int LeftBar() const { return m_layout.LeftBar(); }
    void SetLeftBar(int leftBar);
    int TechWindows() const { return m_layout.TechWindows(); }
    void SetTechWindows(int n);
    TKStyple KStyle() const { return m_kStyle; }
    void SetKStyle(TKStyple style);
    bool ShowBar3d() const { return m_showBar3d; }
    void SetShowBar3d(bool on);
    TWeekStyle ZhouQi() const { return m_zhouQi; }
    void SetZhouQi(TWeekStyle style);
    int Digits() const { return m_digits; }
    void SetDigits(int digits);
    void SetColor(const QColor &background);
    void SetLineColor(uint32_t colorref);
    void SetShowBottom(bool on);
    bool ShowCursor() const { return m_showCursor; }
    // Raises OnCrossHairChanged when the state changes (tool bar buttons follow it).
    void SetShowCursor(bool on);
    void SetShowHighLow(bool on);
    void SetShowCurWindow(bool on);
    bool ShowBoard() const { return m_showBoard; }
    void SetShowBoard(bool on);
    int BoradWidth() const { return m_boardWidth; }
    void SetBoradWidth(int width);
    bool ShowTab() const { return m_showTab; }
    void SetShowTab(bool on);
    bool ShowFs() const { return m_showFs; }
    void SetShowFs(bool on);
    bool ShowMenu() const { return m_showMenu; }
    void SetShowMenu(bool on) { m_showMenu = on; }
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool on) { m_showHint = on; }
    bool ZiXuan() const { return m_ziXuan; }
    void SetZiXuan(bool on);
    TWeiStyle WeiStyle() const { return m_wei; }

    // GBK texts; stored only, read by the next paint.
    std::string FormatStr = "%7.2f";
    std::string StkName;
    std::string StkLabel = "000001";
    std::string Week;
    std::string InfoStr;
    double PrevClose = TGS::kNoValue;

    // The tick the info board shows.
    TTickRecord LastTick;

    // --- data ---
    // Hands a whole series to the main engine; with recalc the view opens at the newest bar,
    // every window recomputes and the chart repaints.
    void SetSeries(const std::string &name, const double *values, int count, bool recalc);
    // Appends one value or overwrites the last one; with recalc the view jumps to the newest
    // bar at once, while recomputing every window and repainting waits for the next frame of
    // the display: ticks can come far faster than a screen shows them, and each one would
    // otherwise run every formula over the whole history. The values themselves are stored
    // at once. A hidden chart recomputes when it is shown.
    void PutValue(const std::string &name, bool append, bool recalc, double value);
    // Runs the recomputation and repaint that live values are waiting for, now.
    void FlushLiveUpdate();
    bool LiveUpdatePending() const { return m_livePending; }
    void ClearChart();
    int BarCount() const;

    // --- texts the chart shows over its main window ---
    // A state of the chart's data ("reading the history", "could not be fetched"): shown
    // until replaced or cleared with an empty text.
    void SetStatusText(const QString &text);
    QString StatusText() const { return m_statusText; }
    // A passing message (why a request was refused), shown for `ms` milliseconds.
    void ShowNotice(const QString &text, int ms = kNoticeMs);
    QString Notice() const { return m_notice; }
    static constexpr int kNoticeMs = 6000;

    // --- indicators ---
    void SetIndicatorCatalogue(TIndicators *catalogue);
    TIndicators *Catalogue() const { return m_catalogue; }
    // False when the name is refused because the windows are full; the chart then says so
    // (a notice), unless `quiet` (a template applied at opening).
    bool AddIndicator(const std::string &name, bool rebuild, bool quiet = false);
    void RebuildIndicators();
    const std::vector<std::string> &AppliedIndicators() const { return m_applied; }
    void SetAppliedIndicators(const std::vector<std::string> &names) { m_applied = names; }
    // Where "保存模板" writes the template (the program's directory by default).
    void SetTemplatePath(const QString &path) { m_templatePath = path; }
    QString TemplatePath() const;
    bool SaveTemplate();

    // --- gestures the frame and the main window call ---
    void ZoomIn();
    void ZoomOut();
    void BeginDrawTool(int code, uint32_t colorref);
    int ArmedTool() const { return m_tool.code; }
    void ClearDrawings();
    void ShowObjectList();

    // Re-reads the visible texts from the language table: the pop-up menu is built anew and
    // the tab bar and info board repaint.
    void Retranslate();

    // --- painting ---
    void Render();
    const QImage &Offscreen() const { return m_offscreen; }
    // Off-screen images composed so far (diagnostics for tests and benchmarks).
    int RenderCount() const { return m_renders; }

    // --- inspection (frame, tests) ---
    TGS &Engine(int window) { return *m_windows[window].engine; }
    const TChartLayout &Layout() const { return m_layout; }
    QRect WindowRect(int window) const;
    int CurrentWindow() const { return m_current; }
    int ActiveWindow() const { return m_active; }
    QPoint CursorPos() const { return {m_cursorX, m_cursorY}; }
    QMenu *PopupMenu() const { return m_menu; }
    THintWin *HintWindow() const { return m_hint; }
    // Where the tab bar, the info board and its boxes are; painting and clicks both read it.
    const TGPLayout &Geometry() const { return m_geo; }
    QRect BoardRect() const { return m_geo.Board(); }
    QRect SellBox() const { return m_geo.SellBox(); }
    QRect BuyBox() const { return m_geo.BuyBox(); }
    // The last mouse position over the control, (-1, -1) once the mouse has left it.
    QPoint HoverPos() const { return m_hover; }

    // The default indicator list of the tab bar and of "常用指标" ("指标" first).
    static const std::vector<std::string> &DefaultIndicators();

signals:
    // The bar under the cursor, after every paint that found one (date as a day count since
    // 1899-12-30 plus the fraction of the day).
    void OnShowKLineEvent(orv::TGP *sender, double dateTime, double o, double h, double l,
                          double c);
    // A click in the info board's sell box or buy box.
    void OnTradeEvent(orv::TGP *sender, const std::string &symbol, orv::TTradeSide side);
    void OnGPDate(orv::TGP *sender, int date, double prevClose);
    void ONGPDBClick(orv::TGP *sender, orv::TWeiStyle region);
    void ONMouseWheelUp(orv::TGP *sender);
    void ONMouseWheelDown(orv::TGP *sender);
    // The crosshair was switched on or off (menu, double click, keys, hint window).
    void OnCrossHairChanged(orv::TGP *sender, bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Window
    {
        std::unique_ptr<TGS> engine;
        std::unique_ptr<TPaneRenderer> renderer;
        QImage pane;
    };
    struct DrawTool
    {
        int code = 0; // 0: no tool armed
        uint32_t colour = 0;
        int points = 0;
        std::array<int, 3> x{};
        std::array<double, 3> y{};
        QPoint current;
    };

    int UsableHeight() const { return m_geo.UsableHeight(); }
    int ChartWidth() const { return m_geo.ChartWidth(); }
    // Recomputes the geometry of the tab bar and the info board from the current size, fonts,
    // texts and settings.
    void Relayout();
    void ApplyDisplay(int window);
    void ApplyDisplayAll();
    void RecalcAll();
    void ExecuteWindow(int window);
    void InvalidatePanes();
    void HitTest(QPoint pos);
    // Whether moving the mouse from `before` to `now` enters or leaves a board box.
    bool HoverBoxChanged(QPoint before, QPoint now) const;
    void SetCurrentWindow(int window);
    void StepKeyboardCursor(bool back);
    void FinishDrawing(const QPoint &release);
    void DrawOutline(QPainter &p);
    void DrawInfoBoard(QPainter &p);
    void DrawTabBar(QPainter &p);
    void RaiseShowKLine();
    void BuildMenu();
    void BuildIndicatorMenus();
    void OnMenuAboutToShow();
    QRect MainPlotRect() const;
    void DrawTexts(QPainter &p);

    std::array<Window, kMaxWindows> m_windows;
    TChartLayout m_layout;
    TIndicators *m_catalogue = nullptr;
    TTextSource m_texts;
    std::vector<std::string> m_applied;
    QString m_templatePath;

    TKStyple m_kStyle = TKStyple::ksBar;
    bool m_showBar3d = true;
    TWeekStyle m_zhouQi = TWeekStyle::wsDay;
    int m_digits = 0;
    QColor m_color = Qt::black;
    uint32_t m_lineColor = 0x000080;
    bool m_showBottom = true;
    bool m_showCursor = false;
    bool m_showHighLow = true;
    bool m_showCurWindow = true;
    bool m_showBoard = false;
    int m_boardWidth = 200;
    bool m_showTab = false;
    bool m_showFs = false;
    bool m_showMenu = true;
    bool m_showHint = true;
    bool m_ziXuan = false;
    TWeiStyle m_wei = TWeiStyle::wsNone;

    int m_current = 0;
    int m_active = -1;
    int m_cursorX = -1;
    int m_cursorY = -1;
    int m_downX = -1;
    int m_downY = -1;
    int m_prevMoveX = -1;
    int m_prevMoveY = -1;
    TWeiStyle m_downWei = TWeiStyle::wsNone;
    int m_downBorder = -1;
    DrawTool m_tool;
    int m_fsHeight = 0;

    QImage m_offscreen;
    int m_renders = 0;
    QTimer m_liveTimer; // one recomputation and repaint per display frame under live ticks
    bool m_livePending = false;
    TGPLayout m_geo;
    QPoint m_hover{-1, -1};
    QFont m_boardFont;

    QMenu *m_menu = nullptr;
    QAction *m_actCandle = nullptr;
    QAction *m_actAmerica = nullptr;
    std::vector<QMenu *> m_groupMenus; // "常用指标" and the five groups
    bool m_menuBuilt = false;
    THintWin *m_hint = nullptr;
    QString m_statusText;
    QString m_notice;
    QTimer *m_noticeTimer = nullptr;
};

} // namespace orv
