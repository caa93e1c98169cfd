// SPDX-License-Identifier: GPL-3.0-or-later
// The redraw order, zoom ranges and option tests, and the window's event
// logic, on the recording surface.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "chart/AircraftOnSurface.h"
#include "chart/ChartController.h"
#include "chart/ChartLayers.h"
#include "chart/RecordingSurface.h"
#include "chart/RedrawChart.h"
#include "geo/GreatCircle.h"

namespace qmr::chart {
namespace {

using K = PrimitiveKind;

// An airport with one element of each layer around (40, -74), and one class B circle.
std::unique_ptr<AppState> Airport() {
    auto s = std::make_unique<AppState>();
    AirportEntry& a = s->CurrentAirport;
    a.Ident = "KTST";
    a.Name = "TEST FIELD";
    a.Latitude = 40.0;
    a.Longitude = -74.0;
    RunwayRecord r;
    r.PrimaryDesignator = "9";
    r.SecondaryDesignator = "27";
    r.PrimaryLat = 40.0;
    r.PrimaryLon = -74.01;
    r.SecondaryLat = 40.0;
    r.SecondaryLon = -73.99;
    a.Runways = {r, {}};
    a.RunwayCount = 1;
    a.IlsList = {{"I9", 40.0, -74.01, 90, "110.30"}, {}};
    a.IlsCount = 1;
    a.TaxiPoints = {{0, 40.001, -74.005}, {0, 40.001, -73.995}};
    a.TaxiPointCount = 2;
    a.Parkings = {{"GATE 1", 40.002, -74.0, 50}};
    a.ParkingCount = 1;
    a.TaxiPaths = {{0, 0, 1, "A"}};
    a.TaxiPathCount = 1;
    AirspaceRecord b;
    b.ClassName = kClassB;
    b.Points = {{1, 40.0, -74.0, 0}, {2, 0, 0, 10}};
    b.PointCount = 2;
    s->Airspaces = {b};
    s->AirspaceCount = 1;
    return s;
}

ChartView ViewAt(int16_t zoom) {
    ChartView v;
    ResetWorldView(v);
    v.WindowWidthPx = 800;
    v.WindowHeightPx = 600;
    CenterView(v, -74.0, 40.0);
    for (int i = 1; i < zoom; ++i) ZoomIn(v);
    return v;
}

// Which layers drew, recognised by their colours.
std::set<std::string> Layers(const RecordingSurface& s) {
    std::set<std::string> out;
    for (const Primitive& p : s.Drawn) {
        if (p.Kind == K::Arc || p.Kind == K::Ellipse) {
            if (p.Pen.LineColour == kClassBColour) out.insert("airspace");
            if (p.Pen.LineColour == kParkingColour) out.insert("parking");
        }
        if (p.Kind == K::Line && p.Pen.LineColour == kTaxiwayColour) out.insert("taxiway");
        if (p.Kind == K::Line && p.Pen.LineColour == kChartGreen) out.insert("runway");
        if (p.Kind == K::Line && p.Pen.LineColour == kIlsColour) out.insert("ils");
        if (p.Kind == K::Text && p.Text == "A") out.insert("taxiway-id");
    }
    return out;
}

TEST(RedrawChart, ZoomRangesAndOptions) {
    using S = std::set<std::string>;
    const S all13 = {"parking", "taxiway", "taxiway-id", "runway", "ils"};
    const struct {
        int16_t Zoom;
        const char* Off;  // the option switched off, or ""
        int16_t OffValue;
        S Expected;
    } cases[] = {
        {1, "", 0, {"airspace"}},
        {8, "", 0, {"airspace"}},
        {9, "", 0, {"airspace", "runway", "ils"}},
        {12, "", 0, {"airspace", "runway", "ils"}},
        {13, "", 0, all13},
        {20, "", 0, all13},
        {9, "airspace", 0, {"runway", "ils"}},
        {9, "airspace", 1, {"runway", "ils"}},  // on only when -1
        {9, "ils", 0, {"airspace", "runway"}},
        {13, "parkings", 0, {"taxiway", "taxiway-id", "runway", "ils"}},
        {13, "taxiways", 0, {"parking", "runway", "ils"}},
        {13, "taxiwayids", 0, {"parking", "taxiway", "runway", "ils"}},
        {13, "follow", 0, all13},
    };
    for (const auto& c : cases) {
        auto state = Airport();
        const std::string off = c.Off;
        if (off == "airspace") state->ShowAirspace = c.OffValue;
        if (off == "ils") state->ShowIls = c.OffValue;
        if (off == "parkings") state->ShowParkings = c.OffValue;
        if (off == "taxiways") state->ShowTaxiways = c.OffValue;
        if (off == "taxiwayids") state->ShowTaxiwayIds = c.OffValue;
        if (off == "follow") state->FollowAircraft = c.OffValue;
        RecordingSurface s;
        RedrawChart(*state, ViewAt(c.Zoom), s);
        EXPECT_EQ(Layers(s), c.Expected) << c.Zoom << " " << off;
    }
}

TEST(RedrawChart, OrderWidthsAndCounts) {
    auto state = Airport();
    RecordingSurface s;
    RedrawChart(*state, ViewAt(13), s);
    // Parking, taxiway, runway, ILS in this order, with their widths.
    std::vector<std::pair<Rgb, int32_t>> order;
    for (const Primitive& p : s.Drawn)
        if (p.Kind == K::Line || p.Kind == K::Ellipse)
            if (order.empty() || order.back().first != p.Pen.LineColour) order.push_back({p.Pen.LineColour, p.Pen.LineWidth});
    const std::vector<std::pair<Rgb, int32_t>> expected = {
        {kParkingColour, 2}, {kTaxiwayColour, 2}, {kChartGreen, 2}, {kIlsColour, 1}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(s.Pen(), (PenState{kChartGreen, 1, LineStyle::Solid, kBlack, FillStyle::Transparent}));

    // The airspace layer is drawn with the state it sets itself.
    RecordingSurface wide;
    RedrawChart(*state, ViewAt(5), wide);
    ASSERT_FALSE(wide.OfKind(K::Ellipse).empty());
    EXPECT_EQ(wide.OfKind(K::Ellipse)[0].Pen.Style, LineStyle::Dashed);

    // Counts of 0 skip the layers even with elements present; runways have no count test.
    state->CurrentAirport.ParkingCount = 0;
    state->CurrentAirport.TaxiPathCount = 0;
    state->CurrentAirport.IlsCount = 0;
    state->AirspaceCount = 0;
    RecordingSurface counted;
    RedrawChart(*state, ViewAt(13), counted);
    EXPECT_EQ(Layers(counted), (std::set<std::string>{"runway"}));
    RecordingSurface counted9;
    RedrawChart(*state, ViewAt(9), counted9);
    EXPECT_EQ(Layers(counted9), (std::set<std::string>{"runway"}));

    // Below level 1 nothing at all, not even the drawing state.
    ChartView zero = ViewAt(9);
    zero.ZoomLevel = 0;
    RecordingSurface nothing;
    nothing.SetLineWidth(7);
    RedrawChart(*state, zero, nothing);
    EXPECT_TRUE(nothing.Drawn.empty());
    EXPECT_EQ(nothing.Pen().LineWidth, 7);
}

TEST(DrawOwnAircraft, SymbolOnTheChartOnlyWithTheLinkOpen) {
    ChartView v = ViewAt(13);
    simlink::LiveAircraft aircraft;
    aircraft.AircraftLat = 40.0;
    aircraft.AircraftLon = -74.0;
    aircraft.AircraftHeading = -90;  // read as signed: the line points west
    RecordingSurface closed;
    DrawOwnAircraft(aircraft, v, closed);
    EXPECT_TRUE(closed.Drawn.empty());

    v.LinkOpen = -1;
    RecordingSurface s;
    DrawOwnAircraft(aircraft, v, s);
    const PixelPoint p0 = GeoToPixel(v, 40.0, -74.0);
    const GeoPoint ahead = PointAtDistanceFeet(40.0, -74.0, -90, 500);
    const PixelPoint p1 = GeoToPixel(v, ahead.Latitude, ahead.Longitude);
    EXPECT_LT(p1.X, p0.X);
    const int32_t r = 8;  // PercentOfWidth(0.8) of 800
    const PenState pen{kChartGreen, 1, LineStyle::Solid, kChartGreen, FillStyle::Solid};
    const auto ellipses = s.OfKind(K::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0], (Primitive{K::Ellipse, {p0.X - r, p0.Y - r}, {p0.X + r, p0.Y + r}, {}, {}, {}, pen}));
    const auto lines = s.OfKind(K::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].A, p0);
    EXPECT_EQ(lines[0].B, p1);
    EXPECT_EQ(s.OfKind(K::Text)[0], (Primitive{K::Text, p0, {}, {}, {}, "Your Plane", pen}));

    // Far outside the view: drawn, without overflowing the box.
    aircraft.AircraftLon = 1e300;
    RecordingSurface far;
    DrawOwnAircraft(aircraft, v, far);
    ASSERT_EQ(far.OfKind(K::Ellipse).size(), 1u);
    EXPECT_GT(far.OfKind(K::Ellipse)[0].B.X, far.OfKind(K::Ellipse)[0].A.X);
}

class TimerLog : public ChartTimer {
public:
    void SetTimerEnabled(bool enabled) override { Log.push_back(enabled); }
    std::vector<bool> Log;
};

TEST(ChartController, LoadCentresLevelNineAndResetsTheOptions) {
    auto state = Airport();
    state->ShowAirspace = 0;
    state->ShowIls = 0;
    state->FollowAircraft = 0;
    state->AltimeterUnits = 0;
    ChartView view;
    RecordingSurface s;
    simlink::LiveAircraft aircraft;
    TimerLog timer;
    ChartController chart(*state, view, s, aircraft, timer);
    chart.Load(290, 300);
    EXPECT_EQ(view.ZoomLevel, 9);
    EXPECT_EQ(view.WindowWidthPx, 290);
    EXPECT_NEAR(view.RightLon - view.LeftLon, 1.40624921875, 1e-9);
    EXPECT_NEAR(view.TopLat - view.BottomLat, 0.70312421875, 1e-9);
    EXPECT_NEAR((view.LeftLon + view.RightLon) / 2, -74.0, 1e-12);
    EXPECT_NEAR((view.TopLat + view.BottomLat) / 2, 40.0, 1e-12);
    for (int16_t option : {state->FollowAircraft, state->ShowIls, state->ShowTaxiways, state->ShowTaxiwayIds,
                           state->ShowParkings, state->ShowAirspace})
        EXPECT_EQ(option, -1);
    EXPECT_EQ(state->AltimeterUnits, 1);
    EXPECT_EQ(timer.Log, (std::vector<bool>{false, true, true}));  // the centring, then the load's end
    // The load cleared, then its centring cleared and drew at level 1 (with
    // the options as they were: airspace off).
    ASSERT_GE(s.Drawn.size(), 2u);
    EXPECT_EQ(s.Drawn[0].Kind, K::Clear);
    EXPECT_EQ(s.Drawn[1].Kind, K::Clear);
    EXPECT_TRUE(Layers(s).empty());
}

TEST(ChartController, ButtonsClicksAndResizing) {
    auto state = Airport();
    ChartView view;
    view.LinkOpen = -1;
    RecordingSurface s;
    simlink::LiveAircraft aircraft;
    aircraft.AircraftLat = 40.0;
    aircraft.AircraftLon = -74.0;
    TimerLog timer;
    ChartController chart(*state, view, s, aircraft, timer);
    chart.Load(800, 600);

    // Every press clears, redraws and draws the aircraft, also at the limit.
    for (int i = 0; i < 14; ++i) chart.ZoomInPressed();
    EXPECT_EQ(view.ZoomLevel, 20);
    s.Drawn.clear();
    timer.Log.clear();
    chart.ZoomInPressed();
    EXPECT_EQ(view.ZoomLevel, 20);
    EXPECT_EQ(s.Drawn.front().Kind, K::Clear);
    EXPECT_EQ(s.Drawn.back().Text, "Your Plane");
    EXPECT_EQ(timer.Log, (std::vector<bool>{false, true}));

    // A left click recentres on the clicked point; other buttons do nothing.
    const ChartView before = view;
    chart.MousePressed(MouseButton::Right, 0, 0, 790, 560);
    chart.MousePressed(MouseButton::Middle, 0, 0, 790, 560);
    EXPECT_EQ(view.LeftLon, before.LeftLon);
    chart.MousePressed(MouseButton::Left, 0, 0, 790, 560);
    EXPECT_DOUBLE_EQ((view.LeftLon + view.RightLon) / 2, double(float(before.LeftLon)));
    EXPECT_DOUBLE_EQ((view.TopLat + view.BottomLat) / 2, double(float(before.TopLat)));
    EXPECT_EQ(view.ZoomLevel, 20);

    // "Center" returns to the airport.
    chart.CenterPressed();
    EXPECT_NEAR((view.LeftLon + view.RightLon) / 2, -74.0, 1e-9);

    // Resizing: only the normal state takes the size; a minimised window stays off.
    timer.Log.clear();
    s.Drawn.clear();
    chart.Resized(WindowShowState::Minimised, 10, 10);
    EXPECT_EQ(view.WindowWidthPx, 800);
    chart.Resized(WindowShowState::Normal, 1000, 700);
    EXPECT_EQ(view.WindowWidthPx, 1000);
    EXPECT_EQ(view.WindowHeightPx, 700);
    EXPECT_EQ(timer.Log, (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(s.Drawn.empty());  // the next tick redraws

    // The tick's redraw without the link: no aircraft.
    view.LinkOpen = 0;
    chart.Redraw();
    EXPECT_EQ(s.Drawn.front().Kind, K::Clear);
    EXPECT_TRUE(s.OfKind(K::Text).size() > 0);
    for (const Primitive& p : s.Drawn) EXPECT_NE(p.Text, "Your Plane");

    // Zooming out stops at level 1.
    for (int i = 0; i < 30; ++i) chart.ZoomOutPressed();
    EXPECT_EQ(view.ZoomLevel, 1);
    EXPECT_NEAR(view.RightLon - view.LeftLon, 359.9998, 1e-6);
}

}  // namespace
}  // namespace qmr::chart
