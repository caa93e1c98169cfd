// SPDX-License-Identifier: GPL-3.0-or-later
// The link over this platform's real calls, against a server in this
// process: sockets and shared memory on Linux, windows and sections under
// Windows. Each test has its own socket folder; under Wine the window
// classes are shared, so these tests take a lock there.
#include "platform/ipc/Ipc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "simlink/FsuipcLink.h"
#include "simlink/LinkProtocol.h"
#include "simlink/LiveAircraft.h"
#include "simulator/SimulatorServer.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace qmr::platform {
namespace {

using namespace simlink;

// Opens a FsuipcLink to a server running on a second thread, queues reads, sends them as one block
// and checks the decoded values or the LinkResult. Both ends get the same IpcPlace and meet
// through a class name, so the server has to be up before the link opens. Tests stop the server
// before they read plain state its thread has written. The folder made here is removed after each
// fixture test; an empty string means there is none to remove.
std::string NewFolder() {
#ifdef _WIN32
    return "";
#else
    char pattern[] = "/tmp/qmr-ipc-XXXXXX";
    // mkdtemp writes the unique name into the array itself, so returning pattern gives the name of
    // the folder made.
    return mkdtemp(pattern) ? pattern : "";
#endif
}

// A server for one class, started and served on a thread of its own.
struct ServerThread {
    std::unique_ptr<IpcServer> Server;
    std::thread Thread;
    std::string Error;

    // Returns only after Start has succeeded or failed on the new thread. Error is then final,
    // empty for success, and a test can open a link at once.
    ServerThread(const IpcPlace& place, const std::string& className, BlockHandler handler) {
        Server = MakeIpcServer(place, className);
        std::promise<std::string> started;
        auto result = started.get_future();
        // started may be captured by reference because the constructor waits for its value. The
        // handler is copied, since Serve goes on using it after the constructor's parameter is
        // gone.
        Thread = std::thread([this, &started, handler] {
            std::string error;
            if (Server->Start(error) != ServerStart::Started) {
                // An empty error text would read as success, so a failure without one becomes
                // "failed".
                started.set_value(error.empty() ? "failed" : error);
                return;
            }
            started.set_value("");
            Server->Serve(handler);
        });
        Error = result.get();
    }
    void Stop() {
        // Makes a second call harmless: tests stop the server early and the destructor stops it
        // again. After a failed start the finished thread is still joinable and has to be joined
        // here.
        if (!Thread.joinable()) return;
        Server->Stop();
        Thread.join();
        Server.reset();  // the window or the socket goes
    }
    ~ServerThread() { Stop(); }
};

BlockAnswer Answer(const simulator::Reply& r) { return {r.Answers, r.Result, r.ExitNow}; }

struct IpcTest : ::testing::Test {
    IpcPlace place{NewFolder()};
    simulator::SimulatorServer simulator;  // touched by the server's thread only while it runs
    std::unique_ptr<IpcSystem> system = MakeSystemIpc(place);
    FsuipcLink link;
    LinkResult code = LinkResult::Ok;

    void SetUp() override {
        // The first value is the time-out of a send in milliseconds, the second how many sends are
        // tried.
        link.Timings = {500, 2, 0, 0};
        simulator.Options.Latitude = 43.1112;
        simulator.Options.Longitude = -76.1063;
        simulator.Options.SpeedKt = 0;  // stays at the south-west corner
    }
    void TearDown() override {
        // The link closes while its folder still exists. This also runs for tests that closed the
        // link themselves or never got it open.
        Close_Link(link, *system);
        if (!place.Folder.empty()) std::filesystem::remove_all(place.Folder);
    }
    BlockHandler Simulator() {
        return [this](std::span<uint8_t> block) { return Answer(simulator::AnswerBlock(simulator, block, 0)); };
    }
};

TEST_F(IpcTest, LinkOpensReadsAndCloses) {
    ServerThread server(place, kServerClass, Simulator());
    ASSERT_EQ(server.Error, "");
    ASSERT_TRUE(Open_Link(link, *system, 6, code)) << LinkResultText(code);
    EXPECT_FALSE(link.FoundAsSimulatorClass);
    uint8_t lat[4] = {}, pressure[2] = {};
    // Queueing only notes where the answer goes; lat and pressure are filled by Process_Requests.
    ASSERT_TRUE(Queue_Read(link, 0x0564, lat, code));
    ASSERT_TRUE(Queue_Read(link, 0x0EC6, pressure, code));
    ASSERT_TRUE(Process_Requests(link, *system, code)) << LinkResultText(code);
    // The south-west corner lies 1.5 minutes of arc south of the set latitude: 43.1112 - 0.025 =
    // 43.0862.
    EXPECT_NEAR(LatitudeFromWord(int32_t(Get32(lat))), 43.1112 - 1.5 / 60, 1e-5);
    // The low byte comes first: 0x54 | 0x3F << 8 = 16212.
    EXPECT_EQ(pressure[0] | pressure[1] << 8, 16212);
    Close_Link(link, *system);
    // Joining the server's thread makes its count readable here without a lock.
    server.Stop();
    EXPECT_EQ(simulator.Answered, 2u);  // the handshake and the reads
}

TEST_F(IpcTest, SimulatorClassIsTheFallback) {
    ServerThread server(place, kSimulatorClass, Simulator());
    ASSERT_EQ(server.Error, "");
    ASSERT_TRUE(Open_Link(link, *system, 6, code)) << LinkResultText(code);
    EXPECT_TRUE(link.FoundAsSimulatorClass);
}

TEST_F(IpcTest, NoServerMeansNoSimulatorWindow) {
    EXPECT_FALSE(Open_Link(link, *system, 6, code));
    EXPECT_EQ(code, LinkResult::NoSimulatorWindow);
}

// The first server stays alive to the end of the test, so the second meets a class name in use and
// never reaches Serve.
TEST_F(IpcTest, SecondServerForTheSameClassIsRefused) {
    ServerThread first(place, kServerClass, Simulator());
    ASSERT_EQ(first.Error, "");
    ServerThread second(place, kServerClass, Simulator());
    EXPECT_NE(second.Error, "");
}

TEST_F(IpcTest, TimedOutSendsLeaveNoStaleAnswerBehind) {
    std::atomic<int> delayMs{300};
    std::atomic<int> answered{0};
    // The lambda refers to delayMs and answered, which are declared before the server. They are
    // therefore destroyed after its thread has been joined.
    ServerThread server(place, kServerClass, [&](std::span<uint8_t> block) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        ++answered;
        return Answer(simulator::AnswerBlock(simulator, block, 0));
    });
    ASSERT_EQ(server.Error, "");
    // The handshake has to be answered at once; only the later read is meant to time out.
    delayMs = 0;
    ASSERT_TRUE(Open_Link(link, *system, 6, code)) << LinkResultText(code);

    delayMs = 300;
    // Two tries of 20 ms each against a handler that sleeps 300 ms: both are given up while the
    // server is still busy.
    link.Timings = {20, 2, 0, 0};
    uint8_t heading[4] = {};
    ASSERT_TRUE(Queue_Read(link, 0x0580, heading, code));
    EXPECT_FALSE(Process_Requests(link, *system, code));
    EXPECT_EQ(code, LinkResult::SendFailed);  // a time-out sets an error, as on Windows

    // The late answers to those two sends must not be taken for this one's.
    delayMs = 0;
    // The server may first have to work through both late sends, up to about 600 ms, so 2000 ms
    // leaves room. A single try keeps the count of answered blocks exact.
    link.Timings = {2000, 1, 0, 0};
    uint8_t pressure[2] = {};
    ASSERT_TRUE(Queue_Read(link, 0x0EC6, pressure, code));
    ASSERT_TRUE(Process_Requests(link, *system, code)) << LinkResultText(code);
    EXPECT_EQ(pressure[0] | pressure[1] << 8, 16212);
#ifdef _WIN32
    EXPECT_GE(answered.load(), 3);  // Windows may drop a sent message its sender gave up on
#else
    EXPECT_EQ(answered.load(), 4);  // handshake, the two timed-out sends, this one
#endif
}

TEST_F(IpcTest, ServerGoneIsASendFailure) {
    auto server = std::make_unique<ServerThread>(place, kServerClass, Simulator());
    ASSERT_EQ(server->Error, "");
    ASSERT_TRUE(Open_Link(link, *system, 6, code)) << LinkResultText(code);
    // Ends and joins the server while the link still counts as open. The read can still be queued;
    // the failure shows when it is sent.
    server.reset();
    uint8_t b[4];
    ASSERT_TRUE(Queue_Read(link, 0x0564, b, code));
    EXPECT_FALSE(Process_Requests(link, *system, code));
    EXPECT_EQ(code, LinkResult::SendFailed);
}

TEST_F(IpcTest, OtherMessagesAreAnsweredWithZero) {
    int blocks = 0;
    // The handler would answer 1 on its first call, so an answer of 0 shows that the message never
    // reached it.
    ServerThread server(place, kServerClass, [&](std::span<uint8_t>) { return BlockAnswer{true, ++blocks, false}; });
    ASSERT_EQ(server.Error, "");
    const WindowHandle window = system->FindTopLevelWindow(kServerClass);
    ASSERT_NE(window, 0u);
    const SendResult r = system->SendWithTimeout(window, 0x0400, 1, 2, 1000);
    EXPECT_TRUE(r.Sent);
    EXPECT_EQ(r.Answer, 0);
    system->ReleaseWindow(window);
    server.Stop();
    EXPECT_EQ(blocks, 0);
}

#ifndef _WIN32

// Opens without O_CREAT, so asking never makes the block. The leading slash is the form shm_open
// expects, and names are passed in without it.
bool SharedMemoryExists(const std::string& name) {
    const int fd = shm_open(("/" + name).c_str(), O_RDONLY, 0);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

TEST_F(IpcTest, BlockIsRemovedWhenTheLinkCloses) {
    ServerThread server(place, kServerClass, Simulator());
    ASSERT_EQ(server.Error, "");
    // The link runs in this process, so the block's name is built from our own id.
    const std::string name = BlockName(uint32_t(getpid()));
    ASSERT_TRUE(Open_Link(link, *system, 6, code));
    EXPECT_TRUE(SharedMemoryExists(name));
    // The server is still running at this point, so it is the link's closing that removes the
    // name.
    Close_Link(link, *system);
    EXPECT_FALSE(SharedMemoryExists(name));
}

TEST_F(IpcTest, BlockLeftByADeadProcessOfOurIdIsReplaced) {
    ServerThread server(place, kServerClass, Simulator());
    ASSERT_EQ(server.Error, "");
    // Only a process with our id, which is gone, can have left this name.
    const std::string name = "/" + BlockName(uint32_t(getpid()));
    // O_EXCL makes the test fail if the name is already there. The object is never given a size,
    // so it is empty and the link cannot simply map it as its block.
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(Open_Link(link, *system, 6, code)) << LinkResultText(code);
    Close_Link(link, *system);
    EXPECT_FALSE(SharedMemoryExists(name.substr(1)));
}

TEST_F(IpcTest, SocketLeftByAGoneServerIsNoWindowAndIsTakenOver) {
    const std::string path = place.Folder + "/" + kServerClass;
    // Closing a bound Unix socket leaves its file in the folder, where nobody answers. The link
    // has to report no window, and a new server has to get past the file to bind the same path.
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);  // bound, never listened: what a killed server leaves
    EXPECT_FALSE(Open_Link(link, *system, 6, code));
    EXPECT_EQ(code, LinkResult::NoSimulatorWindow);
    ServerThread server(place, kServerClass, Simulator());
    EXPECT_EQ(server.Error, "");
    EXPECT_TRUE(Open_Link(link, *system, 6, code)) << LinkResultText(code);
}

TEST(IpcFolder, DefaultIsTheRuntimeFolder) {
    EXPECT_EQ(DefaultIpcFolder("/run/user/1000"), "/run/user/1000");
    // The user's id in the name keeps the fallback folders of different users apart. Null, empty
    // and relative values all lead to it.
    const std::string fallback = (std::filesystem::temp_directory_path() / ("quillmere-" + std::to_string(geteuid()))).string();
    EXPECT_EQ(DefaultIpcFolder(nullptr), fallback);
    EXPECT_EQ(DefaultIpcFolder(""), fallback);
    EXPECT_EQ(DefaultIpcFolder("relative"), fallback);
}

TEST(IpcFolder, OverlongSocketPathIsRefusedNotCut) {
    // The folder alone is 125 characters, more than the 108 bytes Linux has for a socket path. A
    // cut path could name some other socket, so the server refuses to start and the client finds
    // no window.
    const IpcPlace place{"/tmp/" + std::string(120, 'x')};
    auto server = MakeIpcServer(place, kServerClass);
    std::string error;
    EXPECT_EQ(server->Start(error), ServerStart::Failed);
    std::filesystem::remove_all(place.Folder);
    auto system = MakeSystemIpc(place);
    EXPECT_EQ(system->FindTopLevelWindow(kServerClass), 0u);
}

#endif

}  // namespace
}  // namespace qmr::platform
