// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartSurface.h"

#include <algorithm>
#include <cmath>

#include "common/Numbers.h"

namespace qmr::chart {

void ChartSurface::Clear() {
    position_ = {0, 0};
    PaintClear();
}

void ChartSurface::MoveTo(PixelPoint to) {
    position_ = to;
    NoteMove(to);
}

void ChartSurface::LineTo(PixelPoint to) {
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

// Twice the offset of a point from the box's centre, exact in 64 bits;
// y upwards. The zero vector becomes the positive x axis.
struct Ray {
    int64_t Dx, Dy;
};

Ray RayFrom(int64_t centreX2, int64_t centreY2, PixelPoint p) {
    Ray r{2 * int64_t(p.X) - centreX2, centreY2 - 2 * int64_t(p.Y)};
    if (r.Dx == 0 && r.Dy == 0) r.Dx = 1;
    return r;
}

// Same direction: cross product 0 and dot product positive (128-bit, exact).
bool SameDirection(const Ray& a, const Ray& b) {
    const __int128 cross = __int128(a.Dx) * b.Dy - __int128(a.Dy) * b.Dx;
    const __int128 dot = __int128(a.Dx) * b.Dx + __int128(a.Dy) * b.Dy;
    return cross == 0 && dot > 0;
}

double ParameterDeg(const Ray& r, double rx2, double ry2) {
    // atan2(dy / ry, dx / rx) written without the divisions; a box without
    // width or height falls back to the ray's own angle.
    const double t = (rx2 > 0 && ry2 > 0) ? std::atan2(double(r.Dy) * rx2, double(r.Dx) * ry2)
                                          : std::atan2(double(r.Dy), double(r.Dx));
    double deg = t * 180.0 / Pi;
    if (deg < 0) deg += 360.0;
    return deg;
}

}  // namespace

ArcSweep ArcParameters(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay) {
    const int64_t left = std::min(corner1.X, corner2.X), right = std::max(corner1.X, corner2.X);
    const int64_t top = std::min(corner1.Y, corner2.Y), bottom = std::max(corner1.Y, corner2.Y);
    const Ray start = RayFrom(left + right, top + bottom, startRay);
    const Ray end = RayFrom(left + right, top + bottom, endRay);
    ArcSweep arc;
    if (SameDirection(start, end)) {
        arc.Empty = true;
        return arc;
    }
    const double rx2 = double(right - left), ry2 = double(bottom - top);
    arc.StartDeg = ParameterDeg(start, rx2, ry2);
    double sweep = ParameterDeg(end, rx2, ry2) - arc.StartDeg;
    if (sweep <= 0) sweep += 360.0;
    arc.SweepDeg = sweep;
    return arc;
}

}  // namespace qmr::chart
