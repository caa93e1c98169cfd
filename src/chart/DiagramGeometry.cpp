// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/DiagramGeometry.h"

#include <cmath>

#include "common/Numbers.h"

namespace qmr::chart {

namespace {

// Turns ground distances and courses into pixel vectors, and builds a runway's outline from them.
// FeetToPixels finds the separate east and north scales, and GroundToPixels applies them and flips
// y; CourseDirection and BandOf both go through it, so shapes are stretched just as the chart is.
// BandOf treats the ground around a runway as flat, with longitude shortened by the cosine of its
// middle latitude. The last two functions turn directions into angles for text.
constexpr double kDegree = 3.14159265358979323846 / 180;

double Length(PointF v) { return std::hypot(v.X, v.Y); }

}  // namespace

FeetScale FeetToPixels(const ChartView& view, double latitude) {
    const double perLonDegree = view.WindowWidthPx / (view.RightLon - view.LeftLon);
    const double perLatDegree = view.WindowHeightPx / (view.TopLat - view.BottomLat);
    // Near a pole a degree of longitude has no length left; keep a sliver.
    const double shrink = std::max(std::cos(latitude * kDegree), 1e-6);
    // A degree of longitude shortens with the cosine of the latitude: at 60 degrees it is half as
    // long, so a foot eastward covers twice the pixels it does at the equator.
    return {perLonDegree / (kFeetPerDegree * shrink), perLatDegree / kFeetPerDegree};
}

PointF GroundToPixels(const FeetScale& scale, double eastFt, double northFt) {
    return {eastFt * scale.XPerFoot, -northFt * scale.YPerFoot};
}

PointF CourseDirection(const FeetScale& scale, double courseDeg) {
    const PointF v = GroundToPixels(scale, std::sin(courseDeg * kDegree), std::cos(courseDeg * kDegree));
    const double n = Length(v);
    // A vector without a usable length, NaN included, falls back to straight up on the screen.
    return n > 0 ? PointF{v.X / n, v.Y / n} : PointF{0, -1};
}

std::optional<RunwayBand> BandOf(const RunwayRecord& runway, const ChartView& view, double thinnest) {
    RunwayBand band;
    band.Primary = GeoToPixelF(view, runway.PrimaryLat, runway.PrimaryLon);
    band.Secondary = GeoToPixelF(view, runway.SecondaryLat, runway.SecondaryLon);
    const PointF d{band.Secondary.X - band.Primary.X, band.Secondary.Y - band.Primary.Y};
    band.LengthPx = Length(d);
    if (!std::isfinite(band.LengthPx) || band.LengthPx <= 0) return std::nullopt;
    band.Along = {d.X / band.LengthPx, d.Y / band.LengthPx};

    // The width is laid across the runway on the ground, then through the
    // transform: in pixels the band is a parallelogram.
    const double midLat = (runway.PrimaryLat + runway.SecondaryLat) / 2;
    // Needs no lower limit as in FeetToPixels, because here the cosine multiplies instead of
    // dividing.
    const double shrink = std::cos(midLat * kDegree);
    const double east = (runway.SecondaryLon - runway.PrimaryLon) * shrink * kFeetPerDegree;
    const double north = (runway.SecondaryLat - runway.PrimaryLat) * kFeetPerDegree;
    const double groundLength = std::hypot(east, north);
    const FeetScale scale = FeetToPixels(view, midLat);
    const double halfWidthFt = std::max(runway.WidthFt, 0) / 2.0;
    PointF half{0, 0};
    // (-north, east) is the runway's ground direction turned a quarter to the left: due north with
    // a width of 150 feet gives 75 feet west. With no usable ground length, half stays zero and
    // the minimum width below takes over.
    if (groundLength > 0 && std::isfinite(groundLength))
        half = GroundToPixels(scale, -north / groundLength * halfWidthFt, east / groundLength * halfWidthFt);
    // The left of the runway on the screen, looking along it from the primary end.
    band.Across = {band.Along.Y, -band.Along.X};
    // The stretch can leave half slanted against the runway on the screen, so its projection on
    // Across is the true half width in pixels. A negative one means half points right, and it is
    // flipped to keep the corner order.
    double across = half.X * band.Across.X + half.Y * band.Across.Y;
    if (across < 0) {
        half = {-half.X, -half.Y};
        across = -across;
    }
    // Written as a negation so that a NaN width also ends up here.
    if (!(across >= thinnest / 2)) {
        // Too thin to see: widen it straight across.
        half = {band.Across.X * thinnest / 2, band.Across.Y * thinnest / 2};
        across = thinnest / 2;
    }
    band.HalfWidthPx = across;
    const PointF a = band.Primary, b = band.Secondary;
    band.Corners = {PointF{a.X + half.X, a.Y + half.Y}, PointF{b.X + half.X, b.Y + half.Y},
                    PointF{b.X - half.X, b.Y - half.Y}, PointF{a.X - half.X, a.Y - half.Y}};
    return band;
}

// Brings the angle into [-180, 180) first, then turns it by half a circle if it would read upside
// down: 135 becomes -45, -100 becomes 80, and 90 becomes -90.
double UprightAngle(double angleDeg) {
    double a = std::fmod(angleDeg, 360.0);
    if (a < -180) a += 360;
    if (a >= 180) a -= 360;
    if (a >= 90) a -= 180;
    else if (a < -90) a += 180;
    return a;
}

// With y pointing down, atan2 counts clockwise on the screen: (0, 1), straight down, gives 90.
double AngleOf(PointF direction) { return std::atan2(direction.Y, direction.X) / kDegree; }

}  // namespace qmr::chart
