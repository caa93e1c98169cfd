// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/SurfaceGeometry.h"

#include <algorithm>
#include <cmath>

#include "common/Numbers.h"

namespace qmr::chart {

// Cuts lines and polygons to a rectangle a little larger than the picture and turns ellipses into
// point lists, so a painter receives only coordinates near what is visible. A caller builds the
// rectangle with AroundPicture, using PenMargin for stroked shapes, and hands it to the clipping
// functions. ClipPolyline relies on ClipSegment for each segment, and the cut points come from
// Along. Nothing is remembered between calls.
ClipRect AroundPicture(double width, double height, double margin) {
    return {-margin, -margin, width + margin, height + margin};
}

// Width 1 gives a margin of 5 pixels and width 10 gives 14; widths below 1 count as 1.
double PenMargin(double lineWidth) { return std::max(lineWidth, 1.0) + 4.0; }

// t0 and t1 are narrowed edge by edge and may be half finished when the result is false, so read
// them only after true.
bool ClipSegment(PointF a, PointF b, const ClipRect& rect, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    // A negative p means the segment enters across that edge, a positive one that it leaves. From
    // x = -10 to 30 with edges at 0 and 20, the left edge gives t0 = 10/40 = 0.25 and the right
    // edge t1 = 30/40 = 0.75.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.X - rect.Left, rect.Right - a.X, a.Y - rect.Top, rect.Bottom - a.Y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge, so there is nothing to divide by: the segment is wholly outside
        // or the edge sets no limit. A point lying on the edge counts as inside.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

std::vector<PointF> ClipPolygon(std::vector<PointF> polygon, const ClipRect& rect) {
    // Cuts against one edge and replaces the polygon, so the next cut works on this result. The
    // modulus joins the last corner to the first; an empty polygon never enters the loop.
    const auto cut = [&](auto inside, auto cross) {
        std::vector<PointF> out;
        out.reserve(polygon.size() + 4);
        for (size_t i = 0; i < polygon.size(); ++i) {
            const PointF a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            const bool inA = inside(a), inB = inside(b);
            if (inA) out.push_back(a);
            if (inA != inB) out.push_back(cross(a, b));
        }
        polygon = std::move(out);
    };
    // Called only for corners on opposite sides of the edge, so the two X values differ and the
    // division is defined; atY relies on the same for Y.
    const auto atX = [](PointF a, PointF b, double x) { return Along(a, b, (x - a.X) / (b.X - a.X)); };
    const auto atY = [](PointF a, PointF b, double y) { return Along(a, b, (y - a.Y) / (b.Y - a.Y)); };
    cut([&](PointF p) { return p.X >= rect.Left; }, [&](PointF a, PointF b) { return atX(a, b, rect.Left); });
    cut([&](PointF p) { return p.X <= rect.Right; }, [&](PointF a, PointF b) { return atX(a, b, rect.Right); });
    cut([&](PointF p) { return p.Y >= rect.Top; }, [&](PointF a, PointF b) { return atY(a, b, rect.Top); });
    cut([&](PointF p) { return p.Y <= rect.Bottom; }, [&](PointF a, PointF b) { return atY(a, b, rect.Bottom); });
    return polygon;
}

std::vector<PolylinePiece> ClipPolyline(const std::vector<PointF>& points, const ClipRect& rect) {
    std::vector<PolylinePiece> pieces;
    PolylinePiece piece;
    // An empty piece is not stored, so this may be called whether or not a piece is open.
    const auto flush = [&] {
        if (piece.Points.size() >= 2) pieces.push_back(std::move(piece));
        piece = {};
    };
    double walked = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const PointF a = points[i], b = points[i + 1];
        const double length = std::hypot(b.X - a.X, b.Y - a.Y);
        double t0, t1;
        if (!ClipSegment(a, b, rect, t0, t1)) {
            flush();
            walked += length;
            continue;
        }
        if (t0 > 0) flush();  // the line comes back into the rectangle here
        if (piece.Points.empty()) {
            piece.Points.push_back(Along(a, b, t0));
            // Hidden segments count in `walked` too, which keeps dashes in step: 50 pixels walked
            // and an entry at t0 = 0.25 of a 100-pixel segment give 75.
            piece.StartLength = walked + t0 * length;
        }
        piece.Points.push_back(Along(a, b, t1));
        if (t1 < 1) flush();
        walked += length;
    }
    flush();
    return pieces;
}

bool VisibleBox(PixelPoint corner1, PixelPoint corner2, const ClipRect& rect, BoxF& box) {
    const double left = std::min(corner1.X, corner2.X), right = std::max(corner1.X, corner2.X);
    const double top = std::min(corner1.Y, corner2.Y), bottom = std::max(corner1.Y, corner2.Y);
    if (right < rect.Left || bottom < rect.Top || left > rect.Right || top > rect.Bottom) return false;
    const auto clamp = [](double v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); };
    box = {clamp(left), clamp(top), clamp(right), clamp(bottom)};
    return true;
}

std::vector<PointF> EllipsePoints(const BoxF& box, double startDeg, double sweepDeg) {
    const double cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
    const double rx = (box.Right - box.Left) / 2, ry = (box.Bottom - box.Top) / 2;
    const double radius = std::max(rx, ry);
    constexpr double kTolerance = 0.25;
    // A chord over the angle `step` strays radius * (1 - cos(step / 2)) from the circle; setting
    // that to the tolerance gives this formula. Radius 100 gives about 0.141 radians, so 45 pieces
    // for a full turn. Tiny or zero radii take a fixed step, which avoids dividing by zero.
    const double step = radius > kTolerance ? 2 * std::acos(1 - kTolerance / radius) : Pi / 8;
    const double sweep = sweepDeg * Pi / 180, start = startDeg * Pi / 180;
    const int n = int(std::clamp(std::ceil(std::abs(sweep) / step), 8.0, double(1 << 17)));
    std::vector<PointF> points;
    points.reserve(size_t(n) + 1);
    // Both ends are included, so n pieces give n + 1 points and a full turn repeats its first
    // point.
    for (int i = 0; i <= n; ++i) {
        const double t = start + sweep * i / n;
        points.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
    }
    return points;
}

}  // namespace qmr::chart
