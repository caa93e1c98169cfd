// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge serving on a thread of this process: native clients over the
// link's real Linux calls in a folder of the test's own, the simulator's
// side an in-memory system answering as the stand-in, whose windows the
// test makes appear and go.
#include "bridge/Bridge.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <thread>

#include "FakeIpc.h"
#include "simlink/ipc/IpcServer.h"
#include "simlink/ipc/LinuxIpcServer.h"
#include "simlink/ipc/LinuxIpcWire.h"
#include "simlink/FsuipcLink.h"
#include "simlink/LinkProtocol.h"
#include "simlink/LiveAircraft.h"

namespace qmr::bridge {
namespace {

using namespace simlink;
using simlink::testing::FakeIpc;
using Clock = std::chrono::steady_clock;

// The simulator's side, shared by the bridge's thread and the test's.
class LockedIpc final : public IpcSystem {
public:
    // Runs the change under the same lock as the bridge's calls, so several settings made in one
    // change appear to the bridge at once. The change must work on the fake it is given: calling a
    // method of this class from inside it would lock the same mutex twice and hang.
    void With(const std::function<void(FakeIpc&)>& change) {
        Hold hold(lock_);
        change(fake_);
    }
    WindowHandle FindTopLevelWindow(const std::string& name) override {
        Hold hold(lock_);
        return fake_.FindTopLevelWindow(name);
    }
    void ReleaseWindow(WindowHandle window) override {
        Hold hold(lock_);
        fake_.ReleaseWindow(window);
    }
    uint32_t RegisterMessage(const std::string& name) override {
        Hold hold(lock_);
        return fake_.RegisterMessage(name);
    }
    uint32_t CurrentProcessId() override {
        Hold hold(lock_);
        return fake_.CurrentProcessId();
    }
    uint16_t AddGlobalAtom(const std::string& name) override {
        Hold hold(lock_);
        return fake_.AddGlobalAtom(name);
    }
    void DeleteGlobalAtom(uint16_t atom) override {
        Hold hold(lock_);
        fake_.DeleteGlobalAtom(atom);
    }
    SectionResult CreateSection(const std::string& name, uint32_t size) override {
        Hold hold(lock_);
        return fake_.CreateSection(name, size);
    }
    uint8_t* MapSection(SectionHandle section, uint32_t size) override {
        Hold hold(lock_);
        return fake_.MapSection(section, size);
    }
    void UnmapSection(uint8_t* view, uint32_t size) override {
        Hold hold(lock_);
        fake_.UnmapSection(view, size);
    }
    void CloseSection(SectionHandle section) override {
        Hold hold(lock_);
        fake_.CloseSection(section);
    }
    // The lock is held for the whole send, so a test can't take a window away or change a fault in
    // the middle of one. The change waits until the send has returned.
    SendResult SendWithTimeout(WindowHandle window, uint32_t message, uint32_t wParam, uint32_t lParam,
                               uint32_t timeoutMs) override {
        Hold hold(lock_);
        return fake_.SendWithTimeout(window, message, wParam, lParam, timeoutMs);
    }
    void Pause(uint32_t ms) override {
        Hold hold(lock_);
        fake_.Pause(ms);
    }

private:
    using Hold = std::lock_guard<std::mutex>;
    std::mutex lock_;
    FakeIpc fake_;
};

// The lines the bridge tells, as they come.
class Lines final : public std::streambuf {
public:
    // Waits, at most 10 s, for a line equal to `line` after the ones already taken.
    bool WaitFor(const std::string& line) {
        // Each line is used up once looked at, whether it matched or not. With "a", "b", "a" told,
        // waiting for "b" leaves the cursor at 2, and a following wait for "a" needs the third
        // line. Tests must therefore wait in the order the lines are told, and a wait that times
        // out has passed over all lines told so far.
        std::unique_lock<std::mutex> hold(lock_);
        // The condition is checked before sleeping, so a line told before the call counts as well.
        return changed_.wait_for(hold, std::chrono::seconds(10), [&] {
            while (next_ < lines_.size())
                if (lines_[next_++] == line) return true;
            return false;
        });
    }
    std::vector<std::string> All() {
        std::lock_guard<std::mutex> hold(lock_);
        return lines_;
    }

private:
    // No buffer is ever set on this streambuf, so each character written arrives here. A line
    // becomes visible to the waiting test only at its newline; text without one stays in the
    // partial line.
    int overflow(int c) override {
        std::lock_guard<std::mutex> hold(lock_);
        if (c == '\n') {
            lines_.push_back(partial_);
            partial_.clear();
            changed_.notify_all();
        } else if (c != EOF) {
            partial_ += char(c);
        }
        return c;
    }
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::string partial_;
    // Index of the first line no wait has looked at yet; guarded by the lock like the lines
    // themselves.
    size_t next_ = 0;
};

// Fixture that runs one bridge at a time on its own thread. The thread uses the fixture's windows,
// streams and pipe by reference, so it has to be joined before any of them goes.
struct BridgeTest : ::testing::Test {
    simlink::IpcPlace place;
    LockedIpc windows;
    Lines lines;
    std::ostream out{&lines};
    std::ostringstream err;  // read only once the bridge has ended
    // Pipe that ends the bridge: it is given the read end, and End writes a byte to the other.
    int stop[2] = {-1, -1};
    std::thread bridge;
    // Written by the bridge's thread as its last act, so it may be read only after a join; -1
    // means no run has finished.
    int status = -1;
    std::unique_ptr<IpcSystem> native;

    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the folder's real name
        // over the X's.
        char pattern[] = "/tmp/qmr-bridge-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        place.Folder = pattern;
        native = simlink::MakeSystemIpc(place);
        ASSERT_EQ(pipe(stop), 0);
        windows.With([](FakeIpc& f) {
            // Every test begins without a simulator window and makes one appear when it needs it.
            f.Windows.clear();
            f.Simulator.Options.Latitude = 43.1112;
            f.Simulator.Options.Longitude = -76.1063;
            f.Simulator.Options.SpeedKt = 0;  // stays at the south-west corner
        });
    }
    void TearDown() override {
        // Joins first, also when an assertion left the test early: destroying a thread still
        // joinable would terminate the whole program, and the bridge may still be using the pipe
        // and the folder removed below.
        End();
        native.reset();
        close(stop[0]);
        close(stop[1]);
        std::filesystem::remove_all(place.Folder);
    }
    void Start() {
        BridgeSettings settings;
        settings.Place = place;
        // A short watch interval, so that windows coming and going are noticed quickly.
        settings.WatchMs = 20;
        // The settings are copied into the thread because the local ones are gone as soon as Start
        // returns.
        bridge = std::thread([this, settings] { status = RunBridge(settings, windows, stop[0], out, err); });
    }
    // Asks the bridge to end and returns its exit status.
    int End() {
        // Makes a second call harmless: after an earlier End, or a join by the test itself,
        // nothing is written and the stored status is returned.
        if (bridge.joinable()) {
            EXPECT_EQ(write(stop[1], "x", 1), 1);
            bridge.join();
        }
        return status;
    }
    void Window(const char* name, bool there) {
        // Both branches are cast to void since insert and erase return different types, which the
        // conditional operator could not combine.
        windows.With([&](FakeIpc& f) { there ? void(f.Windows.insert(name)) : void(f.Windows.erase(name)); });
    }
    bool Served(const std::string& className) {
        // Looks only for the name in the folder; it does not tell whether anyone still listens
        // there.
        struct stat info {};
        return lstat((place.Folder + "/" + className).c_str(), &info) == 0;
    }
};

// The native client's latitude through the bridge, with the link's own timings.
struct NativeClient {
    // Held by reference and used again by the destructor, so the system must outlive the client.
    IpcSystem& System;
    FsuipcLink Link;
    LinkResult Code = LinkResult::Ok;
    explicit NativeClient(IpcSystem& system, LinkTimings timings = {}) : System(system) {
        Reset_Link(Link);
        Link.Timings = timings;
    }
    // Leaving a client's scope closes its link, which is what lets a test wait for the bridge's
    // "left" line.
    ~NativeClient() { Close_Link(Link, System); }
    bool Open() { return Open_Link(Link, System, kRequestedSimulator, Code); }
    bool Read(AircraftValue value, uint32_t& raw) { return Read_Aircraft_Value(Link, System, value, raw, Code); }
};

// Follows one bridge through no window, a window of one class, none again, then one of the other
// class, opening native clients at each stage.
TEST_F(BridgeTest, ServesWhereTheNativeLinkLooksOnlyWhileTheSimulatorsWindowIsThere) {
    Start();
    ASSERT_TRUE(lines.WaitFor("waiting for the simulator's window (UIPCMAIN or FS98MAIN)"));
    {
        NativeClient client(*native);
        EXPECT_FALSE(client.Open());
        EXPECT_EQ(client.Code, LinkResult::NoSimulatorWindow);  // as with no simulator at all
    }

    Window("UIPCMAIN", true);
    ASSERT_TRUE(lines.WaitFor("simulator window UIPCMAIN appeared"));
    ASSERT_TRUE(lines.WaitFor("ready"));
    {
        NativeClient client(*native);
        ASSERT_TRUE(client.Open()) << LinkResultText(client.Code);
        EXPECT_FALSE(client.Link.FoundAsSimulatorClass);
        uint32_t lat = 0, pressure = 0;
        ASSERT_TRUE(client.Read(kLatitudeValue, lat)) << LinkResultText(client.Code);
        ASSERT_TRUE(client.Read(kPressureValue, pressure)) << LinkResultText(client.Code);
        // The expected value is 43.1112 - 0.025 = 43.0862 degrees. It can be exact because the
        // simulated speed is 0.
        EXPECT_NEAR(LatitudeFromWord(int32_t(lat)), 43.1112 - 1.5 / 60, 1e-5);
        EXPECT_EQ(pressure, 16212u);
        ASSERT_TRUE(lines.WaitFor("client " + std::to_string(getpid()) + " connected"));
    }
    ASSERT_TRUE(lines.WaitFor("client " + std::to_string(getpid()) + " left"));
    uint32_t timeout = 0;
    // The value is copied out under the lock, as the bridge's thread may be sending meanwhile.
    windows.With([&](FakeIpc& f) { timeout = f.LastTimeoutMs; });
    EXPECT_LT(timeout, LinkTimings{}.SendTimeoutMs) << "the native client would give up first";

    // The window goes while a client is open: its next round fails at
    // once (its connection ends), and the next opening finds no window.
    NativeClient open(*native, {2000, 2, 0, 0});
    ASSERT_TRUE(open.Open()) << LinkResultText(open.Code);
    Window("UIPCMAIN", false);
    // Waiting here matters: before this line the socket may still exist and the open client could
    // still be answered.
    ASSERT_TRUE(lines.WaitFor("simulator window UIPCMAIN went away"));
    EXPECT_FALSE(Served(kServerClass));
    uint32_t raw = 0;
    const auto start = Clock::now();
    EXPECT_FALSE(open.Read(kHeadingValue, raw));
    EXPECT_EQ(open.Code, LinkResult::SendFailed);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000)) << "waited for the time-out";
    {
        NativeClient client(*native);
        EXPECT_FALSE(client.Open());
        EXPECT_EQ(client.Code, LinkResult::NoSimulatorWindow);
    }

    // Back under the other class: served under that one, as the link would find it.
    Window("FS98MAIN", true);
    ASSERT_TRUE(lines.WaitFor("simulator window FS98MAIN appeared"));
    ASSERT_TRUE(lines.WaitFor("ready"));
    NativeClient client(*native);
    ASSERT_TRUE(client.Open()) << LinkResultText(client.Code);
    EXPECT_TRUE(client.Link.FoundAsSimulatorClass);
    // The bridge is ended while clients are still open, so it must not wait for them to leave.
    EXPECT_EQ(End(), kEndedByRequest);
    EXPECT_FALSE(Served(kSimulatorClass));
    // Checked after the join, when the bridge can no longer take or give back anything on the
    // simulator's side.
    windows.With([](FakeIpc& f) { EXPECT_TRUE(f.HoldsNothing()); });
}

// One bridge meets each faulty simulator in turn, and the native client must get the matching
// result code, not a general failure of the bridge.
TEST_F(BridgeTest, SimulatorsFaultsReachTheNativeClientAsTheyAre) {
    const struct {
        simulator::Fault Fault;
        const char* ClassName;
        LinkResult Code;
    } cases[] = {
        {simulator::Fault::Silent, kServerClass, LinkResult::SendFailed},  // no answer: the native time-out
        {simulator::Fault::Zero, kServerClass, LinkResult::Refused},
        {simulator::Fault::Version, kServerClass, LinkResult::ServerTooOld},
        {simulator::Fault::Version, kSimulatorClass, LinkResult::SimulatorTooOld},
    };
    Start();
    for (const auto& c : cases) {
        // Fault and window change under one lock; otherwise the bridge could find the new window
        // while the previous case's fault still applied.
        windows.With([&](FakeIpc& f) {
            f.Simulator.Options.Faults = c.Fault;
            f.Windows = {c.ClassName};
        });
        ASSERT_TRUE(lines.WaitFor("ready"));
        // Shortened timings, because the silent case lasts until the native link gives up.
        NativeClient client(*native, {200, 2, 0, 0});
        EXPECT_FALSE(client.Open());
        EXPECT_EQ(client.Code, c.Code) << LinkResultText(client.Code);
        Window(c.ClassName, false);
        // Without this wait, a window of the same class could return between two watches, as in
        // the second and third cases. The bridge might then never notice the gap, and no new
        // "ready" would come.
        ASSERT_TRUE(lines.WaitFor(std::string("simulator window ") + c.ClassName + " went away"));
    }
    EXPECT_EQ(End(), kEndedByRequest);
}

TEST_F(BridgeTest, SendFailingWithTheWindowGoneLetsTheClientGoAtOnce) {
    Window("UIPCMAIN", true);
    Start();
    ASSERT_TRUE(lines.WaitFor("ready"));
    NativeClient client(*native, {2000, 3, 0, 0});
    ASSERT_TRUE(client.Open()) << LinkResultText(client.Code);
    // The window goes between two watches; the send to it fails (Windows
    // says ERROR_INVALID_WINDOW_HANDLE), and the bridge sees why.
    windows.With([](FakeIpc& f) {
        // If the 20 ms watch notices the missing window before the client reads, the connection is
        // ended first and the read fails for that reason. The checks below hold either way.
        f.Windows.clear();
        f.ScriptedSends.push_back({false, 0, 1400});
    });
    uint32_t raw = 0;
    const auto start = Clock::now();
    EXPECT_FALSE(client.Read(kLatitudeValue, raw));
    EXPECT_EQ(client.Code, LinkResult::SendFailed);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000)) << "waited for the time-out";
    EXPECT_TRUE(lines.WaitFor("simulator window UIPCMAIN went away"));
}

TEST_F(BridgeTest, NativeClientsAtOnceAreServedInTurn) {
    Window("UIPCMAIN", true);
    Start();
    ASSERT_TRUE(lines.WaitFor("ready"));
    // Declared before the clients, so it is destroyed after the one that closes its link through
    // it.
    auto second = simlink::MakeSystemIpc(place);
    NativeClient one(*native), two(*second);
    ASSERT_TRUE(one.Open()) << LinkResultText(one.Code);
    ASSERT_TRUE(two.Open()) << LinkResultText(two.Code);
    for (int tick = 0; tick < 3; ++tick) {
        uint32_t a = 0, b = 0;
        ASSERT_TRUE(one.Read(kPressureValue, a)) << LinkResultText(one.Code);
        ASSERT_TRUE(two.Read(kPressureValue, b)) << LinkResultText(two.Code);
        EXPECT_EQ(a, 16212u);
        EXPECT_EQ(b, 16212u);
    }
    const std::string connected = "client " + std::to_string(getpid()) + " connected";
    EXPECT_TRUE(lines.WaitFor(connected));
    // Both clients live in this process, so their lines are identical. The first wait used up one
    // of them, and this one passes only if a second was told.
    EXPECT_TRUE(lines.WaitFor(connected));
}

TEST_F(BridgeTest, ClientOfAnotherUserIsRefusedAsByTheNativeLink) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to run a process as another user";
    Window("UIPCMAIN", true);
    Start();
    ASSERT_TRUE(lines.WaitFor("ready"));
    // Let the other user reach the socket, so that only the peer check stands in the way.
    const std::string path = place.Folder + "/" + kServerClass;
    // mkdtemp makes the folder accessible to its owner only. Others need search permission on it,
    // and write permission on the socket, before connect can succeed.
    ASSERT_EQ(chmod(place.Folder.c_str(), 0711), 0);
    ASSERT_EQ(chmod(path.c_str(), 0777), 0);
    // Filled in before the fork: the child of a process with several threads should make only
    // plain system calls, since another thread may have held a library lock at that moment.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    constexpr unsigned kNobody = 65534;
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first, because after giving up root the process may no longer change it.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(10);
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        // A connect succeeds once the connection is queued, before the bridge has looked at who is
        // calling, so the refusal shows only in what follows.
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(11);
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) _exit(12);  // neither served nor dropped
        char byte;
        // End of stream or an error means the bridge hung up, which is the pass; a received byte
        // means it answered. _exit leaves without running the parent's exit handlers or flushing
        // its copied output.
        _exit(recv(fd, &byte, 1, 0) <= 0 ? 0 : 13);
    }
    int childStatus = 0;
    ASSERT_EQ(waitpid(child, &childStatus, 0), child);
    EXPECT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0) << childStatus;
    EXPECT_TRUE(lines.WaitFor("client " + std::to_string(child) + " of another user refused"));
}

TEST_F(BridgeTest, ClientThatNeverReadsIsDroppedWhileTheOthersAreServed) {
    Window("UIPCMAIN", true);
    Start();
    ASSERT_TRUE(lines.WaitFor("ready"));
    NativeClient honest(*native);
    ASSERT_TRUE(honest.Open()) << LinkResultText(honest.Code);

    // Empty rounds (the end marker alone) sent as fast as they go, no answer read.
    const int block = memfd_create("qmr-test-block", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    ASSERT_GE(block, 0);
    // The new size reads as zeros, which is all an empty round needs. The seal below then keeps
    // the block from shrinking under a reader that has mapped it.
    ASSERT_EQ(ftruncate(block, 32768), 0);
    ASSERT_EQ(fcntl(block, F_ADD_SEALS, F_SEAL_SHRINK), 0);
    const int flood = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/%s", place.Folder.c_str(), kServerClass);
    ASSERT_EQ(connect(flood, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int error = 0;
    // The limit turns a bridge that never drops the client into a failed check with error 0, not
    // an endless loop.
    for (uint32_t serial = 1; serial < 5000 && !error; ++serial) {
        linux_ipc::WireMessage message{};
        message.Serial = serial;
        message.Message = linux_ipc::MessageNumber(kIpcMessageName);
        iovec data{&message, sizeof message};
        // The space includes padding after the descriptor, while cmsg_len further down does not:
        // on 64-bit Linux that is 24 bytes against 20.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr header{};
        header.msg_iov = &data;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&header);
        c->cmsg_level = SOL_SOCKET;
        // The kernel gives the receiver its own descriptor for the block, so this one stays open
        // and serves every round.
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &block, sizeof block);
        // Blocking: the bridge reads on, so the send waits only for the bridge.
        if (sendmsg(flood, &header, MSG_NOSIGNAL) != ssize_t(sizeof message)) error = errno;
    }
    // Either error can follow the other end closing, depending on whether messages were still
    // unread there. MSG_NOSIGNAL makes the failed send return an error where SIGPIPE would
    // otherwise end the test program.
    EXPECT_TRUE(error == EPIPE || error == ECONNRESET) << "never dropped: " << error;
    EXPECT_TRUE(lines.WaitFor("client " + std::to_string(getpid()) + " dropped: it does not read its answers"));
    uint32_t raw = 0;
    // The flooding and the honest client share a process id, so the dropped line alone can't tell
    // them apart; this read shows which one survived.
    EXPECT_TRUE(honest.Read(kPressureValue, raw)) << LinkResultText(honest.Code);
    EXPECT_EQ(raw, 16212u);
    close(flood);
    close(block);
}

TEST_F(BridgeTest, SecondBridgeForTheFolderEndsWith3) {
    Start();
    // Makes sure the first bridge holds the folder before the second tries for it.
    ASSERT_TRUE(lines.WaitFor("waiting for the simulator's window (UIPCMAIN or FS98MAIN)"));
    BridgeSettings settings;
    settings.Place = place;
    // Separate streams, because the running bridge may be writing to the fixture's own.
    std::ostringstream out2, err2;
    // Called on the test's own thread, so it has to return by itself for the test to go on.
    EXPECT_EQ(RunBridge(settings, windows, stop[0], out2, err2), kPlaceTaken);
    EXPECT_NE(err2.str().find("qmr-bridge: another bridge already runs for " + place.Folder), std::string::npos)
        << err2.str();
    EXPECT_EQ(End(), kEndedByRequest);
    // Once it has ended, the next one may run.
    bridge = std::thread([this, settings] { status = RunBridge(settings, windows, stop[0], out, err); });
    // The first bridge's identical line was used up above, so this one must come from the new
    // bridge; TearDown ends it.
    EXPECT_TRUE(lines.WaitFor("waiting for the simulator's window (UIPCMAIN or FS98MAIN)"));
}

TEST_F(BridgeTest, EndsWithoutServingWhenItCannot) {
    // Another server already answering the native programs: 3, at once.
    {
        // Holds the FS98MAIN name although the simulator's window will be UIPCMAIN: a server under
        // either class is enough to stop the bridge. It lives only for this block, so the second
        // half starts without it.
        simlink::LinuxIpcServer other(place, kSimulatorClass);
        std::string why;
        ASSERT_EQ(other.Start(why), simlink::ServerStart::Started) << why;
        Window("UIPCMAIN", true);
        Start();
        // Joined without writing to the pipe, since the bridge must end unasked. It also makes the
        // status and the error text readable.
        bridge.join();
        EXPECT_EQ(status, kPlaceTaken);
        EXPECT_NE(err.str().find("another server already answers at " + place.Folder + "/FS98MAIN"),
                  std::string::npos)
            << err.str();
    }
    // The simulator's side refusing the section: 1.
    err.str("");
    // The UIPCMAIN window from the first half is still there, so the bridge gets as far as asking
    // for its section.
    windows.With([](FakeIpc& f) { f.SectionFails = true; });
    Start();
    bridge.join();
    EXPECT_EQ(status, kCannotServe);
    EXPECT_NE(err.str().find("section"), std::string::npos) << err.str();
    EXPECT_FALSE(Served(kServerClass));
    // A start that failed halfway must also have given back whatever it took before the section
    // was refused.
    windows.With([](FakeIpc& f) { EXPECT_TRUE(f.HoldsNothing()); });
}

}  // namespace
}  // namespace qmr::bridge
