// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ground sizes through the chart's transform, for the Diagram style. The
// chart is an equirectangular plot stretched to the window, so a foot
// eastward and a foot northward are different numbers of pixels: sizes go
// through the transform as vectors, not as one scale.
#include <array>
#include <optional>

#include "bgl/AirportRecords.h"
#include "chart/ChartView.h"

namespace qmr::chart {

// Feet in one nautical mile, and in one degree of latitude (a nautical mile
// being a minute of arc).
inline constexpr double kFeetPerNm = 6080;
inline constexpr double kFeetPerDegree = 60 * kFeetPerNm;

// Pixels per foot eastward and northward at a latitude.
struct FeetScale {
    double XPerFoot = 0;
    double YPerFoot = 0;
};
FeetScale FeetToPixels(const ChartView& view, double latitude);

// A ground offset (feet east, feet north) as a pixel offset (y down).
PointF GroundToPixels(const FeetScale& scale, double eastFt, double northFt);

// The unit pixel vector of a true course (degrees clockwise from north).
PointF CourseDirection(const FeetScale& scale, double courseDeg);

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
std::optional<RunwayBand> BandOf(const RunwayRecord& runway, const ChartView& view, double thinnest);

// An angle for text along a direction, turned into [-90, 90) so that the
// text never reads upside down.
double UprightAngle(double angleDeg);
// The screen angle (clockwise, degrees) of a pixel vector.
double AngleOf(PointF direction);

}  // namespace qmr::chart
