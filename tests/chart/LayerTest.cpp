// SPDX-License-Identifier: GPL-3.0-or-later
// The layer drawers on the recording surface.
#include <gtest/gtest.h>

#include "ChartTestView.h"

#include <cmath>
#include <limits>
#include <memory>

#include "chart/ChartLayers.h"
#include "chart/RecordingSurface.h"
#include "geo/GreatCircle.h"

namespace qmr::chart {
namespace {

using K = PrimitiveKind;

// Checks what the parking, taxiway, runway, ILS and airspace drawers put on a chart, by calling
// each on a hand-built record and reading back the recorded primitives, in order or by kind.
// Expected pixels come mostly from GeoToPixel and the great-circle functions themselves, so the
// tests fix which points, order and pens a drawer picks rather than the projection. Drawing state
// lives on the surface and outlasts a call, which is why several cases set it beforehand or
// inspect it afterwards. Element counts are stored beside the lists, and the two disagree in many
// cases.
ChartView View(double left, double top, double right, double bottom, int32_t w, int32_t h) {
    return test::View(left, top, right, bottom, w, h, 13);
}

PixelPoint Px(const ChartView& v, const GeoPoint& g) { return GeoToPixel(v, g.Latitude, g.Longitude); }

TEST(DrawParkings, CircleOfOnePercentAndTheNameAtTheCentre) {
    const struct {
        int32_t Width;
        // A hundredth of the width, with halves going to the even number: 450 gives 4.5 and then
        // 4, 350 gives 3.5 and then 4, 250 gives 2.5 and then 2. Rounding halves up would give 5
        // and 3.
        int32_t Radius;
    } cases[] = {{450, 4}, {350, 4}, {250, 2}};
    for (const auto& c : cases) {
        AirportEntry airport;
        // The last values, 80 and 10, differ, yet both circles start at the same corner: the size
        // comes from the view's width, not from the record.
        airport.Parkings = {{"GATE A 12", 50.25, 10.5, 80}, {"GATE A 13", 50.25, 10.5, 10}};
        airport.ParkingCount = 2;
        const ChartView v = View(10.0, 50.5, 11.0, 50.0, c.Width, 300);
        RecordingSurface s;
        DrawParkings(airport, v, s);
        const PixelPoint p = GeoToPixel(v, 50.25, 10.5);
        ASSERT_EQ(s.Drawn.size(), 4u);
        PenState circle;
        circle.LineColour = kParkingColour;
        circle.FillColour = kParkingColour;
        circle.Fill = FillStyle::Solid;
        EXPECT_EQ(s.Drawn[0], (Primitive{K::Ellipse, {p.X - c.Radius, p.Y - c.Radius}, {p.X + c.Radius, p.Y + c.Radius},
                                         {}, {}, {}, circle}));
        // The label differs from the circle in line colour alone; the solid parking fill is still
        // set on the surface while text is drawn.
        PenState label = circle;
        label.LineColour = kBlack;
        EXPECT_EQ(s.Drawn[1], (Primitive{K::Text, p, {}, {}, {}, "Position: GATE A 12", label}));
        // The same position: one circle over the other, two overlapping labels.
        EXPECT_EQ(s.Drawn[2].A, s.Drawn[0].A);
        EXPECT_EQ(s.Drawn[3].Text, "Position: GATE A 13");
    }
}

TEST(DrawParkings, ReadsOnlyTheValidSpotsAndSaturatesFarOnes) {
    AirportEntry airport;
    // A longitude of 1e300 lies far outside the int32 pixel range, so the position is held at the
    // limit; adding the radius of 8 must then not wrap round to a negative X.
    airport.Parkings = {{"FAR", 0, 1e300, 0}};
    airport.ParkingCount = 5;  // more than the list holds
    RecordingSurface s;
    DrawParkings(airport, View(10.0, 50.5, 11.0, 50.0, 800, 600), s);
    ASSERT_EQ(s.OfKind(K::Ellipse).size(), 1u);
    EXPECT_EQ(s.Drawn[0].B.X, std::numeric_limits<int32_t>::max());  // no overflow past the limit
    airport.ParkingCount = -1;
    RecordingSurface none;
    DrawParkings(airport, View(10.0, 50.5, 11.0, 50.0, 800, 600), none);
    EXPECT_TRUE(none.Drawn.empty());
}

// A view in which one pixel is 0.00001 degree both ways.
ChartView FineView() { return View(10.0, 50.005, 10.01, 49.995, 1000, 1000); }

TEST(DrawTaxiways, LinesAndTaxiwayNamesAtTheGreatCircleMiddle) {
    AirportEntry a;
    a.TaxiPoints = {{0, 50.0, 10.0}, {0, 50.0, 10.01}, {0, 50.001, 10.002}};
    a.TaxiPointCount = 3;
    a.Parkings = {{"GATE 1", 50.002, 10.003, 50}};
    a.ParkingCount = 1;
    // Each path holds a kind, a start index, an end index and a name. For kind 2 the end is an
    // index into the parkings instead of the taxi points.
    a.TaxiPaths = {
        {0, 0, 1, "B"},          // the middle is (50.00000, 10.00500)
        {0, 1, 2, " "},          // a single blank: no name
        {1, 0, 2, "Runway 9"},   // runway paths carry no name on the chart
        {2, 2, 0, "GATE 1"},     // to the parking spot's centre, never named
        {3, 0, 1, "X"},          // unknown kind: skipped
        {0, 0, 7, "Y"},          // end outside the points: skipped
        {2, 0, 1, "Z"},          // end outside the parkings: skipped
        {0, -1, 1, "W"},         // negative start: skipped
        {0, 2, 2, "C"},          // identical points: the label at the start
    };
    a.TaxiPathCount = int32_t(a.TaxiPaths.size());
    const ChartView v = FineView();

    RecordingSurface s;
    DrawTaxiways(a, true, v, s);
    const auto lines = s.OfKind(K::Line);
    // Nine paths leave five lines: the first four and the last. Each of the other four has an
    // unknown kind or an index outside its list.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].A, GeoToPixel(v, 50.0, 10.0));
    EXPECT_EQ(lines[0].B, GeoToPixel(v, 50.0, 10.01));
    EXPECT_EQ(lines[0].Pen.LineColour, kTaxiwayColour);
    EXPECT_EQ(lines[3].B, GeoToPixel(v, 50.002, 10.003));  // the parking spot
    EXPECT_EQ(lines[4].A, lines[4].B);

    const auto texts = s.OfKind(K::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, "B");
    EXPECT_EQ(texts[0].A, GeoToPixel(v, 50.00000, 10.00500));
    EXPECT_EQ(texts[0].A, (PixelPoint{500, 500}));
    EXPECT_EQ(texts[0].Pen.LineColour, kBlack);
    EXPECT_EQ(texts[1].Text, "C");
    EXPECT_EQ(texts[1].A, GeoToPixel(v, 50.001, 10.002));

    // The midpoint numbers: 2345 feet, course 90, half 1172.
    EXPECT_EQ(DistanceFeet(50.0, 10.0, 50.0, 10.01), 2345);
    EXPECT_EQ(TrueCourse(50.0, 10.0, 50.0, 10.01), 90);

    // Names off: the same lines, no text.
    RecordingSurface off;
    DrawTaxiways(a, false, v, off);
    EXPECT_EQ(off.OfKind(K::Line).size(), 5u);
    EXPECT_TRUE(off.OfKind(K::Text).empty());
}

// Segments along a meridian are named at their middle whichever way they
// run; due south once read as a course of 0 and put the name half a segment
// beyond the start, off the segment.
TEST(DrawTaxiways, MeridianSegmentsAreNamedAtTheirMiddle) {
    const struct {
        double StartLat, EndLat;
        // The first and third cases are the same segment run both ways, (50.004 + 49.998) / 2 =
        // 50.001. The segments are 600 pixels long, so a name put half a length off would miss by
        // 300 pixels.
        double MiddleLat;
    } cases[] = {{50.004, 49.998, 50.001}, {50.003, 49.997, 50.0}, {49.998, 50.004, 50.001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.StartLat << " to " << c.EndLat);
        AirportEntry a;
        a.TaxiPoints = {{0, c.StartLat, 10.005}, {0, c.EndLat, 10.005}};
        a.TaxiPointCount = 2;
        a.TaxiPaths = {{0, 0, 1, "S"}};
        a.TaxiPathCount = 1;
        RecordingSurface s;
        DrawTaxiways(a, true, FineView(), s);
        const auto texts = s.OfKind(K::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].A, GeoToPixel(FineView(), c.MiddleLat, 10.005));
    }
}

TEST(DrawTaxiways, CountsBeyondTheListsAreCut) {
    AirportEntry a;
    a.TaxiPoints = {{0, 50.0, 10.0}, {0, 50.0, 10.01}};
    // Point 1 is in the list but beyond the count, so path "B" is dropped; path "A" runs from
    // point 0 to itself and is the one line left.
    a.TaxiPointCount = 1;  // only point 0 is valid
    a.TaxiPaths = {{0, 0, 1, "B"}, {0, 0, 0, "A"}};
    a.TaxiPathCount = 9;
    RecordingSurface s;
    DrawTaxiways(a, true, FineView(), s);
    ASSERT_EQ(s.OfKind(K::Line).size(), 1u);
    EXPECT_EQ(s.OfKind(K::Text)[0].Text, "A");
}

TEST(DrawRunways, LineAndDesignatorsAtTheEnds) {
    AirportEntry a;
    RunwayRecord r;
    r.PrimaryDesignator = "9L";
    r.SecondaryDesignator = "27R";
    r.PrimaryLat = 50.0;
    r.PrimaryLon = 10.001;
    r.SecondaryLat = 50.001;
    r.SecondaryLon = 10.009;
    RunwayRecord spare;
    spare.PrimaryDesignator = "SPARE";
    a.Runways = {r, spare};
    a.RunwayCount = 1;
    const ChartView v = FineView();
    RecordingSurface s;
    // Set before the call because DrawRunways leaves the width alone; the line and the first label
    // below are expected to carry this 2.
    s.SetLineWidth(2);
    DrawRunways(a, v, s);
    const PixelPoint pA = GeoToPixel(v, 50.0, 10.001), pB = GeoToPixel(v, 50.001, 10.009);
    ASSERT_EQ(s.Drawn.size(), 4u);  // move, line, two texts: the spare is not read
    EXPECT_EQ(s.Drawn[1].Kind, K::Line);
    EXPECT_EQ(s.Drawn[1].A, pA);
    EXPECT_EQ(s.Drawn[1].B, pB);
    EXPECT_EQ(s.Drawn[1].Pen.LineColour, kChartGreen);
    EXPECT_EQ(s.Drawn[1].Pen.LineWidth, 2);  // the width is the caller's
    EXPECT_EQ(s.Drawn[2], (Primitive{K::Text, pA, {}, {}, {}, "9L", {kBlack, 2, LineStyle::Solid, kBlack, FillStyle::Transparent}}));
    EXPECT_EQ(s.Drawn[3].Text, "27R");
    EXPECT_EQ(s.Drawn[3].A, pB);

    a.RunwayCount = 0;
    RecordingSurface none;
    DrawRunways(a, v, none);
    EXPECT_TRUE(none.Drawn.empty());
}

TEST(DrawIls, WedgeOpensAwayFromTheRunway) {
    auto grid = std::make_unique<MagVarGrid>();  // zero variation everywhere
    const ChartView v = View(-0.01, 0.005, 0.01, -0.005, 2000, 1000);  // 0.00001 degree per pixel
    const struct {
        int16_t MagHeading;
        // Five degrees either side of the back course. Heading 90 gives 270, so 265 and 275;
        // heading 180 gives 0, so -5 becomes 355 and the other is 5. The variation is zero, so
        // magnetic and true courses agree here.
        int16_t A1, A2;  // the corners' courses
    } cases[] = {
        {90, 265, 275},
        {3, 178, 188},
        {360, 175, 185},  // back 180: one normalising step
        {0, 175, 185},
        {180, 355, 5},    // back 0
    };
    for (const auto& c : cases) {
        AirportEntry a;
        a.IlsList = {{"IABC", 0, 0, c.MagHeading, "110.30"}, {}};
        a.IlsCount = 1;
        RecordingSurface s;
        DrawIls(a, *grid, v, s);
        const PixelPoint p0 = GeoToPixel(v, 0, 0);
        const PixelPoint p1 = Px(v, PointAtDistanceFeet(0, 0, c.A1, 1800));
        const PixelPoint p2 = Px(v, PointAtDistanceFeet(0, 0, c.A2, 1800));
        const auto lines = s.OfKind(K::Line);
        ASSERT_EQ(lines.size(), 3u) << c.MagHeading;
        EXPECT_EQ(lines[0].A, p0);
        EXPECT_EQ(lines[0].B, p1) << c.MagHeading;
        EXPECT_EQ(lines[1].B, p2) << c.MagHeading;
        EXPECT_EQ(lines[2].B, p0);
        EXPECT_EQ(lines[0].Pen.LineColour, kIlsColour);
        EXPECT_EQ(lines[0].Pen.FillColour, kIlsColour);
        EXPECT_EQ(lines[0].Pen.Fill, FillStyle::Solid);
    }
    // The worked example: course 90 at (0, 0), corners towards the west.
    EXPECT_DOUBLE_EQ(PointAtDistanceFeet(0, 0, 265, 1800).Latitude, -0.00043);
    // 1800 feet is about 0.00494 degree, and 0.00494 * sin(265) is -0.00492. The results carry
    // five decimals, and the fifth is one pixel step in this view.
    EXPECT_DOUBLE_EQ(PointAtDistanceFeet(0, 0, 265, 1800).Longitude, -0.00492);
    EXPECT_DOUBLE_EQ(PointAtDistanceFeet(0, 0, 275, 1800).Latitude, 0.00043);
    AirportEntry a;
    a.IlsList = {{"IABC", 0, 0, 90, "110.30"}};
    a.IlsCount = 1;
    RecordingSurface s;
    DrawIls(a, *grid, v, s);
    EXPECT_EQ(s.OfKind(K::Line)[0].B, GeoToPixel(v, -0.00043, -0.00492));
    EXPECT_EQ(s.OfKind(K::Line)[1].B, GeoToPixel(v, 0.00043, -0.00492));
}

// --- Airspace ---

BoundaryPoint Pt(uint8_t kind, double lat, double lon, int32_t radius = 0) { return {kind, lat, lon, radius}; }

AirspaceRecord Space(const char* cls, std::vector<BoundaryPoint> points) {
    AirspaceRecord r;
    r.ClassName = cls;
    // The count has to be read before the move below: a moved-from vector no longer has a
    // dependable size.
    r.PointCount = int32_t(points.size());
    r.Points = std::move(points);
    return r;
}

ChartView WideView() { return View(-75.0, 41.0, -73.0, 39.0, 1000, 1000); }

TEST(DrawAirspaces, CircleBoxesFromTheDiagonal) {
    const struct {
        int32_t Radius;
        // Distance from the centre to a corner of the box round the circle, radius times the
        // square root of 2: 5 gives 7.07 and so 7. The result is held to 1..32767, as 30000 would
        // give 42426, beyond int16. A radius of -4 must give 1, not the 6 that squaring it would
        // produce.
        int16_t Diagonal;
    } cases[] = {{5, 7}, {0, 1}, {-4, 1}, {1, 1}, {23170, 32767}, {30000, 32767}, {INT32_MAX, 32767}};
    const ChartView v = WideView();
    for (const auto& c : cases) {
        RecordingSurface s;
        // Kind 1 sets the centre and draws nothing; kind 2 draws the circle round it, so the zeros
        // in the second point are not used as a position.
        DrawAirspaces({Space(kClassB, {Pt(1, 40, -74), Pt(2, 0, 0, c.Radius)})}, 1, v, s);
        const auto ellipses = s.OfKind(K::Ellipse);
        ASSERT_EQ(ellipses.size(), 1u) << c.Radius;
        EXPECT_EQ(ellipses[0].A, Px(v, PointAtDistance(40, -74, 315, c.Diagonal))) << c.Radius;
        EXPECT_EQ(ellipses[0].B, Px(v, PointAtDistance(40, -74, 135, c.Diagonal))) << c.Radius;
        EXPECT_EQ(ellipses[0].Pen, (PenState{kClassBColour, 1, LineStyle::Dashed, kBlack, FillStyle::Transparent}));
    }
}

TEST(DrawAirspaces, ClassesAndPens) {
    const ChartView v = WideView();
    // Kind 0 starts the outline and each kind 5 draws a line to its point, so five points make
    // four lines.
    const std::vector<BoundaryPoint> square = {Pt(0, 40.1, -74.1), Pt(5, 40.1, -73.9), Pt(5, 39.9, -73.9),
                                               Pt(5, 39.9, -74.1), Pt(5, 40.1, -74.1)};
    RecordingSurface s;
    // The fill set here tells two parts of the state apart: the outline pen below keeps the colour
    // 0x123456 but has its style switched to transparent.
    s.SetFillColour(0x123456);
    s.SetFillStyle(FillStyle::Solid);
    DrawAirspaces({Space("Airspace Class D", square), Space("ARTCC/FIR", square), Space(kClassC, square),
                   Space("", square)},
                  4, v, s);
    const auto lines = s.OfKind(K::Line);
    ASSERT_EQ(lines.size(), 4u);  // only class C: a closed four-sided outline
    EXPECT_EQ(lines[0].A, GeoToPixel(v, 40.1, -74.1));
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(lines[i].A, lines[i - 1].B);
    EXPECT_EQ(lines[3].B, lines[0].A);
    EXPECT_EQ(lines[0].Pen, (PenState{kClassCColour, 1, LineStyle::Dashed, 0x123456, FillStyle::Transparent}));
    // The state it leaves.
    EXPECT_EQ(s.Pen(), (PenState{kChartGreen, 2, LineStyle::Solid, kBlack, FillStyle::Transparent}));
}

TEST(DrawAirspaces, ArcsUseTheCarriedCentreAndTheLastPoint) {
    const ChartView v = WideView();
    const GeoPoint c{40.0, -74.0};
    const GeoPoint p1{40.1, -74.0}, p2{40.0, -73.9};
    RecordingSurface s;
    DrawAirspaces({Space(kClassB, {Pt(1, c.Latitude, c.Longitude), Pt(0, p1.Latitude, p1.Longitude),
                                   Pt(3, p2.Latitude, p2.Longitude)}),
                   // No centre of its own: the previous entry's; an arc first: from (0, 0).
                   Space(kClassB, {Pt(4, p2.Latitude, p2.Longitude), Pt(9, 1, 1), Pt(5, p1.Latitude, p1.Longitude)})},
                  2, v, s);
    const auto arcs = s.OfKind(K::Arc);
    ASSERT_EQ(arcs.size(), 2u);
    // The corners of the arc's box use different distances: the upper left takes the centre's
    // distance to the last point, the lower right its distance to this point. The two need not be
    // equal.
    const int16_t d1 = DistanceNm(c.Latitude, c.Longitude, p1.Latitude, p1.Longitude);
    const int16_t d2 = DistanceNm(c.Latitude, c.Longitude, p2.Latitude, p2.Longitude);
    const auto diag = [](int16_t d) { return int16_t(std::lround(std::sqrt(2.0 * d * d))); };
    // Clockwise arc end: from this point counter-clockwise back to the last one.
    EXPECT_EQ(arcs[0].A, Px(v, PointAtDistance(c.Latitude, c.Longitude, 315, diag(d1))));
    EXPECT_EQ(arcs[0].B, Px(v, PointAtDistance(c.Latitude, c.Longitude, 135, diag(d2))));
    EXPECT_EQ(arcs[0].Start, GeoToPixel(v, p2.Latitude, p2.Longitude));
    EXPECT_EQ(arcs[0].End, GeoToPixel(v, p1.Latitude, p1.Longitude));
    // Counter-clockwise arc end from the last point (0, 0).
    const int16_t d0 = DistanceNm(c.Latitude, c.Longitude, 0, 0);
    EXPECT_EQ(arcs[1].A, Px(v, PointAtDistance(c.Latitude, c.Longitude, 315, diag(d0))));
    // The last point starts again at (0, 0) for the second entry, whereas the centre carries over
    // from the first.
    EXPECT_EQ(arcs[1].Start, GeoToPixel(v, 0, 0));
    EXPECT_EQ(arcs[1].End, GeoToPixel(v, p2.Latitude, p2.Longitude));
    // The arc end moved the pen: the line starts there.
    const auto lines = s.OfKind(K::Line);
    // Kind 9 is unknown and adds neither a line nor a pen move, so the one line still starts at
    // the arc's end.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].A, GeoToPixel(v, p2.Latitude, p2.Longitude));
}

TEST(DrawAirspaces, ArcWithoutAnyCentreAndLineFromTheClearedPosition) {
    const ChartView v = WideView();
    RecordingSurface s;
    s.Clear();
    // Two different origins apply: with no earlier point the line starts at pixel (0, 0), and with
    // no centre given the arc is measured from latitude 0, longitude 0.
    DrawAirspaces({Space(kClassB, {Pt(5, 40, -74), Pt(4, 40.5, -74)})}, 1, v, s);
    const auto lines = s.OfKind(K::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].A, (PixelPoint{0, 0}));  // a cleared surface's pen position
    const auto arcs = s.OfKind(K::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    // Kind 5 also updates the last point: this distance runs to (40, -74), the end of the line
    // just drawn.
    const int16_t d = DistanceNm(0, 0, 40, -74);
    const int16_t diag = int16_t(std::lround(std::sqrt(2.0 * d * d)));
    EXPECT_EQ(arcs[0].A, Px(v, PointAtDistance(0, 0, 315, diag)));
}

TEST(DrawAirspaces, DamagedCountsDrawOnlyWhatIsThere) {
    AirspaceRecord r = Space(kClassB, {Pt(0, 40, -74), Pt(5, 40.2, -74)});
    // Both counts overstate what is there, 1000 points for two and 50 airspaces for one; the
    // shorter of count and list decides.
    r.PointCount = 1000;
    RecordingSurface s;
    DrawAirspaces({r}, 50, WideView(), s);
    EXPECT_EQ(s.OfKind(K::Line).size(), 1u);
    RecordingSurface none;
    AirspaceRecord empty = Space(kClassB, {});
    DrawAirspaces({empty}, 1, WideView(), none);
    EXPECT_TRUE(none.Drawn.empty());
    // An airspace without points draws nothing, yet the closing state is still set, width 2
    // included.
    EXPECT_EQ(none.Pen().LineWidth, 2);
}

}  // namespace
}  // namespace qmr::chart
