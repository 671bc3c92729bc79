#pragma once

#include "formula/draw/tpanegeometry.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLine>
#include <QPolygon>
#include <QRect>
#include <QStaticText>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace orv {

class TGS;
class Tbian;

// Draws one chart window's pane from its formula engine: layout, value scale, bars, the
// engine's draw commands, header values, local extremes, date axis, cursor and the stored
// drawing objects. The chart keeps one renderer per window beside the window's engine.
//
// While a cursor is on (ShowCursor or the keyboard cursor) the pane without header, cursor and
// objects is kept as a cached layer: a call that differs from the previous one only in the
// cursor (a cross-hair move) copies the layer and draws the header, the cursor and the objects
// over it. The layer is rebuilt when the pane size, leftBar, pitch, the display fields, the
// texts, the draw commands, constants, the bar count or the last bar's prices change, and
// after Invalidate().
class TPaneRenderer
{
public:
    // cursorMode: -1 no cursor, -2 keyboard cursor on bar cursorArg, >= 0 cursor y in the pane
    // with cursorArg the cursor x (pane coordinates). The pane is filled with the background
    // (gs.Display.Color) already. Writes gs.Result. Returns false when only the title and the
    // axis panels could be drawn (pane too small, no bars, nothing to scale).
    bool Draw(TGS &gs, QImage &pane, int leftBar, int cursorMode, int cursorArg, double pitch);

    // The engine's program or data changed in a way the cache key cannot see (a new formula,
    // a new history with the same bar count): rebuild the layer on the next Draw.
    void Invalidate() { m_layerValid = false; }

    // Layout and scale of the last Draw.
    const TPaneGeometry &Geometry() const { return m_geo; }

    // Bitmaps of "drawicon" (name "IC" + n) and the ex-rights mark "IC21"; the default finds
    // ":/orv/icons/<name>.png" and draws nothing for a missing one.
    static void SetIconSource(std::function<QImage(const std::string &name)> source);

    // Font of titles, headers and object labels (default: a 9-point sans face).
    void SetFont(const QFont &font);

    // The date axis of the last Draw that drew the whole pane: label boxes and tick marks in
    // pane pixels (empty without an axis).
    const std::vector<QRect> &DateLabels() const { return m_dateLabels; }
    const std::vector<QLine> &DateTicks() const { return m_dateTicks; }

private:
    struct CacheKey
    {
        int w = -1, h = -1, leftBar = -1, bars = -1;
        double pitch = -1;
        uint64_t state = 0; // display fields, texts, commands, constants, last bar values
        bool operator==(const CacheKey &o) const;
    };
    // The drawing styles a formula's commands name; parsed once per program, not per paint.
    enum class DrawKind {
        OutputLine, // "syline": an output line, or sticks by its style words
        PartLine,
        PolyLine,
        StickLine,
        VolStick,
        ColorStick,
        KLine,
        Icon,
        Text,
        Tower,
        BottomTower,
        Unknown
    };
    static DrawKind DrawKindOf(const std::string &lowerName);
    struct ParsedCommand
    {
        DrawKind kind = DrawKind::Unknown;
        std::vector<std::string> args; // syline: the name only
        std::string style;             // syline only
    };
    // A command argument: a series, a number (named constants included) or nothing.
    struct Operand
    {
        const Tbian *series = nullptr;
        double constant = 0;
        bool ok = false;
        double At(int i) const;
    };
    struct HeaderEntry
    {
        std::string name;
        QColor colour;
    };

    CacheKey KeyOf(const TGS &gs, const QImage &pane, int leftBar, double pitch) const;
    static QImage Icon(const std::string &name);
    bool DrawLayer(TGS &gs, QImage &pane, int leftBar, double pitch);
    void PublishResult(TGS &gs) const;
    void Layout(TGS &gs, int w, int h, int leftBar, double pitch);
    void DrawTitle(TGS &gs, QPainter &p);
    void DrawAxisPanels(TGS &gs, QPainter &p);
    void ParseCommands(const TGS &gs);
    bool ComputeScale(TGS &gs);
    bool KLinesApply(const TGS &gs) const;
    void ChooseAxisFormat();
    int MajorDivisions() const;
    void DrawValueAxis(TGS &gs, QPainter &p);
    void EnsureKLine(TGS &gs, QPainter &p);
    void DrawLastClose(TGS &gs, QPainter &p);
    void DrawCommands(TGS &gs, QPainter &p, QImage &pane);
    // One member per drawing style; each returns whether the command drew a series that
    // the header lists.
    bool DrawOutputLine(TGS &gs, QPainter &p, QImage &pane, const ParsedCommand &c,
                        const Operand &x);
    bool DrawPartLine(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x);
    bool DrawPolyLine(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x);
    bool DrawStickLine(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x);
    bool DrawVolStick(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x);
    bool DrawColorStick(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x);
    void DrawKLineCommand(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x);
    bool DrawIconCommand(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x);
    bool DrawTextCommand(TGS &gs, QPainter &p, const ParsedCommand &c, const Operand &x);
    // Output lines styled STICK (from zero in the line colour), COLORSTICK (from zero, red up,
    // cyan down) or VOLSTICK (from the plot bottom in the line colour).
    enum class StickStyle { None, Stick, ColorStick, VolStick };
    static StickStyle StickStyleOf(const std::string &style);
    void DrawStyleSticks(QPainter &p, const Tbian &series, StickStyle kind, const QColor &colour);
    void DrawKLine(TGS &gs, QPainter &p, const Operand &h, const Operand &l, const Operand &o,
                   const Operand &c);
    void DrawExtremeMarks(TGS &gs, QPainter &p, const Operand &h, const Operand &l);
    void DrawTower(QPainter &p, const Operand &x, bool btx);
    void DrawLocalExtremes(TGS &gs, QPainter &p);
    void DrawDateAxis(TGS &gs, QPainter &p);
    void DrawHeader(TGS &gs, QPainter &p, int bar);
    void DrawCursor(TGS &gs, QPainter &p, int cursorMode, int cursorArg);
    // Bar body from x to x + E between two rows; flat bodies are raised 2 pixels.
    void FillBar(QPainter &p, int x, int yTop, int yBottom, const QColor &c);
    void AntiAliasedLine(QImage &img, int x1, int y1, int x2, int y2, const QColor &c);
    const QImage &GradientStrip(const QColor &c, int width);
    Operand OperandOf(TGS &gs, const std::string &name) const;
    QString AxisText(double v) const;
    // Texts are laid out once and kept: axis, date and header labels repeat paint after paint.
    enum class FontId { Pane, Axis, Small, Big };
    const QStaticText &StaticText(FontId font, const QString &text);
    // Draws text with its top-left corner at (x, y) in the painter's font (which must be the
    // font of the id); returns its width.
    int TextAt(QPainter &p, FontId font, int x, int y, const QString &text);
    int HeaderBar(TGS &gs, int cursorMode, int cursorArg) const;

    TPaneGeometry m_geo;
    QFont m_font;
    QFont m_bigFont;   // local extremes
    QFont m_smallFont; // date axis
    QFont m_axisFont;  // value axis
    int m_textHeight = 0;
    QHash<QString, QStaticText> m_texts;
    bool m_fontSet = false;
    int m_digits = 0;     // the product's decimals, for price labels
    int m_titleWidth = 0; // the header starts after the title
    bool m_kLines = false;
    bool m_full = false;
    bool m_bar3d = false;
    QColor m_fontColour; // the colour of DRAWTEXT: the last output line that named a colour
    bool m_layerValid = false;
    CacheKey m_key;
    QImage m_layer;
    std::vector<ParsedCommand> m_commands;
    std::vector<const Tbian *> m_scaleSeries;
    std::vector<HeaderEntry> m_header;
    std::string m_reportedProgram; // names already reported as undefined for this program
    std::vector<std::string> m_reportedNames;
    // Scratch arrays reused by every paint so that the per-bar path does not allocate.
    std::vector<QLine> m_lines;
    std::vector<QLine> m_lines2;
    std::vector<QRect> m_rects;
    std::vector<QRect> m_rects2;
    QPolygon m_points;
    std::vector<QRect> m_dateLabels;
    std::vector<QLine> m_dateTicks;
    struct Strip
    {
        QRgb colour = 0;
        int width = -1;
        int height = -1;
        QImage image;
    };
    Strip m_strips[4];
    int m_nextStrip = 0;
};

} // namespace orv
