// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's drawing surface: a drawing state (line colour, width and
// style, fill colour and style, pen position) and the primitives the layers
// use. The state is kept here; implementations only paint.
//
// Two families of primitives: the classic chart's, on whole pixels with the
// drawing state above, and the shapes of the Diagram style, in pixels with
// fractions and with their colours and strokes given on each call. Both
// take logical pixels: a surface with a device pixel ratio above 1 draws
// them finer, not larger.
#include <cstdint>
#include <string>
#include <vector>

#include "chart/ChartView.h"

namespace qmr::chart {

using Rgb = uint32_t;  // 0xRRGGBB
inline constexpr Rgb kWhite = 0xFFFFFF;
inline constexpr Rgb kBlack = 0x000000;
inline constexpr Rgb kChartGreen = 0x00C000;  // the window's foreground colour

enum class LineStyle : uint8_t { Solid, Dashed };
enum class FillStyle : uint8_t { Transparent, Solid };

// A line of the Diagram style: width in logical pixels, round joins, and
// round or flat ends; dashes are the long dashes of the airspace outlines.
struct Stroke {
    Rgb Colour = kBlack;
    double Width = 1;
    bool Dashed = false;
    bool RoundEnds = true;
    bool operator==(const Stroke&) const = default;
};

// The Diagram style's text: the one sans-serif family, at a pixel size.
struct TextStyle {
    double SizePx = 10;
    bool Bold = false;
    bool operator==(const TextStyle&) const = default;
};

// A text's box: its advance and the font's line height, in logical pixels.
struct TextExtent {
    double Width = 0;
    double Height = 0;
    bool operator==(const TextExtent&) const = default;
};

// The drawable area in logical pixels; 0 x 0 when the surface has no size
// of its own (a recording).
struct PictureSize {
    double Width = 0;
    double Height = 0;
};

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

    // Fills the client area with white (or the given colour); the pen
    // position becomes (0, 0). The rest of the drawing state stays.
    void Clear(Rgb background = kWhite);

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

    // The Diagram style's shapes. Nothing of the classic drawing state is
    // used or changed by them.
    void FillPolygon(const std::vector<PointF>& corners, Rgb fill);
    void StrokePolyline(const std::vector<PointF>& points, const Stroke& stroke, bool closed = false);
    void FillEllipse(PointF centre, double radiusX, double radiusY, Rgb fill);
    // Windows-1252 text centred on `centre`, its baseline turned by
    // `angleDeg` clockwise as seen on the screen.
    void TurnedText(PointF centre, double angleDeg, const std::string& text, const TextStyle& style, Rgb colour);
    // The box TurnedText gives the text before it is turned. The base's
    // metric is a fixed one (0.6 of the size per character, 1.25 sizes
    // high; bold 0.65), so a recording's layout is exact.
    virtual TextExtent MeasureText(const std::string& text, const TextStyle& style) const;

    // Smoothing of everything drawn from now on (the surface starts with
    // the setting it was made with).
    void SetAntialiasing(bool on);
    bool Antialiasing() const { return antialias_; }
    // Device pixels per logical pixel.
    virtual double DevicePixelRatio() const { return 1.0; }
    virtual PictureSize Size() const { return {}; }

protected:
    explicit ChartSurface(bool antialias = false) : antialias_(antialias) {}

    virtual void PaintClear(Rgb background) = 0;
    virtual void PaintLine(PixelPoint from, PixelPoint to) = 0;
    virtual void PaintEllipse(PixelPoint corner1, PixelPoint corner2) = 0;
    virtual void PaintArc(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay) = 0;
    virtual void PaintText(PixelPoint topLeft, const std::string& text) = 0;
    virtual void NoteMove(PixelPoint) {}
    virtual void PaintPolygon(const std::vector<PointF>& corners, Rgb fill) = 0;
    virtual void PaintPolyline(const std::vector<PointF>& points, const Stroke& stroke, bool closed) = 0;
    virtual void PaintFilledEllipse(PointF centre, double radiusX, double radiusY, Rgb fill) = 0;
    virtual void PaintTurnedText(PointF centre, double angleDeg, const std::string& text, const TextStyle& style,
                                 Rgb colour) = 0;
    virtual void AntialiasingChanged() {}

private:
    PenState pen_;
    PixelPoint position_;
    bool antialias_ = false;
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
