#pragma once

#include "formula/draw/tpanegeometry.h"

#include <QFont>
#include <QImage>
#include <QPolygon>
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
// The pane without header and cursor is kept as a cached layer: a call that differs from the
// previous one only in the cursor (a cross-hair move) copies the layer and draws the header,
// the cursor and the objects over it. The layer is rebuilt when the pane size, leftBar, pitch,
// the display fields, the bar count or the last bar's prices change, and after Invalidate().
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
    void SetFont(const QFont &font)
    {
        m_font = font;
        m_layerValid = false;
    }

private:
    struct CacheKey
    {
        int w = -1, h = -1, leftBar = -1, bars = -1;
        double pitch = -1;
        double lastClose = 0, lastHigh = 0, lastLow = 0;
        size_t commands = 0;
        uint64_t display = 0;
        bool operator==(const CacheKey &o) const;
    };

    bool DrawLayer(TGS &gs, QImage &pane, int leftBar, double pitch);
    void Layout(TGS &gs, QPainter &p, int w, int h, int leftBar, double pitch);
    void DrawTitle(TGS &gs, QPainter &p);
    void DrawAxisPanels(TGS &gs, QPainter &p);
    bool ComputeScale(TGS &gs);
    void DrawValueAxis(TGS &gs, QPainter &p);
    void EnsureKLine(TGS &gs);
    void DrawLastClose(TGS &gs, QPainter &p);
    void DrawCommands(TGS &gs, QPainter &p, QImage &pane);
    void DrawCommand(TGS &gs, QPainter &p, QImage &pane, const std::string &kind,
                     const std::vector<std::string> &args, const std::string &style);
    void DrawKLine(TGS &gs, QPainter &p, const Tbian *h, const Tbian *l, const Tbian *o,
                   const Tbian *c);
    void DrawExtremeMarks(TGS &gs, QPainter &p, const Tbian *h, const Tbian *l);
    void DrawTower(QPainter &p, const Tbian *x, bool btx);
    void DrawSticks(TGS &gs, QPainter &p, const std::string &kind,
                    const std::vector<std::string> &args);
    void DrawLocalExtremes(TGS &gs, QPainter &p);
    void DrawDateAxis(TGS &gs, QPainter &p);
    void DrawHeader(TGS &gs, QPainter &p, int cursorBar);
    void DrawCursor(TGS &gs, QPainter &p, int cursorMode, int cursorArg);
    void FillBar(QPainter &p, int x, int y1, int y2, const QColor &c, bool bar3d);
    void DrawPolyline(TGS &gs, QPainter &p, QImage &pane, const Tbian *s, const QColor &c);
    void AntiAliasedLine(QImage &img, int x1, int y1, int x2, int y2, const QColor &c);
    const QImage &GradientStrip(const QColor &c, int width);
    QString AxisText(double v) const;
    int HeaderBar(TGS &gs, int cursorMode, int cursorArg) const;

    TPaneGeometry m_geo;
    QFont m_font;
    bool m_fontSet = false;
    int m_titleWidth = 0; // the header starts after the title
    bool m_kLines = false;
    bool m_full = false;
    bool m_layerValid = false;
    CacheKey m_key;
    QImage m_layer;
    QPolygon m_points; // reused by polylines
    struct Strip
    {
        QRgb colour = 0;
        int width = -1;
        int height = -1;
        QImage image;
    };
    Strip m_strips[4];
    int m_nextStrip = 0;
    struct HeaderEntry
    {
        std::string name;
        QColor colour;
    };
    std::vector<HeaderEntry> m_header;
};

} // namespace orv
