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
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "simulator/IpcServer.h"
#include "simlink/ipc/LinuxIpcWire.h"
#include "simlink/LinkProtocol.h"

namespace qmr::simulator {

using namespace simlink::linux_ipc;
using simlink::IpcPlace;

namespace {

class LinuxIpcServer final : public IpcServer {
public:
    LinuxIpcServer(IpcPlace place, std::string className)
        : path_(SocketPath(place.Folder, className)), folder_(std::move(place.Folder)) {}

    ~LinuxIpcServer() override {
        for (const Client& c : clients_) close(c.Fd);
        if (listen_ >= 0) {
            close(listen_);
            unlink(path_.c_str());
        }
        if (stop_ >= 0) close(stop_);
    }

    ServerStart Start(std::string& error) override {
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
        return ServerStart::Started;
    }

    void Serve(const BlockHandler& handler) override {
        if (listen_ < 0 || stop_ < 0) return;
        for (;;) {
            std::vector<pollfd> fds = {{stop_, POLLIN, 0}, {listen_, POLLIN, 0}};
            for (const Client& c : clients_) fds.push_back({c.Fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[0].revents) return;
            if (fds[1].revents & POLLIN) Accept();
            // Walk backwards so that dropping a client keeps the rest in step.
            bool stop = false;
            for (size_t i = fds.size(); i-- > 2;) {
                if (fds[i].revents && !Answer(clients_[i - 2], handler, stop)) {
                    close(clients_[i - 2].Fd);
                    clients_.erase(clients_.begin() + std::ptrdiff_t(i - 2));
                }
                if (stop) return;
            }
        }
    }

    void Stop() override {
        const uint64_t one = 1;
        if (stop_ >= 0 && write(stop_, &one, sizeof one) < 0) {
            // Already signalled: the counter is full only after 2^64 stops.
        }
    }

    std::string Address() const override { return path_; }

private:
    struct Client {
        int Fd;
    };

    static ServerStart Fail(std::string& error, const std::string& why) {
        error = why;
        return ServerStart::Failed;
    }

    void Accept() {
        const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        ucred peer{};
        socklen_t length = sizeof peer;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != geteuid()) {
            close(fd);  // other users' programs are not served
            return;
        }
        clients_.push_back({fd});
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

    // False when the client has gone.
    bool Answer(const Client& client, const BlockHandler& handler, bool& stop) {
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
        if (got == 0) return false;
        if (got < 0) return errno == EAGAIN || errno == EINTR;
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
        if (got != ssize_t(sizeof message) || (header.msg_flags & MSG_TRUNC)) return true;  // not a message: no answer
        // Any other message gets what a window's default handling gives: 0.
        BlockAnswer answer{true, 0, false};
        if (message.Message == MessageNumber(simlink::kIpcMessageName) && received.Fds.size() == 1 && !received.Cut)
            answer = AnswerBlock(received.Fds[0], handler);
        stop = answer.StopAfterwards;
        if (!answer.Answers) return true;
        const WireAnswer wire{message.Serial, answer.Result};
        return send(client.Fd, &wire, sizeof wire, MSG_NOSIGNAL) == ssize_t(sizeof wire);
    }

    // Only a memory file sealed against shrinking is mapped: a file the
    // client could cut short would fault this process at its next access.
    static BlockAnswer AnswerBlock(int fd, const BlockHandler& handler) {
        const int seals = fcntl(fd, F_GET_SEALS);
        struct stat info {};
        if (seals < 0 || !(seals & F_SEAL_SHRINK) || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_size < off_t(simlink::kBlockSize))
            return {true, 0, false};
        void* view = mmap(nullptr, simlink::kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (view == MAP_FAILED) return {true, 0, false};
        const BlockAnswer answer = handler(std::span<uint8_t>(static_cast<uint8_t*>(view), simlink::kBlockSize));
        munmap(view, simlink::kBlockSize);
        return answer;
    }

    std::string path_;
    std::string folder_;
    int listen_ = -1;
    int stop_ = -1;
    std::vector<Client> clients_;
};

}  // namespace

std::unique_ptr<IpcServer> MakeIpcServer(const IpcPlace& place, const std::string& className) {
    return std::make_unique<LinuxIpcServer>(place, className);
}

}  // namespace qmr::simulator
