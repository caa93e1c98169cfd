// SPDX-License-Identifier: GPL-3.0-or-later
// The link over this platform's real calls against qmr-simulator running
// as a separate process: real sockets and memory files on Linux, real
// windows, atoms and sections under Windows, real time-outs (shortened).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "StandInProcess.h"
#include "common/Numbers.h"
#include "session/AircraftTick.h"
#include "simlink/FsuipcLink.h"
#include "simlink/LinkProtocol.h"
#include "simlink/LiveAircraft.h"
#include "simlink/ipc/SystemIpc.h"

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "simlink/ipc/LinuxIpcWire.h"
#endif

namespace qmr::simlink {
namespace {

using test::StandInProcess;

// Put into the code before a call under test, so that a call that leaves its code untouched can be
// told from one that writes any real result, Ok included.
constexpr LinkResult kSentinel = LinkResult(0xDEAD);

// A socket folder of the test's own (Linux), so tests run side by side.
std::string NewFolder() {
#ifdef _WIN32
    return "";
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "qmr-standin-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so the string ends up holding the folder's real name.
    // A failure gives an empty string, which SetUp turns into a failed test on Linux.
    return mkdtemp(pattern.data()) ? pattern : "";
#endif
}

bool SocketExists(const std::string& folder, const std::string& className) {
#ifdef _WIN32
    (void)folder;
    return FindWindowExA(nullptr, nullptr, className.c_str(), nullptr) != nullptr;
#else
    return std::filesystem::exists(std::filesystem::symlink_status(folder + "/" + className));
#endif
}

// Each test gets a fresh folder, system and link. The members are initialised in the order they
// are declared, so folder has to stay above system, which is built from it.
struct StandInTest : ::testing::Test {
    std::string folder = NewFolder();
    std::unique_ptr<IpcSystem> system = MakeSystemIpc(IpcPlace{folder});
    FsuipcLink link;
    LinkResult code = kSentinel;

    void SetUp() override {
        // An empty folder is normal under Windows only. When this assertion fails, the test body
        // is skipped but TearDown still runs, which is why the folder is checked again there.
        ASSERT_TRUE(!folder.empty() || IsWindows());
        Reset_Link(link);
        link.Timings = {1000, 2, 10, 10};
    }
    void TearDown() override {
        // Runs for each test, also after a body that has already closed the link, so Close_Link
        // has to accept a closed one. The folder goes last.
        Close_Link(link, *system);
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    static bool IsWindows() {
#ifdef _WIN32
        return true;
#else
        return false;
#endif
    }
    std::unique_ptr<StandInProcess> Start(std::vector<std::string> args) {
        args.insert(args.begin(), {"--pattern", "47.5,-122.25"});
        auto p = std::make_unique<StandInProcess>(QMR_SIMULATOR, args, folder);
        EXPECT_TRUE(p->Ready()) << p->Output();
        return p;
    }
};

// The same version fault gives a different code for each window class. A requested version of 0
// takes any simulator: version 7 is refused for 6, but accepted for 0 and 7.
TEST_F(StandInTest, OpeningCodesByClassAndVersion) {
    const struct {
        std::vector<std::string> Args;
        int32_t Requested;
        LinkResult Code;
    } cases[] = {
        {{}, 6, LinkResult::Ok},
        {{"--class", "FS98MAIN"}, 6, LinkResult::Ok},
        {{"--class", "UIPCMAIN", "--fault", "version"}, 6, LinkResult::ServerTooOld},
        {{"--class", "FS98MAIN", "--fault", "version"}, 6, LinkResult::SimulatorTooOld},
        {{"--sim-version", "7"}, 6, LinkResult::WrongSimulator},
        {{"--sim-version", "7"}, 0, LinkResult::Ok},
        {{"--sim-version", "7"}, 7, LinkResult::Ok},
    };
    for (const auto& c : cases) {
        // Finds the class only when "--class" comes first in a row's arguments. The size test
        // guards the indexing for the row without any; rows that start with "--sim-version" fall
        // back to kServerClass.
        const std::string className = c.Args.size() >= 2 && c.Args[0] == "--class" ? c.Args[1] : kServerClass;
        auto standIn = Start(c.Args);
        code = kSentinel;
        EXPECT_EQ(Open_Link(link, *system, c.Requested, code), c.Code == LinkResult::Ok) << className;
        EXPECT_EQ(code, c.Code) << className << ": " << LinkResultText(code);
        EXPECT_EQ(link.BlockStart != nullptr, c.Code == LinkResult::Ok);
        if (c.Code == LinkResult::Ok) {
            EXPECT_EQ(link.FoundAsSimulatorClass, className == kSimulatorClass);
            EXPECT_EQ(link.SimulatorVersion, c.Requested == 6 ? 6 : 7);
        }
        // The link is reused by the next row, and opening it while still open would give
        // AlreadyOpen.
        Close_Link(link, *system);
        // Windows finds the window to close by this class; Linux ignores it and sends SIGTERM.
        // Stop waits for the exit, so the socket check below does not race with the process.
        EXPECT_EQ(standIn->Stop(className.c_str()), 0) << className;
        EXPECT_FALSE(SocketExists(folder, className)) << "the socket goes with the stand-in";
    }
}

TEST_F(StandInTest, NoStandInMeansNoWindow) {
    EXPECT_FALSE(Open_Link(link, *system, 6, code));
    EXPECT_EQ(code, LinkResult::NoSimulatorWindow);
}

TEST_F(StandInTest, RequestRulesOnAnOpenLink) {
    auto standIn = Start({});
    ASSERT_TRUE(Open_Link(link, *system, 6, code)) << LinkResultText(code);
    // Kept to show that a refused second opening leaves the first mapping in place.
    uint8_t* block = link.BlockStart;
    EXPECT_FALSE(Open_Link(link, *system, 6, code));
    EXPECT_EQ(code, LinkResult::AlreadyOpen);
    EXPECT_EQ(link.BlockStart, block);

    EXPECT_FALSE(Process_Requests(link, *system, code));
    EXPECT_EQ(code, LinkResult::NothingQueued);

    std::vector<uint8_t> big(32512);
    // A read needs 20 bytes besides its data: 32493 bytes are refused here, while 32492 pass
    // below. A refusal must not move NextRequest.
    EXPECT_FALSE(Queue_Read(link, 0x0564, std::span<uint8_t>(big.data(), 32512 - 19), code));
    EXPECT_EQ(code, LinkResult::TooLarge);
    EXPECT_EQ(link.NextRequest, 0u);
    // The largest read that fits is answered in full: zeros past the stand-in's 65536 offsets.
    big.assign(big.size(), 0xAA);
    ASSERT_TRUE(Queue_Read(link, 0xC000, std::span<uint8_t>(big.data(), 32512 - 20), code));
    ASSERT_TRUE(Process_Requests(link, *system, code)) << LinkResultText(code);
    // The read starts at 49152, so only its first 16384 bytes lie below 65536. Index 32491 is the
    // last byte asked for and must have turned from 0xAA to 0; index 32492 is one past the buffer
    // and must keep its fill.
    EXPECT_EQ(big[32512 - 21], 0);
    EXPECT_EQ(big[32512 - 20], 0xAA);

    uint8_t value[4];
    // Left queued on purpose: after closing, processing must report NotOpen, whatever was waiting.
    ASSERT_TRUE(Queue_Read(link, 0x0580, value, code));
    Close_Link(link, *system);
    EXPECT_FALSE(Queue_Read(link, 0x0580, value, code));
    EXPECT_EQ(code, LinkResult::NotOpen);
    EXPECT_FALSE(Process_Requests(link, *system, code));
    EXPECT_EQ(code, LinkResult::NotOpen);
    EXPECT_EQ(standIn->Stop(), 0);
}

TEST_F(StandInTest, FaultsGiveTheirCodes) {
    const struct {
        const char* Fault;
        LinkResult Code;
        int Sends;  // the handshake's sends before giving up
    } cases[] = {
        // Every send times out: Windows sets ERROR_TIMEOUT, Linux ETIMEDOUT.
        {"silent", LinkResult::SendFailed, 2},
        {"zero", LinkResult::Refused, 1},
        // The handshake's block cannot be walked: the code stays as its
        // last queued write left it.
        {"scramble", LinkResult::Ok, 1},
    };
    for (const auto& c : cases) {
        auto standIn = Start({"--fault", c.Fault});
        // The first value drops from SetUp's 1000 to 100, as the silent case waits out every send.
        link.Timings = {100, 2, 10, 10};
        code = kSentinel;
        EXPECT_FALSE(Open_Link(link, *system, 6, code)) << c.Fault;
        EXPECT_EQ(code, c.Code) << c.Fault << ": " << LinkResultText(code);
        EXPECT_EQ(link.BlockStart, nullptr);
#ifndef _WIN32
        const std::string name = "/" + BlockName(uint32_t(getpid()));
        // Without O_CREAT this can only open an existing object, so a negative result means that
        // the failed opening removed the name it had made from this process's id.
        const int fd = shm_open(name.c_str(), O_RDONLY, 0);
        EXPECT_LT(fd, 0) << "no block is left under its name";
        if (fd >= 0) close(fd);
#endif
        // A stand-in stuck in a silent answer under Windows takes no stop.
        if (std::string(c.Fault) == "silent" && IsWindows()) standIn->Kill();
        else EXPECT_EQ(standIn->Stop(), 0) << c.Fault;
    }
}

// Steps 2 to 6 of opening over the real calls, without the handshake, for
// a stand-in whose every answer the handshake would refuse.
bool OpenWithoutHandshake(FsuipcLink& link, IpcSystem& system) {
    link.ServerWindow = system.FindTopLevelWindow(kServerClass);
    link.IpcMessage = system.RegisterMessage(kIpcMessageName);
    link.Atom = system.AddGlobalAtom(BlockName(system.CurrentProcessId()));
    const SectionResult section = system.CreateSection(BlockName(system.CurrentProcessId()), kBlockSize);
    link.Mapping = section.Handle;
    // The fields are filled in one by one and judged only at the end, so after a partial failure
    // TearDown's Close_Link still sees whatever was obtained.
    link.BlockStart = section.Handle ? system.MapSection(section.Handle, kBlockSize) : nullptr;
    link.NextRequest = 0;
    // A section that already existed counts as a failure, since its contents would not be this
    // test's own.
    return link.ServerWindow && link.IpcMessage && link.Atom && link.BlockStart && !section.AlreadyExisted;
}

TEST_F(StandInTest, ScrambledBlockLeavesTheCodeAsPassedIn) {
    auto standIn = Start({"--fault", "scramble"});
    ASSERT_TRUE(OpenWithoutHandshake(link, *system));
    for (int round = 0; round < 3; ++round) {
        uint8_t value[4] = {7, 7, 7, 7};
        ASSERT_TRUE(Queue_Read(link, 0x0564, value, code));
        // Set after queueing, because Queue_Read writes the code too.
        code = kSentinel;
        EXPECT_FALSE(Process_Requests(link, *system, code));
        EXPECT_EQ(code, kSentinel);
        EXPECT_EQ(Get32(value), 0x07070707u);  // nothing copied
        EXPECT_GT(Get32(link.BlockStart) & 0xFFFF, 2u);
        // The queue is emptied even by a failed round, so each round starts again at the front of
        // the block.
        EXPECT_EQ(link.NextRequest, 0u);
    }
    Close_Link(link, *system);
    EXPECT_EQ(standIn->Stop(), 0);
}

TEST_F(StandInTest, StandInGoneAfterItsLastAnswerIsASendFailure) {
    // The handshake takes one answer and the loop two, which makes the three. The count has to
    // match, because the Wait below sends no stop and has no time limit.
    auto standIn = Start({"--fault", "exit-after=3"});
    ASSERT_TRUE(Open_Link(link, *system, 6, code)) << LinkResultText(code);  // one answer
    uint8_t value[4];
    for (int read = 0; read < 2; ++read) {
        ASSERT_TRUE(Queue_Read(link, 0x0580, value, code));
        EXPECT_TRUE(Process_Requests(link, *system, code)) << read << ": " << LinkResultText(code);
    }
    EXPECT_EQ(standIn->Wait(), 0);
    EXPECT_FALSE(SocketExists(folder, kServerClass));
    ASSERT_TRUE(Queue_Read(link, 0x0580, value, code));
    code = kSentinel;
    EXPECT_FALSE(Process_Requests(link, *system, code));
    EXPECT_EQ(code, LinkResult::SendFailed);  // the window or the connection is gone: a system error
}

TEST_F(StandInTest, SecondStandInForTheSameClassExits3) {
    auto first = Start({});
    StandInProcess second(QMR_SIMULATOR, {"--pattern", "0,0"}, folder);
    EXPECT_FALSE(second.Ready());
    EXPECT_EQ(second.Wait(), 3);
    auto other = Start({"--class", "FS98MAIN"});  // the other class is free
    EXPECT_EQ(other->Stop(kSimulatorClass), 0);
    EXPECT_EQ(first->Stop(), 0);
}

TEST_F(StandInTest, BadCommandLineExits2) {
    // An unknown fault name ends the program with 2, distinct from the 3 for a class already
    // taken.
    StandInProcess bad(QMR_SIMULATOR, {"--pattern", "0,0", "--fault", "loud"}, folder);
    EXPECT_FALSE(bad.Ready());
    EXPECT_EQ(bad.Wait(), 2);
}

TEST_F(StandInTest, TickSequenceWithTheLiveAircraftEdgeCases) {
    // 1 nm per answered request (360 kt, 10 s a step): the handshake at the
    // south-west corner; the first tick's heading on the east leg (+2^30),
    // the second's on the west leg (-2^30).
    struct Chart final : qmr::AircraftChart {
        std::vector<std::string> Captions;
        int Redraws = 0;
        void ShowAltimeter(const std::string& caption) override { Captions.push_back(caption); }
        void CenterOn(double, double) override {}
        void Redraw() override { ++Redraws; }
        // Messages share the list with the captions, so its size and order also show that nothing
        // else was displayed.
        void ShowMessage(const UserMessage& message) override { Captions.push_back(message.Text); }
    };
    // The words are sixteenths of a millibar: 16211 / 16 = 1013.1875 and 16200 / 16 = 1012.5. In
    // inches the second is about 29.899, which rounds to 29.90 and is shown without its last zero.
    const struct {
        const char* Pressure;
        const char* Millibars;
        const char* Inches;
    } cases[] = {{"1013.1875", "Altimeter: 1013", "Altimeter: 29.92"},  // word 16211
                 {"1012.5", "Altimeter: 1012", "Altimeter: 29.9"}};     // word 16200: 1012.5 to even
    // Half a nautical mile is 0.5 / 60 = 0.00833 degrees of latitude. A degree of longitude is
    // shorter by the cosine of the latitude, about 0.6756 here, so the same distance is about
    // 0.01233 degrees.
    const double width = 0.5 / 60 / std::cos(47.5 * Pi / 180);
    const auto Options = [](uint8_t altimeterUnits) {
        DisplayOptions options;
        options.FollowAircraft = kOff;
        options.AltimeterUnits = altimeterUnits;
        return options;
    };
    for (const auto& c : cases) {
        auto standIn = Start({"--speed", "360", "--step-seconds", "10", "--pressure", c.Pressure});
        Chart chart;
        int16_t linkOpen = kOff;
        LinkState live;
        // This link is separate from the fixture's, which stays closed here; only the shortened
        // timings are taken over. TearDown does not close it, so the failing tick has to.
        live.Link.Timings = link.Timings;
        const LiveAircraft& aircraft = live.Aircraft;
        ASSERT_TRUE(Open_Chart_Link(live.Link, *system, linkOpen, chart));
        Tick_Aircraft(live, *system, Options(0), linkOpen, chart);
        EXPECT_NEAR(aircraft.AircraftLat, 47.5 - 0.5 / 60, 1e-5);
        EXPECT_NEAR(aircraft.AircraftLon, -122.25 - width, 1e-6);
        EXPECT_EQ(aircraft.AircraftHeading, 90);
        Tick_Aircraft(live, *system, Options(1), linkOpen, chart);
        EXPECT_NEAR(aircraft.AircraftLat, 47.5 + 0.5 / 60, 1e-5);
        EXPECT_NEAR(aircraft.AircraftLon, -122.25 + width, 1e-6);
        // A quarter turn is 2^30 of 2^32 units, and the sign is kept: west is -90, not 270.
        EXPECT_EQ(aircraft.AircraftHeading, -90);
        EXPECT_EQ(chart.Captions, (std::vector<std::string>{c.Millibars, c.Inches}));
        EXPECT_EQ(chart.Redraws, 2);
        EXPECT_EQ(linkOpen, kOn);

        // The stand-in goes away: the message once, the link closed, redraws without reading.
        EXPECT_EQ(standIn->Stop(), 0);
        Tick_Aircraft(live, *system, Options(1), linkOpen, chart);
        Tick_Aircraft(live, *system, Options(1), linkOpen, chart);
        EXPECT_EQ(chart.Captions.back(), LinkReadFailure().Text);
        EXPECT_EQ(chart.Captions.size(), 3u);
        // The two ticks after the stop add one redraw and one message between them: redraws go
        // from 2 to 3, captions from 2 to 3.
        EXPECT_EQ(chart.Redraws, 3);
        EXPECT_EQ(linkOpen, kOff);
        EXPECT_EQ(live.Link.BlockStart, nullptr);
    }
}

#ifndef _WIN32

constexpr unsigned kNobody = 65534;

TEST_F(StandInTest, StandInOfAnotherUserIsNoWindow) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to run a process as another user";
    // The other user's stand-in serves from a folder of its own; its socket
    // is then moved into ours, so that only the peer check stands in the way.
    const std::string theirs = NewFolder();
    // mkdtemp gives the folder to root alone, so without this the other user's process could not
    // create its socket there.
    ASSERT_EQ(chown(theirs.c_str(), kNobody, kNobody), 0);
    StandInProcess other(QMR_SIMULATOR, {"--pattern", "0,0"}, theirs, kNobody);
    ASSERT_TRUE(other.Ready()) << other.Output();
    const std::string socket = folder + "/" + kServerClass;
    // Renaming moves only the name: the listening socket stays bound to the same file and can be
    // reached under the new path.
    ASSERT_EQ(rename((theirs + "/" + kServerClass).c_str(), socket.c_str()), 0);
    EXPECT_FALSE(Open_Link(link, *system, 6, code));
    EXPECT_EQ(code, LinkResult::NoSimulatorWindow);
    EXPECT_EQ(other.Stop(), 0);
    std::filesystem::remove_all(theirs);
}

TEST_F(StandInTest, ClientOfAnotherUserIsNotServed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to run a process as another user";
    auto standIn = Start({});
    // Let the other user reach the socket, so that only the server's own check stands in the way.
    ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
    const std::string path = folder + "/" + kServerClass;
    // Connecting to a Unix socket needs write permission on its file, besides the right to pass
    // through the folder.
    ASSERT_EQ(chmod(path.c_str(), 0777), 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    linux_ipc::WireMessage message{1, linux_ipc::MessageNumber(kIpcMessageName), 0xC000, 0, {}};
    std::snprintf(message.BlockName, sizeof message.BlockName, "%s", BlockName(1).c_str());
    const pid_t child = fork();
    // The child leaves through _exit on every path, so the copied test never goes on to run
    // TearDown and delete the folder under the parent. Codes 10 to 13 tell which step went wrong.
    if (child == 0) {
        // The group goes first: once the user id is given up, the process may no longer change its
        // group.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(10);
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(11);
        // The server may already have dropped the connection; MSG_NOSIGNAL then makes this a
        // failed send instead of a fatal SIGPIPE. The result is left to the poll and recv below.
        send(fd, &message, sizeof message, MSG_NOSIGNAL);
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) _exit(12);  // neither answered nor dropped
        linux_ipc::WireAnswer answer{};
        const ssize_t got = recv(fd, &answer, sizeof answer, 0);
        // Zero is an orderly close and a negative value a reset, and both count as dropped. Any
        // byte received means the server answered.
        _exit(got <= 0 ? 0 : 13);  // dropped: what the server does with another user
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Dropping the client must not have ended the server, which still stops normally.
    EXPECT_EQ(standIn->Stop(), 0);
}

#endif

}  // namespace
}  // namespace qmr::simlink
