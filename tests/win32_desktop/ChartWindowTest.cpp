// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere.exe's chart window and the options window over it, under Wine:
// the load's defaults, the buttons, clicks and the wheel, the live
// aircraft's tick through a fake link, the link's failures, resizing, and
// the close rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string_view>

#include "WindowTestSupport.h"
#include "airportdb/AirportDbFile.h"
#include "chart/ChartControls.h"
#include "chart/ChartView.h"
#include "session/Messages.h"
#include "simlink/LiveAircraft.h"
#include "win32_desktop/AboutWindow.h"
#include "win32_desktop/ChartDialogs.h"
#include "win32_desktop/ChartWindow.h"
#include "win32_desktop/ChooserWindow.h"
#include "win32_desktop/OptionsWindow.h"
#include "win32_desktop/WideText.h"

namespace qmr::win32_desktop::testing {
namespace {

using ::testing::ElementsAre;

// The runways and the live aircraft are both drawn in this colour, so a count of green pixels
// alone can't tell one from the other.
constexpr chart::Rgb kGreen = 0x00C000;

// The view stores its edges, not its centre, so the tests take the midpoint of opposite edges and
// compare that with the airport, a clicked point or the aircraft.
double CentreLon(const chart::ChartView& v) { return (v.LeftLon + v.RightLon) / 2; }
double CentreLat(const chart::ChartView& v) { return (v.TopLat + v.BottomLat) / 2; }

// Hands the timer message straight to the window procedure, which has finished when SendMessageW
// returns. The tests therefore check the result at once and never wait for the real period.
void Tick(ChartWindow& chart) { SendMessageW(chart.Handle(), WM_TIMER, ChartWindow::kTimer1, 0); }

void Mouse(ChartWindow& chart, UINT message, int x, int y) {
    SendMessageW(chart.Handle(), message, 0, MAKELPARAM(x, y));
}

// A left click: it acts on the release, where it can be told from a drag.
void LeftClick(ChartWindow& chart, int x, int y) {
    // Both messages carry the same point, so the release counts as a click and not as the end of a
    // drag. The button flag is set on the press and is gone on the release, as Windows reports it.
    SendMessageW(chart.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(chart.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void Wheel(ChartWindow& chart, int delta) {
    // The distance travels in the high word as a signed 16-bit value: -240 goes in as 0xFF10 and
    // is read back as -240. One notch is 120. The low word is zero, so no key or button is held.
    SendMessageW(chart.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))), 0);
}

RECT ControlPlace(HWND parent, int id) {
    RECT r = Frame(GetDlgItem(parent, id));
    // A RECT is laid out as two POINTs, so a count of 2 moves both its corners from screen to
    // client coordinates. The places can then be compared with the design's, wherever the window
    // stands.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int CountColour(const chart::GdiSurface& surface, chart::Rgb colour) {
    int n = 0;
    // Exact matches only: a pixel that differs by one step in one channel is not counted.
    for (const chart::Rgb pixel : surface.Pixels()) n += pixel == colour;
    return n;
}

// GoogleTest builds a new fixture for each test, so the state, the messages and the fake link
// don't carry over. SetUp opens no chart, which lets a test alter State or the fake link's hooks
// before the load runs.
class ChartWindowTest : public ::testing::Test, public ProgramFixture {
protected:
    void SetUp() override {
        WriteDemoSettings();
        FlyStandInAroundKsyr();
    }
};

TEST_F(ChartWindowTest, LoadCentresZoomNineOnTheAirportWithEveryOptionOn) {
    // Set to off beforehand, so that the -1 checked after the load must have come from the load
    // and not from the starting state.
    State.ShowAirspace = 0;
    State.FollowAircraft = 0;
    State.AltimeterUnits = 0;
    ChartWindow& chart = OpenChart("KSYR");
    const chart::ChartView& view = chart.View();
    // The controller's load ran on this window's outer size (the view at
    // level 9 on the airport and every option on: tests/session).
    EXPECT_TRUE(chart.Controller().Loaded());
    EXPECT_EQ(view.ZoomLevel, 9);
    // Flags in the state are -1 for on and 0 for off, so a check against 1 or true would fail
    // here. LinkOpen below follows the same rule.
    EXPECT_EQ(State.ShowAirspace, -1);
    EXPECT_EQ(chart.Text(), "SYRACUSE HANCOCK INTERNATIONAL AIRPORT Chart");
    EXPECT_EQ(view.LinkOpen, -1);
    // The load opens the link but shows no reading yet; the caption changes with the first tick.
    EXPECT_EQ(chart.ControlText(ChartWindow::kLabel1), "Altimeter: 0");
    EXPECT_TRUE(chart.TimerOn());
    EXPECT_EQ(ProgramTimings{}.ChartTickMs, 1000u);
    // The outer size (border, caption and menu included) for the transform,
    // the client area for the bitmap.
    EXPECT_EQ(view.WindowWidthPx, chart.OuterSize().cx);
    EXPECT_EQ(view.WindowHeightPx, chart.OuterSize().cy);
    const int scale = static_cast<int>(chart.Dpi());
    // MulDiv rounds to the nearest whole pixel: 271 stays 271 at 96 dpi and becomes 407 at 144
    // (406.5 rounded up).
    EXPECT_EQ(chart.ClientSize().cx, MulDiv(271, scale, 96));
    EXPECT_EQ(chart.ClientSize().cy, MulDiv(228, scale, 96));
    EXPECT_GT(view.WindowHeightPx, chart.ClientSize().cy);
    EXPECT_EQ(chart.Surface().Width(), chart.ClientSize().cx);
    EXPECT_EQ(chart.Surface().Height(), chart.ClientSize().cy);
    const LONG style = GetWindowLongW(chart.Handle(), GWL_STYLE);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0);
    EXPECT_NE(style & WS_THICKFRAME, 0);
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0);
    EXPECT_NE(GetWindowLongW(chart.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(Frame(chart.Handle()).left, 0);
    EXPECT_EQ(Frame(chart.Handle()).top, 0);
    // The design's controls, in pixels from the twips table (at 96 dpi).
    if (scale == 96) {
        // Right and bottom are exclusive edges: a button from 8 to 81 is 73 pixels wide, the width
        // the screen density test scales.
        struct Place {
            int Id;
            RECT Expected;
        };
        for (const Place& p : {Place{ChartWindow::kLabel1, {8, 8, 105, 25}}, Place{ChartWindow::kCommand2, {8, 192, 81, 217}},
                               Place{ChartWindow::kCommand3, {96, 192, 169, 217}},
                               Place{ChartWindow::kCommand4, {184, 192, 257, 217}}}) {
            const RECT r = ControlPlace(chart.Handle(), p.Id);
            EXPECT_EQ(r.left, p.Expected.left) << p.Id;
            EXPECT_EQ(r.top, p.Expected.top) << p.Id;
            EXPECT_EQ(r.right, p.Expected.right) << p.Id;
            EXPECT_EQ(r.bottom, p.Expected.bottom) << p.Id;
        }
        // Where the Diagram keeps clear of them: the same table.
        const int ids[] = {ChartWindow::kLabel1, ChartWindow::kCommand2, ChartWindow::kCommand3, ChartWindow::kCommand4};
        // The two tables are matched by index, so the ids above must stay in the order of
        // kChartWindowControls. That table holds a width and a height where the rectangles hold
        // right and bottom edges.
        for (size_t i = 0; i < std::size(ids); ++i) {
            const RECT r = ControlPlace(chart.Handle(), ids[i]);
            const chart::PixelRect& c = chart::kChartWindowControls[i];
            EXPECT_EQ(r.left, LONG(c.Left)) << ids[i];
            EXPECT_EQ(r.top, LONG(c.Top)) << ids[i];
            EXPECT_EQ(r.right - r.left, LONG(c.Width)) << ids[i];
            EXPECT_EQ(r.bottom - r.top, LONG(c.Height)) << ids[i];
        }
    }
    EXPECT_EQ(chart.ControlText(ChartWindow::kCommand2), "Zoom in");
    EXPECT_EQ(chart.ControlText(ChartWindow::kCommand3), "Center");
    EXPECT_EQ(chart.ControlText(ChartWindow::kCommand4), "Zoom out");
    // Tab order: the controls in the order they were made.
    EXPECT_EQ(GetNextDlgTabItem(chart.Handle(), chart.Control(ChartWindow::kCommand2), FALSE),
              chart.Control(ChartWindow::kCommand3));
    EXPECT_EQ(GetNextDlgTabItem(chart.Handle(), chart.Control(ChartWindow::kCommand3), FALSE),
              chart.Control(ChartWindow::kCommand4));
    HMENU bar = GetMenu(chart.Handle());
    EXPECT_THAT((std::vector<std::string>{MenuText(bar, 0), MenuText(bar, 1), MenuText(bar, 2), MenuText(bar, 3)}),
                ElementsAre("&Change", "C&hart", "&Options", "&About"));
    EXPECT_THAT((std::vector<std::string>{MenuText(GetSubMenu(bar, 0), 0), MenuText(GetSubMenu(bar, 2), 0),
                                          MenuText(GetSubMenu(bar, 3), 0)}),
                ElementsAre("&Airport", "&Preferences", "&Quillmere v1.1"));
}

TEST_F(ChartWindowTest, ButtonsClicksAndTheWheelZoomAndCentre) {
    ChartWindow& chart = OpenChart("KSYR");
    HWND window = chart.Handle();
    const double airportLon = State.CurrentAirport.Longitude, airportLat = State.CurrentAirport.Latitude;
    const SIZE client = chart.ClientSize();
    // A quarter in from the top left, (67, 57) at 96 dpi. That is below the altimeter label and
    // above the buttons, so the click reaches the chart itself, and it lies west and north of the
    // centre.
    const int qx = client.cx / 4, qy = client.cy / 4;
    // Zoom is the level expected after the step, not a change, and the steps share one chart.
    // Adding, removing or moving a step therefore alters the numbers of those after it.
    struct Step {
        const char* Name;
        std::function<void()> Act;
        int Zoom;
        bool OnAirport;
    };
    // From level 9 the levels run 10, 9, 10, 8, 9. Each full 120 of wheel travel is one level, so
    // -240 takes two off and two halves of 60 add one. Only the left click may move the centre,
    // and the last step brings it back. No tick is sent in between, so following the aircraft
    // doesn't disturb the centre.
    const std::vector<Step> steps = {
        {"zoom in", [&] { Click(window, ChartWindow::kCommand2); }, 10, true},
        {"zoom out", [&] { Click(window, ChartWindow::kCommand4); }, 9, true},
        {"wheel away, one notch", [&] { Wheel(chart, 120); }, 10, true},
        {"wheel back, two notches", [&] { Wheel(chart, -240); }, 8, true},
        {"half notches add up", [&] { Wheel(chart, 60); Wheel(chart, 60); }, 9, true},
        {"right click", [&] { Mouse(chart, WM_RBUTTONDOWN, qx, qy); }, 9, true},
        {"middle click", [&] { Mouse(chart, WM_MBUTTONDOWN, qx, qy); }, 9, true},
        {"left click", [&] { LeftClick(chart, qx, qy); }, 9, false},
        {"center", [&] { Click(window, ChartWindow::kCommand3); }, 9, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        // This has to be a copy: the step changes the chart's view, and the clicked point must be
        // worked out with the view the click was made on.
        const chart::ChartView before = chart.View();
        step.Act();
        const chart::ChartView& view = chart.View();
        EXPECT_EQ(view.ZoomLevel, step.Zoom);
        EXPECT_TRUE(chart.TimerOn());
        if (step.OnAirport) {
            EXPECT_NEAR(CentreLon(view), airportLon, 1e-7);
            EXPECT_NEAR(CentreLat(view), airportLat, 1e-7);
        } else {
            // The clicked point, by the client-area mapping, is the new centre.
            const chart::MouseGeo at = chart::MouseToGeo(before, qx, qy, client.cx, client.cy);
            EXPECT_NEAR(CentreLon(view), at.Longitude, 1e-4);
            EXPECT_NEAR(CentreLat(view), at.Latitude, 1e-4);
            // A check that doesn't rest on MouseToGeo: if the mapping had an axis reversed, the
            // two comparisons above could still agree with each other.
            EXPECT_LT(CentreLon(view), airportLon);
            EXPECT_GT(CentreLat(view), airportLat);
        }
    }
    // The steps end at level 9, so eight clicks reach level 1 and the other four show that zooming
    // out stops there.
    for (int i = 0; i < 12; ++i) Click(window, ChartWindow::kCommand4);
    EXPECT_EQ(chart.View().ZoomLevel, 1);
    // At level 1 the view spans just under the full 360 degrees of longitude.
    EXPECT_NEAR(chart.View().RightLon - chart.View().LeftLon, 359.9998, 1e-9);
}

TEST_F(ChartWindowTest, TickReadsTheAircraftShowsTheAltimeterAndFollowsIt) {
    ChartWindow& chart = OpenChart("KSYR");
    // Nothing of the load's drawing shows before the first tick.
    EXPECT_EQ(CountColour(chart.Surface(), 0xFFFFFF), chart.Surface().Width() * chart.Surface().Height());
    Tick(chart);
    const simlink::LiveAircraft& aircraft = State.Aircraft;
    EXPECT_NEAR(aircraft.AircraftLat, 43.1112, 0.05);
    EXPECT_NEAR(aircraft.AircraftLon, -76.1063, 0.05);
    // The caption in the user's decimal separator.
    std::string expected = simlink::AltimeterCaption(aircraft.AltimeterSetting);
    wchar_t separator[8] = L".";
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
    // AltimeterCaption writes a point while the window shows the user's separator, so where that
    // is a comma "29.92" is expected as "29,92". A caption without a point is left as it is.
    if (const size_t dot = expected.find('.'); dot != std::string::npos) expected.replace(dot, 1, Utf8(separator));
    EXPECT_EQ(chart.ControlText(ChartWindow::kLabel1), expected);
    // The value was 0 before the tick, so this shows that a reading in inches of mercury has
    // arrived.
    EXPECT_GT(aircraft.AltimeterSetting, 29.0);
    // Follow mode: the view is centred on the aircraft, drawn in green there.
    EXPECT_NEAR(CentreLon(chart.View()), aircraft.AircraftLon, 1e-7);
    EXPECT_NEAR(CentreLat(chart.View()), aircraft.AircraftLat, 1e-7);
    const chart::PixelPoint p = chart::GeoToPixel(chart.View(), aircraft.AircraftLat, aircraft.AircraftLon);
    // The pixel is read just below, so the test must stop here if the aircraft falls beyond the
    // picture's right or bottom edge.
    ASSERT_LT(p.X, chart.Surface().Width());
    ASSERT_LT(p.Y, chart.Surface().Height());
    EXPECT_EQ(chart.Surface().Pixel(p.X, p.Y), kGreen);
    EXPECT_TRUE(chart.TimerOn());

    // Follow mode off: a click moves the view away and the tick leaves it there.
    State.FollowAircraft = 0;
    // The point (10, 40) is clear of the label, which ends at 25, and of the buttons, which start
    // at 192. Following must be off first, or the next tick would bring the view back to the
    // aircraft.
    LeftClick(chart, 10, 40);
    const double lon = CentreLon(chart.View());
    Tick(chart);
    EXPECT_DOUBLE_EQ(CentreLon(chart.View()), lon);
    // Units 0 show whole hectopascals, so there is no separator to replace. The change is made in
    // the state alone and reaches the caption with the next tick.
    State.AltimeterUnits = 0;
    Tick(chart);
    EXPECT_EQ(chart.ControlText(ChartWindow::kLabel1), "Altimeter: 1013");
}

TEST_F(ChartWindowTest, NoSimulatorGivesOneMessageAndTheChartStillRedraws) {
    // This must be set before the chart is opened, because the load is what looks for the
    // simulator's window. With the list empty it finds none.
    PrepareIpc = [](simlink::testing::FakeIpc& ipc) { ipc.Windows.clear(); };
    ChartWindow& chart = OpenChart("KSYR");
    ASSERT_FALSE(Messages.Shown.empty());
    EXPECT_EQ(Messages.Shown.back(), (ShownMessage{kMessageTitle, MessageIcon::Exclamation, LinkOpenFailure().Text}));
    EXPECT_EQ(chart.View().LinkOpen, 0);
    const size_t shown = Messages.Shown.size();
    // With the link marked closed the ticks go on without it. If each of them tried and reported
    // again, the user would get a message every second.
    for (int i = 0; i < 3; ++i) Tick(chart);
    EXPECT_EQ(Messages.Shown.size(), shown);
    EXPECT_TRUE(chart.TimerOn());
    EXPECT_EQ(chart.ControlText(ChartWindow::kLabel1), "Altimeter: 0");
    EXPECT_GT(CountColour(chart.Surface(), kGreen), 10);  // the runways, without the aircraft
    Click(chart.Handle(), ChartWindow::kCommand2);
    EXPECT_EQ(chart.View().ZoomLevel, 10);
    EXPECT_TRUE(Ipc->HoldsNothing());
}

TEST_F(ChartWindowTest, AReadFailureIsShownOnceAndTheChartStillRedraws) {
    ChartWindow& chart = OpenChart("KSYR");
    Tick(chart);
    const std::string working = chart.ControlText(ChartWindow::kLabel1);
    const size_t before = Messages.Shown.size();
    // From here each request to the simulator fails, though the link was opened and has already
    // given one good reading.
    Ipc->Server = [](std::span<uint8_t>) { return simlink::SendResult{false, 0, 110}; };
    for (int i = 0; i < 3; ++i) Tick(chart);
    // Three ticks but one message: the first failure closes the link, and the two ticks after it
    // have nothing left to report.
    ASSERT_EQ(Messages.Shown.size(), before + 1);
    EXPECT_EQ(Messages.Shown.back(), (ShownMessage{kMessageTitle, MessageIcon::Exclamation, LinkReadFailure().Text}));
    EXPECT_EQ(chart.View().LinkOpen, 0);
    // The last good reading stays on show; a failed read doesn't set the caption back to 0.
    EXPECT_EQ(chart.ControlText(ChartWindow::kLabel1), working);
    EXPECT_TRUE(chart.TimerOn());
    EXPECT_TRUE(Ipc->HoldsNothing());
    // The ticks after it redraw the chart, without the aircraft.
    State.FollowAircraft = 0;
    // The view was last centred on the aircraft. Center puts the runways back in view, and with
    // following off the tick leaves it there.
    Click(chart.Handle(), ChartWindow::kCommand3);
    Tick(chart);
    EXPECT_GT(CountColour(chart.Surface(), kGreen), 10);
    // The state still holds the position from the last good read, so this is where the aircraft
    // would be drawn if the chart wrongly kept showing it.
    const chart::PixelPoint p = chart::GeoToPixel(chart.View(), State.Aircraft.AircraftLat, State.Aircraft.AircraftLon);
    // The old position may lie outside the view centred on the airport. There is then no pixel to
    // read and nothing to check.
    if (p.X >= 0 && p.Y >= 0 && p.X < chart.Surface().Width() && p.Y < chart.Surface().Height()) {
        EXPECT_NE(chart.Surface().Pixel(p.X, p.Y), kGreen);
    }
}

TEST_F(ChartWindowTest, ALoadThatFailsShowsTheCriticalMessageAndEnds) {
    // Unlike a simulator that isn't running, which gives an exclamation and a working chart, an
    // exception during the load is critical: no chart is left open and the program ends.
    ThrowOnIpc = true;
    EXPECT_EQ(TryOpenChart("KSYR"), nullptr);
    ASSERT_FALSE(Messages.Shown.empty());
    EXPECT_EQ(Messages.Shown.back(), (ShownMessage{kMessageTitle, MessageIcon::Critical, kChartLoadFailureMessage}));
    EXPECT_TRUE(Shell->Ended());
    EXPECT_TRUE(EndCalled);
}

TEST_F(ChartWindowTest, ResizingTakesTheNewSizeAndMinimisingStopsTheTimer) {
    ChartWindow& chart = OpenChart("KSYR");
    const int32_t designWidth = chart.View().WindowWidthPx;
    // The size is the outer one, which the view takes, while the surface follows the smaller
    // client area. The window handles its size message before the call returns, so the checks can
    // follow directly.
    SetWindowPos(chart.Handle(), nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(chart.View().WindowWidthPx, 640);
    EXPECT_EQ(chart.View().WindowHeightPx, 480);
    EXPECT_GT(chart.View().WindowWidthPx, designWidth);
    EXPECT_EQ(chart.Surface().Width(), chart.ClientSize().cx);
    EXPECT_EQ(chart.Surface().Height(), chart.ClientSize().cy);
    EXPECT_TRUE(chart.TimerOn());
    ShowWindow(chart.Handle(), SW_MINIMIZE);
    // Nothing can be seen while the window is minimised, so the ticks stop; restoring it must
    // start them again, or the chart would stay frozen.
    EXPECT_FALSE(chart.TimerOn());
    EXPECT_EQ(chart.View().WindowWidthPx, 640);  // a minimised window keeps its size for the chart
    ShowWindow(chart.Handle(), SW_RESTORE);
    EXPECT_TRUE(chart.TimerOn());
    EXPECT_EQ(chart.View().WindowWidthPx, 640);
}

// Moved to a screen of twice the density: the controls at twice their
// place, the window where the system puts it, the chart on the new size.
TEST_F(ChartWindowTest, ANewScreenDensityPlacesTheControlsAgain) {
    ChartWindow& chart = OpenChart("KSYR");
    const UINT dpi = chart.Dpi() * 2;
    RECT suggested{0, 0, 2 * chart.OuterSize().cx, 2 * chart.OuterSize().cy};
    // The message carries the new density in both halves of wParam and a pointer to the proposed
    // window rectangle in lParam. SendMessageW waits for the handler, so a local rectangle lives
    // long enough.
    SendMessageW(chart.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(chart.Dpi(), dpi);
    const RECT zoomIn = ControlPlace(chart.Handle(), ChartWindow::kCommand2);
    // From 96 to 192 dpi the left edge goes from 8 to 16, the top from 192 to 384 and the width
    // from 73 to 146.
    EXPECT_EQ(zoomIn.left, MulDiv(8, static_cast<int>(dpi), 96));
    EXPECT_EQ(zoomIn.top, MulDiv(192, static_cast<int>(dpi), 96));
    EXPECT_EQ(zoomIn.right - zoomIn.left, MulDiv(73, static_cast<int>(dpi), 96));
    EXPECT_EQ(chart.OuterSize().cx, suggested.right);
    // The chart in logical pixels, drawn at twice the pixels: the same chart, finer.
    EXPECT_EQ(chart.View().WindowWidthPx, std::lround(suggested.right * 96.0 / dpi));
    EXPECT_EQ(chart.Surface().Width(), chart.ClientSize().cx);
    EXPECT_EQ(chart.Surface().DevicePixelRatio(), dpi / 96.0);
    EXPECT_NEAR(chart.Surface().Size().Width, chart.ClientSize().cx * 96.0 / dpi, 1e-9);
    EXPECT_TRUE(chart.TimerOn());
}

TEST_F(ChartWindowTest, OptionsReopenWithTheCurrentValuesAndActOnTheState) {
    ChartWindow& chart = OpenChart("KSYR");
    MenuCommand(chart.Handle(), ChartWindow::kPref1);
    OptionsWindow* options = Shell->Options();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->Text(), "Options");
    EXPECT_NE(GetWindowLongW(options->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(Frame(options->Handle()).left, 0);
    EXPECT_EQ(Frame(options->Handle()).top, 0);
    // Captures the options pointer by reference, so after the window is closed and reopened the
    // same lambda looks in the new one.
    auto check = [&](int number) { return options->Control(OptionsWindow::kCheckBase + number); };
    // The numbers are offsets from kCheckBase, not positions: box 6 stands at the top. The later
    // checks use the same numbers.
    const std::vector<std::pair<int, std::string>> captions = {
        {6, "Follow Aircraft"}, {1, "Display Taxiways IDs"}, {2, "Display Taxiways"},
        {3, "Display ILS"}, {4, "Display Airspace"}, {5, "Display Gates\\Parkings"}};
    // Shown in this order, top to bottom.
    LONG above = -1;
    for (const auto& [number, caption] : captions) {
        EXPECT_EQ(options->ControlText(OptionsWindow::kCheckBase + number), caption);
        EXPECT_TRUE(IsChecked(check(number))) << caption;
        EXPECT_GT(Frame(check(number)).top, above);
        above = Frame(check(number)).top;
    }
    EXPECT_TRUE(IsChecked(options->Control(OptionsWindow::kOption2)));
    EXPECT_FALSE(IsChecked(options->Control(OptionsWindow::kOption1)));

    struct Box {
        int Check;
        int16_t AppState::*Flag;
    };
    // The load left all six flags on, so one click on each box must turn its flag to 0. The state
    // changes with the click itself; there is nothing to confirm.
    for (const Box& c : std::vector<Box>{{6, &AppState::FollowAircraft}, {1, &AppState::ShowTaxiwayIds},
                                         {2, &AppState::ShowTaxiways}, {3, &AppState::ShowIls},
                                         {4, &AppState::ShowAirspace}, {5, &AppState::ShowParkings}}) {
        SendMessageW(check(c.Check), BM_CLICK, 0, 0);
        EXPECT_EQ(State.*(c.Flag), 0) << c.Check;
    }
    // Turned on again, the flag must be -1 and not the 1 that a ticked box reports, or it would
    // read as off when the window is next opened.
    SendMessageW(check(4), BM_CLICK, 0, 0);
    EXPECT_EQ(State.ShowAirspace, -1);
    SendMessageW(options->Control(OptionsWindow::kOption1), BM_CLICK, 0, 0);
    EXPECT_EQ(State.AltimeterUnits, 0);
    EXPECT_FALSE(IsChecked(options->Control(OptionsWindow::kOption2)));
    Click(options->Handle(), OptionsWindow::kCommand1);
    EXPECT_EQ(Shell->Options(), nullptr);
    EXPECT_FALSE(Shell->Ended());

    // Reopened: the values as they are now, including a flag that is neither on nor off.
    State.ShowIls = 1;
    MenuCommand(chart.Handle(), ChartWindow::kPref1);
    options = Shell->Options();
    ASSERT_NE(options, nullptr);
    EXPECT_THAT((std::vector<bool>{IsChecked(check(6)), IsChecked(check(1)), IsChecked(check(2)), IsChecked(check(3)),
                                   IsChecked(check(4)), IsChecked(check(5))}),
                ElementsAre(false, false, false, false, true, false));
    EXPECT_TRUE(IsChecked(options->Control(OptionsWindow::kOption1)));
    EXPECT_FALSE(IsChecked(options->Control(OptionsWindow::kOption2)));

    // Left open while another chart loads: it shows what the load set.
    MenuCommand(chart.Handle(), ChartWindow::kAirptPlace);
    ChooserWindow* chooser = Shell->Chooser();
    ASSERT_NE(chooser, nullptr);
    SendMessageW(chooser->Handle(), WM_TIMER, ChooserWindow::kReadSceneriesPaths, 0);
    ChooseRow(*chooser, 1);
    Click(chooser->Handle(), ChooserWindow::kCommand3);
    ASSERT_NE(Shell->Chart(), nullptr);
    ASSERT_EQ(Shell->Options(), options);
    // The new load turned every option on and set the units back. The open window must show that,
    // or a click would act on a value the user can't see.
    for (const int number : {6, 1, 2, 3, 4, 5}) EXPECT_TRUE(IsChecked(check(number))) << number;
    EXPECT_TRUE(IsChecked(options->Control(OptionsWindow::kOption2)));
}

TEST_F(ChartWindowTest, ChangeAirportClosesTheLinkAndLoadsTheChooserAgain) {
    ChartWindow& chart = OpenChart("KSYR");
    State.ShowAirspace = 0;
    // Kept so that the check below is made on the link of the chart being closed, whichever one
    // Ipc points to later.
    simlink::testing::FakeIpc* first = Ipc;
    MenuCommand(chart.Handle(), ChartWindow::kAirptPlace);
    EXPECT_EQ(Shell->Chart(), nullptr);
    EXPECT_TRUE(first->HoldsNothing());
    EXPECT_FALSE(Shell->Ended());
    ChooserWindow* chooser = Shell->Chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->ScanTimerOn());
    SendMessageW(chooser->Handle(), WM_TIMER, ChooserWindow::kReadSceneriesPaths, 0);
    EXPECT_EQ(chooser->ControlText(ChooserWindow::kText1), "Done");
    EXPECT_EQ(chooser->Items().size(), 4u);  // the database read again
    ChooseRow(*chooser, 1);
    Click(chooser->Handle(), ChooserWindow::kCommand3);
    ASSERT_NE(Shell->Chart(), nullptr);
    EXPECT_EQ(State.CurrentAirport.Ident, "KMIA");
    EXPECT_EQ(State.ShowAirspace, -1);
}

// The database file changed after the scan read it: GET AIRPORT says so,
// opens no chart (not even the last airport's under the new name), and the
// chooser reads the database again; what is chosen then opens.
TEST_F(ChartWindowTest, GetAirportOnAChangedDatabaseSaysSoAndReadsItAgain) {
    ChartWindow& chart = OpenChart("KSYR");
    MenuCommand(chart.Handle(), ChartWindow::kAirptPlace);
    ChooserWindow* chooser = Shell->Chooser();
    ASSERT_NE(chooser, nullptr);
    SendMessageW(chooser->Handle(), WM_TIMER, ChooserWindow::kReadSceneriesPaths, 0);
    const auto sound = test::ReadBytes(kAirportDbFileName);
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "cut by one byte");
        // The file is removed in both rounds; the first then writes it back without its last byte,
        // while the second leaves it missing.
        std::filesystem::remove(kAirportDbFileName);
        if (!removed) test::WriteBytes(kAirportDbFileName, std::vector<uint8_t>(sound.begin(), sound.end() - 1));
        const size_t before = Messages.Shown.size();
        ChooseRow(*chooser, 1);  // KMIA
        Click(chooser->Handle(), ChooserWindow::kCommand3);
        EXPECT_EQ(Shell->Chart(), nullptr);
        ASSERT_EQ(Shell->Chooser(), chooser);
        EXPECT_TRUE(chooser->IsShown());
        ASSERT_GT(Messages.Shown.size(), before);
        // Indexed by the count from before the click, because the rebuild adds two more messages
        // after this one.
        EXPECT_EQ(Messages.Shown[before],
                  (ShownMessage{kMessageTitle, MessageIcon::Exclamation,
                                "The airport database has changed since it was read. It is read again now."}));
        // Read again: rebuilt, since the file is gone or damaged.
        EXPECT_EQ(Messages.Shown.size(), before + 3);
        EXPECT_EQ(chooser->ControlText(ChooserWindow::kText1), "Done");
        EXPECT_EQ(chooser->Items().size(), 4u);
        // The rebuild gives back the same bytes, which also leaves a sound file for the next round
        // and for the final choice.
        EXPECT_EQ(test::ReadBytes(kAirportDbFileName), sound);
    }
    ChooseRow(*chooser, 1);
    Click(chooser->Handle(), ChooserWindow::kCommand3);
    ASSERT_NE(Shell->Chart(), nullptr);
    EXPECT_EQ(State.CurrentAirport.Ident, "KMIA");
}

TEST_F(ChartWindowTest, ClosingTheChartEndsTheProgramOnlyWhenNoOtherWindowIsOpen) {
    {
        ChartWindow& chart = OpenChart("KSYR");
        SendMessageW(chart.Handle(), WM_CLOSE, 0, 0);
        EXPECT_TRUE(Shell->Ended());
        EXPECT_TRUE(Ipc->HoldsNothing());
    }
    for (const bool viaAbout : {false, true}) {
        SCOPED_TRACE(viaAbout ? "about open" : "options open");
        // The fixture's own program has already ended, so each round runs a new one. Shell and Ipc
        // must be reached through this object; without the prefix they are those of the ended
        // program.
        ProgramFixture fixture;
        fixture.WriteDemoSettings();
        ChartWindow& chart = fixture.OpenChart("KSYR");
        MenuCommand(chart.Handle(), viaAbout ? ChartWindow::kQmrAbot2 : ChartWindow::kPref1);
        SendMessageW(chart.Handle(), WM_CLOSE, 0, 0);
        EXPECT_FALSE(fixture.Shell->Ended());
        EXPECT_TRUE(fixture.Ipc->HoldsNothing());
        // The cast gives both branches the common base type; pointers to two different window
        // classes can't meet in one conditional expression.
        Window* left = viaAbout ? static_cast<Window*>(fixture.Shell->About()) : fixture.Shell->Options();
        ASSERT_NE(left, nullptr);
        SendMessageW(left->Handle(), WM_CLOSE, 0, 0);
        EXPECT_TRUE(fixture.Shell->Ended());
    }
}

TEST_F(ChartWindowTest, TheSessionsEndClosesTheLink) {
    ChartWindow& chart = OpenChart("KSYR");
    Tick(chart);
    // Without this the last check would prove nothing, as a link that was never held also holds
    // nothing.
    ASSERT_FALSE(Ipc->HoldsNothing());
    // TRUE means that the session really is ending. Windows may stop the process once this message
    // has been handled, so the link has to be released inside the handler and not in some later
    // clean-up.
    SendMessageW(chart.Handle(), WM_ENDSESSION, TRUE, 0);
    EXPECT_TRUE(Shell->Ended());
    EXPECT_TRUE(Ipc->HoldsNothing());
}

TEST_F(ChartWindowTest, EveryWindowsClientAreaHoldsItsControlsApart) {
    ChartWindow& chart = OpenChart("KSYR");
    ExpectControlsFit(chart.Handle(), "chart");
    MenuCommand(chart.Handle(), ChartWindow::kPref1);
    ASSERT_NE(Shell->Options(), nullptr);
    ExpectControlsFit(Shell->Options()->Handle(), "options");
    MenuCommand(chart.Handle(), ChartWindow::kQmrAbot2);
    ASSERT_NE(Shell->About(), nullptr);
    ExpectControlsFit(Shell->About()->Handle(), "about");
    MenuCommand(chart.Handle(), ChartWindow::kAirportInformation);
    ASSERT_NE(chart.Information(), nullptr);
    ExpectControlsFit(chart.Information()->Handle(), "airport information");
    ExportWindow exportWindow(chart.Handle(), SIZE{271, 228});
    ExpectControlsFit(exportWindow.Handle(), "export");
    ExportWindow exportWithFit(chart.Handle(), SIZE{271, 228}, /*offerFit=*/true);
    ExpectControlsFit(exportWithFit.Handle(), "export with the fit box");
    PrintChoiceWindow printChoice(chart.Handle());
    ExpectControlsFit(printChoice.Handle(), "print choice");
    RECT client{};
    GetClientRect(exportWindow.Handle(), &client);
    EXPECT_GE(client.right, exportWindow.Scaled(420));  // its size, not its control numbers
    EXPECT_GE(client.bottom, exportWindow.Scaled(148));
}

// Esc closes the options window, as its close box does, the airport
// information and the export window; the chart stays.
TEST_F(ChartWindowTest, EscClosesTheOptionsTheInformationAndTheExportWindows) {
    ChartWindow& chart = OpenChart("KSYR");
    MenuCommand(chart.Handle(), ChartWindow::kPref1);
    OptionsWindow* options = Shell->Options();
    ASSERT_NE(options, nullptr);
    // A key press built by hand for a control inside the window. IsDialogMessageW turns Esc into
    // the cancel command, as the message loop would, so no keyboard focus is needed.
    MSG escape{options->Control(OptionsWindow::kCommand1), WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageW(options->Handle(), &escape));
    EXPECT_EQ(Shell->Options(), nullptr);
    EXPECT_NE(Shell->Chart(), nullptr);
    // The airport information panel and the export window too.
    MenuCommand(chart.Handle(), ChartWindow::kAirportInformation);
    ASSERT_NE(chart.Information(), nullptr);
    // The handle is taken first because the press closes the panel, after which Information()
    // returns null.
    HWND panel = chart.Information()->Handle();
    MSG panelEscape{panel, WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageW(panel, &panelEscape));
    EXPECT_EQ(chart.Information(), nullptr);
    ExportWindow exportWindow(chart.Handle(), SIZE{271, 228});
    MSG exportEscape{exportWindow.Control(ExportWindow::kFile), WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageW(exportWindow.Handle(), &exportEscape));
    EXPECT_TRUE(exportWindow.Finished());
    // Finished without a result is how the export window reports cancelling, the same as its
    // Cancel button.
    EXPECT_FALSE(exportWindow.Result().has_value());
    EXPECT_NE(Shell->Chart(), nullptr);
}

}  // namespace
}  // namespace qmr::win32_desktop::testing
