// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ground sizes and shapes through the Diagram style's projection, which
// has one scale in every direction (chart/DiagramProjection.h).
#include <array>
#include <optional>
#include <vector>

#include "airspace/AirspaceRecords.h"
#include "bgl/AirportRecords.h"
#include "chart/ChartSurface.h"
#include "chart/ChartView.h"
#include "chart/DiagramProjection.h"

namespace qmr::chart {

// Pixels per foot eastward and northward: the same in the Diagram.
struct FeetScale {
    double XPerFoot = 0;
    double YPerFoot = 0;
};
FeetScale FeetToPixels(const DiagramProjection& map);

// A runway as a band of its real width between its two ends: the corners
// in order (primary end left, secondary end left, secondary end right,
// primary end right, "left" looking from the primary end), the end points,
// the unit vector along it and across it (to the left), its length and its
// half width in pixels along `Across`. Nothing for a runway whose ends
// coincide or are not numbers.
struct RunwayBand {
    std::array<PointF, 4> Corners;
    PointF Primary, Secondary;
    PointF Along, Across;
    double LengthPx = 0;
    double HalfWidthPx = 0;  // measured along Across
};
// `thinnest` keeps the band at least that many pixels wide.
std::optional<RunwayBand> BandOf(const RunwayRecord& runway, const DiagramProjection& map, double thinnest);

// An airspace's boundary traced on the chart: the outline's pieces from
// each start point (kind 0) and each circle as a closed ring, arcs and
// circles as points along the ground at most 5 degrees apart around
// their centre. `centre` is carried from airspace to airspace, as the
// classic outline carries it.
struct AirspaceRing {
    std::vector<PointF> Points;
    bool Closed = false;
};
std::vector<AirspaceRing> AirspaceRings(const AirspaceRecord& airspace, GeoPoint& centre, const DiagramProjection& map);

// The part of the segment from a to b inside the picture (0..width x
// 0..height), as the fractions [t0, t1] of the way from a to b; false when
// none of it is inside.
bool ClipSegment(PointF a, PointF b, const PictureSize& area, double& t0, double& t1);

// The pieces of a line that lie inside the picture, longest first: a line
// that leaves the picture and comes back gives two. Labels along a line go
// on what is seen of it, at every zoom.
std::vector<std::vector<PointF>> VisiblePieces(const std::vector<PointF>& line, const PictureSize& area);

// An angle for text along a direction, turned into [-90, 90) so that the
// text never reads upside down.
double UprightAngle(double angleDeg);
// The screen angle (clockwise, degrees) of a pixel vector.
double AngleOf(PointF direction);

}  // namespace qmr::chart
