// SPDX-License-Identifier: GPL-3.0-or-later
// The Diagram style's layout rules on the recording surface, whose text
// metric is fixed: where runway bands, designators, names and the furniture
// go, what is left out, and that no two labels meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "ChartTestView.h"
#include "DiagramTestSupport.h"
#include "chart/AircraftLayer.h"
#include "chart/DiagramGeometry.h"
#include "chart/DiagramProjection.h"
#include "chart/DiagramStyle.h"
#include "chart/DiagramTexts.h"
#include "chart/RedrawDiagram.h"

namespace qmr::chart {
namespace {

using K = PrimitiveKind;
using test::CountOf;
using test::DrawnTexts;
using test::TextsOf;

// Builds small airports in memory, draws them in the Diagram style and checks the geometry that
// comes back. Draw sends an airport and a view through RedrawDiagram onto a RecordingSurface as
// large as the view, and the tests pick shapes from the recording by kind and palette colour, or
// texts with their turned boxes. Expected positions come from numbers worked out by hand or from
// GeoToPixelF and FeetToPixels on the same view. WithRunways and Taxiways supply the airports,
// whose counts must agree with their lists. Checks made inside loops over the drawn texts are
// mostly paired with a count or a flag, since a loop that meets no text would pass.
const MagVarGrid kNoVariation{};
const std::vector<AirspaceRecord> kNoAirspace;

// A view of the given size centred on a point, `spanLon` degrees wide and `spanLat` high.
ChartView ViewOn(double lat, double lon, double spanLon, double spanLat, int32_t w, int32_t h, int16_t zoom) {
    // The corners go in as west, north, east, south. The spans and the pixel size together set the
    // scale: 0.1 by 0.075 degree on 800 by 600 pixels is 8000 pixels a degree both ways, the scale
    // many expected values below rest on. The zoom is passed separately and doesn't follow from
    // the spans, so a test can pair a span with whichever zoom it needs.
    return test::View(lon - spanLon / 2, lat + spanLat / 2, lon + spanLon / 2, lat - spanLat / 2, w, h, zoom);
}

RecordingSurface Draw(const AirportEntry& airport, const ChartView& view, LayerSwitches layers = {},
                      const std::vector<AirspaceRecord>& airspaces = kNoAirspace, const MagVarGrid& grid = kNoVariation,
                      ChartStyle style = ChartStyle::Diagram) {
    // The surface takes its size from the view, so positions in the recording and pixels of the
    // view are the same coordinates.
    RecordingSurface s(PictureSize{double(view.WindowWidthPx), double(view.WindowHeightPx)});
    RedrawDiagram({airport, airspaces, int32_t(airspaces.size()), grid, layers}, style, view, s);
    return s;
}

// Fields not named here, such as the elevation, keep the record's defaults; a test that needs them
// sets them on the airport afterwards.
RunwayRecord Runway(const char* a, const char* b, double lat1, double lon1, double lat2, double lon2, int32_t length,
                    int32_t width) {
    RunwayRecord r;
    r.PrimaryDesignator = a;
    r.SecondaryDesignator = b;
    r.PrimaryLat = lat1;
    r.PrimaryLon = lon1;
    r.SecondaryLat = lat2;
    r.SecondaryLon = lon2;
    r.LengthFt = length;
    r.WidthFt = width;
    return r;
}

// The reference point defaults to 0 N 10 E, where most of the views here are centred. On the
// equator a degree is as long both ways, which keeps the arithmetic simple.
AirportEntry WithRunways(std::vector<RunwayRecord> runways, double lat = 0, double lon = 10) {
    AirportEntry a;
    a.Ident = "KTST";
    a.Name = "TEST FIELD";
    a.Latitude = lat;
    a.Longitude = lon;
    // Has to be read before the list is moved from and before the spare element is added.
    a.RunwayCount = int32_t(runways.size());
    a.Runways = std::move(runways);
    // The list ends in one spare element that the count leaves out, so its size is RunwayCount + 1
    // even for an airport without runways.
    a.Runways.push_back({});
    return a;
}

// Tells layers apart by colour, because a recorded primitive carries no layer name. The order of
// drawing is kept, so index 0 is the first one drawn.
std::vector<Primitive> OfColour(const RecordingSurface& s, K kind, Rgb colour) {
    std::vector<Primitive> out;
    for (const Primitive& p : s.OfKind(kind))
        if (p.Colour == colour) out.push_back(p);
    return out;
}

// The tests compare with the palette's own entries, not with literal colours, so a change of shade
// leaves them valid.
const DiagramPalette& kLight = PaletteOf(ChartStyle::Diagram);

// The corners through the geographic route: each end moved half the width
// across the runway on the ground, then through the projection.
std::array<PointF, 4> GroundCorners(const RunwayRecord& r, const ChartView& v) {
    const DiagramProjection map = DiagramProjectionOf(v);
    const PointF d = DiagramProjection({r.PrimaryLat, r.PrimaryLon}, {0, 0}, 1).ToPixel(r.SecondaryLat, r.SecondaryLon);
    const double bearing = std::atan2(d.X, -d.Y) * 180 / 3.14159265358979323846;
    const auto moved = [&](double lat, double lon, double side) {
        const GeoPoint p = GroundDestination(lat, lon, bearing + side * 90, r.WidthFt / 2.0);
        return map.ToPixel(p.Latitude, p.Longitude);
    };
    // The left of the runway looking from its primary end.
    return {moved(r.PrimaryLat, r.PrimaryLon, -1), moved(r.SecondaryLat, r.SecondaryLon, -1),
            moved(r.SecondaryLat, r.SecondaryLon, 1), moved(r.PrimaryLat, r.PrimaryLon, 1)};
}

TEST(DiagramRunways, BandsLieAtTheirCornersThroughTheTransform) {
    const struct {
        const char* What;
        RunwayRecord Runway;
        ChartView View;
        std::array<PointF, 4> Corners;  // worked out by hand where given, else by the ground route
    } cases[] = {
        // 8000 pixels a degree both ways; 75 feet is 75 / 364800 degree: 1.64474 pixels.
        {"east-west on the equator", Runway("9", "27", 0, 9.99, 0, 10.01, 7000, 150), ViewOn(0, 10, 0.1, 0.075, 800, 600, 15),
         {PointF{320, 300 - 1.6447368421}, PointF{480, 300 - 1.6447368421}, PointF{480, 300 + 1.6447368421},
          PointF{320, 300 + 1.6447368421}}},
        // At 60 degrees north a foot east is as long as a foot north: 100 feet is 2.19298 pixels.
        {"north-south at 60 degrees", Runway("36", "18", 59.99, 10, 60.01, 10, 7000, 200), ViewOn(60, 10, 0.1, 0.075, 800, 600, 15),
         {PointF{400 - 2.1929824561, 380}, PointF{400 - 2.1929824561, 220}, PointF{400 + 2.1929824561, 220},
          PointF{400 + 2.1929824561, 380}}},
        {"slanting in a window of another shape", Runway("4", "22", 39.995, 9.993, 40.004, 10.006, 5000, 150),
         ViewOn(40, 10, 0.1, 0.1, 1000, 500, 15), {}},
    };
    for (const auto& c : cases) {
        const RecordingSurface s = Draw(WithRunways({c.Runway}, c.Runway.PrimaryLat, c.Runway.PrimaryLon), c.View);
        const std::vector<Primitive> bands = OfColour(s, K::Polygon, kLight.Runway);
        ASSERT_EQ(bands.size(), 1u) << c.What;
        const std::array<PointF, 4> ground = GroundCorners(c.Runway, c.View);
        for (size_t i = 0; i < 4; ++i) {
            const PointF expected = c.Corners[0] == PointF{} ? ground[i] : c.Corners[i];
            EXPECT_NEAR(bands[0].Points[i].X, expected.X, c.Corners[0] == PointF{} ? 1e-3 : 1e-6) << c.What << ", corner " << i;
            EXPECT_NEAR(bands[0].Points[i].Y, expected.Y, c.Corners[0] == PointF{} ? 1e-3 : 1e-6) << c.What << ", corner " << i;
            // The ground's square corners at the far end turn with the meridians: a thousandth of a pixel.
            EXPECT_NEAR(bands[0].Points[i].X, ground[i].X, 1e-3) << c.What << ", corner " << i << " by the ground";
            EXPECT_NEAR(bands[0].Points[i].Y, ground[i].Y, 1e-3) << c.What << ", corner " << i << " by the ground";
        }
    }
}

TEST(DiagramRunways, ThinOrEmptyRunwaysStayVisibleOrAreLeftOut) {
    // Zoom 9: a 150-foot runway is a third of a pixel wide, drawn 2 pixels wide.
    ChartView wide = ViewOn(0, 10, 359.9998 / 256, 179.9998 / 256, 800, 600, 9);
    // The view has about 569 pixels a degree across, so this runway of 0.02 degree is some 11
    // pixels long.
    RecordingSurface s = Draw(WithRunways({Runway("9", "27", 0, 9.99, 0, 10.01, 7000, 150)}), wide);
    const std::vector<Primitive> bands = OfColour(s, K::Polygon, kLight.Runway);
    ASSERT_EQ(bands.size(), 1u);
    // Corners 0 and 3 are the two sides at the primary end, so on an east-west runway their
    // distance in Y is the drawn width.
    EXPECT_NEAR(std::fabs(bands[0].Points[0].Y - bands[0].Points[3].Y), kThinnestRunwayPx, 1e-9);
    EXPECT_EQ(CountOf(TextsOf(s), "7,000 \xD7 150 ft"), 0) << "no room beside a runway shorter than its size";

    const double nan = std::nan("");
    // Three faulty records: both ends on one point, an end that is not a number, and a negative
    // width. The first two give no direction to draw along and are left out with their
    // designators. The third still has two ends, so its band and both designators are expected.
    s = Draw(WithRunways({Runway("1", "19", 0, 10, 0, 10, 100, 100), Runway("2", "20", nan, 10, 0, 10.01, 100, 100),
                          Runway("3", "21", 0, 9.99, 0, 10.01, 7000, -40)}),
             ViewOn(0, 10, 0.1, 0.075, 800, 600, 15));
    EXPECT_EQ(OfColour(s, K::Polygon, kLight.Runway).size(), 1u) << "only the runway with two ends";
    const std::vector<std::string> texts = TextsOf(s);
    EXPECT_EQ(CountOf(texts, "1") + CountOf(texts, "2") + CountOf(texts, "19") + CountOf(texts, "20"), 0);
    EXPECT_EQ(CountOf(texts, "3") + CountOf(texts, "21"), 2);
}

// A runway of every heading: each designator beyond its end on the axis,
// its top along the axis, never upside down, and off the band.
TEST(DiagramRunways, DesignatorsStandBeyondTheirEndsAlongTheRunway) {
    const ChartView view = ViewOn(0, 10, 0.1, 0.075, 800, 600, 15);
    for (int heading = 0; heading < 360; heading += 15) {
        const double t = heading * 3.14159265358979323846 / 180;
        const double dLat = std::cos(t) * 0.01, dLon = std::sin(t) * 0.01;
        const RunwayRecord r = Runway("P", "S", -dLat, 10 - dLon, dLat, 10 + dLon, 7000, 150);
        const RecordingSurface s = Draw(WithRunways({r}), view);
        const Primitive band = OfColour(s, K::Polygon, kLight.Runway).at(0);
        const Quad bandQuad{{band.Points[0], band.Points[1], band.Points[2], band.Points[3]}};
        const DiagramProjection map = DiagramProjectionOf(view);
        const PointF a = map.ToPixel(r.PrimaryLat, r.PrimaryLon), b = map.ToPixel(r.SecondaryLat, r.SecondaryLon);
        const double length = std::hypot(b.X - a.X, b.Y - a.Y);
        const PointF along{(b.X - a.X) / length, (b.Y - a.Y) / length};
        for (const test::DrawnText& text : DrawnTexts(s)) {
            if (text.Text != "P" && text.Text != "S") continue;
            SCOPED_TRACE(std::to_string(heading) + " " + text.Text);
            const PointF end = text.Text == "P" ? a : b;
            const double sign = text.Text == "P" ? -1 : 1;  // outward along the axis
            const double out = ((text.Centre.X - end.X) * along.X + (text.Centre.Y - end.Y) * along.Y) * sign;
            const double aside = (text.Centre.X - end.X) * along.Y - (text.Centre.Y - end.Y) * along.X;
            EXPECT_GT(out, 3);
            EXPECT_NEAR(aside, 0, 1e-9);
            EXPECT_TRUE(text.AngleDeg >= -90 && text.AngleDeg < 90) << text.AngleDeg;
            const double r = text.AngleDeg * 3.14159265358979323846 / 180;
            const PointF up{std::sin(r), -std::cos(r)};
            EXPECT_NEAR(std::fabs(up.X * along.X + up.Y * along.Y), 1, 1e-9);
            EXPECT_FALSE(Overlap(text.Box, bandQuad));
        }
        const std::vector<std::string> texts = TextsOf(s);
        EXPECT_EQ(CountOf(texts, "P"), 1) << heading;
        EXPECT_EQ(CountOf(texts, "S"), 1) << heading;
        EXPECT_EQ(CountOf(texts, "7,000 \xD7 150 ft"), 1) << heading;
    }
}

// A straight taxiway A of six segments listed out of order and crossed by
// a runway in its middle, a forked B, a blank and a runway path.
AirportEntry Taxiways() {
    // The runway crosses at 10.0035 E and is about 0.0006 degree of longitude wide here, so it
    // covers A's middle point at 10.0036 E.
    AirportEntry a = WithRunways({Runway("36", "18", 49.996, 10.0035, 50.006, 10.0035, 3600, 150)}, 50, 10);
    for (int i = 0; i <= 6; ++i) a.TaxiPoints.push_back({0, 50.001, 10.0 + i * 0.0012});   // 0..6: A
    // B leaves A at point 1 and splits at point 7, which gives three runs that meet there.
    a.TaxiPoints.push_back({0, 49.9985, 10.002});                                          // 7: B's fork
    a.TaxiPoints.push_back({0, 49.9975, 10.0});                                            // 8
    a.TaxiPoints.push_back({0, 49.9975, 10.004});                                          // 9
    a.TaxiPoints.push_back({0, 50.0035, 10.006});                                          // 10
    a.TaxiPointCount = int32_t(a.TaxiPoints.size());
    // Each path holds a kind, two point indices and a name. The segment from 2 to 1 is listed
    // backwards, so joining A into one run has to go by shared points, whatever the order or
    // direction of the segments.
    a.TaxiPaths = {{0, 3, 4, "A"}, {0, 0, 1, "A"}, {0, 5, 6, "A"}, {0, 2, 1, "A"}, {0, 4, 5, "A"}, {0, 2, 3, "A"},
                   {0, 1, 7, "B"}, {0, 7, 8, "B"}, {0, 7, 9, "B"}, {0, 6, 10, " "}, {1, 0, 6, "Runway 36"}};
    a.TaxiPathCount = int32_t(a.TaxiPaths.size());
    return a;
}

TEST(DiagramTaxiways, EachRunIsNamedOnceOnItAndNeverOnARunway) {
    const AirportEntry airport = Taxiways();
    const ChartView view = ViewOn(50, 10.004, 0.014, 0.0105, 800, 600, 16);
    const RecordingSurface s = Draw(airport, view);
    const std::vector<std::string> texts = TextsOf(s);
    EXPECT_EQ(CountOf(texts, "A"), 1) << "six segments, one run";
    EXPECT_GE(CountOf(texts, "B"), 1);
    EXPECT_LE(CountOf(texts, "B"), 3) << "a fork: three runs at most";
    EXPECT_EQ(CountOf(texts, " "), 0);
    EXPECT_EQ(CountOf(texts, "Runway 36"), 0);

    // Each run is one band: casing and fill per run (A, B three ways, the blank one).
    EXPECT_EQ(OfColour(s, K::Polyline, kLight.Taxiway).size(), 5u);
    EXPECT_EQ(OfColour(s, K::Polyline, kLight.TaxiwayEdge).size(), 5u);

    const Primitive band = OfColour(s, K::Polygon, kLight.Runway).at(0);
    const Quad runway{{band.Points[0], band.Points[1], band.Points[2], band.Points[3]}};
    for (const test::DrawnText& t : DrawnTexts(s)) {
        if (t.Text != "A") continue;
        EXPECT_FALSE(Overlap(t.Box, runway)) << "the middle of A is under the runway: the name goes elsewhere";
        // On A's line and along it.
        // A's line is a parallel, which the projection bends a little away from the centre.
        EXPECT_NEAR(t.Centre.Y, DiagramProjectionOf(view).ToPixel(50.001, 10.004).Y, 0.2);
        EXPECT_NEAR(t.AngleDeg, 0, 0.2);
    }
    test::ExpectTextsApartUprightAndInside(s, 800, 600, "taxiways");

    LayerSwitches noNames;
    noNames.TaxiwayIds = false;
    const std::vector<std::string> without = TextsOf(Draw(airport, view, noNames));
    EXPECT_EQ(CountOf(without, "A") + CountOf(without, "B"), 0);
}

// One straight taxiway from (50, 10), `feet` long at a true course, and
// another `apart` feet to its left; the two names as given.
AirportEntry TwoTaxiways(double courseDeg, double feet, const char* name, const char* other, double apart = 400) {
    AirportEntry a = WithRunways({}, 50, 10);
    const double k = 3.14159265358979323846 / 180, lonPerFoot = 1 / (kFeetPerDegree * std::cos(50 * k));
    const double east = std::sin(courseDeg * k), north = std::cos(courseDeg * k);
    for (const double side : {0.0, apart}) {
        const double lat = 50 + side * east / kFeetPerDegree, lon = 10 - side * north * lonPerFoot;
        a.TaxiPoints.push_back({0, lat, lon});
        a.TaxiPoints.push_back({0, lat + feet * north / kFeetPerDegree, lon + feet * east * lonPerFoot});
    }
    a.TaxiPointCount = 4;
    a.TaxiPaths = {{0, 0, 1, name}, {0, 2, 3, other}};
    a.TaxiPathCount = 2;
    return a;
}

// "C" is never turned so far that it reads as another letter: names of one
// or two letters stand upright at any angle, longer ones run along their
// taxiway and are never turned beyond 90 degrees.
TEST(DiagramTaxiways, LettersStandUprightAtEveryAngle) {
    for (int course = 0; course < 360; course += 15) {
        SCOPED_TRACE(course);
        const AirportEntry a = TwoTaxiways(course, 1500, "C", "ALPHA");
        const ChartView view = ViewOn(50, 10, 0.03, 0.0225, 800, 600, 15);
        const RecordingSurface s = Draw(a, view);
        const DiagramProjection map = DiagramProjectionOf(view);
        const PointF from = map.ToPixel(a.TaxiPoints[2].Latitude, a.TaxiPoints[2].Longitude);
        const PointF to = map.ToPixel(a.TaxiPoints[3].Latitude, a.TaxiPoints[3].Longitude);
        const PointF drawn{to.X - from.X, to.Y - from.Y};
        int names = 0;
        for (const test::DrawnText& t : DrawnTexts(s)) {
            if (t.Text == "C") {
                EXPECT_EQ(t.AngleDeg, 0);
                ++names;
            } else if (t.Text == "ALPHA") {
                EXPECT_LE(std::fabs(t.AngleDeg), 90);
                EXPECT_NEAR(t.AngleDeg, UprightAngle(AngleOf(drawn)), 1e-6) << "along its taxiway";
                ++names;
            }
        }
        EXPECT_EQ(names, 2);
        test::ExpectTextsApartUprightAndInside(s, 800, 600, "taxiways");
    }
}

// A taxiway longer than the picture at the closest zooms, its middle out of
// sight: its name is still placed, on the part that is seen.
TEST(DiagramTaxiways, NamesStayAtEveryZoomWhereTheTaxiwayIsDrawn) {
    // The view centred between the two, 300 feet from their start; a runway
    // of 9,000 feet from the same place, its middle far away too.
    const AirportEntry a = TwoTaxiways(90, 6000, "B", "BRAVO", 50);
    const AirportEntry runway = WithRunways({Runway("9", "27", 50, 10, 50, 10.0384, 9000, 100)}, 50, 10);
    const double lat = 50 + 25 / kFeetPerDegree;
    const double lon = 10 + 300 / (kFeetPerDegree * std::cos(50 * 3.14159265358979323846 / 180));
    for (const int16_t zoom : {int16_t(15), int16_t(17), int16_t(18), int16_t(20)}) {
        SCOPED_TRACE(zoom);
        const ChartView view = ViewOn(lat, lon, 359.9998 / std::pow(2, zoom - 1),
                                      179.9998 / std::pow(2, zoom - 1), 800, 600, zoom);
        const RecordingSurface s = Draw(a, view);
        const std::vector<std::string> texts = TextsOf(s);
        EXPECT_EQ(CountOf(texts, "B"), 1);
        EXPECT_EQ(CountOf(texts, "BRAVO"), 1);
        test::ExpectTextsApartUprightAndInside(s, 800, 600, "close");
        const ChartView along = ViewOn(50, lon, view.RightLon - view.LeftLon, view.TopLat - view.BottomLat, 800, 600,
                                       zoom);
        EXPECT_EQ(CountOf(TextsOf(Draw(runway, along)), RunwaySizeText(runway.Runways[0])), 1);
    }
}

TEST(DiagramParkings, DisksOfTheirRadiusAndTheNameOnlyWhereItFits) {
    AirportEntry a = WithRunways({}, 50, 10);
    // A dense apron: 8 x 5 spots 150 feet apart, each 60 feet in radius.
    for (int i = 0; i < 40; ++i)
        a.Parkings.push_back({"GATE B " + std::to_string(i), 50.0 + (i / 8) * 150.0 / kFeetPerDegree,
                              10.0 + (i % 8) * 150.0 / (kFeetPerDegree * std::cos(50 * 3.14159265358979323846 / 180)), i ? 60 : 0});
    a.ParkingCount = 40;
    const ChartView view = ViewOn(50.0003, 10.0025, 0.012, 0.009, 800, 600, 16);
    const RecordingSurface s = Draw(a, view);
    const std::vector<Primitive> disks = OfColour(s, K::FilledEllipse, kLight.Parking);
    ASSERT_EQ(disks.size(), 40u);
    const FeetScale scale = FeetToPixels(DiagramProjectionOf(view));
    EXPECT_NEAR(disks[1].RadiusX, 60 * scale.XPerFoot, 1e-9);
    EXPECT_NEAR(disks[1].RadiusY, 60 * scale.YPerFoot, 1e-9);
    EXPECT_NEAR(disks[0].RadiusX, kNominalParkingRadiusFt * scale.XPerFoot, 1e-9) << "no radius: the nominal one";

    std::set<std::string> names;
    for (const ParkingRecord& p : a.Parkings) names.insert(p.Name);
    int shown = 0;
    for (const test::DrawnText& t : DrawnTexts(s)) {
        EXPECT_EQ(t.Text.find("Position"), std::string::npos);
        if (!names.count(t.Text)) continue;
        ++shown;
        EXPECT_EQ(t.AngleDeg, 0);
        for (const Primitive& d : disks)
            EXPECT_FALSE(Overlap(t.Box, BoxQuad(d.Points[0], 2 * d.RadiusX, 2 * d.RadiusY, 0))) << t.Text << " on a spot";
    }
    EXPECT_GT(shown, 3);
    EXPECT_LT(shown, 40) << "a dense apron shows the names that fit";
    test::ExpectTextsApartUprightAndInside(s, 800, 600, "apron");
}

TEST(DiagramIls, TheCourseRunsOutFromTheThresholdWithNameAndFrequencyAtItsEnd) {
    AirportEntry a = WithRunways({Runway("9", "27", 0, 9.99, 0, 10.01, 7000, 150)});
    // The list of ILS records also carries a spare element beyond its count.
    a.IlsList = {{"IABC", 0, 9.99, 90, "110.3"}, {}};
    a.IlsCount = 1;
    const ChartView view = ViewOn(0, 10, 0.1, 0.075, 800, 600, 14);
    const RecordingSurface s = Draw(a, view);
    const std::vector<Primitive> lines = OfColour(s, K::Polyline, kLight.Ils);
    ASSERT_EQ(lines.size(), 1u);
    // Point 0 is the threshold and point 1 the far end. With course 90 the aircraft flies east, so
    // the line has to run west from the threshold.
    const PointF from = lines[0].Points[0], to = lines[0].Points[1];
    EXPECT_NEAR(from.X, 320, 1e-9);
    EXPECT_NEAR(from.Y, 300, 1e-9);
    EXPECT_NEAR(to.Y, 300, 1e-9) << "an approach from the west, course 90";
    EXPECT_NEAR(from.X - to.X, 8000.0 / 60, 1e-9) << "a mile: a 60th of a degree, 8000 pixels a degree";
    bool labelled = false;
    for (const test::DrawnText& t : DrawnTexts(s))
        if (t.Text == "IABC 110.3") {
            labelled = true;
            EXPECT_LT(t.Box.Corners[1].X, to.X) << "beyond the far end";
            EXPECT_EQ(t.AngleDeg, 0);
        }
    EXPECT_TRUE(labelled);
    // Wider views hold the line to 48 pixels, closer ones to 140.
    for (const auto& [span, length] : {std::pair{0.5, 48.0}, std::pair{0.02, 140.0}}) {
        // A mile at span 0.5 is 1600 / 60, about 27 pixels, which is raised to 48. At span 0.02 it
        // is 40000 / 60, about 667 pixels, which is cut to 140. The 133 pixels of the first view
        // lie between the limits and stay as they are.
        const RecordingSurface other = Draw(a, ViewOn(0, 10, span, span * 0.75, 800, 600, 14));
        const Primitive line = OfColour(other, K::Polyline, kLight.Ils).at(0);
        EXPECT_NEAR(line.Points[0].X - line.Points[1].X, length, 1e-9) << span;
    }
    LayerSwitches noIls;
    noIls.Ils = false;
    EXPECT_TRUE(OfColour(Draw(a, view, noIls), K::Polyline, kLight.Ils).empty());
}

TEST(DiagramAirspace, OutlinesAsTheClassicChartWithAClassLimitsAndFrequencyLabel) {
    const AirportEntry a = WithRunways({}, 40, -74);
    AirspaceRecord b, d;
    b.ClassName = "Airspace Class B";
    b.Points = {{1, 40, -74, 0}, {2, 0, 0, 10}};
    b.PointCount = 2;
    b.UpperLimit = 10000;
    b.Frequencies = "125.75 Mhz  ";
    d = b;
    d.ClassName = "Airspace Class D";
    const std::vector<AirspaceRecord> airspaces{b, d};
    ChartView view;
    ResetWorldView(view);
    view.WindowWidthPx = 800;
    view.WindowHeightPx = 600;
    CenterView(view, -74, 40);
    for (int i = 1; i < 10; ++i) ZoomIn(view);
    const RecordingSurface s = Draw(a, view, {}, airspaces);
    // The circle traced on the ground: closed, dashed, round about its centre.
    const std::vector<Primitive> circles = OfColour(s, K::Polyline, kLight.ClassB);
    ASSERT_EQ(circles.size(), 1u) << "class D is not drawn";
    EXPECT_TRUE(circles[0].Closed);
    EXPECT_TRUE(circles[0].Line.Dashed);
    const DiagramProjection map = DiagramProjectionOf(view);
    const PointF centre = map.ToPixel(40, -74);
    for (const PointF p : circles[0].Points)
        EXPECT_NEAR(std::hypot(p.X - centre.X, p.Y - centre.Y), 10 * kFeetPerNm * map.PixelsPerFoot(), 1e-6);
    const std::vector<std::string> texts = TextsOf(s);
    EXPECT_EQ(CountOf(texts, "B SFC\x96" "10000"), 1);
    EXPECT_EQ(CountOf(texts, "125.75"), 1);

    // Zoom 13: no airspace, as in the classic chart.
    ZoomIn(view);
    ZoomIn(view);
    ZoomIn(view);
    view.ZoomLevel = 13;
    EXPECT_TRUE(OfColour(Draw(a, view, {}, airspaces), K::Polyline, kLight.ClassB).empty());
}

TEST(DiagramFurniture, TitleBlockNorthArrowAndScaleBar) {
    AirportEntry a = WithRunways({Runway("9", "27", 0, 9.99, 0, 10.01, 7000, 150)});
    a.Runways[0].ElevationFt = 421;
    a.FreqAtis = "118.55";
    a.FreqGround = "121.7";
    a.FreqTower = "120.3";
    a.FreqApproach = "126.125";
    MagVarGrid grid{};
    grid[90 + 10 * 181] = -2385;  // -13.10 degrees at (0, 10)
    const ChartView view = ViewOn(0, 10, 0.1, 0.075, 800, 600, 14);
    const RecordingSurface s = Draw(a, view, {}, kNoAirspace, grid);
    const std::vector<test::DrawnText> texts = DrawnTexts(s);
    const auto find = [&](const std::string& text) -> const test::DrawnText* {
        for (const test::DrawnText& t : texts)
            if (t.Text == text) return &t;
        return nullptr;
    };
    for (const char* text : {"KTST", "TEST FIELD", "ELEV 421 FT", "ATIS", "GND CON", "TWR", "APP CON", "118.55",
                             "126.125", "N", "VAR 13.1\xB0 W"})
        EXPECT_TRUE(find(text)) << text;
    // One a line, in the published order, the frequency on the service's line.
    EXPECT_LT(find("KTST")->Centre.Y, find("TEST FIELD")->Centre.Y);
    EXPECT_LT(find("ATIS")->Centre.Y, find("GND CON")->Centre.Y);
    EXPECT_LT(find("GND CON")->Centre.Y, find("TWR")->Centre.Y);
    EXPECT_LT(find("TWR")->Centre.Y, find("APP CON")->Centre.Y);
    EXPECT_NEAR(find("118.55")->Centre.Y, find("ATIS")->Centre.Y, 1e-9);
    // The title block at the top right, the arrow at the bottom right.
    EXPECT_GT(find("KTST")->Centre.X, 400);
    EXPECT_LT(find("KTST")->Centre.Y, 100);
    EXPECT_GT(find("N")->Centre.Y, 500);

    // Round lengths: 1, 2 or 5 followed by zeros, in feet and in miles.
    const FeetScale scale = FeetToPixels(DiagramProjectionOf(view));
    int bars = 0;
    for (const test::DrawnText& t : texts) {
        for (const char* unit : {" FT", " NM"}) {
            const size_t at = t.Text.find(unit);
            if (at == std::string::npos || at + 3 != t.Text.size() || t.Text.rfind("ELEV", 0) == 0) continue;
            std::string digits;
            for (char c : t.Text.substr(0, at))
                if (c != ',') digits += c;
            const double value = std::stod(digits);
            const double mantissa = value / std::pow(10, std::floor(std::log10(value)));
            EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
                << t.Text;
            const double feet = std::string(unit) == " FT" ? value : value * kFeetPerNm;
            // The bar it names is that long in every direction: between 50 and 160 pixels here.
            EXPECT_GT(feet * scale.XPerFoot, 30) << t.Text;
            EXPECT_LE(feet * scale.XPerFoot, 160) << t.Text;
            ++bars;
        }
    }
    EXPECT_EQ(bars, 2);
    test::ExpectTextsApartUprightAndInside(s, 800, 600, "furniture");

    // A small picture keeps what fits: the title shrinks to the identifier.
    const ChartView small = ViewOn(0, 10, 0.1, 0.075, 160, 120, 14);
    const std::vector<std::string> few = TextsOf(Draw(a, small, {}, kNoAirspace, grid));
    EXPECT_EQ(CountOf(few, "KTST"), 1);
    EXPECT_EQ(CountOf(few, "ATIS"), 0);
}

// The layers keep the classic chart's zoom ranges and display options.
TEST(RedrawDiagram, ZoomRangesAndOptions) {
    // This airport gets a spot and an ILS as well, so each layer in the table has something to
    // draw and an absence can come from the zoom alone.
    AirportEntry a = Taxiways();
    a.Parkings = {{"GATE 1", 50.002, 10.001, 50}};
    a.ParkingCount = 1;
    a.IlsList = {{"I36", 49.996, 10.0035, 0, "110.3"}, {}};
    a.IlsCount = 1;
    const auto has = [](const RecordingSurface& s, K kind, Rgb colour) { return !OfColour(s, kind, colour).empty(); };
    // The rows stand on both sides of each limit: 8 and 9 for runways and ILS, 12 and 13 for
    // taxiways and parkings. The last row is a very close view.
    const struct {
        int16_t Zoom;
        bool Taxiways, Parkings, Runways, Ils;
    } zooms[] = {{8, false, false, false, false}, {9, false, false, true, true}, {12, false, false, true, true},
                 {13, true, true, true, true},    {20, true, true, true, true}};
    for (const auto& z : zooms) {
        // The spans halve with each level. At zoom 20 the view is about 0.0007 degree wide, and
        // the taxiways and the spot lie outside it. The table still expects them in the recording,
        // so these layers go by the zoom and not by what the picture holds.
        const ChartView view = ViewOn(50, 10.004, 359.9998 / std::pow(2, z.Zoom - 1), 179.9998 / std::pow(2, z.Zoom - 1),
                                      800, 600, z.Zoom);
        const RecordingSurface s = Draw(a, view);
        EXPECT_EQ(has(s, K::Polyline, kLight.Taxiway), z.Taxiways) << z.Zoom;
        EXPECT_EQ(has(s, K::FilledEllipse, kLight.Parking), z.Parkings) << z.Zoom;
        EXPECT_EQ(has(s, K::Polygon, kLight.Runway), z.Runways) << z.Zoom;
        EXPECT_EQ(has(s, K::Polyline, kLight.Ils), z.Ils) << z.Zoom;
        EXPECT_EQ(CountOf(TextsOf(s), "KTST"), 1) << "the title at every zoom";
    }
    const ChartView close = ViewOn(50, 10.004, 0.014, 0.0105, 800, 600, 16);
    // Names are left at their default here, so their absence below has to follow from the taxiways
    // being off.
    const LayerSwitches off{.Parkings = false, .Taxiways = false};
    const RecordingSurface s = Draw(a, close, off);
    EXPECT_FALSE(has(s, K::Polyline, kLight.Taxiway));
    EXPECT_FALSE(has(s, K::FilledEllipse, kLight.Parking));
    EXPECT_EQ(CountOf(TextsOf(s), "A"), 0) << "no names without their taxiways";
    ChartView none = close;
    // Level 0 yields no primitive at all, not even the title that the loop above finds at each of
    // its zooms.
    none.ZoomLevel = 0;
    RecordingSurface empty;
    RedrawDiagram({a, kNoAirspace, 0, kNoVariation, {}}, ChartStyle::Diagram, none, empty);
    EXPECT_TRUE(empty.Drawn.empty());
}

// 1,000 named taxiway stubs and 1,000 parking spots packed close: a few
// hundred labels fit, and none meets another.
TEST(RedrawDiagram, TwoThousandLabelsNeverMeet) {
    AirportEntry a = WithRunways({Runway("9", "27", 50, 9.99, 50, 10.01, 4600, 150)}, 50, 10);
    for (int i = 0; i < 1000; ++i) {
        const double lat = 49.995 + (i / 40) * 0.0004, lon = 9.99 + (i % 40) * 0.0005;
        a.TaxiPoints.push_back({0, lat, lon});
        a.TaxiPoints.push_back({0, lat + 0.0002, lon + 0.0003});
        a.TaxiPaths.push_back({0, 2 * i, 2 * i + 1, "T" + std::to_string(i)});
        a.Parkings.push_back({"GATE " + std::to_string(i), lat + 0.0001, lon + 0.0004, 30});
    }
    a.TaxiPointCount = int32_t(a.TaxiPoints.size());
    a.TaxiPathCount = int32_t(a.TaxiPaths.size());
    a.ParkingCount = int32_t(a.Parkings.size());
    // (At zoom 14 the Diagram's scale packs the field into some 250 x 200
    // pixels, where fewer than 60 names fit: from 15 on.)
    for (const int16_t zoom : {int16_t(15), int16_t(16), int16_t(17)}) {
        const ChartView view = ViewOn(50, 10, 359.9998 / std::pow(2, zoom - 1), 179.9998 / std::pow(2, zoom - 1), 1280, 1024,
                                      zoom);
        const RecordingSurface s = Draw(a, view);
        const size_t drawn = DrawnTexts(s).size();
        EXPECT_GT(drawn, 60u) << zoom << ": " << drawn;
        EXPECT_LT(drawn, 2000u) << zoom;
        test::ExpectTextsApartUprightAndInside(s, 1280, 1024, "zoom " + std::to_string(zoom));
    }
}

// The aircraft in the middle of a dense apron: its name is placed first,
// beside its circle, and the parking names give way to it; the symbol is
// drawn over everything. With the link closed there is no aircraft at all.
TEST(RedrawDiagram, TheAircraftsNameTakesItsPlaceAmongTheLabels) {
    AirportEntry a = WithRunways({}, 50, 10);
    const double lonPerFoot = 1 / (kFeetPerDegree * std::cos(50 * 3.14159265358979323846 / 180));
    for (int i = 0; i < 40; ++i)
        a.Parkings.push_back({"GATE B " + std::to_string(i), 50.0 + (i / 8) * 150.0 / kFeetPerDegree,
                              10.0 + (i % 8) * 150.0 * lonPerFoot, 60});
    a.ParkingCount = 40;
    // Between two spots, where a name would have gone.
    const AircraftMark aircraft{50.0 + 300.0 / kFeetPerDegree, 10.0 + 375.0 * lonPerFoot, 90};
    for (const int16_t link : {int16_t(-1), int16_t(0)}) {
        SCOPED_TRACE(link);
        ChartView view = ViewOn(50.0003, 10.0025, 0.012, 0.009, 800, 600, 16);
        view.LinkOpen = link;
        RecordingSurface s(PictureSize{800, 600});
        RedrawDiagram({a, kNoAirspace, 0, kNoVariation, {}}, ChartStyle::Diagram, view, s, &aircraft);
        EXPECT_TRUE(s.OfKind(K::Text).empty()) << "no name in the classic chart's way";
        const std::vector<test::DrawnText> texts = DrawnTexts(s);
        const auto name = std::find_if(texts.begin(), texts.end(), [](const test::DrawnText& t) { return t.Text == kAircraftName; });
        if (link != -1) {
            EXPECT_EQ(name, texts.end());
            EXPECT_TRUE(s.OfKind(K::Ellipse).empty());
            continue;
        }
        ASSERT_NE(name, texts.end());
        EXPECT_EQ(CountOf(TextsOf(s), kAircraftName), 1);
        EXPECT_EQ(name->Colour, kAircraftColour);
        const AircraftSymbol symbol = AircraftSymbolOf(aircraft, view, ChartStyle::Diagram);
        const Quad circle = BoxQuad({double(symbol.Centre.X), double(symbol.Centre.Y)}, 2.0 * symbol.Radius,
                                    2.0 * symbol.Radius, 0);
        EXPECT_FALSE(Overlap(name->Box, circle));
        EXPECT_LT(std::hypot(name->Centre.X - symbol.Centre.X, name->Centre.Y - symbol.Centre.Y), 60);
        test::ExpectTextsApartUprightAndInside(s, 800, 600, "apron with the aircraft");
        // The symbol comes last, over the labels and the furniture.
        ASSERT_EQ(s.OfKind(K::Ellipse).size(), 1u);
        size_t lastText = 0, symbolAt = 0;
        for (size_t i = 0; i < s.Drawn.size(); ++i) {
            if (s.Drawn[i].Kind == K::TurnedText) lastText = i;
            if (s.Drawn[i].Kind == K::Ellipse) symbolAt = i;
        }
        EXPECT_GT(symbolAt, lastText);
        EXPECT_EQ(s.OfKind(K::Line).size(), 1u) << "the heading line";
    }
}

}  // namespace
}  // namespace qmr::chart
