// SPDX-License-Identifier: GPL-3.0-or-later
// The chart window's event logic on the recording surface: the load, the
// buttons, clicks and resizing, and the stored display options as the
// layers see them.
#include "session/ChartController.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "chart/ChartLayers.h"
#include "chart/RecordingSurface.h"

namespace qmr {
namespace {

using namespace chart;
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

// Each stored option is on only when it holds -1: any other value takes its
// layer off, and the follow mode is no layer.
TEST(ChartController, StoredOptionsSwitchTheLayers) {
    using S = std::set<std::string>;
    const S all13 = {"parking", "taxiway", "taxiway-id", "runway", "ils"};
    const struct {
        const char* Off;
        int16_t Value;
        S Expected;
    } cases[] = {
        {"", 0, all13},
        {"parkings", 0, {"taxiway", "taxiway-id", "runway", "ils"}},
        {"parkings", 1, {"taxiway", "taxiway-id", "runway", "ils"}},
        {"taxiways", 0, {"parking", "runway", "ils"}},
        {"taxiwayids", 1, {"parking", "taxiway", "runway", "ils"}},
        {"ils", -2, {"parking", "taxiway", "taxiway-id", "runway"}},
        {"follow", 0, all13},
    };
    for (const auto& c : cases) {
        auto state = Airport();
        ChartView view;
        RecordingSurface s;
        simlink::LiveAircraft aircraft;
        NoTimer timer;
        ChartController chart(*state, view, s, aircraft, timer);
        chart.Load(800, 600);
        for (int i = 9; i < 13; ++i) chart.ZoomInPressed();
        const std::string off = c.Off;
        if (off == "airspace") state->ShowAirspace = c.Value;
        if (off == "ils") state->ShowIls = c.Value;
        if (off == "parkings") state->ShowParkings = c.Value;
        if (off == "taxiways") state->ShowTaxiways = c.Value;
        if (off == "taxiwayids") state->ShowTaxiwayIds = c.Value;
        if (off == "follow") state->FollowAircraft = c.Value;
        s.Drawn.clear();
        chart.Redraw();
        EXPECT_EQ(Layers(s), c.Expected) << off << " " << c.Value;
    }
    // The airspace option at a level that draws airspace.
    for (const int16_t value : {int16_t(0), int16_t(1)}) {
        auto state = Airport();
        ChartView view;
        RecordingSurface s;
        simlink::LiveAircraft aircraft;
        NoTimer timer;
        ChartController chart(*state, view, s, aircraft, timer);
        chart.Load(800, 600);
        state->ShowAirspace = value;
        s.Drawn.clear();
        chart.Redraw();
        EXPECT_EQ(Layers(s), (std::set<std::string>{"runway", "ils"})) << value;
    }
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
}  // namespace qmr
