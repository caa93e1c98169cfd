// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere.exe's chart beyond the designed events, under Wine: the
// airport information panel, the chart style, the tooltip of the feature
// under the pointer, dragging and the keys, driven by their messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "WindowTestSupport.h"
#include "chart/ChartView.h"
#include "session/AirportInformation.h"
#include "session/DisplayText.h"
#include "win32_desktop/ChartWindow.h"
#include "win32_desktop/ChooserWindow.h"
#include "win32_desktop/InformationWindow.h"
#include "win32_desktop/OptionsWindow.h"
#include "win32_desktop/WideText.h"

namespace qmr::win32_desktop::testing {
namespace {

double CentreLon(const chart::ChartView& v) { return (v.LeftLon + v.RightLon) / 2; }
double CentreLat(const chart::ChartView& v) { return (v.TopLat + v.BottomLat) / 2; }
double LonPerPx(const chart::ChartView& v) { return (v.RightLon - v.LeftLon) / v.WindowWidthPx; }
double LatPerPx(const chart::ChartView& v) { return (v.TopLat - v.BottomLat) / v.WindowHeightPx; }

void Tick(ChartWindow& chart) { SendMessageW(chart.Handle(), WM_TIMER, ChartWindow::kTimer1, 0); }
void Mouse(ChartWindow& chart, UINT message, WPARAM keys, int x, int y) {
    SendMessageW(chart.Handle(), message, keys, MAKELPARAM(x, y));
}
// The pointer's rest, as the hover timer ends it.
void Hover(ChartWindow& chart) { SendMessageW(chart.Handle(), WM_TIMER, ChartWindow::kHoverTimer, 0); }
void Char(ChartWindow& chart, wchar_t c) { SendMessageW(chart.Handle(), WM_CHAR, c, 0); }
void Key(ChartWindow& chart, WPARAM code) { SendMessageW(chart.Handle(), WM_KEYDOWN, code, 0); }

// What the tooltip control holds, lines joined by LF.
std::string ControlTipText(HWND tooltip, HWND chart) {
    wchar_t buffer[1024] = L"";
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = chart;
    tool.uId = reinterpret_cast<UINT_PTR>(chart);
    tool.lpszText = buffer;
    SendMessageW(tooltip, TTM_GETTEXTW, std::size(buffer), reinterpret_cast<LPARAM>(&tool));
    std::wstring text;
    for (const wchar_t* c = buffer; *c; ++c)
        if (*c != L'\r') text += *c;
    return Utf8(text);
}

// Holds Ctrl down for the thread's key state while it lives.
struct CtrlHeld {
    CtrlHeld() {
        GetKeyboardState(keys);
        BYTE held[256];
        std::copy(std::begin(keys), std::end(keys), held);
        held[VK_CONTROL] = 0x80;
        SetKeyboardState(held);
    }
    ~CtrlHeld() { SetKeyboardState(keys); }
    BYTE keys[256];
};

class ChartInteraction : public ::testing::Test, public ProgramFixture {
protected:
    void SetUp() override {
        WriteDemoSettings();
        FlyStandInAroundKsyr();
    }
};

// "Airport information" shows the session's rows for the current airport,
// one panel however often it is asked for, closed with the chart.
TEST_F(ChartInteraction, TheInformationPanelShowsTheAirportsRows) {
    ChartWindow& chart = OpenChart("KSYR");
    HMENU bar = GetMenu(chart.Handle());
    ASSERT_EQ(MenuText(bar, 1), "C&hart");
    HMENU menu = GetSubMenu(bar, 1);
    EXPECT_EQ(MenuText(menu, 0), "Airport &information");
    EXPECT_EQ(MenuText(menu, 2), "&Export\u2026");
    EXPECT_EQ(MenuText(menu, 3), "&Print\u2026");
    EXPECT_EQ(GetMenuItemID(menu, 0), UINT(ChartWindow::kAirportInformation));

    MenuCommand(chart.Handle(), ChartWindow::kAirportInformation);
    InformationWindow* panel = chart.Information();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(GetWindow(panel->Handle(), GW_OWNER), chart.Handle());
    EXPECT_EQ(panel->Text(), "KSYR - Airport information");
    const std::vector<InformationRow> rows = AirportInformation(State.CurrentAirport);
    const auto shown = panel->ShownRows();
    ASSERT_EQ(shown.size(), rows.size());
    int runways = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(shown[i].first, Display1252(rows[i].Label)) << i;
        EXPECT_EQ(shown[i].second, Display1252(rows[i].Value)) << i;
        EXPECT_EQ(panel->Bold(int(i)), i == 0 || rows[i].Heading) << i;
        EXPECT_EQ(panel->Spans(int(i)), rows[i].Heading) << i;
        runways += shown[i].first.rfind("Runway ", 0) == 0;
    }
    EXPECT_EQ(shown[0].first, "KSYR");
    // Drawn into a bitmap as the list paints itself: the rows' own drawing runs.
    {
        HWND list = panel->Control(InformationWindow::kRows);
        RECT area{};
        GetClientRect(list, &area);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, area.right, area.bottom);
        HGDIOBJ first = SelectObject(dc, bitmap);
        SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
        SelectObject(dc, first);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
    EXPECT_EQ(runways, State.CurrentAirport.RunwayCount);
    EXPECT_GT(runways, 0);
    MenuCommand(chart.Handle(), ChartWindow::kAirportInformation);
    EXPECT_EQ(chart.Information(), panel);

    // Its own close leaves the chart; asked for again, it opens anew.
    Click(panel->Handle(), InformationWindow::kClose);
    EXPECT_EQ(chart.Information(), nullptr);
    EXPECT_FALSE(Shell->Ended());
    MenuCommand(chart.Handle(), ChartWindow::kAirportInformation);
    panel = chart.Information();
    ASSERT_NE(panel, nullptr);
    // The panel is none of the program's windows: closing the chart ends the
    // program as before and takes the panel with it.
    HWND panelWindow = panel->Handle();
    SendMessageW(chart.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(Shell->Ended());
    EXPECT_FALSE(IsWindow(panelWindow));
}

TEST_F(ChartInteraction, TheTooltipNamesTheFeatureUnderThePointer) {
    ChartWindow& chart = OpenChart("KSYR");
    State.FollowAircraft = 0;
    for (int i = 0; i < 4; ++i) Char(chart, L'+');
    ASSERT_EQ(chart.View().ZoomLevel, 13);
    const RunwayRecord& runway = State.CurrentAirport.Runways[0];
    const chart::PixelPoint middle = chart::GeoToPixel(chart.View(), (runway.PrimaryLat + runway.SecondaryLat) / 2,
                                                       (runway.PrimaryLon + runway.SecondaryLon) / 2);
    ASSERT_GT(middle.X, 0);
    ASSERT_LT(middle.X, chart.ClientSize().cx);
    ASSERT_GT(middle.Y, 0);
    ASSERT_LT(middle.Y, chart.ClientSize().cy);
    // Shown once the pointer has rested there.
    Mouse(chart, WM_MOUSEMOVE, 0, middle.X, middle.Y);
    EXPECT_EQ(chart.TooltipText(), "");
    Hover(chart);
    const std::string tip = chart.TooltipText();
    EXPECT_EQ(tip.rfind("Runway " + runway.PrimaryDesignator + "/", 0), 0u) << tip;
    EXPECT_NE(tip.find("\u00D7"), std::string::npos) << tip;  // "8,000 × 150 ft", from Windows-1252
    EXPECT_NE(tip.find('\n'), std::string::npos) << tip;      // one fact a line
    EXPECT_EQ(ControlTipText(chart.Tooltip(), chart.Handle()), tip);
    // Once shown it follows the pointer at once: along the runway it stays.
    Mouse(chart, WM_MOUSEMOVE, 0, middle.X + 1, middle.Y);
    EXPECT_EQ(chart.TooltipText(), tip);
    // The pointer leaving the window takes the tip away; coming back shows it after the rest again.
    SendMessageW(chart.Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(chart.TooltipText(), "");
    Mouse(chart, WM_MOUSEMOVE, 0, middle.X, middle.Y);
    EXPECT_EQ(chart.TooltipText(), "");
    Hover(chart);
    EXPECT_EQ(chart.TooltipText(), tip);

    // Far from the field at zoom 9 with the airspace off there is nothing to name.
    for (int i = 0; i < 4; ++i) Char(chart, L'-');
    State.ShowAirspace = 0;
    Mouse(chart, WM_MOUSEMOVE, 0, chart.ClientSize().cx - 6, chart.ClientSize().cy * 2 / 3);
    EXPECT_EQ(chart.TooltipText(), "");  // hidden at once
    Hover(chart);
    EXPECT_EQ(chart.TooltipText(), "");
}

TEST_F(ChartInteraction, DraggingPansTheChartAndHoldsOffFollowModeUntilTheNextTick) {
    ChartWindow& chart = OpenChart("KSYR");
    Tick(chart);  // follow mode: centred on the aircraft
    const simlink::LiveAircraft& aircraft = State.Aircraft;
    const chart::ChartView start = chart.View();
    Mouse(chart, WM_LBUTTONDOWN, MK_LBUTTON, 100, 100);
    EXPECT_EQ(GetCapture(), chart.Handle());
    Mouse(chart, WM_MOUSEMOVE, MK_LBUTTON, 130, 90);
    Mouse(chart, WM_MOUSEMOVE, MK_LBUTTON, 160, 80);
    EXPECT_EQ(chart.TooltipText(), "");  // no details while dragging
    // The chart follows the pointer right and up: the view goes west and south.
    // The tick while the button is held only redraws.
    Tick(chart);
    EXPECT_NEAR(CentreLon(chart.View()), CentreLon(start) - 60 * LonPerPx(start), 1e-9);
    EXPECT_NEAR(CentreLat(chart.View()), CentreLat(start) - 20 * LatPerPx(start), 1e-9);
    Mouse(chart, WM_LBUTTONUP, 0, 160, 80);
    EXPECT_NE(GetCapture(), chart.Handle());
    EXPECT_EQ(chart.View().ZoomLevel, 9);
    EXPECT_TRUE(chart.TimerOn());
    // Released: the next tick follows the aircraft again.
    Tick(chart);
    EXPECT_NEAR(CentreLon(chart.View()), aircraft.AircraftLon, 1e-7);
    EXPECT_NEAR(CentreLat(chart.View()), aircraft.AircraftLat, 1e-7);

    // The pointer taken away mid-drag ends the drag where it was: the next
    // tick follows again.
    Mouse(chart, WM_LBUTTONDOWN, MK_LBUTTON, 100, 100);
    Mouse(chart, WM_MOUSEMOVE, MK_LBUTTON, 140, 100);
    ASSERT_NE(CentreLon(chart.View()), aircraft.AircraftLon);
    SendMessageW(chart.Handle(), WM_CAPTURECHANGED, 0, 0);
    Tick(chart);
    EXPECT_NEAR(CentreLon(chart.View()), aircraft.AircraftLon, 1e-7);
    Mouse(chart, WM_LBUTTONUP, 0, 150, 100);  // a release after it changes nothing
    EXPECT_NEAR(CentreLon(chart.View()), aircraft.AircraftLon, 1e-7);

    // A press and release within the slack is a click: it centres on the pressed point.
    State.FollowAircraft = 0;
    const chart::ChartView before = chart.View();
    Mouse(chart, WM_LBUTTONDOWN, MK_LBUTTON, 60, 50);
    Mouse(chart, WM_MOUSEMOVE, MK_LBUTTON, 62, 51);
    Mouse(chart, WM_LBUTTONUP, 0, 62, 51);
    const chart::MouseGeo at = chart::MouseToGeo(before, 60, 50, chart.ClientSize().cx, chart.ClientSize().cy);
    EXPECT_DOUBLE_EQ(CentreLon(chart.View()), double(at.Longitude));
    EXPECT_DOUBLE_EQ(CentreLat(chart.View()), double(at.Latitude));
}

TEST_F(ChartInteraction, KeysZoomPanCentreAndSwitchFollowMode) {
    ChartWindow& chart = OpenChart("KSYR");
    const double airportLon = State.CurrentAirport.Longitude;
    const chart::ChartView loaded = chart.View();
    const double quarter = loaded.WindowWidthPx / 4.0 * LonPerPx(loaded);
    const struct {
        const char* Name;
        std::function<void()> Press;
        int Zoom;
        double Lon;  // the centre's longitude afterwards
    } steps[] = {
        {"+", [&] { Char(chart, L'+'); }, 10, airportLon},
        {"-", [&] { Char(chart, L'-'); }, 9, airportLon},
        {"= (+ without Shift)", [&] { Char(chart, L'='); }, 10, airportLon},
        {"- again", [&] { Char(chart, L'-'); }, 9, airportLon},
        {"right", [&] { Key(chart, VK_RIGHT); }, 9, airportLon + quarter},
        {"right again", [&] { Key(chart, VK_RIGHT); }, 9, airportLon + 2 * quarter},
        {"left", [&] { Key(chart, VK_LEFT); }, 9, airportLon + quarter},
        {"Ctrl+right, left to the menus", [&] { CtrlHeld ctrl; Key(chart, VK_RIGHT); }, 9, airportLon + quarter},
        {"another letter", [&] { Char(chart, L'x'); }, 9, airportLon + quarter},
        {"home", [&] { Key(chart, VK_HOME); }, 9, airportLon},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Name);
        s.Press();
        EXPECT_EQ(chart.View().ZoomLevel, s.Zoom);
        EXPECT_NEAR(CentreLon(chart.View()), s.Lon, 1e-9);
    }
    // Up and down move north and south by a quarter of the height.
    const double lat = CentreLat(chart.View());
    Key(chart, VK_UP);
    EXPECT_NEAR(CentreLat(chart.View()), lat + loaded.WindowHeightPx / 4.0 * LatPerPx(loaded), 1e-9);
    Key(chart, VK_DOWN);
    EXPECT_NEAR(CentreLat(chart.View()), lat, 1e-9);
    // The message loop hands the chart its keys while a button has the
    // focus, and no others.
    const MSG toButton{chart.Control(ChartWindow::kCommand2), WM_KEYDOWN, VK_RIGHT, 0, 0, {}};
    EXPECT_TRUE(chart.TakeKey(toButton));
    EXPECT_NEAR(CentreLon(chart.View()), airportLon + quarter, 1e-9);
    const MSG tab{chart.Control(ChartWindow::kCommand2), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_FALSE(chart.TakeKey(tab));
    const MSG elsewhere{GetDesktopWindow(), WM_CHAR, L'+', 0, 0, {}};
    EXPECT_FALSE(chart.TakeKey(elsewhere));
    EXPECT_EQ(chart.View().ZoomLevel, 9);
    // F switches follow mode off and on; an open options window shows it.
    MenuCommand(chart.Handle(), ChartWindow::kPref1);
    ASSERT_NE(Shell->Options(), nullptr);
    HWND follow = Shell->Options()->Control(OptionsWindow::kCheckBase + 6);
    Char(chart, L'f');
    EXPECT_EQ(State.FollowAircraft, 0);
    EXPECT_FALSE(IsChecked(follow));
    Char(chart, L'F');
    EXPECT_EQ(State.FollowAircraft, -1);
    EXPECT_TRUE(IsChecked(follow));
}

// "Chart style": the state's style, chosen in the options, kept by the next chart load.
TEST_F(ChartInteraction, TheChartStyleFrameSetsTheStyleThatOutlastsTheLoad) {
    ChartWindow& chart = OpenChart("KSYR");
    MenuCommand(chart.Handle(), ChartWindow::kPref1);
    OptionsWindow* options = Shell->Options();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->ControlText(OptionsWindow::kFrame3), "Chart style");
    const struct {
        chart::ChartStyle Style;
        const char* Caption;
    } styles[] = {{chart::ChartStyle::Classic, "Classic"},
                  {chart::ChartStyle::Diagram, "Diagram"},
                  {chart::ChartStyle::DiagramDark, "Diagram, dark"}};
    LONG above = Frame(options->Control(OptionsWindow::kOption1)).bottom;
    for (const auto& s : styles) {
        const int id = OptionsWindow::StyleOption(s.Style);
        EXPECT_EQ(options->ControlText(id), s.Caption);
        EXPECT_EQ(IsChecked(options->Control(id)), s.Style == chart::ChartStyle::Classic) << s.Caption;
        EXPECT_GT(Frame(options->Control(id)).top, above) << s.Caption;
        above = Frame(options->Control(id)).top;
    }
    EXPECT_GT(Frame(options->Control(OptionsWindow::kCommand1)).top, above);

    SendMessageW(chart.Handle(), WM_TIMER, ChartWindow::kTimer1, 0);
    const std::vector<chart::Rgb> classic = chart.Surface().Pixels();
    SendMessageW(options->Control(OptionsWindow::StyleOption(chart::ChartStyle::Diagram)), BM_CLICK, 0, 0);
    EXPECT_EQ(State.ChartStyle, chart::ChartStyle::Diagram);
    EXPECT_FALSE(IsChecked(options->Control(OptionsWindow::StyleOption(chart::ChartStyle::Classic))));
    SendMessageW(chart.Handle(), WM_TIMER, ChartWindow::kTimer1, 0);  // seen at the next redraw
    EXPECT_NE(chart.Surface().Pixels(), classic);
    SendMessageW(options->Control(OptionsWindow::StyleOption(chart::ChartStyle::DiagramDark)), BM_CLICK, 0, 0);
    EXPECT_EQ(State.ChartStyle, chart::ChartStyle::DiagramDark);
    EXPECT_FALSE(IsChecked(options->Control(OptionsWindow::StyleOption(chart::ChartStyle::Diagram))));

    // Another airport's chart keeps the style; the options window shows it.
    MenuCommand(chart.Handle(), ChartWindow::kAirptPlace);
    ChooserWindow* chooser = Shell->Chooser();
    ASSERT_NE(chooser, nullptr);
    SendMessageW(chooser->Handle(), WM_TIMER, ChooserWindow::kReadSceneriesPaths, 0);
    ChooseRow(*chooser, 1);
    Click(chooser->Handle(), ChooserWindow::kCommand3);
    ASSERT_NE(Shell->Chart(), nullptr);
    ChartWindow& next = *Shell->Chart();
    EXPECT_EQ(State.CurrentAirport.Ident, "KMIA");
    EXPECT_EQ(State.ChartStyle, chart::ChartStyle::DiagramDark);
    ASSERT_EQ(Shell->Options(), options);
    EXPECT_TRUE(IsChecked(options->Control(OptionsWindow::StyleOption(chart::ChartStyle::DiagramDark))));
    EXPECT_FALSE(IsChecked(options->Control(OptionsWindow::StyleOption(chart::ChartStyle::Classic))));
    SendMessageW(next.Handle(), WM_TIMER, ChartWindow::kTimer1, 0);
}

}  // namespace
}  // namespace qmr::win32_desktop::testing
