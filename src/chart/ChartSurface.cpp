// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartSurface.h"

#include <algorithm>
#include <cmath>

#include "common/Numbers.h"
#include "common/WideProduct.h"

namespace qmr::chart {

// Passes drawing calls on to the Paint functions after the bookkeeping and checks they share.
// MoveTo and LineTo maintain position_, so a line begins where the last move or line ended, and
// Clear puts it back to 0,0. The floating-point shapes are dropped when a value is not finite or a
// size is not positive. ArcParameters stands apart: it turns a box and two rays into a start angle
// and a sweep in degrees.
void ChartSurface::Clear(Rgb background) {
    position_ = {0, 0};
    PaintClear(background);
}

void ChartSurface::MoveTo(PixelPoint to) {
    position_ = to;
    NoteMove(to);
}

void ChartSurface::LineTo(PixelPoint to) {
    // Saved before position_ is overwritten, since PaintLine needs both ends.
    const PixelPoint from = position_;
    position_ = to;
    PaintLine(from, to);
}

void ChartSurface::Ellipse(PixelPoint corner1, PixelPoint corner2) { PaintEllipse(corner1, corner2); }

void ChartSurface::Arc(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay) {
    PaintArc(corner1, corner2, startRay, endRay);
}

void ChartSurface::Text(PixelPoint topLeft, const std::string& text) { PaintText(topLeft, text); }

namespace {

bool Finite(PointF p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

bool AllFinite(const std::vector<PointF>& points) {
    return std::all_of(points.begin(), points.end(), [](PointF p) { return Finite(p); });
}

}  // namespace

// Shapes with a coordinate that is not a number are left out whole: no
// surface could place them.
void ChartSurface::FillPolygon(const std::vector<PointF>& corners, Rgb fill) {
    if (corners.size() >= 3 && AllFinite(corners)) PaintPolygon(corners, fill);
}

void ChartSurface::StrokePolyline(const std::vector<PointF>& points, const Stroke& stroke, bool closed) {
    if (points.size() >= 2 && AllFinite(points) && std::isfinite(stroke.Width) && stroke.Width > 0)
        PaintPolyline(points, stroke, closed);
}

void ChartSurface::FillEllipse(PointF centre, double radiusX, double radiusY, Rgb fill) {
    if (Finite(centre) && std::isfinite(radiusX) && std::isfinite(radiusY) && radiusX > 0 && radiusY > 0)
        PaintFilledEllipse(centre, radiusX, radiusY, fill);
}

void ChartSurface::TurnedText(PointF centre, double angleDeg, const std::string& text, const TextStyle& style,
                              Rgb colour) {
    if (!text.empty() && Finite(centre) && std::isfinite(angleDeg) && std::isfinite(style.SizePx) && style.SizePx > 0)
        PaintTurnedText(centre, angleDeg, text, style, colour);
}

// An estimate from fixed proportions, without a font: five plain letters at 10 px measure 0.6 x 10
// x 5 = 30 wide and 12.5 high.
TextExtent ChartSurface::MeasureText(const std::string& text, const TextStyle& style) const {
    const double advance = style.Bold ? 0.65 : 0.6;
    return {advance * style.SizePx * double(text.size()), 1.25 * style.SizePx};
}

void ChartSurface::SetAntialiasing(bool on) {
    // AntialiasingChanged runs only on a real change, after the new value is stored.
    if (on == antialias_) return;
    antialias_ = on;
    AntialiasingChanged();
}

namespace {

// Twice the offset of a point from the box's centre, exact in 64 bits;
// y upwards. The zero vector becomes the positive x axis.
struct Ray {
    int64_t Dx, Dy;
};

// The centre arrives doubled, as the sum of two opposite edges, so a half-pixel centre needs no
// rounding: for edges 0 and 5 and a point at 3, Dx is 6 - 5 = 1.
Ray RayFrom(int64_t centreX2, int64_t centreY2, PixelPoint p) {
    Ray r{2 * int64_t(p.X) - centreX2, centreY2 - 2 * int64_t(p.Y)};
    if (r.Dx == 0 && r.Dy == 0) r.Dx = 1;
    return r;
}

// Same direction: cross product 0 (compared exactly, in 128 bits) and,
// for two parallel rays, the dot product positive, which is their
// components' signs agreeing.
bool SameDirection(const Ray& a, const Ray& b) {
    const auto sign = [](int64_t v) { return (v > 0) - (v < 0); };
    return ProductsEqual(a.Dx, b.Dy, a.Dy, b.Dx) && sign(a.Dx) == sign(b.Dx) && sign(a.Dy) == sign(b.Dy);
}

// Only the ratio of rx2 to ry2 matters, so full width and height serve as well as the radii. In a
// box 200 by 100, the ray (200, 100) gives equal arguments and so 45 degrees.
double ParameterDeg(const Ray& r, double rx2, double ry2) {
    // atan2(dy / ry, dx / rx) written without the divisions; a box without
    // width or height falls back to the ray's own angle.
    const double t = (rx2 > 0 && ry2 > 0) ? std::atan2(double(r.Dy) * rx2, double(r.Dx) * ry2)
                                          : std::atan2(double(r.Dy), double(r.Dx));
    double deg = t * 180.0 / Pi;
    // atan2 gives -180 to 180; -90 becomes 270.
    if (deg < 0) deg += 360.0;
    return deg;
}

}  // namespace

ArcSweep ArcParameters(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay) {
    // The corners may come in any order; 64 bits keep the sums below from overflowing.
    const int64_t left = std::min(corner1.X, corner2.X), right = std::max(corner1.X, corner2.X);
    const int64_t top = std::min(corner1.Y, corner2.Y), bottom = std::max(corner1.Y, corner2.Y);
    const Ray start = RayFrom(left + right, top + bottom, startRay);
    const Ray end = RayFrom(left + right, top + bottom, endRay);
    ArcSweep arc;
    // Tested on the exact integers before any rounding; rays that coincide give an empty arc, not
    // a full turn.
    if (SameDirection(start, end)) {
        arc.Empty = true;
        return arc;
    }
    const double rx2 = double(right - left), ry2 = double(bottom - top);
    arc.StartDeg = ParameterDeg(start, rx2, ry2);
    double sweep = ParameterDeg(end, rx2, ry2) - arc.StartDeg;
    // Keeps the sweep counter-clockwise across 0: from 350 to 10 degrees the difference is -340,
    // which becomes 20.
    if (sweep <= 0) sweep += 360.0;
    arc.SweepDeg = sweep;
    return arc;
}

}  // namespace qmr::chart
