// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's link and the aircraft's tick against the in-memory system
// answering as the stand-in simulator does.
#include "session/AircraftTick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "FakeIpc.h"
#include "common/Numbers.h"
#include "simlink/LinkProtocol.h"

namespace qmr {
namespace {

using namespace simlink;
using simlink::testing::FakeIpc;

// The display options the tick reads; the rest stay on.
DisplayOptions Options(int16_t followAircraft, uint8_t altimeterUnits) {
    DisplayOptions options;
    options.FollowAircraft = followAircraft;
    options.AltimeterUnits = altimeterUnits;
    return options;
}

// The chart window as the tick sees it, recording what it was asked.
struct RecordingChart : AircraftChart {
    std::vector<std::string> Calls;
    std::string Caption = "Altimeter: 0";
    std::function<void()> DuringMessage;
    std::string Separator = ".";

    std::string DecimalSeparator() const override { return Separator; }
    void ShowAltimeter(const std::string& caption) override {
        Caption = caption;
        Calls.push_back("label");
    }
    void CenterOn(double lon, double lat) override {
        Calls.push_back("center " + std::to_string(lon) + " " + std::to_string(lat));
    }
    void Redraw() override { Calls.push_back("redraw"); }
    void ShowMessage(const UserMessage& message) override {
        Calls.push_back(message.Text);
        Messages.push_back(message);
        if (DuringMessage) DuringMessage();
    }
    std::vector<UserMessage> Messages;
};

struct TickTest : ::testing::Test {
    FakeIpc ipc;
    LinkState live;
    LiveAircraft& aircraft = live.Aircraft;
    DisplayOptions options = Options(kOff, 1);
    int16_t linkOpen = kOff;
    RecordingChart chart;

    void SetUp() override {
        Fly(ipc);
        ASSERT_TRUE(Open_Chart_Link(live.Link, ipc, linkOpen, chart));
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
    void Tick() { Tick_Aircraft(live, ipc, options, linkOpen, chart); }
};

// The face's locale gives the separator of the altimeter's number.
TEST_F(TickTest, TheAltimeterShowsTheChartsDecimalSeparator) {
    chart.Separator = ",";
    Tick();
    EXPECT_EQ(chart.Caption, AltimeterCaption(aircraft.AltimeterSetting, ","));
    EXPECT_NE(chart.Caption.find(','), std::string::npos);
}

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
        LinkState l;
        LiveAircraft& a = l.Aircraft;
        a.AircraftHeading = 55;
        a.AltimeterSetting = 30.01;
        int16_t open = kOff;
        RecordingChart c;
        ASSERT_TRUE(Open_Chart_Link(l.Link, fresh, open, c));
        fresh.FailAfter = int64_t(fresh.Simulator.Answered) + failing - 1;
        const DisplayOptions follow = Options(kOn, 1);
        Tick_Aircraft(l, fresh, follow, open, c);
        EXPECT_EQ(c.Calls, std::vector<std::string>{LinkReadFailure().Text}) << failing << ": no redraw, no label";
        EXPECT_EQ(c.Messages.front(), (UserMessage{kMessageTitle, MessageIcon::Exclamation, LinkReadFailure().Text}));
        EXPECT_EQ(open, kOff);
        EXPECT_TRUE(fresh.HoldsNothing());
        // Values read before the failure stay stored; the rest keep their old values.
        EXPECT_EQ(a.AircraftLat != 0, failing > 1) << failing;
        EXPECT_EQ(a.AircraftLon != 0, failing > 2) << failing;
        EXPECT_EQ(a.AircraftHeading, failing > 3 ? 90 : 55) << failing;
        EXPECT_EQ(a.AltimeterSetting, 30.01);

        // Later ticks read nothing, say nothing and redraw without following.
        const int sends = fresh.Sends;
        Tick_Aircraft(l, fresh, follow, open, c);
        Tick_Aircraft(l, fresh, follow, open, c);
        EXPECT_EQ(c.Calls, (std::vector<std::string>{LinkReadFailure().Text, "redraw", "redraw"}));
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
    EXPECT_EQ(chart.Calls, std::vector<std::string>{LinkReadFailure().Text});
    EXPECT_FALSE(live.TickRunning);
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
    EXPECT_EQ(chart.Calls, std::vector<std::string>{LinkOpenFailure().Text});
    EXPECT_EQ(chart.Messages.front().Icon, MessageIcon::Exclamation);
    EXPECT_TRUE(ipc.HoldsNothing());

    ipc.Windows.clear();
    EXPECT_FALSE(Open_Chart_Link(link, ipc, linkOpen, chart));
    EXPECT_TRUE(ipc.HoldsNothing());
}

}  // namespace
}  // namespace qmr
