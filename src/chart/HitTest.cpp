// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/HitTest.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "chart/ChartLayers.h"
#include "chart/DiagramGeometry.h"
#include "chart/DiagramStyle.h"
#include "chart/LayerZoom.h"
#include "common/Numbers.h"
#include "geo/GreatCircle.h"

namespace qmr::chart {

namespace {

// Feet in one degree of latitude as the classic chart's sizes take it (60
// nautical miles of 6076.12 feet).
constexpr double kClassicFeetPerDegree = 60 * 6076.12;

// A pixel position kept in doubles, with y growing downwards. It is the common form in which both
// styles' places are measured below.
struct Px {
    double X = 0, Y = 0;
};

// The style's mapping of places to pixels before their rounding: the hit
// test measures in fractions of a pixel and never overflows for points far
// outside the view. The Diagram's goes through its projection.
struct Mapper {
    const ChartView& View;
    ChartStyle Style;
    // Built from View, so View has to stay declared before it: members are initialised in the
    // order of their declaration. View is a reference, and the mapper must not outlive the view it
    // was made from.
    DiagramProjection Map = DiagramProjectionOf(View);
    bool Diagram() const { return Style != ChartStyle::Classic; }
    Px operator()(double lat, double lon) const {
        if (Diagram()) {
            const PointF p = Map.ToPixel(lat, lon);
            return {p.X, p.Y};
        }
        // Linear between the view's edges: the left longitude gives 0 and the right one the
        // window's width, while the top latitude gives y = 0. Places outside the view give values
        // outside the window and are not clamped. Both spans are divisors, which is why FeatureAt
        // turns away a view whose edges coincide.
        return {((lon - View.LeftLon) / (View.RightLon - View.LeftLon)) * View.WindowWidthPx,
                ((View.TopLat - lat) / (View.TopLat - View.BottomLat)) * View.WindowHeightPx};
    }
};

// For sizes, not positions, so the sign of the span is dropped: 600 pixels over 2 degrees give
// 300. The classic chart's two scales are independent, hence a separate one for longitude.
double PxPerDegreeLat(const ChartView& view) {
    return view.WindowHeightPx / std::fabs(view.TopLat - view.BottomLat);
}
double PxPerDegreeLon(const ChartView& view) {
    return view.WindowWidthPx / std::fabs(view.RightLon - view.LeftLon);
}

// Projects the point on the line and holds the foot between the two ends, so beyond an end the
// distance is to that end. For (0,0) to (10,0) and the point (13,4), t is 1.3, held to 1, and the
// distance is 5. A segment without length counts as its point a.
double DistanceToSegment(Px p, Px a, Px b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

// Twice the signed area of the triangle o, a, b: its sign tells on which side of the line from o
// to a the point b lies, and 0 means on it.
double Cross(Px o, Px a, Px b) { return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X); }

// Inside means on the same side of all three edges, whichever way round the corners run. A point
// on an edge gives 0, which is neither sign, and counts as inside.
bool InTriangle(Px p, Px a, Px b, Px c) {
    const double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// Even-odd rule over one closed ring.
bool InRing(Px p, const std::vector<Px>& ring) {
    bool inside = false;
    // j trails i by one and starts at the last point, so the edge that closes the ring is tested
    // without the first point being repeated. Callers pass at least three points.
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const Px a = ring[i], b = ring[j];
        // Counts the edges crossed by a ray going right from the point. The comparison takes one
        // end of an edge in and leaves the other out, so a corner at the ray's height is not
        // counted twice. A level edge fails it, which also keeps the division from a zero height.
        if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < (b.X - a.X) * (p.Y - a.Y) / (b.Y - a.Y) + a.X) inside = !inside;
    }
    return inside;
}

// The nearest feature of one layer within reach, as (index, distance).
struct Nearest {
    std::optional<size_t> Index;
    // Has a meaning only once Index is set.
    double Distance = 0;
    // The distance may be negative, for a point inside a feature that has a width, and the deepest
    // then wins: -6 beats -2. On a tie the earlier index stays. A distance that is not finite is
    // dropped here, so the callers need no check of their own for places that don't map.
    void Offer(size_t index, double distance, double reach) {
        if (!std::isfinite(distance) || distance > reach) return;
        if (!Index || distance < Distance) {
            Index = index;
            Distance = distance;
        }
    }
};

std::optional<size_t> IlsAt(const AirportEntry& airport, const MagVarGrid& grid, const Mapper& ToPx, Px at,
                            double slack) {
    Nearest best;
    const size_t count = ValidCount(airport.IlsCount, airport.IlsList.size());
    for (size_t i = 0; i < count; ++i) {
        // The wedge the ILS layer draws.
        const IlsRecord& ils = airport.IlsList[i];
        // The record's heading is magnetic while both shapes below are built from true bearings,
        // so it is converted at the ILS's own place.
        const int16_t course = True_From_Magnetic(grid, ils.MagHeading, ils.Latitude, ils.Longitude);
        if (ToPx.Diagram()) {
            // The Diagram's course line, as its ILS layer draws it.
            const PointF t = ToPx.Map.ToPixel(ils.Latitude, ils.Longitude);
            // The reverse of the course, so the line runs from the ILS's place out to where the
            // approach comes from.
            const PointF out = ToPx.Map.Direction(ils.Latitude, ils.Longitude, double(course) + 180);
            // At 0.01 pixels to a foot a nautical mile is 60.8 pixels and is used as it is; at
            // 0.001 it would be 6.08 and becomes 48.
            const double length = std::clamp(ToPx.Map.PixelsPerFoot() * kFeetPerNm, kIlsCourseShortestPx,
                                              kIlsCourseLongestPx);
            best.Offer(i, DistanceToSegment(at, {t.X, t.Y}, {t.X + out.X * length, t.Y + out.Y * length}), slack);
            continue;
        }
        // The wedge too opens against the course: its two far corners lie kIlsHalfAngle to either
        // side of this bearing.
        const int16_t back = NormalizeAngle360(Saturate16(int32_t(course) - 180));
        const int16_t a1 = NormalizeAngle360(Saturate16(int32_t(back) - kIlsHalfAngle));
        const int16_t a2 = NormalizeAngle360(Saturate16(int32_t(back) + kIlsHalfAngle));
        const GeoPoint p1 = PointAtDistanceFeet(ils.Latitude, ils.Longitude, a1, kIlsWedgeFeet);
        const GeoPoint p2 = PointAtDistanceFeet(ils.Latitude, ils.Longitude, a2, kIlsWedgeFeet);
        const Px q0 = ToPx(ils.Latitude, ils.Longitude);
        const Px q1 = ToPx(p1.Latitude, p1.Longitude);
        const Px q2 = ToPx(p2.Latitude, p2.Longitude);
        const double edge =
            std::min({DistanceToSegment(at, q0, q1), DistanceToSegment(at, q1, q2), DistanceToSegment(at, q2, q0)});
        // Inside the wedge the distance is 0 and not negative, so where two wedges overlap the
        // first in the list is taken.
        best.Offer(i, InTriangle(at, q0, q1, q2) ? 0.0 : edge, slack);
    }
    return best.Index;
}

std::optional<size_t> RunwayAt(const AirportEntry& airport, const Mapper& ToPx, Px at, double slack) {
    Nearest best;
    const size_t count = ValidCount(airport.RunwayCount, airport.Runways.size());
    for (size_t i = 0; i < count; ++i) {
        const RunwayRecord& r = airport.Runways[i];
        // The classic chart's line is thin; the diagram's band has the runway's width.
        const double halfWidth =
            ToPx.Diagram() ? std::max(kThinnestRunwayPx / 2, r.WidthFt / 2.0 * ToPx.Map.PixelsPerFoot())
                           : std::max(1.0, r.WidthFt / 2.0 / kClassicFeetPerDegree * PxPerDegreeLat(ToPx.View));
        // Measured from the centre line, with the half width taken off afterwards. A point on the
        // band is negative, and the reach goes round the runway's ends as well as along its sides.
        const double d = DistanceToSegment(at, ToPx(r.PrimaryLat, r.PrimaryLon), ToPx(r.SecondaryLat, r.SecondaryLon));
        best.Offer(i, d - halfWidth, slack);
    }
    return best.Index;
}

std::optional<size_t> ParkingAt(const AirportEntry& airport, const Mapper& ToPx, Px at, double slack) {
    Nearest best;
    const size_t count = ValidCount(airport.ParkingCount, airport.Parkings.size());
    const double classicRadius = PercentOfWidth(ToPx.View, 1.0f);
    for (size_t i = 0; i < count; ++i) {
        const ParkingRecord& spot = airport.Parkings[i];
        // The Diagram's disk, or the classic circle (or the spot's own radius where larger).
        const double feet = spot.RadiusFt > 0 ? double(spot.RadiusFt) : kNominalParkingRadiusFt;
        // The nominal radius matters to the Diagram alone. The classic branch takes the record's
        // own figure, where a radius of 0 simply loses to classicRadius.
        const double radius =
            ToPx.Diagram() ? std::max(feet * ToPx.Map.PixelsPerFoot(), kSmallestParkingRadiusPx)
                           : std::max(classicRadius, spot.RadiusFt / kClassicFeetPerDegree * PxPerDegreeLat(ToPx.View));
        const Px c = ToPx(spot.Latitude, spot.Longitude);
        // The distance to the circle's edge, negative inside it. With radii of 20 and 10 and the
        // point 12 and 8 pixels from the centres, the values are -8 and -2, and the first spot is
        // taken though the second's centre is nearer.
        best.Offer(i, std::hypot(at.X - c.X, at.Y - c.Y) - radius, slack);
    }
    return best.Index;
}

// Guards the indexes that taxi paths carry; TaxiPathAt reads the point and parking lists only
// after this test.
bool InList(int32_t index, size_t count) { return index >= 0 && size_t(index) < count; }

std::optional<size_t> TaxiPathAt(const AirportEntry& airport, const Mapper& ToPx, Px at, double slack) {
    Nearest best;
    const size_t paths = ValidCount(airport.TaxiPathCount, airport.TaxiPaths.size());
    const size_t points = ValidCount(airport.TaxiPointCount, airport.TaxiPoints.size());
    const size_t parkings = ValidCount(airport.ParkingCount, airport.Parkings.size());
    for (size_t i = 0; i < paths; ++i) {
        // The paths the taxiway layer draws, and no others.
        const TaxiPathRecord& path = airport.TaxiPaths[i];
        // A path of any kind starts at a taxi point. Only kind 2 ends in the parking list, so the
        // same End number is checked against, and later read from, a different list for it.
        if (path.Kind < 0 || path.Kind > 2 || !InList(path.Start, points)) continue;
        if (!InList(path.End, path.Kind == 2 ? parkings : points)) continue;
        const TaxiPointRecord& s = airport.TaxiPoints[size_t(path.Start)];
        const Px a = ToPx(s.Latitude, s.Longitude);
        const Px b = path.Kind == 2 ? ToPx(airport.Parkings[size_t(path.End)].Latitude,
                                           airport.Parkings[size_t(path.End)].Longitude)
                                    : ToPx(airport.TaxiPoints[size_t(path.End)].Latitude,
                                           airport.TaxiPoints[size_t(path.End)].Longitude);
        // Half the Diagram's band, or the classic line's.
        const double feet = path.Kind == 2 ? kParkingPathWidthFt : kTaxiwayWidthFt;
        // The least width applies to the whole band and is halved afterwards: 60 feet at 0.01
        // pixels to a foot is 0.6, raised to 1.5, so half is 0.75.
        const double half = ToPx.Diagram() ? std::max(feet * ToPx.Map.PixelsPerFoot(), kThinnestTaxiwayPx) / 2 : 1;
        // The index is that of the single path in TaxiPaths, not of a joined run.
        best.Offer(i, DistanceToSegment(at, a, b) - half, slack);
    }
    return best.Index;
}

// Points along the arc around `centre` from `from` to `to`, `to` included,
// clockwise on the screen or counter-clockwise, at most 5 degrees apart.
void AppendArc(std::vector<Px>& ring, Px centre, Px from, Px to, bool clockwise) {
    // Angles with y upwards, so counter-clockwise on the screen is positive.
    const double a0 = std::atan2(-(from.Y - centre.Y), from.X - centre.X);
    const double a1 = std::atan2(-(to.Y - centre.Y), to.X - centre.X);
    // The two ends need not be equally far from the centre in pixels, as when the classic chart's
    // two scales differ. The radius therefore goes evenly from one to the other, and the arc meets
    // both ends.
    const double r0 = std::hypot(from.X - centre.X, from.Y - centre.Y);
    const double r1 = std::hypot(to.X - centre.X, to.Y - centre.Y);
    constexpr double kTurn = 2 * std::numbers::pi;
    // The plain difference may point the wrong way round, so whole turns are added until its sign
    // fits the direction. From 170 to -170 degrees it is -340: clockwise keeps that,
    // counter-clockwise makes it 20. Equal angles give a full turn, not an empty arc.
    double sweep = a1 - a0;
    if (clockwise) {
        while (sweep >= 0) sweep -= kTurn;
    } else {
        while (sweep <= 0) sweep += kTurn;
    }
    // One step for each 5 degrees begun, so a quarter turn takes 18, and at least one, so that the
    // division below holds.
    const int steps = std::clamp(int(std::ceil(std::fabs(sweep) / (kTurn / 72))), 1, 72);
    // Starts at 1 because `from` is not added here: the caller has put it in the ring already.
    for (int k = 1; k < steps; ++k) {
        const double t = double(k) / steps;
        const double a = a0 + sweep * t, r = r0 + (r1 - r0) * t;
        ring.push_back({centre.X + r * std::cos(a), centre.Y - r * std::sin(a)});
    }
    // The end is added as given and not computed from its angle, so the next piece starts exactly
    // there.
    ring.push_back(to);
}

// Inside one airspace: its circles and the rings its boundary points trace,
// read as the airspace layer reads them. `centre` is carried from airspace
// to airspace as the layer carries it.
bool InAirspace(const AirspaceRecord& airspace, const Mapper& ToPx, Px at, GeoPoint& centre) {
    if (ToPx.Diagram()) {
        // The rings the Diagram traces, each taken as closed.
        bool inside = false;
        for (const AirspaceRing& ring : AirspaceRings(airspace, centre, ToPx.Map)) {
            std::vector<Px> points;
            for (const PointF p : ring.Points) points.push_back({p.X, p.Y});
            // One ring around the point is enough. The rings are tested one by one, so a ring
            // within another cuts no hole in it.
            if (points.size() >= 3 && InRing(at, points)) inside = true;
        }
        return inside;
    }
    const ChartView& view = ToPx.View;
    bool inside = false;
    std::vector<Px> ring;
    // Tests the ring gathered so far and empties it for the next. Fewer than three points enclose
    // nothing and are just dropped.
    const auto closeRing = [&] {
        if (ring.size() >= 3 && InRing(at, ring)) inside = true;
        ring.clear();
    };
    // Where the boundary has got to: the start of an arc, whose own record holds only its end.
    Px last{};
    const size_t points = ValidCount(airspace.PointCount, airspace.Points.size());
    // Runs through all the points even once the hit is certain, since a later one may still move
    // `centre`, which the next airspace may rely on.
    for (size_t j = 0; j < points; ++j) {
        const BoundaryPoint& bp = airspace.Points[j];
        const Px here = ToPx(bp.Latitude, bp.Longitude);
        switch (bp.Kind) {
            case 0:
                closeRing();
                ring.push_back(here);
                last = here;
                break;
            // Draws nothing itself. The circles and arcs after it use this centre until another
            // replaces it.
            case 1: centre = {bp.Latitude, bp.Longitude}; break;
            case 2: {
                // Nautical miles to degrees of latitude: 12 give 0.2.
                const double r = std::clamp(bp.RadiusNm, int32_t(1), kMaxCircleRadiusNm) / 60.0;
                const double cosLat = std::cos(centre.Latitude * std::numbers::pi / 180);
                const double ry = r * PxPerDegreeLat(view);
                // A degree of longitude shrinks with the cosine of the latitude, so at 60 degrees
                // the same 12 miles span 0.4 degrees of it. At a pole the cosine vanishes, and the
                // infinite radius makes u 0, leaving the height alone to decide.
                const double rx = cosLat > 1e-6 ? r / cosLat * PxPerDegreeLon(view) : INFINITY;
                const Px c = ToPx(centre.Latitude, centre.Longitude);
                const double u = (at.X - c.X) / rx, v = (at.Y - c.Y) / ry;
                // A circle is tested at once, as an ellipse in pixels, and leaves the ring being
                // gathered as it is.
                if (u * u + v * v <= 1) inside = true;
                break;
            }
            case 3:
            case 4:
                AppendArc(ring, ToPx(centre.Latitude, centre.Longitude), last, here, bp.Kind == 3);
                last = here;
                break;
            case 5:
                ring.push_back(here);
                last = here;
                break;
            default: break;
        }
    }
    // No later point starts a new ring after the last one, so it has to be closed here.
    closeRing();
    return inside;
}

// Only a point inside counts; unlike the other searches this one has no slack. Every class B and C
// airspace is tested, in list order, because InAirspace hands the centre on from one to the next.
std::optional<size_t> AirspaceAt(const ChartScene& scene, const Mapper& view, Px at) {
    // The last drawn is on top.
    GeoPoint centre{0, 0};
    std::optional<size_t> found;
    const size_t count = ValidCount(scene.AirspaceCount, scene.Airspaces.size());
    for (size_t i = 0; i < count; ++i) {
        const AirspaceRecord& airspace = scene.Airspaces[i];
        // Skipped before its points are read, so an airspace of another class does not move the
        // carried centre either.
        if (airspace.ClassName != kClassB && airspace.ClassName != kClassC) continue;
        if (InAirspace(airspace, view, at, centre)) found = i;
    }
    return found;
}

}  // namespace

std::optional<ChartFeature> FeatureAt(const ChartScene& scene, const ChartView& view, double atX, double atY,
                                      int32_t slackPx) {
    return FeatureAt(scene, view, ChartStyle::Classic, atX, atY, slackPx);
}

// Asks one layer after another and returns the first hit, so the order of the layers outranks
// distance: an ILS within the slack is returned even where the point lies squarely on a runway.
// Distances are compared only within one layer. The index in the result belongs to the list of its
// own kind.
std::optional<ChartFeature> FeatureAt(const ChartScene& scene, const ChartView& view, ChartStyle style, double atX,
                                      double atY, int32_t slackPx) {
    // A view the transform cannot map shows nothing to point at.
    if (view.ZoomLevel < 1 || view.WindowWidthPx <= 0 || view.WindowHeightPx <= 0 ||
        !(view.RightLon != view.LeftLon) || !(view.TopLat != view.BottomLat) || !std::isfinite(atX) ||
        !std::isfinite(atY))
        return std::nullopt;
    const Px at{atX, atY};
    // A negative slack counts as none.
    const double slack = std::max(slackPx, 0);
    const AirportEntry& airport = scene.Airport;
    const LayerSwitches& on = scene.Layers;
    const Mapper map{view, style};
    const auto found = [](FeatureKind kind, std::optional<size_t> index) -> std::optional<ChartFeature> {
        if (!index) return std::nullopt;
        return ChartFeature{kind, *index};
    };

    // Topmost first, in the order the redraw puts them down (last drawn on top).
    if (ShowsAt(ChartLayer::Ils, view.ZoomLevel) && on.Ils)
        if (auto hit = found(FeatureKind::Ils, IlsAt(airport, scene.Grid, map, at, slack))) return hit;
    // Unlike the other layers the runways have no switch; the zoom level alone decides.
    if (ShowsAt(ChartLayer::Runways, view.ZoomLevel))
        if (auto hit = found(FeatureKind::Runway, RunwayAt(airport, map, at, slack))) return hit;
    if (ShowsAt(ChartLayer::Parkings, view.ZoomLevel) && on.Parkings)
        if (auto hit = found(FeatureKind::Parking, ParkingAt(airport, map, at, slack))) return hit;
    if (ShowsAt(ChartLayer::Taxiways, view.ZoomLevel) && on.Taxiways)
        if (auto hit = found(FeatureKind::Taxiway, TaxiPathAt(airport, map, at, slack))) return hit;
    // The lowest layer, so its answer is returned whether or not it found anything.
    if (ShowsAt(ChartLayer::Airspace, view.ZoomLevel) && on.Airspace)
        return found(FeatureKind::Airspace, AirspaceAt(scene, map, at));
    return std::nullopt;
}

}  // namespace qmr::chart
