// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/AircraftCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "FakeIpc.h"
#include "StandInProcess.h"
#include "session/Messages.h"
#include "simlink/LinkProtocol.h"
#include "simlink/LiveAircraft.h"
#include "simlink/ipc/SystemIpc.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#endif

namespace qmr::cli {
namespace {

using simlink::testing::FakeIpc;

TEST(AircraftArgs, OptionsAndTheirLimits) {
    // Says is a part of the error, not the whole of it. The limits sit on an edge: 2147483648 is
    // one more than a 32-bit int holds, and -1 is refused as a typed count although it is the
    // value that stands for no limit. A negative version is accepted.
    const struct {
        std::vector<std::string> Args;
        bool Ok;
        const char* Says;
    } cases[] = {
        {{}, true, ""},
        {{"--count", "3", "--version", "0"}, true, ""},
        {{"--count", "0"}, true, ""},
        {{"--version", "-7"}, true, ""},
        {{"--count", "-1"}, false, "bad value '-1' for '--count'"},
        {{"--count", "2x"}, false, "bad value"},
        {{"--count", ""}, false, "bad value"},
        {{"--version", "2147483648"}, false, "bad value"},
        {{"--count"}, false, "missing value for '--count'"},
        {{"--ticks", "2"}, false, "unknown option '--ticks'"},
        {{"extra"}, false, "unexpected 'extra'"},
    };
    for (const auto& c : cases) {
        AircraftArgs parsed;
        std::string error;
        EXPECT_EQ(ParseAircraftArgs(c.Args, parsed, error), c.Ok) << error;
        EXPECT_NE(error.find(c.Says), std::string::npos) << error;
    }
    // The same object is parsed into twice: first to see the defaults, then to see both options
    // replace them.
    AircraftArgs parsed;
    std::string error;
    ASSERT_TRUE(ParseAircraftArgs({}, parsed, error));
    EXPECT_EQ(parsed.Count, -1);  // until stopped
    EXPECT_EQ(parsed.Version, 6);
    ASSERT_TRUE(ParseAircraftArgs({"--count", "3", "--version", "0"}, parsed, error));
    EXPECT_EQ(parsed.Count, 3);
    EXPECT_EQ(parsed.Version, 0);
}

TEST(AircraftLine, WordsAsTheTickConvertsThem) {
    // Angles are read as signed words. 10001750 units of latitude are 90 degrees, so -5000875
    // gives -45; for longitude and heading the full 32 bits are one turn, so 0x40000000 is 90 and
    // 0xC0000000 is -90, not 270. Pressure counts sixteenths of a millibar and is rounded, a half
    // going to the even number: 16200 / 16 = 1012.5 prints 1012, while 65535 / 16 = 4095.9375
    // prints 4096.
    const struct {
        uint32_t Lat, Lon, Heading;
        uint16_t Pressure;
        const char* Line;
    } cases[] = {
        {0, 0, 0, 16211, "lat=0.000000 lon=0.000000 heading=0 mb=1013 inhg=29.92"},
        {0, 0, 0x40000000, 16200, "lat=0.000000 lon=0.000000 heading=90 mb=1012 inhg=29.90"},
        {10001750, 0x40000000, 0xC0000000, 0, "lat=90.000000 lon=90.000000 heading=-90 mb=0 inhg=0.00"},
        {uint32_t(-5000875), 0x80000000, 0x80000000, 65535,
         "lat=-45.000000 lon=-180.000000 heading=-180 mb=4096 inhg=120.97"},
    };
    for (const auto& c : cases) EXPECT_EQ(AircraftLine(c.Lat, c.Lon, c.Heading, c.Pressure), c.Line);
}

// Ticks at once; stops after `StopAfter` ticks when that is not negative.
struct InstantClock final : TickClock {
    // Negative means that no stop ever comes; such a test must end by its Count or by a failure,
    // or it would loop forever.
    int StopAfter = -1;
    // Starts at one because the first tick is read without a wait. With StopAfter = 2 a single
    // wait brings Ticks to 2, and the stop is seen once the second line is out.
    int Ticks = 1;
    bool WaitForNextTick() override {
        ++Ticks;
        return true;
    }
    bool StopRequested() override { return StopAfter >= 0 && Ticks >= StopAfter; }
};

struct WatchTest : ::testing::Test {
    FakeIpc ipc;
    AircraftArgs args;
    InstantClock clock;
    std::ostringstream out, err;
    // Speed 0 keeps the aircraft at one place, so each tick must print the same line. 1013.1875 mb
    // is exactly 16211 sixteenths, so nothing is lost on the way to the link's word.
    void SetUp() override {
        ipc.Simulator.Options.Latitude = 43.1112;
        ipc.Simulator.Options.Longitude = -76.1063;
        ipc.Simulator.Options.SpeedKt = 0;
        ipc.Simulator.Options.PressureMb = 1013.1875;
    }
    int Watch() { return WatchAircraft(args, ipc, clock, out, err); }
};

// Beyond the text, this pins the cost of a tick and the clean-up: 1 + 3 * 4 = 13 sends, and
// nothing still held by the fake once WatchAircraft returns. An extra round trip per tick would
// fail here even with the right output.
TEST_F(WatchTest, OneLinePerTickThenTheLinkIsClosed) {
    args.Count = 3;
    EXPECT_EQ(Watch(), 0);
    const std::string line = "lat=43.086197 lon=-76.117715 heading=0 mb=1013 inhg=29.92\n";  // the south-west corner
    EXPECT_EQ(out.str(), line + line + line);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(ipc.Sends, 1 + 3 * 4);  // the handshake, then four round trips a tick
    EXPECT_TRUE(ipc.HoldsNothing());
    EXPECT_EQ(ipc.LastTimeoutMs, 2000u);
}

// The handshake still takes place, so a count of zero tells whether a link can be opened without
// reading the aircraft.
TEST_F(WatchTest, CountZeroOpensAndCloses) {
    args.Count = 0;
    EXPECT_EQ(Watch(), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(ipc.Sends, 1);
    EXPECT_TRUE(ipc.HoldsNothing());
}

TEST_F(WatchTest, StopEndsItCleanly) {
    clock.StopAfter = 2;  // a stop comes during the second tick
    EXPECT_EQ(Watch(), 0);
    const std::string printed = out.str();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2);
    EXPECT_TRUE(ipc.HoldsNothing());
}

// Each failure must give exit code 1, one exact message and no leftovers. An open that fails and a
// read that fails have different texts; the code in brackets tells the causes of one text apart.
TEST_F(WatchTest, FailuresPrintTheChartsMessageAndTheCode) {
    // Setup spoils either the fake or the arguments just before the run. The third case fails
    // after the handshake, among the four round trips of the first tick, so it gets the read
    // message rather than the open one.
    const struct {
        const char* Name;
        std::function<void(FakeIpc&, AircraftArgs&)> Setup;
        std::string Says;
    } cases[] = {
        {"no simulator", [](FakeIpc& f, AircraftArgs&) { f.Windows.clear(); },
         LinkOpenFailure().Text + " (code 2)\n"},
        {"other version", [](FakeIpc&, AircraftArgs& a) { a.Version = 7; },
         LinkOpenFailure().Text + " (code 8)\n"},
        {"refused on the third read", [](FakeIpc& f, AircraftArgs&) { f.FailAfter = 3; },
         LinkReadFailure().Text + " (code 13)\n"},
        // The fake reports no error for a send that fails.
        {"never answered", [](FakeIpc& f, AircraftArgs&) { f.Simulator.Options.Faults = simulator::Fault::Silent; },
         LinkOpenFailure().Text + " (code 11)\n"},
    };
    for (const auto& c : cases) {
        FakeIpc fresh;  // not a copy: its server refers to its own stand-in
        fresh.Simulator.Options = ipc.Simulator.Options;
        AircraftArgs a;
        a.Count = 2;
        c.Setup(fresh, a);
        std::ostringstream o, e;
        InstantClock instant;
        EXPECT_EQ(WatchAircraft(a, fresh, instant, o, e), 1) << c.Name;
        EXPECT_EQ(e.str(), c.Says) << c.Name;
        // Holds for the read failure too: a line is printed once its tick has been read in full,
        // never from part of it.
        EXPECT_EQ(o.str(), "") << c.Name;
        EXPECT_TRUE(fresh.HoldsNothing()) << c.Name;
    }
}

// Returns an empty path on Windows, and elsewhere when the folder can't be made; TearDown then has
// nothing to remove.
std::string NewFolder() {
#ifdef _WIN32
    return "";
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "qmr-aircraft-XXXXXX").string();
    // mkdtemp replaces the X's in the string's own buffer, so pattern holds the real name only
    // after the call succeeds.
    return mkdtemp(pattern.data()) ? pattern : "";
#endif
}

// The command's ticks over the real calls against qmr-simulator in a process of its own.
struct StandInWatchTest : ::testing::Test {
    std::string folder = NewFolder();
    void TearDown() override {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    std::unique_ptr<test::StandInProcess> Start(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--pattern", "51.4775,-0.4614", "--speed", "360", "--step-seconds", "10"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto p = std::make_unique<test::StandInProcess>(QMR_SIMULATOR, args, folder);
        EXPECT_TRUE(p->Ready()) << p->Output();
        return p;
    }
};

// The two positions are 0.016665 degrees of latitude apart, about one nautical mile, so the line
// shows fresh values at each tick. 1012.5 mb prints as 1012, yet the inches come from the
// unrounded value.
TEST_F(StandInWatchTest, TicksAgainstTheStandIn) {
    auto standIn = Start({"--pressure", "1012.5"});
    const auto system = simlink::MakeSystemIpc(simlink::IpcPlace{folder});
    AircraftArgs args;
    args.Count = 2;
    InstantClock clock;
    std::ostringstream out, err;
    EXPECT_EQ(WatchAircraft(args, *system, clock, out, err), 0) << err.str();
    // The east leg's heading in the first tick, the west leg's in the second.
    EXPECT_EQ(out.str(),
              "lat=51.469166 lon=-0.474780 heading=90 mb=1012 inhg=29.90\n"
              "lat=51.485831 lon=-0.448020 heading=-90 mb=1012 inhg=29.90\n");
    EXPECT_EQ(standIn->Stop(), 0);
}

// Count keeps its default of no limit here, so the failed open is what ends the loop. The timings
// given replace the defaults. The real calls report 12 where the fake, which has no error to
// report for a failed send, leads to 11.
TEST_F(StandInWatchTest, SilentStandInTimesOutWithCode12) {
    auto standIn = Start({"--fault", "silent"});
    const auto system = simlink::MakeSystemIpc(simlink::IpcPlace{folder});
    AircraftArgs args;
    InstantClock clock;
    std::ostringstream out, err;
    EXPECT_EQ(WatchAircraft(args, *system, clock, out, err, simlink::LinkTimings{50, 2, 0, 0}), 1);
    EXPECT_EQ(err.str(), LinkOpenFailure().Text + " (code 12)\n");
    standIn->Kill();
}

#ifndef _WIN32
// The built program, as a user runs it.
std::string RunQmr(const std::string& folder, const std::string& args, int& status) {
    const std::string command = "XDG_RUNTIME_DIR=" + folder + " " + QMR_BINARY + " aircraft " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    if (!pipe) return output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    status = pclose(pipe);
    // pclose gives a wait status, not an exit code. A program ended by a signal has no exit code
    // and becomes -1, which no expectation here accepts.
    status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

TEST_F(StandInWatchTest, TheProgramAgainstTheStandIn) {
    int status = -1;
    EXPECT_EQ(RunQmr(folder, "--count 1", status), LinkOpenFailure().Text + " (code 2)\n");
    EXPECT_EQ(status, 1);

    auto standIn = Start({"--class", "FS98MAIN"});
    EXPECT_EQ(RunQmr(folder, "--count 1", status), "lat=51.469166 lon=-0.474780 heading=90 mb=1013 inhg=29.92\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(RunQmr(folder, "--count 0", status), "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(RunQmr(folder, "--version 7 --count 1", status), LinkOpenFailure().Text + " (code 8)\n");
    EXPECT_EQ(status, 1);
    // rfind from position 0 can match only at the start, so this is a prefix test and whatever
    // follows the message is left open.
    EXPECT_EQ(RunQmr(folder, "--count x", status).rfind("qmr aircraft: bad value 'x' for '--count'", 0), 0u);
    EXPECT_EQ(status, 2);

    // Until stopped: SIGTERM after the first line ends it cleanly.
    test::StandInProcess watching(QMR_BINARY, {"aircraft"}, folder);
    // Reading the first line before Stop matters: it proves the link is open when the signal
    // arrives, so the exit code speaks for closing a live link.
    EXPECT_EQ(watching.Output().rfind("lat=", 0), 0u) << watching.Output();
    EXPECT_EQ(watching.Stop(), 0);
    EXPECT_EQ(standIn->Stop(simlink::kSimulatorClass), 0);
}

TEST_F(StandInWatchTest, EndingSignalsCloseTheLinkAndExit0) {
    auto standIn = Start({});
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        test::StandInProcess watching(QMR_BINARY, {"aircraft"}, folder);
        EXPECT_EQ(watching.Output().rfind("lat=", 0), 0u) << watching.Output();
        const std::string block = "/" + simlink::BlockName(uint32_t(watching.Pid()));
        EXPECT_EQ(watching.EndWith(signal), 0) << strsignal(signal);
        // Without O_CREAT, shm_open fails when the name is gone, and that failure is the wanted
        // result: the watcher removed its shared memory block.
        const int left = shm_open(block.c_str(), O_RDONLY, 0);
        EXPECT_LT(left, 0) << strsignal(signal) << " left " << block;
        // A POSIX shared memory object outlives its process until it is unlinked, so a block found
        // here is removed after the failure is recorded.
        if (left >= 0) {
            close(left);
            shm_unlink(block.c_str());
        }
    }
    EXPECT_EQ(standIn->Stop(), 0);
}
#else
// qmr.exe as a user runs it: the same lines and exit codes as on Linux.
TEST_F(StandInWatchTest, TheProgramAgainstTheStandIn) {
    // Out is compared without a line end and holds standard output alone, so the two failing cases
    // are told apart by their exit codes, 1 for the link and 2 for the arguments.
    const struct {
        std::vector<std::string> Args;
        std::string Out;
        int Exit;
    } cases[] = {
        {{"aircraft", "--count", "1"}, "lat=51.469166 lon=-0.474780 heading=90 mb=1013 inhg=29.92", 0},  // its first line
        {{"aircraft", "--count", "0"}, "", 0},
        {{"aircraft", "--version", "7", "--count", "1"}, "", 1},  // the reason is on standard error
        {{"aircraft", "--count", "x"}, "", 2},
    };
    auto standIn = Start({"--class", "FS98MAIN"});
    for (const auto& c : cases) {
        test::StandInProcess qmr(QMR_BINARY, c.Args, folder);
        EXPECT_EQ(qmr.Output(), c.Out) << c.Args.back();
        EXPECT_EQ(qmr.Wait(), c.Exit) << c.Args.back();
    }
    EXPECT_EQ(standIn->Stop(simlink::kSimulatorClass), 0);
}
#endif

}  // namespace
}  // namespace qmr::cli
