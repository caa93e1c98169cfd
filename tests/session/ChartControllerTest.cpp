// SPDX-License-Identifier: GPL-3.0-or-later
// The chart window's event logic on the recording surface: the load, the
// buttons, clicks and resizing, and the stored display options as the
// layers see them.
#include "session/ChartController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include "../chart/TestAirport.h"
#include "chart/DiagramProjection.h"
#include "chart/DiagramStyle.h"
#include "chart/PictureView.h"
#include "chart/RecordingSurface.h"

namespace qmr {
namespace {

using namespace chart;
using K = PrimitiveKind;

// The chart tests' airport with its class B circle, as the current airport.
std::unique_ptr<AppState> Airport() {
    auto s = std::make_unique<AppState>();
    s->CurrentAirport = chart::test::OneOfEachLayer();
    s->Airspaces = {chart::test::ClassBCircle()};
    s->AirspaceCount = 1;
    return s;
}

using chart::test::Layers;

// The layers a redraw draws at `zoom` after the load, with one stored option set to `value`.
std::set<std::string> LayersWith(int16_t zoom, const std::string& option, int16_t value) {
    auto state = Airport();
    ChartView view;
    RecordingSurface s;
    simlink::LiveAircraft aircraft;
    NoTimer timer;
    ChartController chart(*state, view, s, aircraft, timer);
    chart.Load(800, 600);
    for (int level = kLoadZoom; level < zoom; ++level) chart.ZoomInPressed();
    if (option == "airspace") state->ShowAirspace = value;
    if (option == "ils") state->ShowIls = value;
    if (option == "parkings") state->ShowParkings = value;
    if (option == "taxiways") state->ShowTaxiways = value;
    if (option == "taxiwayids") state->ShowTaxiwayIds = value;
    if (option == "follow") state->FollowAircraft = value;
    s.Drawn.clear();
    chart.Redraw();
    return Layers(s);
}

// Each stored option is on only when it holds -1: any other value takes its
// layer off, and the follow mode is no layer.
TEST(ChartController, StoredOptionsSwitchTheLayers) {
    using S = std::set<std::string>;
    const S all13 = {"parking", "taxiway", "taxiway-id", "runway", "ils"};
    const struct {
        int16_t Zoom;
        const char* Option;
        int16_t Value;
        S Expected;
    } cases[] = {
        {13, "", 0, all13},
        {13, "parkings", 0, {"taxiway", "taxiway-id", "runway", "ils"}},
        {13, "parkings", 1, {"taxiway", "taxiway-id", "runway", "ils"}},
        {13, "taxiways", 0, {"parking", "runway", "ils"}},
        {13, "taxiwayids", 1, {"parking", "taxiway", "runway", "ils"}},
        {13, "ils", -2, {"parking", "taxiway", "taxiway-id", "runway"}},
        {13, "follow", 0, all13},
        {9, "", 0, {"airspace", "runway", "ils"}},
        {9, "airspace", 0, {"runway", "ils"}},
        {9, "airspace", 1, {"runway", "ils"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayersWith(c.Zoom, c.Option, c.Value), c.Expected) << c.Zoom << " " << c.Option << " " << c.Value;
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


TEST(ChartController, TheStyleOutlastsTheChartsLoad) {
    auto state = Airport();
    state->ChartStyle = ChartStyle::DiagramDark;
    ChartView view;
    RecordingSurface s;
    simlink::LiveAircraft aircraft;
    NoTimer timer;
    ChartController chart(*state, view, s, aircraft, timer);
    chart.Load(800, 600);
    EXPECT_EQ(state->ChartStyle, ChartStyle::DiagramDark);
    s.Drawn.clear();
    chart.Redraw();
    ASSERT_FALSE(s.Drawn.empty());
    EXPECT_EQ(s.Drawn[0].Kind, K::Clear);
    EXPECT_EQ(s.Drawn[0].Colour, PaletteOf(ChartStyle::DiagramDark).Paper) << "cleared to the dark paper";
    const Rgb runway = PaletteOf(ChartStyle::DiagramDark).Runway;
    EXPECT_TRUE(std::any_of(s.Drawn.begin(), s.Drawn.end(),
                            [&](const Primitive& p) { return p.Kind == K::Polygon && p.Colour == runway; }));
}

double Saturation(Rgb c) {
    const int r = int(c >> 16) & 0xFF, g = int(c >> 8) & 0xFF, b = int(c) & 0xFF;
    const int high = std::max({r, g, b}), low = std::min({r, g, b});
    return high == 0 ? 0 : double(high - low) / high;
}

// Every colour of the diagram is a grey or a muted tint but the aircraft's,
// all of it drawn smoothed, and the surface's own smoothing is left as it was.
TEST(ChartController, TheAircraftIsTheDiagramsOneSaturatedColourInBothVariants) {
    auto state = Airport();
    AirspaceRecord c = chart::test::ClassBCircle();
    c.ClassName = kClassC;
    state->Airspaces.push_back(c);
    state->AirspaceCount = 2;
    simlink::LiveAircraft aircraft;
    aircraft.AircraftLat = 40.001;
    aircraft.AircraftLon = -74.002;
    for (const ChartStyle style : {ChartStyle::Diagram, ChartStyle::DiagramDark})
        for (const int16_t zoom : {int16_t(11), int16_t(16)}) {
            state->ChartStyle = style;
            ChartView view = chart::test::ViewAt(zoom);
            view.LinkOpen = kOn;
            RecordingSurface s(PictureSize{800, 600});
            s.Clear(BackgroundOf(style));
            DrawChart(*state, aircraft, view, s);
            std::set<Rgb> saturated;
            for (const Primitive& p : s.Drawn) {
                const bool classic = p.Kind == K::Line || p.Kind == K::Ellipse || p.Kind == K::Arc || p.Kind == K::Text;
                std::vector<Rgb> colours;
                if (classic) colours.push_back(p.Pen.LineColour);
                if (classic && p.Kind == K::Ellipse && p.Pen.Fill == FillStyle::Solid) colours.push_back(p.Pen.FillColour);
                if (!classic && p.Kind != K::Move) colours.push_back(p.Colour);
                for (const Rgb colour : colours)
                    if (Saturation(colour) > 0.5) saturated.insert(colour);
                EXPECT_TRUE(p.Kind == K::Clear || p.Kind == K::Move || p.Antialiased) << "the diagram is drawn smoothed";
            }
            EXPECT_EQ(saturated, (std::set<Rgb>{0x00C000})) << StyleName(style) << " at " << zoom;
            EXPECT_FALSE(s.Antialiasing()) << "the surface's own setting is back";
        }
    EXPECT_NE(PaletteOf(ChartStyle::Diagram).Paper, PaletteOf(ChartStyle::DiagramDark).Paper);
    EXPECT_EQ(BackgroundOf(ChartStyle::Classic), kWhite);
}
// A loaded chart at level 13 with the aircraft over the airport, its timer logged.
struct LoadedChart {
    std::unique_ptr<AppState> State = Airport();
    ChartView View;
    RecordingSurface Surface;
    simlink::LiveAircraft Aircraft;
    TimerLog Timer;
    ChartController Chart{*State, View, Surface, Aircraft, Timer};
    LoadedChart() {
        View.LinkOpen = -1;
        Aircraft.AircraftLat = 40.0;
        Aircraft.AircraftLon = -74.0;
        Chart.Load(800, 600);
        for (int level = kLoadZoom; level < 13; ++level) Chart.ZoomInPressed();
    }
    double CentreLon() const { return (View.LeftLon + View.RightLon) / 2; }
    double CentreLat() const { return (View.TopLat + View.BottomLat) / 2; }
    double LonPerPx() const { return (View.RightLon - View.LeftLon) / View.WindowWidthPx; }
    double LatPerPx() const { return (View.TopLat - View.BottomLat) / View.WindowHeightPx; }
};

// The wheel: 120 a notch, away from the user zooms in; finer wheels add up.
TEST(ChartController, TheWheelZoomsANotchAtATime) {
    LoadedChart c;
    c.Chart.WheelTurned(120);
    EXPECT_EQ(c.View.ZoomLevel, 14);
    c.Chart.WheelTurned(-240);
    EXPECT_EQ(c.View.ZoomLevel, 12);
    for (int i = 0; i < 3; ++i) c.Chart.WheelTurned(40);  // a fine wheel: three steps of a third
    EXPECT_EQ(c.View.ZoomLevel, 13);
    c.Chart.WheelTurned(-119);
    EXPECT_EQ(c.View.ZoomLevel, 13);
    c.Chart.WheelTurned(-1);
    EXPECT_EQ(c.View.ZoomLevel, 12);
}

// The load and the follow key set the display options: the window is told,
// for an open options window to show them; other keys tell it nothing.
TEST(ChartController, TheLoadAndTheFollowKeyTellTheWindowTheOptionsChanged) {
    std::unique_ptr<AppState> state = Airport();
    ChartView view;
    RecordingSurface surface;
    simlink::LiveAircraft aircraft;
    NoTimer timer;
    ChartController chart(*state, view, surface, aircraft, timer);
    int told = 0;
    chart.OptionsChanged = [&] { ++told; };
    EXPECT_FALSE(chart.Loaded());
    chart.Load(800, 600);
    EXPECT_TRUE(chart.Loaded());
    EXPECT_EQ(told, 1);
    chart.KeyPressed(ChartKey::ZoomIn);
    EXPECT_EQ(told, 1);
    chart.KeyPressed(ChartKey::ToggleFollow);
    EXPECT_EQ(told, 2);
}

// An export at a chosen size: the window's view scaled to fit, the page
// turned landscape for a wide window.
TEST(ChartController, TheExportScalesTheWindowsViewAndAWideWindowPrintsLandscape) {
    LoadedChart c;
    const ChartPicture same = PictureOfView(c.View, ChartStyle::Classic, 400, 300, 400, 300);
    EXPECT_EQ(same.Ratio, 1.0);
    EXPECT_EQ(same.View.WindowWidthPx, c.View.WindowWidthPx);
    const ChartPicture twice = PictureOfView(c.View, ChartStyle::Classic, 400, 300, 800, 600);
    EXPECT_EQ(twice.Ratio, 2.0);
    EXPECT_EQ(twice.Width, 800);
    EXPECT_EQ(twice.Height, 600);
    // Wider than the window's shape: the height sets the scale, more chart shows at the sides.
    const ChartPicture wide = PictureOfView(c.View, ChartStyle::Classic, 400, 300, 1200, 600);
    EXPECT_EQ(wide.Ratio, 2.0);
    const double clientSpan = (c.View.RightLon - c.View.LeftLon) * 400 / c.View.WindowWidthPx;
    EXPECT_NEAR(wide.View.RightLon - wide.View.LeftLon, clientSpan * 1.5, 1e-9);
    const ChartPicture none = PictureOfView(c.View, ChartStyle::Classic, 0, 0, 0, 0);
    EXPECT_EQ(none.Width, 1);
    EXPECT_EQ(none.Height, 1);
    EXPECT_TRUE(PrintsLandscape(400, 300));
    EXPECT_FALSE(PrintsLandscape(300, 400));
    EXPECT_FALSE(PrintsLandscape(300, 300));
}

// Press, move, release: a drag pans the chart with the pointer, redrawing
// at each move, and holds off follow mode until it ends; a press that
// stays within the slack is the designed click, which centres on release.
TEST(ChartController, DragPansAndAClickWithoutMovementCentres) {
    LoadedChart c;
    const double lon0 = c.CentreLon(), lat0 = c.CentreLat();
    const double dLon = c.LonPerPx(), dLat = c.LatPerPx();
    c.Chart.PointerPressed(MouseButton::Left, 400, 300, 790, 560);
    EXPECT_EQ(c.CentreLon(), lon0);  // a press alone changes nothing
    c.Chart.PointerMoved(402, 299);  // within the slack: still a click
    EXPECT_FALSE(c.Chart.Dragging());
    EXPECT_EQ(c.CentreLon(), lon0);
    c.Surface.Drawn.clear();
    c.Chart.PointerMoved(450, 320);
    EXPECT_TRUE(c.Chart.Dragging());
    EXPECT_EQ(c.Surface.Drawn.front().Kind, K::Clear);
    EXPECT_EQ(c.Surface.Drawn.back().Text, "Your Plane");
    // The chart moved right and down with the pointer: the view went west and north.
    EXPECT_NEAR(c.CentreLon(), lon0 - 50 * dLon, 1e-12);
    EXPECT_NEAR(c.CentreLat(), lat0 + 20 * dLat, 1e-12);

    // The tick's follow-mode recentring waits while the drag lasts.
    c.Chart.FollowTo(-74.0, 40.0);
    EXPECT_NEAR(c.CentreLon(), lon0 - 50 * dLon, 1e-12);
    c.Chart.PointerReleased(MouseButton::Left, 430, 310);
    EXPECT_FALSE(c.Chart.Dragging());
    EXPECT_NEAR(c.CentreLon(), lon0 - 30 * dLon, 1e-12);
    EXPECT_NEAR(c.CentreLat(), lat0 + 10 * dLat, 1e-12);
    EXPECT_EQ(c.View.ZoomLevel, 13);
    EXPECT_EQ(c.Timer.Log.back(), true);
    c.Chart.FollowTo(-74.0, 40.0);  // the next tick recentres again
    EXPECT_NEAR(c.CentreLon(), -74.0, 1e-12);

    // A click: press and release within the slack centres on the pressed point.
    ChartView clicked = c.View;
    const MouseGeo at = MouseToGeo(c.View, 100, 50, 790, 560);
    CenterView(clicked, at.Longitude, at.Latitude);
    c.Chart.PointerPressed(MouseButton::Left, 100, 50, 790, 560);
    c.Chart.PointerReleased(MouseButton::Left, 102, 52);
    EXPECT_DOUBLE_EQ(c.CentreLon(), (clicked.LeftLon + clicked.RightLon) / 2);
    EXPECT_DOUBLE_EQ(c.CentreLat(), (clicked.TopLat + clicked.BottomLat) / 2);

    // Other buttons neither drag nor centre; a release without a press does nothing.
    const ChartView still = c.View;
    c.Chart.PointerPressed(MouseButton::Right, 10, 10, 790, 560);
    c.Chart.PointerMoved(300, 300);
    c.Chart.PointerReleased(MouseButton::Right, 300, 300);
    c.Chart.PointerReleased(MouseButton::Left, 300, 300);
    EXPECT_EQ(c.View.LeftLon, still.LeftLon);
    EXPECT_EQ(c.View.TopLat, still.TopLat);
}

TEST(ChartController, KeysZoomPanCentreAndSwitchFollowMode) {
    LoadedChart c;
    const double quarterLon = 200 * c.LonPerPx(), quarterLat = 150 * c.LatPerPx();
    const struct {
        ChartKey Key;
        int Zoom;
        double DLon, DLat;  // the centre's move, in quarters of the view
    } cases[] = {
        {ChartKey::ZoomIn, 14, 0, 0},  {ChartKey::ZoomOut, 12, 0, 0}, {ChartKey::PanLeft, 13, -1, 0},
        {ChartKey::PanRight, 13, 1, 0}, {ChartKey::PanUp, 13, 0, 1},  {ChartKey::PanDown, 13, 0, -1},
    };
    for (const auto& k : cases) {
        LoadedChart fresh;
        const double lon0 = fresh.CentreLon(), lat0 = fresh.CentreLat();
        EXPECT_TRUE(fresh.Chart.KeyPressed(k.Key));
        EXPECT_EQ(fresh.View.ZoomLevel, k.Zoom) << int(k.Key);
        EXPECT_NEAR(fresh.CentreLon(), lon0 + k.DLon * quarterLon, 1e-12) << int(k.Key);
        EXPECT_NEAR(fresh.CentreLat(), lat0 + k.DLat * quarterLat, 1e-12) << int(k.Key);
        EXPECT_EQ(fresh.Surface.Drawn.back().Text, "Your Plane") << int(k.Key);
    }
    // Home: back on the airport at the same zoom.
    c.Chart.KeyPressed(ChartKey::PanLeft);
    c.Chart.KeyPressed(ChartKey::Home);
    EXPECT_NEAR(c.CentreLon(), -74.0, 1e-12);
    EXPECT_EQ(c.View.ZoomLevel, 13);
    // F switches the stored option both ways; a value that is not "on" counts as off.
    c.Chart.KeyPressed(ChartKey::ToggleFollow);
    EXPECT_EQ(c.State->FollowAircraft, 0);
    c.Chart.KeyPressed(ChartKey::ToggleFollow);
    EXPECT_EQ(c.State->FollowAircraft, -1);
    c.State->FollowAircraft = 1;
    c.Chart.KeyPressed(ChartKey::ToggleFollow);
    EXPECT_EQ(c.State->FollowAircraft, -1);
    EXPECT_FALSE(c.Chart.KeyPressed(ChartKey(200)));
}

// The tooltip under a pixel of the current view, and none off every feature.
TEST(ChartController, DetailsUnderThePointer) {
    LoadedChart c;
    const PixelPoint gate = GeoToPixel(c.View, 40.002, -74.0);
    EXPECT_EQ(c.Chart.DetailsAt(gate.X, gate.Y), "GATE 1\nRadius 50 ft");
    const PixelPoint runway = GeoToPixel(c.View, 40.0, -74.0);
    EXPECT_TRUE(c.Chart.DetailsAt(runway.X, runway.Y).starts_with("Runway 9/27\n"));
    EXPECT_EQ(c.Chart.DetailsAt(5, 5), "");
    c.State->ShowParkings = 0;
    EXPECT_EQ(c.Chart.DetailsAt(gate.X, gate.Y), "");
}

// In the Diagram style the tooltip, a click, a drag, the arrow keys and an
// export's picture all go through its projection: the feature under the
// pointer is the one drawn there, a dragged place stays under the pointer,
// a clicked place becomes the centre.
TEST(ChartController, TheDiagramMapsPointerKeysAndPicturesThroughItsProjection) {
    LoadedChart c;
    c.State->ChartStyle = ChartStyle::Diagram;
    c.Chart.Redraw();
    const auto map = [&] { return DiagramProjectionOf(c.View); };
    const PointF gate = map().ToPixel(40.002, -74.0);
    EXPECT_EQ(c.Chart.DetailsAt(gate.X, gate.Y), "GATE 1\nRadius 50 ft");
    for (const Primitive& p : c.Surface.OfKind(K::FilledEllipse)) {
        if (p.Colour != PaletteOf(ChartStyle::Diagram).Parking) continue;
        EXPECT_NEAR(p.Points[0].X, gate.X, 1e-9) << "drawn where the tooltip looks";
        EXPECT_NEAR(p.Points[0].Y, gate.Y, 1e-9);
    }

    // The gate dragged 50 pixels right and 20 down stays under the pointer.
    c.Chart.PointerPressed(MouseButton::Left, gate.X, gate.Y, 790, 560);
    c.Chart.PointerMoved(gate.X + 25, gate.Y + 10);
    c.Chart.PointerReleased(MouseButton::Left, gate.X + 50, gate.Y + 20);
    const PointF moved = map().ToPixel(40.002, -74.0);
    EXPECT_NEAR(moved.X, gate.X + 50, 0.01);
    EXPECT_NEAR(moved.Y, gate.Y + 20, 0.01);

    // A click: the place drawn at the pixel becomes the centre.
    const GeoPoint clicked = map().ToPlace({100, 50});
    c.Chart.PointerPressed(MouseButton::Left, 100, 50, 790, 560);
    c.Chart.PointerReleased(MouseButton::Left, 100, 50);
    EXPECT_NEAR(map().Centre().Latitude, clicked.Latitude, 1e-12);
    EXPECT_NEAR(map().Centre().Longitude, clicked.Longitude, 1e-12);

    // An arrow: the place a quarter of the width right of the centre.
    const GeoPoint right = map().ToPlace({map().CentrePixel().X + 200, map().CentrePixel().Y});
    c.Chart.KeyPressed(ChartKey::PanRight);
    EXPECT_NEAR(map().Centre().Latitude, right.Latitude, 1e-12);
    EXPECT_NEAR(map().Centre().Longitude, right.Longitude, 1e-12);

    // A picture of another size: the client area's centre at its centre, at the same scale.
    const ChartView picture = PictureView(c.View, ChartStyle::Diagram, 790, 560, 1200, 300);
    const DiagramProjection pictured = DiagramProjectionOf(picture);
    const GeoPoint middle = map().ToPlace({395, 280});
    const PointF there = pictured.ToPixel(middle.Latitude, middle.Longitude);
    EXPECT_NEAR(there.X, 600, 1e-6);
    EXPECT_NEAR(there.Y, 150, 1e-6);
    EXPECT_DOUBLE_EQ(pictured.PixelsPerFoot(), map().PixelsPerFoot());
    const ChartView same = PictureView(c.View, ChartStyle::Diagram, 790, 560, 790, 560);
    EXPECT_EQ(same.LeftLon, c.View.LeftLon);
    EXPECT_EQ(same.WindowWidthPx, c.View.WindowWidthPx);
}

}  // namespace
}  // namespace qmr
