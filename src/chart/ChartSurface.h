// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's drawing surface: a drawing state (line colour, width and
// style, fill colour and style, pen position) and the primitives the layers
// use. The state is kept here; implementations only paint.
#include <cstdint>
#include <string>

#include "chart/ChartView.h"

namespace qmr::chart {

using Rgb = uint32_t;  // 0xRRGGBB
inline constexpr Rgb kWhite = 0xFFFFFF;
inline constexpr Rgb kBlack = 0x000000;
inline constexpr Rgb kChartGreen = 0x00C000;  // the window's foreground colour

enum class LineStyle : uint8_t { Solid, Dashed };
enum class FillStyle : uint8_t { Transparent, Solid };

struct PenState {
    Rgb LineColour = kChartGreen;  // also the colour of text
    int32_t LineWidth = 1;
    LineStyle Style = LineStyle::Solid;
    Rgb FillColour = kBlack;
    FillStyle Fill = FillStyle::Transparent;
    bool operator==(const PenState&) const = default;
};

class ChartSurface {
public:
    virtual ~ChartSurface() = default;

    // Fills the client area with white; the pen position becomes (0, 0).
    // The rest of the drawing state stays.
    void Clear();

    void SetLineColour(Rgb colour) { pen_.LineColour = colour; }
    void SetLineWidth(int32_t width) { pen_.LineWidth = width; }
    void SetLineStyle(LineStyle style) { pen_.Style = style; }
    void SetFillColour(Rgb colour) { pen_.FillColour = colour; }
    void SetFillStyle(FillStyle style) { pen_.Fill = style; }
    const PenState& Pen() const { return pen_; }
    PixelPoint Position() const { return position_; }

    void MoveTo(PixelPoint to);
    // A line from the pen position; the pen position moves to `to`.
    void LineTo(PixelPoint to);
    // The ellipse inscribed in the rectangle of two opposite corners; filled
    // when the fill style is solid. The pen position is not used.
    void Ellipse(PixelPoint corner1, PixelPoint corner2);
    // The arc of that ellipse from the ray (from the rectangle's centre)
    // through `startRay` counter-clockwise, as seen on the screen, to the
    // ray through `endRay`. The pen position is not used.
    void Arc(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay);
    // Windows-1252 text in the standard font, in the line colour, on a
    // transparent background, its top-left corner at `topLeft`.
    void Text(PixelPoint topLeft, const std::string& text);

protected:
    virtual void PaintClear() = 0;
    virtual void PaintLine(PixelPoint from, PixelPoint to) = 0;
    virtual void PaintEllipse(PixelPoint corner1, PixelPoint corner2) = 0;
    virtual void PaintArc(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay) = 0;
    virtual void PaintText(PixelPoint topLeft, const std::string& text) = 0;
    virtual void NoteMove(PixelPoint) {}

private:
    PenState pen_;
    PixelPoint position_;
};

// An arc in the terms of the ellipse's own parameter t, where the ellipse
// is (cx + rx cos t, cy - ry sin t) on the screen: the ray through a point
// at (dx, -dy) from the centre meets it at t = atan2(dy / ry, dx / rx),
// which differs from the ray's own angle unless the box is square.
struct ArcSweep {
    bool Empty = false;     // the two rays coincide: nothing is drawn
    double StartDeg = 0;    // 0..360, counter-clockwise from the positive x axis
    double SweepDeg = 0;    // counter-clockwise, above 0 and at most 360
};
// A ray through the centre itself points along the positive x axis.
ArcSweep ArcParameters(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay);

}  // namespace qmr::chart
