// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/DiagramGeometry.h"

#include <algorithm>
#include <cmath>

#include "chart/ChartLayers.h"
#include "common/Numbers.h"

namespace qmr::chart {

namespace {

// Turns ground records into pixel shapes for the Diagram drawers: runways into four-cornered
// bands, airspace boundaries into rings of points. Every place reaches the picture through the
// DiagramProjection passed in, while arcs and circles are first stepped out on the ground with
// GroundDestination and then projected point by point. The remaining functions work on pixels
// alone: VisiblePieces cuts a line with ClipSegment, and the angle helpers turn a direction into a
// text angle. The one state kept between calls is the airspace centre, which the caller owns.
constexpr double kDegree = 3.14159265358979323846 / 180;

double Length(PointF v) { return std::hypot(v.X, v.Y); }

}  // namespace

FeetScale FeetToPixels(const DiagramProjection& map) { return {map.PixelsPerFoot(), map.PixelsPerFoot()}; }

std::optional<RunwayBand> BandOf(const RunwayRecord& runway, const DiagramProjection& map, double thinnest) {
    RunwayBand band;
    band.Primary = map.ToPixel(runway.PrimaryLat, runway.PrimaryLon);
    band.Secondary = map.ToPixel(runway.SecondaryLat, runway.SecondaryLon);
    const PointF d{band.Secondary.X - band.Primary.X, band.Secondary.Y - band.Primary.Y};
    band.LengthPx = Length(d);
    // Rejecting zero and non-finite lengths here keeps the division below from producing a
    // meaningless unit vector.
    if (!std::isfinite(band.LengthPx) || band.LengthPx <= 0) return std::nullopt;
    band.Along = {d.X / band.LengthPx, d.Y / band.LengthPx};
    // The left of the runway on the screen, looking along it from the primary end.
    band.Across = {band.Along.Y, -band.Along.X};
    // One scale in every direction: the width is laid straight across.
    const double halfWidth = std::max(runway.WidthFt, 0) / 2.0 * map.PixelsPerFoot();
    band.HalfWidthPx = std::max(halfWidth, thinnest / 2);
    const PointF half{band.Across.X * band.HalfWidthPx, band.Across.Y * band.HalfWidthPx};
    const PointF a = band.Primary, b = band.Secondary;
    band.Corners = {PointF{a.X + half.X, a.Y + half.Y}, PointF{b.X + half.X, b.Y + half.Y},
                    PointF{b.X - half.X, b.Y - half.Y}, PointF{a.X - half.X, a.Y - half.Y}};
    return band;
}

namespace {

// Bearing (degrees) and distance (feet) from `from` to `to` on the chart's
// sphere: the azimuthal equidistant projection about `from` keeps both.
struct Polar {
    double BearingDeg = 0, Feet = 0;
};
// At one pixel per foot with `from` at the pixel origin, pixel offsets are feet. Pixel Y grows
// downward, so north is -Y and the bearing runs clockwise from north, within -180 to 180.
Polar PolarOf(const GeoPoint& from, const GeoPoint& to) {
    const PointF p = DiagramProjection(from, {0, 0}, 1).ToPixel(to.Latitude, to.Longitude);
    return {std::atan2(p.X, -p.Y) / kDegree, std::hypot(p.X, p.Y)};
}

// The arc around `centre` from `from` to `to` (not included), clockwise
// (on the ground, seen from above) or counter-clockwise.
void AppendArc(std::vector<PointF>& ring, const GeoPoint& centre, const GeoPoint& from, const GeoPoint& to,
               bool clockwise, const DiagramProjection& map) {
    const Polar a = PolarOf(centre, from), b = PolarOf(centre, to);
    // The raw difference may have the wrong sign for the wanted direction. Clockwise from 170 to
    // -170 gives -340, which becomes 20; equal bearings become a full turn.
    double sweep = b.BearingDeg - a.BearingDeg;
    // Places that are not numbers have no arc between them.
    if (!std::isfinite(sweep) || !std::isfinite(a.Feet) || !std::isfinite(b.Feet)) return;
    if (clockwise) {
        while (sweep <= 0) sweep += 360;
    } else {
        while (sweep >= 0) sweep -= 360;
    }
    // At most 5 degrees a step: a sweep of 20 gives 4 steps, so three points are added between the
    // ends. The caller adds both end points itself.
    const int steps = int(std::clamp(std::ceil(std::fabs(sweep) / 5), 1.0, 72.0));
    for (int k = 1; k < steps; ++k) {
        const double t = double(k) / steps;
        // The radius slides from one end's distance to the other's, so the arc meets both ends
        // even when they are not equally far from the centre.
        const GeoPoint p = GroundDestination(centre.Latitude, centre.Longitude, a.BearingDeg + sweep * t,
                                             a.Feet + (b.Feet - a.Feet) * t);
        ring.push_back(map.ToPixel(p.Latitude, p.Longitude));
    }
}

}  // namespace

std::vector<AirspaceRing> AirspaceRings(const AirspaceRecord& airspace, GeoPoint& centre, const DiagramProjection& map) {
    std::vector<AirspaceRing> rings;
    AirspaceRing outline;
    // An outline of fewer than two points is dropped. The reset matters because the vector has
    // been moved from and the next outline reuses it.
    const auto closeOutline = [&] {
        if (outline.Points.size() >= 2) rings.push_back(std::move(outline));
        outline = {};
    };
    GeoPoint last{0, 0};
    const size_t count = ValidCount(airspace.PointCount, airspace.Points.size());
    for (size_t j = 0; j < count; ++j) {
        const BoundaryPoint& bp = airspace.Points[j];
        const GeoPoint here{bp.Latitude, bp.Longitude};
        switch (bp.Kind) {
            case 0:
                closeOutline();
                outline.Points.push_back(map.ToPixel(here.Latitude, here.Longitude));
                last = here;
                break;
            // Written through the reference, so circles and arcs that follow use it, including
            // those of a later airspace that sets no centre of its own.
            case 1: centre = here; break;
            case 2: {
                // A zero or negative radius is raised to 1 nautical mile.
                const double feet = std::clamp(bp.RadiusNm, int32_t(1), kMaxCircleRadiusNm) * kFeetPerNm;
                AirspaceRing circle;
                circle.Closed = true;
                for (int k = 0; k < 72; ++k) {
                    const GeoPoint p = GroundDestination(centre.Latitude, centre.Longitude, k * 5.0, feet);
                    circle.Points.push_back(map.ToPixel(p.Latitude, p.Longitude));
                }
                // A circle goes into the list at once and leaves an outline in progress, and
                // `last`, untouched.
                rings.push_back(std::move(circle));
                break;
            }
            case 3:
            case 4:
                // As the classic outline: kind 3 runs clockwise from the last point.
                AppendArc(outline.Points, centre, last, here, bp.Kind == 3, map);
                outline.Points.push_back(map.ToPixel(here.Latitude, here.Longitude));
                last = here;
                break;
            case 5:
                outline.Points.push_back(map.ToPixel(here.Latitude, here.Longitude));
                last = here;
                break;
            default: break;
        }
    }
    closeOutline();
    return rings;
}

// From (-50, 50) to (150, 50) in a 100 x 100 picture, the left edge raises t0 to 0.25 and the
// right edge lowers t1 to 0.75.
bool ClipSegment(PointF a, PointF b, const PictureSize& area, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    // Liang-Barsky: each edge of the picture cuts the segment's parameter range.
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.X, area.Width - a.X, a.Y, area.Height - a.Y};
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(p[i]) || !std::isfinite(q[i])) return false;
        // The segment runs parallel to this edge: it is either wholly outside it or not cut by it.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
    }
    return t0 < t1;
}

std::vector<std::vector<PointF>> VisiblePieces(const std::vector<PointF>& line, const PictureSize& area) {
    std::vector<std::vector<PointF>> pieces;
    std::vector<PointF> piece;
    const auto at = [](PointF a, PointF b, double t) { return PointF{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)}; };
    const auto close = [&] {
        if (piece.size() >= 2) pieces.push_back(std::move(piece));
        piece.clear();
    };
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        double t0 = 0, t1 = 0;
        if (!ClipSegment(line[i], line[i + 1], area, t0, t1)) {
            close();
            continue;
        }
        // A t0 above 0 means the line enters the picture within this segment, so a new piece
        // starts at the entry point. Otherwise the previous segment's end already serves as this
        // one's start.
        if (piece.empty() || t0 > 0) {
            close();
            piece.push_back(at(line[i], line[i + 1], t0));
        }
        piece.push_back(at(line[i], line[i + 1], t1));
        // The line leaves the picture before this segment ends, so the piece stops at the edge.
        if (t1 < 1) close();
    }
    close();
    const auto length = [](const std::vector<PointF>& l) {
        double sum = 0;
        for (size_t i = 0; i + 1 < l.size(); ++i) sum += std::hypot(l[i + 1].X - l[i].X, l[i + 1].Y - l[i].Y);
        return sum;
    };
    // Stable, so pieces of equal length keep their order along the line.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [&](const auto& a, const auto& b) { return length(a) > length(b); });
    return pieces;
}

// Wraps into [-180, 180) first, then flips by half a turn where needed: 200 becomes -160, then 20,
// and 90 becomes -90.
double UprightAngle(double angleDeg) {
    double a = std::fmod(angleDeg, 360.0);
    if (a < -180) a += 360;
    if (a >= 180) a -= 360;
    if (a >= 90) a -= 180;
    else if (a < -90) a += 180;
    return a;
}

// Clockwise because pixel Y grows downward: (0, 1), straight down, gives 90.
double AngleOf(PointF direction) { return std::atan2(direction.Y, direction.X) / kDegree; }

}  // namespace qmr::chart
