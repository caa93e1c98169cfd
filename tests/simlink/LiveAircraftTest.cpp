// SPDX-License-Identifier: GPL-3.0-or-later
#include "simlink/LiveAircraft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "FakeIpc.h"
#include "common/Numbers.h"
#include "simlink/LinkProtocol.h"

namespace qmr::simlink {
namespace {

using testing::FakeIpc;

TEST(AircraftValues, PressureConvertsByUnits) {
    const struct {
        uint16_t Raw;
        uint8_t Units;
        std::optional<double> Setting;
        const char* Caption;
    } cases[] = {
        {16211, 0, 1013, "Altimeter: 1013"},
        {16211, 1, 29.92, "Altimeter: 29.92"},
        {16200, 0, 1012, "Altimeter: 1012"},  // 1012.5 to even
        {16200, 1, 29.9, "Altimeter: 29.9"},
        {16216, 0, 1014, "Altimeter: 1014"},  // 1013.5 to even
        {0, 1, 0, "Altimeter: 0"},
        {65535, 0, 4096, "Altimeter: 4096"},
        {16211, 2, std::nullopt, nullptr},
        {16211, 255, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        const auto setting = AltimeterFromWord(c.Raw, c.Units);
        EXPECT_EQ(setting, c.Setting) << c.Raw << " " << int(c.Units);
        if (setting) {
            EXPECT_EQ(AltimeterCaption(*setting), c.Caption);
        }
    }
    EXPECT_EQ(AltimeterCaption(29.92, ','), "Altimeter: 29,92");
}

TEST(AircraftValues, HeadingIsReadSignedAndRoundedToEven) {
    const struct {
        int32_t Word;
        int16_t Heading;
    } cases[] = {
        {0, 0},
        {1073741824, 90},
        {-1073741824, -90},  // three quarters of a turn
        {INT32_MIN, -180},
        {INT32_MAX, 180},
        {268435456, 22},     // 22.5 to even
        {805306368, 68},     // 67.5 to even
        {-268435456, -22},
    };
    for (const auto& c : cases) EXPECT_EQ(HeadingFromWord(c.Word), c.Heading) << c.Word;
}

TEST(AircraftValues, PositionWordsScale) {
    EXPECT_DOUBLE_EQ(LatitudeFromWord(10001750), 90.0);
    EXPECT_DOUBLE_EQ(LatitudeFromWord(-5000875), -45.0);
    EXPECT_DOUBLE_EQ(LongitudeFromWord(1073741824), 90.0);
    EXPECT_DOUBLE_EQ(LongitudeFromWord(INT32_MIN), -180.0);
    EXPECT_EQ(LatitudeFromWord(4792079), 4792079 * 90.0 / 10001750);
}

// The chart window as the tick sees it, recording what it was asked.
struct RecordingChart : AircraftChart {
    std::vector<std::string> Calls;
    std::string Caption = "Altimeter: 0";
    std::function<void()> DuringMessage;

    void ShowAltimeter(const std::string& caption) override {
        Caption = caption;
        Calls.push_back("label");
    }
    void CenterOn(double lon, double lat) override {
        Calls.push_back("center " + std::to_string(lon) + " " + std::to_string(lat));
    }
    void Redraw() override { Calls.push_back("redraw"); }
    void ShowLinkMessage(const std::string& text) override {
        Calls.push_back(text);
        if (DuringMessage) DuringMessage();
    }
};

struct TickTest : ::testing::Test {
    FakeIpc ipc;
    FsuipcLink link;
    LiveAircraft aircraft;
    AircraftOptions options{kOff, 1};
    int16_t linkOpen = kOff;
    RecordingChart chart;

    void SetUp() override {
        Fly(ipc);
        ASSERT_TRUE(Open_Chart_Link(link, ipc, linkOpen, chart));
        ipc.Sends = 0;
    }
    // 1 nm per answered block around the 3 nm x 1 nm pattern: the
    // handshake at its south-west corner, then the first tick reads its
    // latitude 1 nm north, its longitude on the west side, its heading on
    // the east leg (90) and the pressure word 16211.
    static void Fly(FakeIpc& f) {
        f.Simulator.Options.Latitude = 47.5;
        f.Simulator.Options.Longitude = -122.25;
        f.Simulator.Options.SpeedKt = 360;
        f.Simulator.Options.StepSeconds = 10;
        f.Simulator.Options.PressureMb = 1013.1875;
    }
    void Tick() { Tick_Aircraft(link, ipc, aircraft, options, linkOpen, chart); }
};

TEST_F(TickTest, ReadsFourValuesOneRoundTripEachThenRedraws) {
    std::vector<uint32_t> offsets;
    ipc.Server = [&](std::span<uint8_t> block) {
        offsets.push_back(Get32(block.data() + 4));
        EXPECT_EQ(Get32(block.data() + 16 + Get32(block.data() + 8)), 0u) << "one read per block";
        return SendResult{true, simulator::AnswerBlock(ipc.Simulator, block, FlightSeconds(ipc.Simulator, 0)).Result, 0};
    };
    Tick();
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0x0564, 0x056C, 0x0580, 0x0EC6}));
    const double west = -122.25 - 0.5 / 60 / std::cos(47.5 * Pi / 180);
    EXPECT_NEAR(aircraft.AircraftLat, 47.5 - 0.5 / 60, 1e-5);
    EXPECT_NEAR(aircraft.AircraftLon, west, 1e-6);
    EXPECT_EQ(aircraft.AircraftHeading, 90);
    EXPECT_EQ(aircraft.AltimeterSetting, 29.92);
    EXPECT_EQ(chart.Calls, (std::vector<std::string>{"label", "redraw"}));
    EXPECT_EQ(chart.Caption, "Altimeter: 29.92");
    EXPECT_EQ(linkOpen, kOn);
    // Four more miles on: the south leg, the east side, the west leg (270 reads as -90).
    Tick();
    EXPECT_NEAR(aircraft.AircraftLat, 47.5 + 0.5 / 60, 1e-5);
    EXPECT_NEAR(aircraft.AircraftLon, -122.25 + 0.5 / 60 / std::cos(47.5 * Pi / 180), 1e-6);
    EXPECT_EQ(aircraft.AircraftHeading, -90);
}

TEST_F(TickTest, FollowModeRecentresOnTheAircraft) {
    options.FollowAircraft = kOn;
    Tick();
    ASSERT_EQ(chart.Calls.size(), 2u);
    EXPECT_EQ(chart.Calls[1], "center -122.262335 47.491664");  // longitude first
    options.FollowAircraft = 1;  // only -1 counts as set
    Tick();
    EXPECT_EQ(chart.Calls.back(), "redraw");
}

TEST_F(TickTest, ReadFailureShowsTheMessageOnceAndClosesTheLink) {
    for (int failing = 1; failing <= 4; ++failing) {
        FakeIpc fresh;
        Fly(fresh);
        FsuipcLink l;
        LiveAircraft a;
        a.AircraftHeading = 55;
        a.AltimeterSetting = 30.01;
        int16_t open = kOff;
        RecordingChart c;
        ASSERT_TRUE(Open_Chart_Link(l, fresh, open, c));
        fresh.FailAfter = int64_t(fresh.Simulator.Answered) + failing - 1;
        const AircraftOptions follow{kOn, 1};
        Tick_Aircraft(l, fresh, a, follow, open, c);
        EXPECT_EQ(c.Calls, std::vector<std::string>{kLinkReadFailure}) << failing << ": no redraw, no label";
        EXPECT_EQ(open, kOff);
        EXPECT_TRUE(fresh.HoldsNothing());
        // Values read before the failure stay stored; the rest keep their old values.
        EXPECT_EQ(a.AircraftLat != 0, failing > 1) << failing;
        EXPECT_EQ(a.AircraftLon != 0, failing > 2) << failing;
        EXPECT_EQ(a.AircraftHeading, failing > 3 ? 90 : 55) << failing;
        EXPECT_EQ(a.AltimeterSetting, 30.01);

        // Later ticks read nothing, say nothing and redraw without following.
        const int sends = fresh.Sends;
        Tick_Aircraft(l, fresh, a, follow, open, c);
        Tick_Aircraft(l, fresh, a, follow, open, c);
        EXPECT_EQ(c.Calls, (std::vector<std::string>{kLinkReadFailure, "redraw", "redraw"}));
        EXPECT_EQ(fresh.Sends, sends);
    }
}

TEST_F(TickTest, UnknownUnitsKeepTheLastSetting) {
    Tick();
    options.AltimeterUnits = 3;
    ipc.Simulator.Options.PressureMb = 990;
    Tick();
    EXPECT_EQ(aircraft.AltimeterSetting, 29.92);
    EXPECT_EQ(chart.Caption, "Altimeter: 29.92");
    options.AltimeterUnits = 0;
    Tick();
    EXPECT_EQ(chart.Caption, "Altimeter: 990");
}

TEST_F(TickTest, TickIsNotEnteredWhileOneIsRunning) {
    ipc.FailAfter = int64_t(ipc.Simulator.Answered);
    int nested = 0;
    chart.DuringMessage = [&] {
        ++nested;
        Tick();  // the timer firing while the message is open
    };
    Tick();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(chart.Calls, std::vector<std::string>{kLinkReadFailure});
    EXPECT_FALSE(aircraft.TickRunning);
    Tick();
    EXPECT_EQ(chart.Calls.back(), "redraw");
}

TEST(ChartLink, FailedOpeningShowsTheMessageAndLeavesTheLinkClosed) {
    FakeIpc ipc;
    ipc.Simulator.Options.SimulatorVersion = 7;  // not FS2002
    FsuipcLink link;
    int16_t linkOpen = kOn;
    RecordingChart chart;
    EXPECT_FALSE(Open_Chart_Link(link, ipc, linkOpen, chart));
    EXPECT_EQ(linkOpen, kOff);
    EXPECT_EQ(chart.Calls, std::vector<std::string>{kLinkOpenFailure});
    EXPECT_TRUE(ipc.HoldsNothing());

    ipc.Windows.clear();
    EXPECT_FALSE(Open_Chart_Link(link, ipc, linkOpen, chart));
    EXPECT_TRUE(ipc.HoldsNothing());
}

// A canvas with a plain linear transform: 10000 pixels per degree.
struct RecordingCanvas : AircraftCanvas {
    std::vector<std::string> Calls;
    Pixel LineFrom, LineTo;
    Pixel GeoToPixel(double lat, double lon) override {
        return {int32_t(std::lround(lon * 10000)), int32_t(std::lround(-lat * 10000))};
    }
    int32_t PercentOfWidth(double percent) override { return int32_t(std::lround(percent * 5)); }
    void SetColours(uint32_t line, uint32_t fill, bool solid) override {
        Calls.push_back("colours " + std::to_string(line) + " " + std::to_string(fill) + (solid ? " solid" : ""));
    }
    void Ellipse(Pixel a, Pixel b) override {
        Calls.push_back("ellipse " + std::to_string(a.X) + "," + std::to_string(a.Y) + " " + std::to_string(b.X) +
                        "," + std::to_string(b.Y));
    }
    void Line(Pixel a, Pixel b) override {
        LineFrom = a;
        LineTo = b;
        Calls.push_back("line");
    }
    void Text(Pixel at, const std::string& text) override {
        Calls.push_back("text " + std::to_string(at.X) + "," + std::to_string(at.Y) + " " + text);
    }
};

TEST(OwnAircraft, DrawsCircleHeadingLineAndName) {
    LiveAircraft a;
    a.AircraftLat = 10;
    a.AircraftLon = 20;
    a.AircraftHeading = -90;  // west
    RecordingCanvas canvas;
    DrawOwnAircraft(a, kOn, canvas);
    EXPECT_EQ(canvas.Calls, (std::vector<std::string>{"colours 49152 49152 solid", "ellipse 199996,-100004 200004,-99996",
                                                      "line", "text 200000,-100000 Your Plane"}));
    EXPECT_EQ(canvas.LineFrom, (Pixel{200000, -100000}));
    EXPECT_EQ(canvas.LineTo, (Pixel{199986, -100000}));  // 500 feet west: 0.00139 degrees

    RecordingCanvas none;
    DrawOwnAircraft(a, kOff, none);
    DrawOwnAircraft(a, 1, none);
    EXPECT_TRUE(none.Calls.empty());
}

}  // namespace
}  // namespace qmr::simlink
