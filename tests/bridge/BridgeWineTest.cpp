// SPDX-License-Identifier: GPL-3.0-or-later
// The whole real path: native `qmr aircraft` through qmr-bridge.exe under
// Wine to the Windows stand-in qmr-simulator.exe in the same prefix, each
// result set beside the same run straight against the Linux stand-in.
// Run by tools/run-bridge-tests, which names the prefix and the Windows
// stand-in (WINEPREFIX, QMR_WINDOWS_SIMULATOR; QMR_WINE for another Wine),
// and the bridge's build with the loader that runs it (QMR_BRIDGE_BUILD,
// QMR_BRIDGE_LOADER; by default the 64-bit build, Wine's 64-bit loader).
// Window classes belong to the whole prefix, so the tests run one by one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Process.h"
#include "common/Version.h"
#include "simlink/ipc/LinuxIpcWire.h"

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

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The prefix's kind, as Wine wrote it ("win32" or "win64").
std::string PrefixKind() {
    std::ifstream in(Env("WINEPREFIX") + "/system.reg");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("#arch=", 0) == 0) return line.substr(6);
    return "";
}

// The CPU time a process has used, user and system (from /proc).
std::chrono::milliseconds CpuTime(pid_t process) {
    std::ifstream in("/proc/" + std::to_string(process) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));  // the name may hold spaces
    std::string field;
    long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoll(field);
        if (i == 15) system = std::stoll(field);
    }
    return std::chrono::milliseconds((user + system) * 1000 / sysconf(_SC_CLK_TCK));
}

// A connection to a server of the native link's wire, made without waiting.
int Connect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

// A link message with an empty block (its end marker only), as a client
// that queued nothing would send it: the bridge forwards and answers it.
struct EmptyRound {
    int Block = -1;
    EmptyRound() {
        Block = memfd_create("qmr-test-block", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (Block < 0 || ftruncate(Block, 32768) != 0 || fcntl(Block, F_ADD_SEALS, F_SEAL_SHRINK) != 0) {
            if (Block >= 0) close(Block);
            Block = -1;
        }
    }
    ~EmptyRound() {
        if (Block >= 0) close(Block);
    }
    EmptyRound(const EmptyRound&) = delete;
    EmptyRound& operator=(const EmptyRound&) = delete;
    // The send's errno, or 0.
    int Send(int fd, uint32_t serial) const {
        simlink::linux_ipc::WireMessage message{};
        message.Serial = serial;
        message.Message = simlink::linux_ipc::MessageNumber("FSASMLIB:IPC");
        std::snprintf(message.BlockName, sizeof message.BlockName, "FSASMLIB:IPC:%X:1", unsigned(getpid()));
        iovec data{&message, sizeof message};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr header{};
        header.msg_iov = &data;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&header);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &Block, sizeof Block);
        return sendmsg(fd, &header, MSG_NOSIGNAL | MSG_DONTWAIT) == ssize_t(sizeof message) ? 0 : errno;
    }
};

// The link gives up on a silent simulator after 10 sends of 2000 ms and 9
// pauses of 100 ms; the opening's and the program's own time come on top.
constexpr auto kLinkGivesUp = 10 * 2000ms + 9 * 100ms + 10s;

struct BridgeWineTest : ::testing::Test {
    std::string wine = Env("QMR_WINE").empty() ? "/usr/bin/wine" : Env("QMR_WINE");
    std::string bridgeBuild = Env("QMR_BRIDGE_BUILD").empty() ? QMR_BRIDGE_PROGRAM : Env("QMR_BRIDGE_BUILD");
    std::string bridgeLoader = Env("QMR_BRIDGE_LOADER").empty() ? "/usr/lib/wine/wine64" : Env("QMR_BRIDGE_LOADER");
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
    std::unique_ptr<Process> Wine(const std::string& program, std::vector<std::string> args,
                                  const std::string& loader = "", const std::vector<std::string>& before = {}) {
        args.insert(args.begin(), {loader.empty() ? wine : loader, program});
        args.insert(args.begin(), before.begin(), before.end());
        return std::make_unique<Process>(
            args, std::vector<std::string>{"XDG_RUNTIME_DIR=" + bridged, "WINEDEBUG=-all",
                                           "WINEDLLOVERRIDES=mscoree,mshtml="},
            std::vector<std::string>{"DISPLAY"});
    }
    // The bridge run by its own loader: the process started is the bridge.
    std::unique_ptr<Process> Bridge(std::vector<std::string> args = {}, const std::vector<std::string>& before = {}) {
        return Wine(bridgeBuild, args, bridgeLoader, before);
    }
    // The launcher, with PROGRAM and its arguments (none: the bridge alone).
    std::unique_ptr<Process> Launcher(const std::vector<std::string>& program, std::vector<std::string> set = {}) {
        std::vector<std::string> args{QMR_BRIDGE_LAUNCHER};
        args.insert(args.end(), program.begin(), program.end());
        set.insert(set.end(), {"XDG_RUNTIME_DIR=" + bridged, "WINE=" + wine, "WINEDEBUG=-all"});
        return std::make_unique<Process>(args, set, std::vector<std::string>{"DISPLAY"});
    }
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
        std::vector<std::string> program{windowsSimulator};
        program.insert(program.end(), standIn.begin(), standIn.end());
        return Launcher(program);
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
    // Asked to end (SIGTERM, as a session ending sends it; SIGINT, as
    // Ctrl+C does), it ends both, the bridge through its own end: 0, and
    // its socket gone.
    for (int signal : {SIGTERM, SIGINT}) {
        auto launcher = launch({"--pattern", "47.5,-122.25"});
        ASSERT_TRUE(launcher->WaitForLine("simulator window UIPCMAIN appeared")) << launcher->Errors();
        ASSERT_TRUE(launcher->WaitForLine("ready")) << launcher->Errors();
        ASSERT_TRUE(Exists(bridged + "/UIPCMAIN"));
        launcher->Signal(signal);
        const Ended end = Finish(*launcher, 30s);
        ASSERT_TRUE(end.Status) << signal << ": the launcher did not end";
        EXPECT_EQ(*end.Status, 0) << signal << ": " << end.Errors;
        EXPECT_FALSE(Exists(bridged + "/UIPCMAIN")) << signal << ": the bridge left its socket";
        auto after = Qmr({"aircraft", "--count", "1"}, bridged);
        const Ended run = Finish(*after, 30s);
        ASSERT_TRUE(run.Status);
        EXPECT_TRUE(Has(run.Errors, "(code 2)")) << signal << ": a simulator or a bridge is left: " << run.Errors;
    }
}

TEST_F(BridgeWineTest, LauncherAloneIsTheBridgeOfThePrefixsKind) {
    const std::string kind = PrefixKind();
    ASSERT_TRUE(kind == "win32" || kind == "win64") << "no #arch in the prefix's system.reg";
    auto launcher = Launcher({});
    ASSERT_TRUE(launcher->WaitForLine("waiting for the simulator's window (UIPCMAIN or FS98MAIN)"))
        << launcher->Errors();
    // No start.exe between: the process started runs the bridge's build of that kind.
    std::ifstream in("/proc/" + std::to_string(launcher->Pid()) + "/cmdline");
    const std::string command((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Has(command, "/i386/qmr-bridge.exe"), kind == "win32") << kind << ": " << command;
    EXPECT_TRUE(Has(command, "qmr-bridge.exe")) << command;
    launcher->Signal(SIGTERM);
    const Ended end = Finish(*launcher, 30s);
    ASSERT_TRUE(end.Status);
    EXPECT_EQ(*end.Status, 0) << end.Errors;
}

TEST_F(BridgeWineTest, LauncherThatCannotRunTheBridgeSaysWhyAndStartsNoSimulator) {
    // Another bridge runs for the folder: the launcher's ends with 3 at once.
    auto first = Bridge();
    ASSERT_TRUE(first->WaitForLine("waiting for the simulator's window (UIPCMAIN or FS98MAIN)")) << first->Errors();
    {
        auto launcher = Launcher({windowsSimulator, "--pattern", "47.5,-122.25"});
        const Ended end = Finish(*launcher, 30s);
        ASSERT_TRUE(end.Status);
        EXPECT_EQ(*end.Status, 3) << end.Errors;
        EXPECT_TRUE(Has(end.Errors, "another bridge already runs for " + bridged)) << end.Errors;
        EXPECT_TRUE(Has(end.Errors, "the bridge did not start (status 3); " + windowsSimulator + " is not started"))
            << end.Errors;
        EXPECT_TRUE(end.Lines.empty()) << "the simulator started: " << end.Lines[0];
    }
    first.reset();
    // Wine's half for the prefix's kind missing: said before anything starts.
    const std::string loader = PrefixKind() == "win32" ? "QMR_WINE32=" : "QMR_WINE64=";
    const std::vector<std::string> set = {loader + "/nonexistent/wine", "QMR_WINE32=/nonexistent/wine"};
    auto launcher = Launcher({windowsSimulator, "--pattern", "47.5,-122.25"}, set);
    const Ended end = Finish(*launcher, 30s);
    ASSERT_TRUE(end.Status);
    EXPECT_EQ(*end.Status, 1) << end.Errors;
    EXPECT_TRUE(Has(end.Errors, "/nonexistent/wine")) << end.Errors;
    EXPECT_TRUE(Has(end.Errors, windowsSimulator + " is not started")) << end.Errors;
    EXPECT_TRUE(end.Lines.empty());
}

TEST_F(BridgeWineTest, ClientThatNeverReadsIsDroppedAndTheOthersServed) {
    auto windows = WindowsStandIn({"--pattern", "47.5,-122.25"});
    ASSERT_TRUE(windows->WaitForLine("ready")) << windows->Errors();
    auto bridge = Bridge();
    ASSERT_TRUE(bridge->WaitForLine("ready")) << bridge->Errors();

    // Rounds as fast as the bridge takes them, no answer ever read.
    const EmptyRound round;
    ASSERT_GE(round.Block, 0);
    const int flood = Connect(bridged + "/UIPCMAIN");
    ASSERT_GE(flood, 0);
    uint32_t sent = 0;
    int error = 0;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline && sent < 2000) {
        error = round.Send(flood, sent + 1);
        if (error == EAGAIN) {
            pollfd p{flood, POLLOUT, 0};
            poll(&p, 1, 100);
            continue;
        }
        if (error) break;  // dropped
        ++sent;
    }
    EXPECT_TRUE(error == EPIPE || error == ECONNRESET) << "still connected after " << sent << " rounds: " << error;
    EXPECT_TRUE(bridge->WaitForLine("client " + std::to_string(getpid()) + " dropped: it does not read its answers"));

    // The flooding client is still there, connected; an honest one is served at once.
    const auto start = std::chrono::steady_clock::now();
    auto honest = Qmr({"aircraft", "--count", "1"}, bridged);
    const Ended run = Finish(*honest, 30s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(run.Status);
    EXPECT_EQ(*run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Lines.size(), 1u);
    EXPECT_LT(took, 2000ms);
    std::printf("[ figures  ] never-reading client dropped after %u rounds; the honest client's aircraft in %lld ms\n",
                sent, static_cast<long long>(took.count()));
    close(flood);
}

TEST_F(BridgeWineTest, DescriptorsRunningOutNeverMakeItSpin) {
    // Few descriptors, so that some hundred idle connections use them up.
    constexpr int kLimit = 256;
    auto windows = WindowsStandIn({"--pattern", "47.5,-122.25"});
    ASSERT_TRUE(windows->WaitForLine("ready")) << windows->Errors();
    auto bridge = Bridge({}, {"/usr/bin/prlimit", "--nofile=" + std::to_string(kLimit)});
    ASSERT_TRUE(bridge->WaitForLine("ready")) << bridge->Errors();
    // A client connected before, ticking once a second all along.
    auto honest = Qmr({"aircraft", "--count", "6"}, bridged);
    ASSERT_TRUE(bridge->WaitForLine("client " + std::to_string(honest->Pid()) + " connected"));

    // Connections until the bridge takes no more: it has said so and its
    // queue of connections is full (a connect says EAGAIN).
    const std::string full = "no descriptor left for more clients: new ones are turned away, the others served";
    std::vector<int> idle;
    bool told = false;
    for (const auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;) {
        const int fd = Connect(bridged + "/UIPCMAIN");
        if (fd >= 0) {
            idle.push_back(fd);
            continue;
        }
        told = told || bridge->WaitForLine(full, 0ms);
        if (told) break;
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(told) << idle.size() << " connections";
    const auto cpuBefore = CpuTime(bridge->Pid());
    const auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(3s);
    const auto cpu = CpuTime(bridge->Pid()) - cpuBefore;
    const auto wall =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - wallBefore);
    EXPECT_LT(cpu * 10, wall) << "the bridge used " << cpu.count() << " ms of CPU in " << wall.count() << " ms";

    const Ended run = Finish(*honest, 30s);
    ASSERT_TRUE(run.Status);
    EXPECT_EQ(*run.Status, 0) << run.Errors;
    EXPECT_EQ(run.Lines.size(), 6u) << run.Errors;
    std::printf("[ figures  ] %zu idle connections at %d descriptors: the bridge used %lld ms of CPU in %lld ms\n",
                idle.size(), kLimit, static_cast<long long>(cpu.count()), static_cast<long long>(wall.count()));

    // Once they go, new clients are served again.
    for (int fd : idle) close(fd);
    auto later = Qmr({"aircraft", "--count", "1"}, bridged);
    const Ended again = Finish(*later, 30s);
    ASSERT_TRUE(again.Status);
    EXPECT_EQ(*again.Status, 0) << again.Errors;
}

TEST_F(BridgeWineTest, OfTwoBridgesStartedTogetherExactlyOneServes) {
    auto windows = WindowsStandIn({"--pattern", "47.5,-122.25"});
    ASSERT_TRUE(windows->WaitForLine("ready")) << windows->Errors();
    int servedByFirst = 0;
    constexpr int kRuns = 20;
    for (int run = 0; run < kRuns; ++run) {
        std::unique_ptr<Process> both[2] = {Bridge(), Bridge()};
        // The loser ends at once; the winner serves until asked to end.
        int loser = -1;
        for (int wait = 0; wait < 300 && loser < 0; ++wait) {
            for (int i : {0, 1})
                if (both[i]->Wait(50ms)) loser = i;
        }
        ASSERT_GE(loser, 0) << run << ": neither bridge ended";
        Process& winner = *both[1 - loser];
        const Ended lost = Finish(*both[loser], 30s);
        EXPECT_EQ(lost.Status, 3) << run << ": " << lost.Errors;
        EXPECT_TRUE(Has(lost.Errors, "qmr-bridge: another bridge already runs for " + bridged)) << run << lost.Errors;
        EXPECT_TRUE(std::find(lost.Lines.begin(), lost.Lines.end(), "ready") == lost.Lines.end()) << run;
        ASSERT_TRUE(winner.WaitForLine("ready")) << run << ": " << winner.Errors();
        servedByFirst += loser == 1;
        auto qmr = Qmr({"aircraft", "--count", "0"}, bridged);
        const Ended opened = Finish(*qmr, 30s);
        EXPECT_EQ(opened.Status, 0) << run << ": " << opened.Errors;
        winner.Signal(SIGTERM);
        const Ended end = Finish(winner, 30s);
        EXPECT_EQ(end.Status, 0) << run << ": " << end.Errors;
        EXPECT_FALSE(Exists(bridged + "/UIPCMAIN")) << run;
    }
    std::printf("[ figures  ] %d runs of two bridges at once: exactly one served each time (the first started %d times)\n",
                kRuns, servedByFirst);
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
