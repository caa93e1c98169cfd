// SPDX-License-Identifier: GPL-3.0-or-later
// The server side on Linux (the wire: LinuxIpcWire.h): a sequenced-packet
// socket named after the window class in the folder. Only clients of this
// server's own user are served (the socket's peer credentials); each link
// message brings the client's block as a descriptor, which is mapped only
// when it is sealed against shrinking, so the client cannot cut it short
// under the server's view either.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "simlink/ipc/LinuxIpcServer.h"
#include "simlink/ipc/LinuxIpcWire.h"
#include "simlink/LinkProtocol.h"

namespace qmr::simlink {

using namespace linux_ipc;

namespace {

ServerStart Fail(std::string& error, const std::string& why) {
    error = why;
    return ServerStart::Failed;
}

// The descriptors that came with one packet; they close with it.
struct Received {
    std::vector<int> Fds;
    bool Cut = false;  // more came than there was room for
    Received() = default;
    Received(const Received&) = delete;
    Received& operator=(const Received&) = delete;
    ~Received() {
        for (int fd : Fds) close(fd);
    }
};

// Only a memory file sealed against shrinking is mapped: a file the
// client could cut short would fault this process at its next access.
BlockAnswer AnswerBlock(int fd, const SharedBlockHandler& handler) {
    const int seals = fcntl(fd, F_GET_SEALS);
    struct stat info {};
    if (seals < 0 || !(seals & F_SEAL_SHRINK) || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size < off_t(kBlockSize))
        return {true, 0, false};
    void* view = mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) return {true, 0, false};
    const BlockAnswer answer = handler(std::span<uint8_t>(static_cast<uint8_t*>(view), kBlockSize), fd);
    munmap(view, kBlockSize);
    return answer;
}

}  // namespace

LinuxIpcServer::LinuxIpcServer(IpcPlace place, std::string className, PeerWatcher watcher)
    : path_(SocketPath(place.Folder, className)), folder_(std::move(place.Folder)), watcher_(std::move(watcher)) {}

LinuxIpcServer::~LinuxIpcServer() {
    for (const Client& c : clients_) close(c.Fd);
    if (listen_ >= 0) {
        close(listen_);
        unlink(path_.c_str());
    }
    if (stop_ >= 0) close(stop_);
}

bool LinuxIpcServer::Answering(const IpcPlace& place, const std::string& className) {
    const std::string path = SocketPath(place.Folder, className);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (!FolderIsOurs(place.Folder) || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // A full queue of connections (EAGAIN) is a live server too.
    const bool answering = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 || errno == EAGAIN;
    close(fd);
    return answering;
}

ServerStart LinuxIpcServer::Start(std::string& error) {
    if (mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) return Fail(error, "cannot create " + folder_);
    // Nobody else may put a socket there or reach ours.
    if (!FolderIsOurs(folder_)) return Fail(error, folder_ + " is not a folder of this user alone (mode 0700)");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path_.size() >= sizeof address.sun_path) return Fail(error, "socket path too long: " + path_);
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);

    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return Fail(error, "cannot create a socket");
    // A socket left by a server that is gone is taken over; a live one is not.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        close(fd);
        error = "another server already answers at " + path_;
        return ServerStart::Taken;
    }
    close(fd);
    unlink(path_.c_str());

    listen_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listen_, 16) != 0) {
        if (listen_ >= 0) close(listen_);
        listen_ = -1;
        return Fail(error, "cannot listen at " + path_ + ": " + std::strerror(errno));
    }
    stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop_ < 0) return Fail(error, "cannot create the stop event");
    rlimit limit{};
    const bool limited = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < RLIM_INFINITY;
    descriptorLimit_ = limited ? int(std::min<rlim_t>(limit.rlim_cur, 1 << 30)) : 0;
    return ServerStart::Started;
}

void LinuxIpcServer::Serve(const BlockHandler& handler) {
    while (ServeFor(handler, -1)) {
    }
}

bool LinuxIpcServer::ServeFor(const BlockHandler& handler, int waitMs, int wakeFd) {
    return ServeShared([&handler](std::span<uint8_t> block, int) { return handler(block); }, waitMs, wakeFd);
}

bool LinuxIpcServer::ServeShared(const SharedBlockHandler& handler, int waitMs, int wakeFd) {
    if (listen_ < 0 || stop_ < 0 || stopped_) return false;
    // While accepting pauses the listening socket is left out (poll passes
    // over a negative descriptor), so a connection waiting there does not
    // wake this loop again and again.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    const bool accepting = now >= acceptPausedUntil_;
    int wait = waitMs < 0 ? -1 : waitMs;
    if (!accepting) {
        const auto paused = std::chrono::ceil<std::chrono::milliseconds>(acceptPausedUntil_ - now).count();
        wait = wait < 0 ? int(paused) : std::min(wait, int(paused));
    }
    std::vector<pollfd> fds = {{stop_, POLLIN, 0}, {accepting ? listen_ : -1, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (const Client& c : clients_) fds.push_back({c.Fd, POLLIN, 0});
    const int ready = poll(fds.data(), fds.size(), wait);
    if (ready < 0) return errno == EINTR || errno == EAGAIN;
    if (fds[0].revents) {
        stopped_ = true;
        return false;
    }
    if (fds[1].revents & POLLIN) Accept();
    // Walk backwards so that dropping a client keeps the rest in step.
    constexpr size_t kFirstClient = 3;
    for (size_t i = fds.size(); i-- > kFirstClient;) {
        bool stop = false;
        const size_t c = i - kFirstClient;
        const Answered answered = fds[i].revents ? Answer(clients_[c], handler, stop) : Answered::Kept;
        if (answered != Answered::Kept) {
            close(clients_[c].Fd);
            Tell(answered == Answered::Gone ? PeerEvent::Left : PeerEvent::Dropped, clients_[c].Process);
            clients_.erase(clients_.begin() + std::ptrdiff_t(c));
            acceptPausedUntil_ = {};  // a descriptor is free again
        }
        if (stop) {
            stopped_ = true;
            return false;
        }
    }
    return true;
}

void LinuxIpcServer::Stop() {
    const uint64_t one = 1;
    if (stop_ >= 0 && write(stop_, &one, sizeof one) < 0) {
        // Already signalled: the counter is full only after 2^64 stops.
    }
}

void LinuxIpcServer::Tell(PeerEvent event, pid_t process) const {
    if (watcher_) watcher_(event, process);
}

void LinuxIpcServer::Accept() {
    const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        // Out of descriptors (or kernel memory): the connection stays
        // queued and the socket readable; trying again at once would spin.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            acceptPausedUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAcceptPauseMs);
            Tell(PeerEvent::Full, 0);
        }
        return;
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    const bool known = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0;
    if (!known || peer.uid != geteuid()) {
        close(fd);  // other users' programs are not served
        Tell(PeerEvent::Refused, known ? peer.pid : 0);
        return;
    }
    // A client taking one of the last descriptors would leave none for
    // the blocks the others send (and, in the bridge, for Wine's own
    // work): it is let go at once, as when none is left.
    if (descriptorLimit_ > 0 && fd >= descriptorLimit_ - kSpareDescriptors) {
        close(fd);
        acceptPausedUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAcceptPauseMs);
        Tell(PeerEvent::Full, peer.pid);
        return;
    }
    clients_.push_back({fd, peer.pid});
    Tell(PeerEvent::Connected, peer.pid);
}

LinuxIpcServer::Answered LinuxIpcServer::Answer(const Client& client, const SharedBlockHandler& handler,
                                                 bool& stop) {
    WireMessage message{};
    iovec data{&message, sizeof message};
    // Room for a few descriptors, so that a message with more than one is seen as such.
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
    msghdr header{};
    header.msg_iov = &data;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(client.Fd, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (got == 0) return Answered::Gone;
    if (got < 0) return errno == EAGAIN || errno == EINTR ? Answered::Kept : Answered::Gone;
    Received received;
    received.Cut = (header.msg_flags & MSG_CTRUNC) != 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        for (size_t i = 0; i < (c->cmsg_len - CMSG_LEN(0)) / sizeof(int); ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
            received.Fds.push_back(fd);
        }
    }
    // Not a message: no answer.
    if (got != ssize_t(sizeof message) || (header.msg_flags & MSG_TRUNC)) return Answered::Kept;
    // Any other message gets what a window's default handling gives: 0.
    BlockAnswer answer{true, 0, false};
    if (message.Message == MessageNumber(kIpcMessageName) && received.Fds.size() == 1 && !received.Cut)
        answer = AnswerBlock(received.Fds[0], handler);
    stop = answer.StopAfterwards;
    if (!answer.Answers) return Answered::Kept;
    // Never waits: an honest client reads each answer before it sends
    // again, so one whose queue is full sends without reading.
    const WireAnswer wire{message.Serial, answer.Result};
    if (send(client.Fd, &wire, sizeof wire, MSG_NOSIGNAL | MSG_DONTWAIT) == ssize_t(sizeof wire))
        return Answered::Kept;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS ? Answered::Undelivered : Answered::Gone;
}

std::unique_ptr<IpcServer> MakeIpcServer(const IpcPlace& place, const std::string& className) {
    return std::make_unique<LinuxIpcServer>(place, className);
}

}  // namespace qmr::simlink
