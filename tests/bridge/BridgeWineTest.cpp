// SPDX-License-Identifier: GPL-3.0-or-later
// The whole real path: native `qmr aircraft` through qmr-bridge.exe under
// Wine to the Windows stand-in qmr-simulator.exe in the same prefix, each
// result set beside the same run straight against the Linux stand-in.
// Run by tools/run-bridge-tests, which names the prefix and the Windows
// stand-in (WINEPREFIX, QMR_WINDOWS_SIMULATOR; QMR_WINE for another Wine).
// Window classes belong to the whole prefix, so the tests run one by one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Process.h"
#include "common/Version.h"

namespace qmr::test {
namespace {

using namespace std::chrono_literals;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string NewFolder() {
    char pattern[] = "/tmp/qmr-wine-bridge-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
}

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// The link gives up on a silent simulator after 10 sends of 2000 ms and 9
// pauses of 100 ms; the opening's and the program's own time come on top.
constexpr auto kLinkGivesUp = 10 * 2000ms + 9 * 100ms + 10s;

struct BridgeWineTest : ::testing::Test {
    std::string wine = Env("QMR_WINE").empty() ? "/usr/bin/wine" : Env("QMR_WINE");
    std::string windowsSimulator = Env("QMR_WINDOWS_SIMULATOR");
    std::string bridged = NewFolder();  // the link's folder through the bridge
    std::string direct = NewFolder();   // and straight to the Linux stand-in

    void SetUp() override {
        ASSERT_FALSE(Env("WINEPREFIX").empty()) << "run by tools/run-bridge-tests: WINEPREFIX is not set";
        ASSERT_TRUE(Exists(windowsSimulator)) << "QMR_WINDOWS_SIMULATOR: no such file: " << windowsSimulator;
        ASSERT_FALSE(bridged.empty() || direct.empty());
    }
    void TearDown() override {
        std::filesystem::remove_all(bridged);
        std::filesystem::remove_all(direct);
    }

    // A Windows program in the prefix, quiet and headless, finding the link's folder.
    std::unique_ptr<Process> Wine(const std::string& program, std::vector<std::string> args) {
        args.insert(args.begin(), {wine, program});
        return std::make_unique<Process>(
            args, std::vector<std::string>{"XDG_RUNTIME_DIR=" + bridged, "WINEDEBUG=-all",
                                           "WINEDLLOVERRIDES=mscoree,mshtml="},
            std::vector<std::string>{"DISPLAY"});
    }
    std::unique_ptr<Process> Bridge(std::vector<std::string> args = {}) { return Wine(QMR_BRIDGE_PROGRAM, args); }
    std::unique_ptr<Process> WindowsStandIn(const std::vector<std::string>& args) {
        return Wine(windowsSimulator, args);
    }
    std::unique_ptr<Process> LinuxStandIn(const std::vector<std::string>& args, const std::string& folder) {
        std::vector<std::string> all{QMR_SIMULATOR};
        all.insert(all.end(), args.begin(), args.end());
        return std::make_unique<Process>(all, std::vector<std::string>{"XDG_RUNTIME_DIR=" + folder});
    }
    // The native program, with no Wine in its environment.
    std::unique_ptr<Process> Qmr(const std::vector<std::string>& args, const std::string& folder) {
        std::vector<std::string> all{QMR_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        return std::make_unique<Process>(all, std::vector<std::string>{"XDG_RUNTIME_DIR=" + folder},
                                         std::vector<std::string>{"WINEPREFIX"});
    }
};

// A program's whole run: exit status, output lines, error text.
struct Ended {
    std::optional<int> Status;
    std::vector<std::string> Lines;
    std::string Errors;
};
Ended Finish(Process& p, std::chrono::milliseconds within) {
    Ended r;
    r.Status = p.Wait(within);
    r.Lines = p.Lines();
    r.Errors = p.Errors();
    return r;
}

TEST_F(BridgeWineTest, CommandLine) {
    const struct {
        std::vector<std::string> Args;
        int Status;
        std::string Out, Err;
    } cases[] = {
        {{"--help"}, 0, "Exit status: 0 when asked to end", ""},
        {{"--version"}, 0, std::string("qmr-bridge.exe ") + kVersion, ""},
        {{"--bogus"}, 2, "", "qmr-bridge.exe: unknown option '--bogus'\nusage: qmr-bridge.exe [OPTIONS]"},
        {{"now"}, 2, "", "qmr-bridge.exe: unexpected 'now'"},
    };
    for (const auto& c : cases) {
        auto bridge = Bridge(c.Args);
        const Ended run = Finish(*bridge, 30s);
        ASSERT_TRUE(run.Status) << c.Args[0];
        EXPECT_EQ(*run.Status, c.Status) << c.Args[0];
        std::string out;
        for (const std::string& line : run.Lines) out += line + "\n";
        EXPECT_NE(out.find(c.Out), std::string::npos) << c.Args[0] << ": " << out;
        EXPECT_NE(run.Errors.find(c.Err), std::string::npos) << c.Args[0] << ": " << run.Errors;
    }
}

TEST_F(BridgeWineTest, AircraftThroughTheBridgeIsTheAircraftDirect) {
    // A flight whose clock moves with each answered request, so both runs see the same one.
    const std::vector<std::string> flight = {"--pattern", "43.1112,-76.1063", "--speed", "600",
                                             "--step-seconds", "3", "--pressure", "1012.5"};
    auto linuxSimulator = LinuxStandIn(flight, direct);
    ASSERT_TRUE(linuxSimulator->WaitForLine("ready")) << linuxSimulator->Errors();
    auto windows = WindowsStandIn(flight);
    ASSERT_TRUE(windows->WaitForLine("ready")) << windows->Errors();
    auto bridge = Bridge();
    ASSERT_TRUE(bridge->WaitForLine("simulator window UIPCMAIN appeared")) << bridge->Errors();
    ASSERT_TRUE(bridge->WaitForLine("ready")) << bridge->Errors();

    auto straight = Qmr({"aircraft", "--count", "3"}, direct);
    auto through = Qmr({"aircraft", "--count", "3"}, bridged);
    const Ended a = Finish(*straight, 30s), b = Finish(*through, 30s);
    ASSERT_TRUE(a.Status && b.Status);
    EXPECT_EQ(*a.Status, 0) << a.Errors;
    EXPECT_EQ(*b.Status, 0) << b.Errors;
    ASSERT_EQ(b.Lines.size(), 3u) << b.Errors;
    EXPECT_EQ(b.Lines, a.Lines);
    EXPECT_NE(b.Lines[0], b.Lines[2]) << "the aircraft did not move";
    for (const std::string& line : b.Lines) EXPECT_NE(line.find(" mb=1012 inhg=29.90"), std::string::npos) << line;
    const std::string client = "client " + std::to_string(through->Pid());
    EXPECT_TRUE(bridge->WaitForLine(client + " connected"));
    EXPECT_TRUE(bridge->WaitForLine(client + " left"));
}

TEST_F(BridgeWineTest, SimulatorsFaultsEndTheNativeRunAsTheyDoDirect) {
    const struct {
        std::vector<std::string> Args;
        const char* ClassName;
        const char* Code;
        size_t Lines;
        // Under Wine a process that ends inside its window's handler may
        // answer that round with 0 before its window goes: code 13 through
        // the bridge where the direct run times out. Either way it is the
        // tick's failure path, once.
        const char* OrCode = nullptr;
    } cases[] = {
        {{"--fault", "silent"}, "UIPCMAIN", "(code 12)", 0},  // no answer: the link's own time-outs
        {{"--fault", "zero"}, "UIPCMAIN", "(code 13)", 0},
        {{"--fault", "version"}, "UIPCMAIN", "(code 7)", 0},
        {{"--class", "FS98MAIN", "--fault", "version"}, "FS98MAIN", "(code 14)", 0},
        // Gone after the handshake, one tick and the first value of the next: the tick's failure, once.
        {{"--fault", "exit-after=6"}, "UIPCMAIN", "(code 12)", 1, "(code 13)"},
    };
    const auto withoutCode = [](const std::string& errors) { return errors.substr(0, errors.rfind("(code")); };
    auto bridge = Bridge();
    ASSERT_TRUE(bridge->WaitForLine("waiting for the simulator's window (UIPCMAIN or FS98MAIN)"))
        << bridge->Errors();
    for (const auto& c : cases) {
        const std::string name = c.Args.back();
        std::vector<std::string> args = {"--pattern", "47.5,-122.25"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        auto linuxSimulator = LinuxStandIn(args, direct);
        ASSERT_TRUE(linuxSimulator->WaitForLine("ready")) << name << linuxSimulator->Errors();
        auto windows = WindowsStandIn(args);
        ASSERT_TRUE(windows->WaitForLine("ready")) << name << windows->Errors();
        ASSERT_TRUE(bridge->WaitForLine(std::string("simulator window ") + c.ClassName + " appeared")) << name;
        ASSERT_TRUE(bridge->WaitForLine("ready")) << name;

        auto straight = Qmr({"aircraft", "--count", "3"}, direct);
        auto through = Qmr({"aircraft", "--count", "3"}, bridged);
        const Ended a = Finish(*straight, kLinkGivesUp), b = Finish(*through, kLinkGivesUp);
        ASSERT_TRUE(a.Status) << name << ": the direct run did not end";
        ASSERT_TRUE(b.Status) << name << ": the run through the bridge did not end within the link's time-outs";
        EXPECT_EQ(*b.Status, 1) << name;
        EXPECT_EQ(*b.Status, *a.Status) << name;
        if (c.OrCode) {
            EXPECT_EQ(withoutCode(b.Errors), withoutCode(a.Errors)) << name;
            EXPECT_TRUE(b.Errors.find(c.Code) != std::string::npos || b.Errors.find(c.OrCode) != std::string::npos)
                << name << ": " << b.Errors;
        } else {
            EXPECT_EQ(b.Errors, a.Errors) << name;
            EXPECT_NE(b.Errors.find(c.Code), std::string::npos) << name << ": " << b.Errors;
        }
        EXPECT_EQ(b.Lines.size(), c.Lines) << name;
        EXPECT_EQ(b.Lines.size(), a.Lines.size()) << name;

        windows.reset();  // killed, if it is still there
        ASSERT_TRUE(bridge->WaitForLine(std::string("simulator window ") + c.ClassName + " went away")) << name;
        EXPECT_FALSE(Exists(bridged + "/" + c.ClassName)) << name;
        linuxSimulator.reset();
    }
    bridge->Signal(SIGTERM);
    const Ended end = Finish(*bridge, 30s);
    ASSERT_TRUE(end.Status);
    EXPECT_EQ(*end.Status, 0) << end.Errors;
}

TEST_F(BridgeWineTest, WaitsForASimulatorNotYetRunningAndServesAnyNumberOfClients) {
    auto bridge = Bridge();
    ASSERT_TRUE(bridge->WaitForLine("waiting for the simulator's window (UIPCMAIN or FS98MAIN)"))
        << bridge->Errors();
    {
        auto early = Qmr({"aircraft", "--count", "1"}, bridged);
        const Ended run = Finish(*early, 30s);
        ASSERT_TRUE(run.Status);
        EXPECT_EQ(*run.Status, 1);
        EXPECT_NE(run.Errors.find("(code 2)"), std::string::npos) << run.Errors;  // as with no simulator
    }
    auto windows = WindowsStandIn({"--pattern", "47.5,-122.25"});
    ASSERT_TRUE(windows->WaitForLine("ready")) << windows->Errors();
    ASSERT_TRUE(bridge->WaitForLine("simulator window UIPCMAIN appeared"));
    ASSERT_TRUE(bridge->WaitForLine("ready"));
    auto one = Qmr({"aircraft", "--count", "3"}, bridged);
    auto two = Qmr({"aircraft", "--count", "3"}, bridged);
    for (Process* p : {one.get(), two.get()}) {
        const Ended run = Finish(*p, 30s);
        ASSERT_TRUE(run.Status);
        EXPECT_EQ(*run.Status, 0) << run.Errors;
        EXPECT_EQ(run.Lines.size(), 3u) << run.Errors;
    }
}

TEST_F(BridgeWineTest, EndsWhenAskedAndTakesItsSocket) {
    auto windows = WindowsStandIn({"--pattern", "47.5,-122.25"});
    ASSERT_TRUE(windows->WaitForLine("ready")) << windows->Errors();
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        auto bridge = Bridge();
        ASSERT_TRUE(bridge->WaitForLine("ready")) << signal << bridge->Errors();
        ASSERT_TRUE(Exists(bridged + "/UIPCMAIN"));
        bridge->Signal(signal);
        const Ended run = Finish(*bridge, 30s);
        ASSERT_TRUE(run.Status) << signal << ": did not end";
        EXPECT_EQ(*run.Status, 0) << signal << run.Errors;
        EXPECT_FALSE(Exists(bridged + "/UIPCMAIN")) << signal;
    }
}

TEST_F(BridgeWineTest, LauncherRunsTheBridgeBesideTheSimulatorAndEndsItWithTheSimulator) {
    // The stand-in goes away by itself after the handshake and two ticks.
    const auto launch = [&](const std::vector<std::string>& standIn) {
        std::vector<std::string> args{QMR_BRIDGE_LAUNCHER, windowsSimulator};
        args.insert(args.end(), standIn.begin(), standIn.end());
        return std::make_unique<Process>(
            args, std::vector<std::string>{"XDG_RUNTIME_DIR=" + bridged, "WINE=" + wine, "WINEDEBUG=-all"},
            std::vector<std::string>{"DISPLAY"});
    };
    {
        auto launcher = launch({"--pattern", "47.5,-122.25", "--fault", "exit-after=9"});
        // Both print "ready": the bridge's comes after its window line.
        ASSERT_TRUE(launcher->WaitForLine("simulator window UIPCMAIN appeared")) << launcher->Errors();
        ASSERT_TRUE(launcher->WaitForLine("ready")) << launcher->Errors();
        auto qmr = Qmr({"aircraft", "--count", "5"}, bridged);
        const Ended run = Finish(*qmr, 30s);
        ASSERT_TRUE(run.Status);
        EXPECT_EQ(*run.Status, 1);
        EXPECT_EQ(run.Lines.size(), 2u) << run.Errors;
        const Ended end = Finish(*launcher, 30s);
        ASSERT_TRUE(end.Status) << "the launcher did not end with the simulator";
        EXPECT_EQ(*end.Status, 0) << end.Errors;  // the stand-in's own
        EXPECT_FALSE(Exists(bridged + "/UIPCMAIN"));
    }
    // Asked to end, it ends both.
    auto launcher = launch({"--pattern", "47.5,-122.25"});
    ASSERT_TRUE(launcher->WaitForLine("simulator window UIPCMAIN appeared")) << launcher->Errors();
    ASSERT_TRUE(launcher->WaitForLine("ready")) << launcher->Errors();
    launcher->Signal(SIGTERM);
    const Ended end = Finish(*launcher, 30s);
    ASSERT_TRUE(end.Status) << "the launcher did not end";
    auto after = Qmr({"aircraft", "--count", "1"}, bridged);
    const Ended run = Finish(*after, 30s);
    ASSERT_TRUE(run.Status);
    EXPECT_NE(run.Errors.find("(code 2)"), std::string::npos) << "a simulator or a bridge is left: " << run.Errors;
}

TEST_F(BridgeWineTest, AnotherServerWhereTheNativeProgramsLookEndsItWith3) {
    auto linuxSimulator = LinuxStandIn({"--pattern", "47.5,-122.25"}, bridged);
    ASSERT_TRUE(linuxSimulator->WaitForLine("ready")) << linuxSimulator->Errors();
    auto bridge = Bridge();
    const Ended run = Finish(*bridge, 30s);
    ASSERT_TRUE(run.Status);
    EXPECT_EQ(*run.Status, 3);
    EXPECT_NE(run.Errors.find("another server already answers at " + bridged + "/UIPCMAIN"), std::string::npos)
        << run.Errors;
}

}  // namespace
}  // namespace qmr::test
