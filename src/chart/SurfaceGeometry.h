// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pixel rules every drawing surface shares, so the Qt and the GDI
// surfaces draw the same pixels: only the part of a shape near the picture
// is handed to the painting system (coordinates in the billions slow it
// down or overflow it), box coordinates are clamped, and dashes follow one
// pattern.
#include <cstdint>
#include <vector>

#include "chart/ChartView.h"

namespace qmr::chart {

// Long dashes: 18 pixels drawn, 6 left out (in line widths).
inline constexpr double kDashOn = 18, kDashOff = 6;
// Pixel coordinates of ellipses and arcs are clamped to this range.
inline constexpr double kCoordinateLimit = 1 << 24;

struct ClipRect {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The picture of width x height pixels grown by `margin` on every side.
ClipRect AroundPicture(double width, double height, double margin);

// The margin a pen of this width needs around the picture, so that a clipped
// line's ends, caps and joins stay out of sight.
double PenMargin(double lineWidth);

// Liang-Barsky: the part of the segment a-b inside the rectangle, as the
// parameters t0..t1 along it; false when nothing is inside.
bool ClipSegment(PointF a, PointF b, const ClipRect& rect, double& t0, double& t1);

// The point at parameter t along a-b.
inline PointF Along(PointF a, PointF b, double t) { return {a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)}; }

// Sutherland-Hodgman: the polygon cut to the rectangle (fewer than three
// corners when nothing of it is inside).
std::vector<PointF> ClipPolygon(std::vector<PointF> polygon, const ClipRect& rect);

// The pieces of a polyline inside the rectangle, each a polyline of two
// points or more, in order, with how far along the whole polyline each
// starts (where a dash pattern stands there).
struct PolylinePiece {
    std::vector<PointF> Points;
    double StartLength = 0;
};
std::vector<PolylinePiece> ClipPolyline(const std::vector<PointF>& points, const ClipRect& rect);

// An ellipse's box from two opposite corners, clamped to the coordinate
// limit; false when it cannot touch the rectangle.
struct BoxF {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
bool VisibleBox(PixelPoint corner1, PixelPoint corner2, const ClipRect& rect, BoxF& box);

// Points along the ellipse inscribed in the box, no farther than a quarter
// pixel from it between them, from the parameter `startDeg` over `sweepDeg`
// (the ellipse being (cx + rx cos t, cy - ry sin t), so a positive sweep
// runs counter-clockwise on the screen).
std::vector<PointF> EllipsePoints(const BoxF& box, double startDeg, double sweepDeg);

}  // namespace qmr::chart
