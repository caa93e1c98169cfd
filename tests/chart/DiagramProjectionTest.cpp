// SPDX-License-Identifier: GPL-3.0-or-later
// The Diagram style's projection: both directions and their round trips at
// every latitude and across the 180th meridian, and, on the recording
// surface, a ground distance drawn at its length and bearing in windows of
// any shape, the scale bar measuring it, and the hit test finding what is
// drawn where it is drawn.
#include "chart/DiagramProjection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "chart/AirportFit.h"
#include "chart/DiagramStyle.h"
#include "chart/HitTest.h"
#include "chart/RecordingSurface.h"
#include "chart/RedrawDiagram.h"

namespace qmr::chart {
namespace {

using K = PrimitiveKind;
constexpr double kPi = 3.14159265358979323846;

// The screen bearing of a pixel vector: degrees clockwise from up, 0..360.
double BearingOf(double dx, double dy) {
    const double b = std::atan2(dx, -dy) * 180 / kPi;
    return b < 0 ? b + 360 : b;
}

double AngleBetween(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::fabs(d);
}

double Wrapped(double lon) { return lon > 180 ? lon - 360 : lon < -180 ? lon + 360 : lon; }

// A view as the chart's load leaves it: the window's size, on the place, at the zoom level.
ChartView LoadedView(double lat, double lon, int32_t w, int32_t h, int16_t zoom) {
    ChartView v;
    v.WindowWidthPx = w;
    v.WindowHeightPx = h;
    ResetWorldView(v);
    CenterView(v, lon, lat);
    while (v.ZoomLevel < zoom) ZoomIn(v);
    return v;
}

TEST(DiagramProjection, DistancesAndBearingsFromTheCentreAreExactAndBothDirectionsRoundTrip) {
    std::mt19937 random(20);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 2000; ++i) {
        const double lat = -85 + 170 * unit(random);
        // Half of the centres within a few hundred feet of the 180th meridian, on either side.
        const double lon = i % 2 ? -180 + 360 * unit(random) : (unit(random) < 0.5 ? 180 : -180) + 0.004 * (unit(random) - 0.5);
        const double ppf = 0.01 + unit(random);
        const DiagramProjection map({lat, lon}, {400, 300}, ppf);
        SCOPED_TRACE(std::to_string(lat) + ", " + std::to_string(lon));
        const double bearing = 360 * unit(random), feet = 30000 * unit(random);  // up to 5 nm
        const GeoPoint there = GroundDestination(lat, lon, bearing, feet);
        // A place across the meridian keeps the scenery's -180..180 longitude.
        const PointF p = map.ToPixel(there.Latitude, Wrapped(there.Longitude));
        EXPECT_NEAR(std::hypot(p.X - 400, p.Y - 300), feet * ppf, 1e-6 * (1 + feet * ppf));
        if (feet * ppf > 1) {
            EXPECT_LT(AngleBetween(BearingOf(p.X - 400, p.Y - 300), bearing), 1e-6);
        }

        // Pixel to place to pixel, and place to pixel to place.
        const PointF pixel{400 + 2000 * (unit(random) - 0.5), 300 + 2000 * (unit(random) - 0.5)};
        const GeoPoint place = map.ToPlace(pixel);
        const PointF back = map.ToPixel(place.Latitude, place.Longitude);
        EXPECT_NEAR(back.X, pixel.X, 1e-6);
        EXPECT_NEAR(back.Y, pixel.Y, 1e-6);
        EXPECT_LT(std::fabs(place.Longitude - lon), 180) << "beside the centre, not wrapped";
        const GeoPoint again = map.ToPlace(p);
        EXPECT_NEAR(again.Latitude, there.Latitude, 1e-9);
        EXPECT_NEAR(Wrapped(again.Longitude), Wrapped(there.Longitude), 1e-9 / std::max(std::cos(lat * kPi / 180), 1e-3));
    }
}

TEST(DiagramProjection, TheScaleIsTheClassicNorthSouthScaleOfASixHundredPixelWindow) {
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{500, 900}, std::pair{271, 228}}) {
        const ChartView view = LoadedView(39.7, -86.3, w, h, 15);
        const DiagramProjection map = DiagramProjectionOf(view);
        // Zoom 15: 179.9998 / 2^14 degrees; 600 pixels over it, a degree being 364,800 feet.
        EXPECT_NEAR(map.PixelsPerFoot(), 600 / (179.9998 / 16384 * 364800), 1e-12) << w << "x" << h;
        EXPECT_DOUBLE_EQ(map.CentrePixel().X, w / 2.0);
        EXPECT_DOUBLE_EQ(map.CentrePixel().Y, h / 2.0);
        EXPECT_NEAR(map.Centre().Latitude, 39.7, 1e-12);
        EXPECT_NEAR(map.Centre().Longitude, -86.3, 1e-12);
    }
    // A place that is not a number is drawn nowhere; a view of no height draws all at the centre.
    const DiagramProjection map({10, 10}, {5, 5}, 1);
    EXPECT_TRUE(std::isnan(map.ToPixel(std::nan(""), 10).X));
    const DiagramProjection flat({10, 10}, {5, 5}, INFINITY);
    EXPECT_EQ(flat.ToPixel(11, 11), (PointF{5, 5}));
    EXPECT_EQ(flat.ToPlace({100, 100}).Latitude, 10);
}

// Where the feet bar is drawn: the framed bar of the bar's height above the
// miles bar, and the number of feet its caption gives.
struct FeetBar {
    double LengthPx = 0;
    double Feet = 0;
};
std::optional<FeetBar> FeetBarOf(const RecordingSurface& s, Rgb frame) {
    std::vector<Primitive> bars;
    for (const Primitive& p : s.OfKind(K::Polyline)) {
        if (p.Colour != frame || !p.Closed || p.Points.size() != 4) continue;
        if (std::fabs(p.Points[2].Y - p.Points[0].Y - 5) < 1e-9) bars.push_back(p);
    }
    std::optional<double> feet;
    for (const Primitive& t : s.OfKind(K::TurnedText)) {
        if (t.Text.size() < 4 || t.Text.substr(t.Text.size() - 3) != " FT" || t.Text.rfind("ELEV", 0) == 0) continue;
        std::string digits;
        for (const char c : t.Text.substr(0, t.Text.size() - 3))
            if (c != ',') digits += c;
        feet = std::stod(digits);
    }
    if (bars.empty() || !feet) return std::nullopt;
    std::sort(bars.begin(), bars.end(), [](const Primitive& a, const Primitive& b) { return a.Points[0].Y < b.Points[0].Y; });
    return FeetBar{bars[0].Points[1].X - bars[0].Points[0].X, *feet};
}

AirportEntry OneRunway(double lat, double lon, double bearing, double feet) {
    AirportEntry a;
    a.Ident = "KTST";
    a.Name = "TEST FIELD";
    a.Latitude = lat;
    a.Longitude = lon;
    RunwayRecord r;
    r.PrimaryDesignator = "P";
    r.SecondaryDesignator = "S";
    r.PrimaryLat = lat;
    r.PrimaryLon = lon;
    const GeoPoint end = GroundDestination(lat, lon, bearing, feet);
    r.SecondaryLat = end.Latitude;
    r.SecondaryLon = Wrapped(end.Longitude);
    r.LengthFt = int32_t(feet);
    r.WidthFt = 100;
    a.Runways = {r, {}};
    a.RunwayCount = 1;
    // A spot 600 feet to the right of the runway's first end: off its band at any zoom.
    const GeoPoint spot = GroundDestination(lat, lon, bearing + 90, 600);
    a.Parkings = {{"GATE 1", spot.Latitude, Wrapped(spot.Longitude), 50}, {}};
    a.ParkingCount = 1;
    return a;
}

struct DrawnRunway {
    PointF From, To;
};
DrawnRunway RunwayDrawn(const RecordingSurface& s) {
    for (const Primitive& p : s.OfKind(K::Polygon)) {
        if (p.Colour != PaletteOf(ChartStyle::Diagram).Runway || p.Points.size() != 4) continue;
        const auto mid = [](PointF a, PointF b) { return PointF{(a.X + b.X) / 2, (a.Y + b.Y) / 2}; };
        return {mid(p.Points[0], p.Points[3]), mid(p.Points[1], p.Points[2])};
    }
    ADD_FAILURE() << "no runway drawn";
    return {};
}

const MagVarGrid kNoVariation{};
const std::vector<AirspaceRecord> kNoAirspace;

// Random airports at every latitude up to 85 degrees and beside the 180th
// meridian, random windows and zoom levels: a ground distance from the
// reference point (a runway's) is drawn its length times the scale bar's
// pixels per foot, at its bearing, and the hit test finds the runway and
// the parking spot where they are drawn.
TEST(DiagramProjection, AGroundMoveIsDrawnAtItsLengthAndBearingInAnyWindow) {
    std::mt19937 random(2027);
    std::uniform_real_distribution<double> unit(0, 1);
    int barsSeen = 0;
    for (int i = 0; i < 400; ++i) {
        const double lat = -85 + 170 * unit(random);
        const double lon = i % 3 ? -180 + 360 * unit(random) : (unit(random) < 0.5 ? 179.99 : -179.99) + 0.02 * unit(random) - 0.01;
        const int32_t w = 271 + int32_t(1330 * unit(random)), h = 228 + int32_t(970 * unit(random));
        const int16_t zoom = int16_t(13 + int(5 * unit(random)));
        const double bearing = 360 * unit(random), feet = 300 + 5700 * unit(random);
        SCOPED_TRACE(std::to_string(lat) + ", " + std::to_string(lon) + " in " + std::to_string(w) + "x" +
                     std::to_string(h) + " at zoom " + std::to_string(zoom) + ": " + std::to_string(feet) + " ft at " +
                     std::to_string(bearing));
        const AirportEntry airport = OneRunway(lat, lon, bearing, feet);
        const ChartView view = LoadedView(lat, lon, w, h, zoom);
        RecordingSurface s(PictureSize{double(w), double(h)});
        const ChartScene scene{airport, kNoAirspace, 0, kNoVariation, {}};
        RedrawDiagram(scene, ChartStyle::Diagram, view, s);

        double perFoot = DiagramProjectionOf(view).PixelsPerFoot();
        if (const std::optional<FeetBar> bar = FeetBarOf(s, PaletteOf(ChartStyle::Diagram).Frame)) {
            EXPECT_NEAR(bar->LengthPx / bar->Feet, perFoot, 1e-9 * perFoot);
            perFoot = bar->LengthPx / bar->Feet;
            ++barsSeen;
        }
        const DrawnRunway drawn = RunwayDrawn(s);
        const double dx = drawn.To.X - drawn.From.X, dy = drawn.To.Y - drawn.From.Y;
        EXPECT_NEAR(std::hypot(dx, dy) / (feet * perFoot), 1, 0.005);
        EXPECT_LT(AngleBetween(BearingOf(dx, dy), bearing), 0.3);

        const PointF middle{(drawn.From.X + drawn.To.X) / 2, (drawn.From.Y + drawn.To.Y) / 2};
        EXPECT_EQ(FeatureAt(scene, view, ChartStyle::Diagram, middle.X, middle.Y), (ChartFeature{FeatureKind::Runway, 0}));
        const Primitive* spot = nullptr;
        for (const Primitive& p : s.Drawn)
            if (p.Kind == K::FilledEllipse && p.Colour == PaletteOf(ChartStyle::Diagram).Parking) spot = &p;
        ASSERT_TRUE(spot);
        EXPECT_EQ(FeatureAt(scene, view, ChartStyle::Diagram, spot->Points[0].X, spot->Points[0].Y),
                  (ChartFeature{FeatureKind::Parking, 0}));
        EXPECT_EQ(FeatureAt(scene, view, ChartStyle::Diagram, spot->Points[0].X + spot->RadiusX + 3, spot->Points[0].Y),
                  (ChartFeature{FeatureKind::Parking, 0}))
            << "within the slack of the disk's edge";
    }
    EXPECT_GT(barsSeen, 300);
}

// The scale bar against known ground distances: runways of the bar's own
// length north, east and at 30 degrees are drawn as long as the bar.
TEST(DiagramProjection, TheScaleBarMeasuresEveryDirection) {
    for (const double lat : {-52.0, 0.0, 39.7, 60.0, 78.2, 85.0}) {
        for (const auto& [w, h] : {std::pair{800, 600}, std::pair{500, 900}, std::pair{1200, 400}}) {
            for (const double bearing : {0.0, 90.0, 30.0}) {
                SCOPED_TRACE(std::to_string(lat) + " in " + std::to_string(w) + "x" + std::to_string(h) + " at " +
                             std::to_string(bearing));
                const ChartView view = LoadedView(lat, 179.995, w, h, 15);
                RecordingSurface first(PictureSize{double(w), double(h)});
                RedrawDiagram({OneRunway(lat, 179.995, bearing, 100), kNoAirspace, 0, kNoVariation, {}},
                              ChartStyle::Diagram, view, first);
                const std::optional<FeetBar> bar = FeetBarOf(first, PaletteOf(ChartStyle::Diagram).Frame);
                ASSERT_TRUE(bar);
                RecordingSurface s(PictureSize{double(w), double(h)});
                RedrawDiagram({OneRunway(lat, 179.995, bearing, bar->Feet), kNoAirspace, 0, kNoVariation, {}},
                              ChartStyle::Diagram, view, s);
                const DrawnRunway drawn = RunwayDrawn(s);
                EXPECT_NEAR(std::hypot(drawn.To.X - drawn.From.X, drawn.To.Y - drawn.From.Y) / bar->LengthPx, 1, 1e-4);
            }
        }
    }
}

// Printed to fit: every runway end, taxi point and parking spot inside the
// room between the bands, touching it on one side at least, for airports
// across the 180th meridian and near the poles, in pictures of any shape.
TEST(AirportFit, TheAirportFillsTheRoomBetweenTheBands) {
    for (const auto& [lat, lon] : {std::pair{-16.69, 179.999}, std::pair{52.0, -179.999}, std::pair{78.25, 15.47},
                                   std::pair{-85.0, 0.0}, std::pair{39.7, -86.3}}) {
        AirportEntry a = OneRunway(lat, lon, 60, 8000);
        const GeoPoint far = GroundDestination(lat, lon, 300, 3000);
        a.TaxiPoints = {{0, far.Latitude, Wrapped(far.Longitude)}};
        a.TaxiPointCount = 1;
        const std::optional<GroundExtent> extent = AirportExtent(a);
        ASSERT_TRUE(extent);
        for (const auto& [w, h] : {std::pair{800, 600}, std::pair{718, 1047}, std::pair{271, 228}}) {
            SCOPED_TRACE(std::to_string(lat) + ", " + std::to_string(lon) + " in " + std::to_string(w) + "x" +
                         std::to_string(h));
            const ChartView view = FittedView(*extent, w, h, ChartView{});
            EXPECT_GE(view.ZoomLevel, 13);
            const double top = std::min(kFitTopPx, kFitTopShare * h), bottom = std::min(kFitBottomPx, kFitBottomShare * h);
            const double side = std::min(kFitSidePx, kFitSideShare * w);
            const DiagramProjection map = DiagramProjectionOf(view);
            double left = INFINITY, right = -INFINITY, high = INFINITY, low = -INFINITY;
            for (const GeoPoint& p : {GeoPoint{a.Runways[0].PrimaryLat, a.Runways[0].PrimaryLon},
                                      GeoPoint{a.Runways[0].SecondaryLat, a.Runways[0].SecondaryLon},
                                      GeoPoint{a.TaxiPoints[0].Latitude, a.TaxiPoints[0].Longitude},
                                      GeoPoint{a.Parkings[0].Latitude, a.Parkings[0].Longitude}}) {
                const PointF px = map.ToPixel(p.Latitude, p.Longitude);
                left = std::min(left, px.X), right = std::max(right, px.X);
                high = std::min(high, px.Y), low = std::max(low, px.Y);
            }
            EXPECT_GE(left, side - 0.5);
            EXPECT_LE(right, w - side + 0.5);
            EXPECT_GE(high, top - 0.5);
            EXPECT_LE(low, h - bottom + 0.5);
            EXPECT_TRUE(std::fabs(left - side) < 1 || std::fabs(high - top) < 1) << "as large as the room allows";
        }
    }
    EXPECT_FALSE(AirportExtent(AirportEntry{}));
}

}  // namespace
}  // namespace qmr::chart
