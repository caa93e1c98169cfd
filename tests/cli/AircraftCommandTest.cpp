#include "cli/AircraftCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>

#include "FakeIpc.h"
#include "platform/ipc/Ipc.h"
#include "simlink/LiveAircraft.h"
#include "simulator/SimulatorServer.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace qmr::cli {
namespace {

using simlink::testing::FakeIpc;

TEST(AircraftArgs, OptionsAndTheirLimits) {
    const struct {
        std::vector<std::string> Args;
        bool Ok;
        const char* Says;
    } cases[] = {
        {{}, true, ""},
        {{"--ticks", "3", "--units", "mb", "--interval-ms", "0", "--timeout-ms", "50", "--ipc-folder", "/x"}, true, ""},
        {{"--ticks", "0"}, false, "bad value '0' for '--ticks'"},
        {{"--ticks", "-1"}, false, "bad value"},
        {{"--ticks", "2x"}, false, "bad value"},
        {{"--ticks", "99999999999"}, false, "bad value"},
        {{"--units", "hpa"}, false, "bad value 'hpa' for '--units'"},
        {{"--timeout-ms", "0"}, false, "bad value"},
        {{"--ipc-folder", ""}, false, "bad value"},
        {{"--ticks"}, false, "missing value for '--ticks'"},
        {{"--colour", "red"}, false, "unknown option '--colour'"},
        {{"extra"}, false, "unexpected 'extra'"},
    };
    for (const auto& c : cases) {
        AircraftArgs parsed;
        std::string error;
        EXPECT_EQ(ParseAircraftArgs(c.Args, parsed, error), c.Ok) << error;
        EXPECT_NE(error.find(c.Says), std::string::npos) << error;
    }
    AircraftArgs parsed;
    std::string error;
    ASSERT_TRUE(ParseAircraftArgs({"--ticks", "3", "--units", "mb", "--timeout-ms", "50"}, parsed, error));
    EXPECT_EQ(parsed.Ticks, 3);
    EXPECT_EQ(parsed.Units, 0);
    EXPECT_EQ(parsed.TimeoutMs, 50u);
    EXPECT_EQ(parsed.IntervalMs, 1000u);
}

struct WatchTest : ::testing::Test {
    FakeIpc ipc;
    AircraftArgs args;
    std::ostringstream out, err;
    void SetUp() override {
        ipc.Simulator.Flight = {43.1112, -76.1063, 100, 0, 1013.1875};
        args.Ticks = 2;
    }
};

TEST_F(WatchTest, PrintsTheAircraftEachTick) {
    EXPECT_EQ(WatchAircraft(args, ipc, out, err), 0);
    const std::string line = "latitude 43.111195 longitude -76.1063 heading 100 Altimeter: 29.92\n";
    EXPECT_EQ(out.str(), line + line);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(ipc.Pauses.back(), 1000u);  // between the two ticks
    EXPECT_TRUE(ipc.HoldsNothing());
    EXPECT_EQ(ipc.LastTimeoutMs, 2000u);
}

TEST_F(WatchTest, FailuresGiveTheChartsMessages) {
    ipc.Windows.clear();
    EXPECT_EQ(WatchAircraft(args, ipc, out, err), 1);
    EXPECT_EQ(err.str(), std::string("Quillmere Message: ") + simlink::kLinkOpenFailure + "\n");
    EXPECT_EQ(out.str(), "");

    FakeIpc failing;
    failing.Simulator.Settings.AnswerLimit = 3;  // the handshake and two of the first tick's reads
    std::ostringstream out2, err2;
    EXPECT_EQ(WatchAircraft(args, failing, out2, err2), 1);
    EXPECT_EQ(err2.str(), std::string("Quillmere Message: ") + simlink::kLinkReadFailure + "\n");
    EXPECT_EQ(out2.str(), "");
    EXPECT_TRUE(failing.HoldsNothing());
}

#ifndef _WIN32
// The built command against a stand-in server in this process.
TEST(AircraftCommand, RunsAgainstTheStandInSimulator) {
    char pattern[] = "/tmp/qmr-cli-XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    const platform::IpcPlace place{pattern};
    simulator::SimulatorServer simulator;
    simulator.Flight = {51.4775, -0.4614, 270, 0, 1000};
    auto server = platform::MakeIpcServer(place, "FS98MAIN");
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
    std::thread serving([&] {
        server->Serve([&](std::span<uint8_t> block) { return simulator::AnswerBlock(simulator, block, 0); });
    });

    const std::string command =
        std::string(QMR_BINARY) + " aircraft --units mb --ticks 2 --interval-ms 10 --ipc-folder " + pattern + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    server->Stop();
    serving.join();
    server.reset();
    std::filesystem::remove_all(pattern);

    EXPECT_EQ(status, 0) << output;
    const std::string line = "latitude 51.477498 longitude -0.4614 heading -90 Altimeter: 1000\n";
    EXPECT_EQ(output, line + line);

    FILE* nothing = popen((std::string(QMR_BINARY) + " aircraft --ipc-folder " + pattern + " 2>&1").c_str(), "r");
    ASSERT_TRUE(nothing);
    output.clear();
    while (fgets(buffer, sizeof buffer, nothing)) output += buffer;
    EXPECT_NE(pclose(nothing), 0);
    EXPECT_NE(output.find("couldn't connect"), std::string::npos) << output;
}
#endif

}  // namespace
}  // namespace qmr::cli
