// SPDX-License-Identifier: GPL-3.0-or-later
// The link over this platform's real calls, against a server in this
// process: sockets and memory files on Linux, windows and sections under
// Windows. Each test has its own socket folder; under Wine the window
// classes are shared, so these tests take a lock there.
#include "simlink/ipc/IpcServer.h"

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
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "simlink/ipc/LinuxIpcWire.h"
#endif

namespace qmr::simlink {
namespace {

using namespace simulator;

// Gives each test a private folder, which mkdtemp creates with mode 0700, or an empty name under
// Windows and on failure.
std::string NewFolder() {
#ifdef _WIN32
    return "";
#else
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char pattern[] = "/tmp/qmr-ipc-XXXXXX";
    return mkdtemp(pattern) ? pattern : "";
#endif
}

// A server for one class, started and served on a thread of its own.
struct ServerThread {
    std::unique_ptr<IpcServer> Server;
    std::thread Thread;
    std::string Error;

    // Returns only once the server has started or failed, so a test can check Error and connect
    // straight away. The server is started and served on the same thread because a window's
    // messages go to the thread that created it. The handler is copied, since the thread goes on
    // using it after the constructor has returned.
    ServerThread(const IpcPlace& place, const std::string& className, BlockHandler handler) {
        Server = MakeIpcServer(place, className);
        std::promise<std::string> started;
        auto result = started.get_future();
        Thread = std::thread([this, &started, handler] {
            std::string error;
            if (Server->Start(error) != ServerStart::Started) {
                // An empty Error means started, so a failure without a text of its own still needs
                // some words.
                started.set_value(error.empty() ? "failed" : error);
                return;
            }
            started.set_value("");
            Server->Serve(handler);
        });
        Error = result.get();
    }
    // May be called more than once: a test stops the server early to look at what it did, and the
    // destructor then finds nothing to join. The server is destroyed only after the join, because
    // its thread is inside Serve until then.
    void Stop() {
        if (!Thread.joinable()) return;
        Server->Stop();
        Thread.join();
        Server.reset();  // the window or the socket goes
    }
    ~ServerThread() { Stop(); }
};

BlockAnswer Answer(const simulator::Reply& r) { return {r.Answers, r.Result, r.ExitNow}; }

struct IpcTest : ::testing::Test {
    // Must stay above system, which is made from it; members are initialised in the order they are
    // declared.
    IpcPlace place{NewFolder()};
    simulator::SimulatorServer simulator;  // touched by the server's thread only while it runs
    std::unique_ptr<IpcSystem> system = MakeSystemIpc(place);
    FsuipcLink link;
    LinkResult code = LinkResult::Ok;

    void SetUp() override {
        // The first figure is the wait for an answer in milliseconds and the second the number of
        // sends tried, as the test of timed-out sends shows.
        link.Timings = {500, 2, 0, 0};
        simulator.Options.Latitude = 43.1112;
        simulator.Options.Longitude = -76.1063;
        simulator.Options.SpeedKt = 0;  // stays at the south-west corner
    }
    // Servers are locals of the test bodies, so they have stopped by now. The link may already be
    // closed, since some tests close it themselves. The folder goes last, and an empty name is
    // never passed to remove_all.
    void TearDown() override {
        Close_Link(link, *system);
        if (!place.Folder.empty()) std::filesystem::remove_all(place.Folder);
    }
    // The handler holds this fixture by pointer and runs on the server's thread. It passes 0 as
    // the elapsed time, and with no speed the position would be the same at any time.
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
    ASSERT_TRUE(Queue_Read(link, 0x0564, lat, code));
    ASSERT_TRUE(Queue_Read(link, 0x0EC6, pressure, code));
    ASSERT_TRUE(Process_Requests(link, *system, code)) << LinkResultText(code);
    // Offset 0x0564 holds whole units only, and one unit is 90 / 10001750, about 0.000009 degrees,
    // hence the tolerance of 1e-5. The flight rests on the south side, 1.5 minutes below the
    // centre.
    EXPECT_NEAR(LatitudeFromWord(int32_t(Get32(lat))), 43.1112 - 1.5 / 60, 1e-5);
    EXPECT_EQ(pressure[0] | pressure[1] << 8, 16212);
    Close_Link(link, *system);
    // The server's thread must have ended before the test reads the simulator's count.
    server.Stop();
    EXPECT_EQ(simulator.Answered, 2u);  // the handshake and the reads
}

TEST_F(IpcTest, SimulatorClassIsTheFallback) {
    ServerThread server(place, kSimulatorClass, Simulator());
    ASSERT_EQ(server.Error, "");
    ASSERT_TRUE(Open_Link(link, *system, 6, code)) << LinkResultText(code);
    // Only the simulator's own class is served here, so the opening must have looked for the
    // server class first and then gone on to this one.
    EXPECT_TRUE(link.FoundAsSimulatorClass);
}

TEST_F(IpcTest, NoServerMeansNoSimulatorWindow) {
    EXPECT_FALSE(Open_Link(link, *system, 6, code));
    EXPECT_EQ(code, LinkResult::NoSimulatorWindow);
}

TEST_F(IpcTest, SecondServerForTheSameClassIsRefused) {
    // Stays alive to the end of the test: a live server blocks the second one, whereas a socket
    // left by a dead one is taken over.
    ServerThread first(place, kServerClass, Simulator());
    ASSERT_EQ(first.Error, "");
    ServerThread second(place, kServerClass, Simulator());
    EXPECT_NE(second.Error, "");
}

TEST_F(IpcTest, TimedOutSendsLeaveNoStaleAnswerBehind) {
    std::atomic<int> delayMs{300};
    std::atomic<int> answered{0};
    ServerThread server(place, kServerClass, [&](std::span<uint8_t> block) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        ++answered;
        return Answer(simulator::AnswerBlock(simulator, block, 0));
    });
    ASSERT_EQ(server.Error, "");
    // Set before the opening, so that the handshake is answered at once and only the later sends
    // are slow.
    delayMs = 0;
    ASSERT_TRUE(Open_Link(link, *system, 6, code)) << LinkResultText(code);

    delayMs = 300;
    // Two sends of 20 ms each are given up long before the 300 ms the handler sleeps, so their
    // answers come after the client has stopped waiting.
    link.Timings = {20, 2, 0, 0};
    uint8_t heading[4] = {};
    ASSERT_TRUE(Queue_Read(link, 0x0580, heading, code));
    EXPECT_FALSE(Process_Requests(link, *system, code));
    EXPECT_EQ(code, LinkResult::SendFailed);  // a time-out sets an error, as on Windows

    // The late answers to those two sends must not be taken for this one's.
    delayMs = 0;
    // The server may still be asleep over the earlier sends when this one goes out, so the wait
    // has to be much longer than 300 ms.
    link.Timings = {2000, 1, 0, 0};
    uint8_t pressure[2] = {};
    ASSERT_TRUE(Queue_Read(link, 0x0EC6, pressure, code));
    ASSERT_TRUE(Process_Requests(link, *system, code)) << LinkResultText(code);
    // Had an old answer been accepted, the block would have been read before the server put the
    // pressure in it.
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
    // Destroys the server while the link is open. Queueing still succeeds after this; it is the
    // send that fails.
    server.reset();
    uint8_t b[4];
    ASSERT_TRUE(Queue_Read(link, 0x0564, b, code));
    EXPECT_FALSE(Process_Requests(link, *system, code));
    EXPECT_EQ(code, LinkResult::SendFailed);
}

TEST_F(IpcTest, OtherMessagesAreAnsweredWithZero) {
    int blocks = 0;
    // This handler would answer 1 or more, so an answer of 0 shows that it was not called.
    ServerThread server(place, kServerClass, [&](std::span<uint8_t>) { return BlockAnswer{true, ++blocks, false}; });
    ASSERT_EQ(server.Error, "");
    const WindowHandle window = system->FindTopLevelWindow(kServerClass);
    ASSERT_NE(window, 0u);
    const SendResult r = system->SendWithTimeout(window, 0x0400, 1, 2, 1000);
    EXPECT_TRUE(r.Sent);
    EXPECT_EQ(r.Answer, 0);
    system->ReleaseWindow(window);
    // Joins the server's thread, after which the plain int can be read without a lock.
    server.Stop();
    EXPECT_EQ(blocks, 0);
}

#ifndef _WIN32

constexpr unsigned kNobody = 65534;

bool SharedMemoryExists(const std::string& name) {
    // A false result only means that this user could not open the name; no object is created by
    // looking.
    const int fd = shm_open(("/" + name).c_str(), O_RDONLY, 0);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

sockaddr_un AddressOf(const std::string& path) {
    // The path must fit in sun_path, as snprintf would cut a longer one and the address would name
    // another file.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    return address;
}

// A socket listening at `path` that nobody serves.
int Listen(const std::string& path, int backlog) {
    const sockaddr_un address = AddressOf(path);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // bind creates the socket's file, and closing the descriptor does not remove it.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, backlog) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// With SOCK_NONBLOCK a connect to a listener whose queue is full fails at once instead of waiting
// for a place.
int ConnectTo(const std::string& path, int flags = 0) {
    const sockaddr_un address = AddressOf(path);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | flags, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One message of the wire, with the descriptors given in its control data.
bool SendMessage(int socket, const linux_ipc::WireMessage& message, const std::vector<int>& fds) {
    iovec data{const_cast<linux_ipc::WireMessage*>(&message), sizeof message};
    msghdr header{};
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    // CMSG_SPACE counts the padding after the data and sizes the buffer, while cmsg_len below
    // takes CMSG_LEN, which leaves the padding out.
    std::vector<char> control(CMSG_SPACE(sizeof(int) * fds.size()));
    if (!fds.empty()) {
        header.msg_control = control.data();
        header.msg_controllen = control.size();
        cmsghdr* c = CMSG_FIRSTHDR(&header);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * fds.size());
    }
    // The socket keeps message borders, so a message goes whole or not at all. MSG_NOSIGNAL turns
    // a closed peer into an error instead of a signal that would end the test.
    return sendmsg(socket, &header, MSG_NOSIGNAL) == ssize_t(sizeof message);
}

// The next message on the socket and the descriptor that came with it (-1
// for none); false when none came within the wait.
bool ReceiveMessage(int socket, linux_ipc::WireMessage& message, int& fd, int waitMs) {
    fd = -1;
    pollfd p{socket, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return false;
    iovec data{&message, sizeof message};
    // Room for four descriptors, so that more than the expected one can arrive and be closed
    // below.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)];
    msghdr header{};
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    if (recvmsg(socket, &header, MSG_CMSG_CLOEXEC) != ssize_t(sizeof message)) return false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int received;
            std::memcpy(&received, CMSG_DATA(c) + i * sizeof(int), sizeof received);
            // The first descriptor goes to the caller, who must close it; any further ones are
            // closed here so that they do not pile up.
            if (fd < 0) fd = received;
            else close(received);
        }
    }
    return true;
}

// The server's answer to the message `serial`, or nullopt within the wait.
std::optional<int32_t> ReceiveAnswer(int socket, uint32_t serial, int waitMs) {
    pollfd p{socket, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return std::nullopt;
    linux_ipc::WireAnswer answer{};
    // An answer with another serial also counts as none, and it has been taken off the socket by
    // then.
    if (recv(socket, &answer, sizeof answer, 0) != ssize_t(sizeof answer) || answer.Serial != serial)
        return std::nullopt;
    return answer.Result;
}

// An anonymous block of `size` bytes, sealed against shrinking or not.
int MemoryBlock(off_t size, bool sealed) {
    const int fd = memfd_create("test-block", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    // The size has to be set before the seals, because F_SEAL_GROW would refuse it afterwards.
    if (fd < 0 || ftruncate(fd, size) != 0) return -1;
    // F_SEAL_SEAL fixes the set of seals, so no later holder of the descriptor can add to it.
    if (sealed && fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) return -1;
    return fd;
}

TEST_F(IpcTest, BlockIsNamedNowhere) {
    // Nothing the link makes outlives the process, however it ends.
    ServerThread server(place, kServerClass, Simulator());
    ASSERT_EQ(server.Error, "");
    ASSERT_TRUE(Open_Link(link, *system, 6, code)) << LinkResultText(code);
    // Looked up while the link is open, when a named block would have to be there.
    EXPECT_FALSE(SharedMemoryExists(BlockName(uint32_t(getpid()))));
    uint8_t lat[4] = {};
    ASSERT_TRUE(Queue_Read(link, 0x0564, lat, code));
    EXPECT_TRUE(Process_Requests(link, *system, code)) << LinkResultText(code);
}

TEST_F(IpcTest, ObjectLeftUnderOurBlocksNameDoesNotStopTheOpening) {
    ServerThread server(place, kServerClass, Simulator());
    ASSERT_EQ(server.Error, "");
    // What a dead process with our id would have left, had it named its block.
    const std::string name = "/" + BlockName(uint32_t(getpid()));
    // O_EXCL makes this fail if the name is already taken, so the object is certain to be the
    // test's own.
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(Open_Link(link, *system, 6, code)) << LinkResultText(code);
    Close_Link(link, *system);
    shm_unlink(name.c_str());
}

TEST(IpcStaleBlock, ObjectOfAnotherUserUnderOurBlocksNameDoesNotStopTheOpening) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to run a process as another user";
    // A user's link cannot remove another user's object from the shared
    // folder; the child, run as nobody, finds one of root's under its name.
    int go[2];
    // The object's name contains the child's process id, known only after the fork. The child
    // therefore waits on this pipe until the parent has made the object.
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    if (child == 0) {
        char byte;
        if (read(go[0], &byte, 1) != 1) _exit(100);
        // The group has to change first, since a process that has given up root may no longer
        // change it. The folder is made afterwards so that it belongs to the new user.
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(101);
        char pattern[] = "/tmp/qmr-ipc-XXXXXX";
        if (!mkdtemp(pattern)) _exit(102);
        const IpcPlace place{pattern};
        // Reported if the server does not start; 100 to 102 stand for the earlier steps and 0 for
        // a link that opened.
        int result = 103;
        {
            // The inner block closes the link and stops the server before the folder is removed;
            // _exit runs no destructors.
            simulator::SimulatorServer simulator;
            ServerThread server(place, kServerClass, [&](std::span<uint8_t> block) {
                return Answer(simulator::AnswerBlock(simulator, block, 0));
            });
            auto system = MakeSystemIpc(place);
            FsuipcLink link;
            link.Timings = {500, 2, 0, 0};
            LinkResult code = LinkResult::Ok;
            if (server.Error.empty()) result = Open_Link(link, *system, 6, code) ? 0 : int(code);
            Close_Link(link, *system);
        }
        std::filesystem::remove_all(pattern);
        _exit(result);
    }
    ASSERT_GT(child, 0);
    const std::string name = "/" + BlockName(uint32_t(child));
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    // Not an ASSERT: leaving here would skip the write below, and the child would go on waiting
    // for its byte.
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
    EXPECT_EQ(write(go[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    shm_unlink(name.c_str());
    close(go[0]);
    close(go[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the opening's code, or the child's step that failed";
}

TEST_F(IpcTest, ListenerThatNeverAcceptsIsASendTimeOut) {
    // A listener whose one-place queue is full: a connect that waited for a
    // place would wait for ever.
    const std::string path = place.Folder + "/" + kServerClass;
    const int listener = Listen(path, 0);
    ASSERT_GE(listener, 0);
    // Takes the only place in the queue, so the link's own connect finds it full.
    const int queued = ConnectTo(path, SOCK_NONBLOCK);
    ASSERT_GE(queued, 0);
    link.Timings = {100, 2, 0, 0};
    // Runs on another thread, so the test can notice an opening that hangs. Two sends of 100 ms
    // should end far within the 20 seconds allowed.
    auto opening = std::async(std::launch::async, [&] {
        LinkResult c = LinkResult::Ok;
        const bool opened = Open_Link(link, *system, 6, c);
        return std::pair(opened, c);
    });
    const bool ended = opening.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    close(listener);  // releases a connect still waiting, so the test ends either way
    const auto [opened, result] = opening.get();
    close(queued);
    EXPECT_TRUE(ended) << "the opening did not give up";
    EXPECT_FALSE(opened);
    EXPECT_EQ(result, LinkResult::SendFailed) << LinkResultText(result);
    // A failed opening must also give back the block it had made.
    EXPECT_EQ(link.BlockStart, nullptr);
}

TEST_F(IpcTest, FolderThatIsNotOursAloneIsRefused) {
    // Serves the folder throughout, so a row that does not open was refused because of the folder
    // and not for want of a server.
    ServerThread server(place, kServerClass, Simulator());
    ASSERT_EQ(server.Error, "");
    const std::string alias = place.Folder + "-alias";
    ASSERT_EQ(symlink(place.Folder.c_str(), alias.c_str()), 0);
    const struct {
        const char* Name;
        std::string Folder;
        mode_t Mode;
        uid_t Owner;
        bool Opens;
    } cases[] = {
        {"ours, mode 0700", place.Folder, 0700, geteuid(), true},
        {"the group may look in", place.Folder, 0750, geteuid(), false},
        {"others may pass through", place.Folder, 0701, geteuid(), false},
        {"others may write", place.Folder, 0703, geteuid(), false},
        {"a link to our folder", alias, 0700, geteuid(), false},
        {"another user's", place.Folder, 0700, kNobody, false},
    };
    for (const auto& c : cases) {
        if (c.Owner != geteuid() && geteuid() != 0) continue;  // only root can give a folder away
        ASSERT_EQ(chmod(place.Folder.c_str(), c.Mode), 0);
        // A group of -1 leaves the group as it is.
        ASSERT_EQ(chown(place.Folder.c_str(), c.Owner, gid_t(-1)), 0);
        auto other = MakeSystemIpc(IpcPlace{c.Folder});
        FsuipcLink probe;
        code = LinkResult::Ok;
        EXPECT_EQ(Open_Link(probe, *other, 6, code), c.Opens) << c.Name;
        // A refused folder looks to the caller just like one without a server.
        EXPECT_EQ(code, c.Opens ? LinkResult::Ok : LinkResult::NoSimulatorWindow) << c.Name;
        Close_Link(probe, *other);
    }
    // Puts the owner and mode back so that the folder can be cleaned up; removing the alias takes
    // away the link itself, not the folder it points to.
    EXPECT_EQ(chown(place.Folder.c_str(), geteuid(), gid_t(-1)), 0);
    EXPECT_EQ(chmod(place.Folder.c_str(), 0700), 0);
    std::filesystem::remove(alias);
}

TEST_F(IpcTest, ServerThatShrinksTheBlockCannot) {
    // A server of our own user that cuts the block it was handed to nothing
    // (by the descriptor it got, or by the name in the message) and answers
    // 1: the client would fault on its next look at the block.
    const std::string path = place.Folder + "/" + kServerClass;
    const int listener = Listen(path, 4);
    ASSERT_GE(listener, 0);
    std::atomic<int> blocks{0}, shrunk{0};
    std::thread hostile([&] {
        pollfd p{listener, POLLIN, 0};
        // Bounds the wait for a client, so that the join below returns even if the opening never
        // connects.
        if (poll(&p, 1, 10000) <= 0) return;
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        linux_ipc::WireMessage message{};
        int fd = -1;
        while (client >= 0 && ReceiveMessage(client, message, fd, 2000)) {
            if (fd < 0) {
                // The name came over the socket, so it is ended here before being read as a
                // string.
                message.BlockName[sizeof message.BlockName - 1] = 0;
                fd = shm_open(("/" + std::string(message.BlockName)).c_str(), O_RDWR, 0);
            }
            if (fd >= 0) {
                ++blocks;
                // Counts the cuts that worked. The seals on the client's block must make each of
                // them fail, which leaves shrunk at 0.
                if (ftruncate(fd, 0) == 0) ++shrunk;
                close(fd);
            }
            const linux_ipc::WireAnswer answer{message.Serial, 1};
            if (send(client, &answer, sizeof answer, MSG_NOSIGNAL) != ssize_t(sizeof answer)) break;
        }
        if (client >= 0) close(client);
    });
    link.Timings = {2000, 1, 0, 0};
    // Every round is answered with the block as the client left it: versions 0.
    EXPECT_FALSE(Open_Link(link, *system, 6, code));
    EXPECT_EQ(code, LinkResult::ServerTooOld) << LinkResultText(code);
    // Closing the link ends the other thread's wait for a further message, so this comes before
    // the join.
    Close_Link(link, *system);
    hostile.join();
    close(listener);
    // One block for each message of the opening, which shows that the cut was really tried each
    // time.
    EXPECT_EQ(blocks.load(), 5);
    EXPECT_EQ(shrunk.load(), 0);
}

TEST_F(IpcTest, ServerTakesOnlyABlockThatCannotShrinkUnderIt) {
    std::atomic<int> served{0};
    ServerThread server(place, kServerClass, [&](std::span<uint8_t> block) {
        ++served;
        // The handler must be given exactly kBlockSize bytes, even from the larger block in the
        // last row.
        return BlockAnswer{block.size() == kBlockSize, 1, false};
    });
    ASSERT_EQ(server.Error, "");
    // One connection carries all the rows, so refusing a message must not end it for the next.
    const int socket = ConnectTo(place.Folder + "/" + kServerClass);
    ASSERT_GE(socket, 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    const std::string file = place.Folder + "/file";
    const int regular = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // The file has the right size, so size cannot be the reason it is refused.
    ASSERT_EQ(ftruncate(regular, kBlockSize), 0);
    const int good = MemoryBlock(kBlockSize, true);
    const struct {
        const char* Name;
        std::vector<int> Fds;
        int32_t Answer;
    } cases[] = {
        {"no block", {}, 0},
        {"a pipe", {pipeEnds[0]}, 0},
        {"a regular file", {regular}, 0},
        {"a block that may shrink", {MemoryBlock(kBlockSize, false)}, 0},
        {"a sealed block that is too small", {MemoryBlock(kBlockSize - 1, true)}, 0},
        {"two blocks", {good, MemoryBlock(kBlockSize, true)}, 0},
        {"a sealed block of the block's size", {good}, 1},
        {"a larger sealed block", {MemoryBlock(2 * kBlockSize, true)}, 1},
    };
    uint32_t serial = 0;
    int expectServed = 0;
    for (const auto& c : cases) {
        linux_ipc::WireMessage message{++serial, linux_ipc::MessageNumber(kIpcMessageName), 0xC000, 0, {}};
        // The name is filled in for each row, so the rows differ only in the descriptors sent.
        std::snprintf(message.BlockName, sizeof message.BlockName, "%s", BlockName(uint32_t(getpid())).c_str());
        ASSERT_TRUE(SendMessage(socket, message, c.Fds)) << c.Name;
        EXPECT_EQ(ReceiveAnswer(socket, serial, 5000), std::optional<int32_t>(c.Answer)) << c.Name;
        // Answer is 1 just in the rows where the handler should run, so it also serves as the
        // expected count. The refused rows must be answered 0 without reaching the handler.
        expectServed += c.Answer;
        EXPECT_EQ(served.load(), expectServed) << c.Name;
    }
    for (const auto& c : cases)
        for (int fd : c.Fds)
            if (fd != good) close(fd);
    // This descriptor stands in two rows, so the loop skips it and it is closed once here.
    close(good);
    close(pipeEnds[1]);
    close(socket);
}

TEST_F(IpcTest, SocketLeftByAGoneServerIsNoWindowAndIsTakenOver) {
    const std::string path = place.Folder + "/" + kServerClass;
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);  // bound, never listened: what a killed server leaves
    // The socket's file exists but a connect to it is refused, which must read as no window rather
    // than a failed send.
    EXPECT_FALSE(Open_Link(link, *system, 6, code));
    EXPECT_EQ(code, LinkResult::NoSimulatorWindow);
    // A plain bind would fail on the path that is still there, so the server has to clear the dead
    // socket away first.
    ServerThread server(place, kServerClass, Simulator());
    EXPECT_EQ(server.Error, "");
    EXPECT_TRUE(Open_Link(link, *system, 6, code)) << LinkResultText(code);
}

TEST(IpcFolder, DefaultIsTheRuntimeFolder) {
    EXPECT_EQ(DefaultIpcFolder("/run/user/1000"), "/run/user/1000");
    const std::string fallback = (std::filesystem::temp_directory_path() / ("quillmere-" + std::to_string(geteuid()))).string();
    // A missing, empty or relative folder falls back to one in the temporary directory. The user
    // id in its name keeps the users apart.
    EXPECT_EQ(DefaultIpcFolder(nullptr), fallback);
    EXPECT_EQ(DefaultIpcFolder(""), fallback);
    EXPECT_EQ(DefaultIpcFolder("relative"), fallback);
}

TEST(IpcFolder, OverlongSocketPathIsRefusedNotCut) {
    // With 120 letters the path exceeds the 108 bytes Linux gives sun_path. A cut path would name
    // another socket, so the server fails to start and the client finds no window.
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
}  // namespace qmr::simlink
