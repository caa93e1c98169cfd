// SPDX-License-Identifier: GPL-3.0-or-later
// The server side on Linux: a sequenced-packet socket named after the
// window class in the folder. Only clients of this server's own user are
// served (the socket's peer credentials); each message names the client's
// block, which is opened only when its name has the protocol's form and
// the object belongs to that user.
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

#include "platform/ipc/Ipc.h"
#include "platform/ipc/LinuxIpcWire.h"
#include "simlink/LinkProtocol.h"

namespace qmr::platform {

using namespace linux_ipc;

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
        // The folder must be this user's alone (mode 0700): nobody else may
        // put a socket there or reach ours.
        struct stat info {};
        if (lstat(folder_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
            (info.st_mode & 077) != 0)
            return Fail(error, folder_ + " is not a folder of this user alone");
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
        pid_t Pid;
        uid_t Uid;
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
        clients_.push_back({fd, peer.pid, peer.uid});
    }

    // False when the client has gone.
    bool Answer(const Client& client, const BlockHandler& handler, bool& stop) {
        WireMessage message{};
        const ssize_t got = recv(client.Fd, &message, sizeof message, MSG_DONTWAIT);
        if (got == 0) return false;
        if (got < 0) return errno == EAGAIN || errno == EINTR;
        if (got != ssize_t(sizeof message)) return true;  // not a message: no answer
        // Any other message gets what a window's default handling gives: 0.
        BlockAnswer answer{true, 0, false};
        if (message.Message == MessageNumber(simlink::kIpcMessageName)) answer = AnswerBlock(client, message, handler);
        stop = answer.StopAfterwards;
        if (!answer.Answers) return true;
        const WireAnswer wire{message.Serial, answer.Result};
        return send(client.Fd, &wire, sizeof wire, MSG_NOSIGNAL) == ssize_t(sizeof wire);
    }

    // The name must be the protocol's, NUL-terminated in its field, so it
    // cannot name another user's object or a path.
    static bool BlockNameIsOurs(const WireMessage& message) {
        const char* end = static_cast<const char*>(std::memchr(message.BlockName, 0, sizeof message.BlockName));
        if (!end) return false;
        const std::string name(message.BlockName, end);
        const std::string prefix = std::string(simlink::kIpcMessageName) + ":";
        return name.rfind(prefix, 0) == 0 && name.find('/') == std::string::npos;
    }

    static BlockAnswer AnswerBlock(const Client& client, const WireMessage& message, const BlockHandler& handler) {
        if (!BlockNameIsOurs(message)) return {true, 0, false};
        const std::string name = SharedMemoryName(message.BlockName);
        const int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0);
        if (fd < 0) return {true, 0, false};
        struct stat info {};
        BlockAnswer answer{true, 0, false};
        if (fstat(fd, &info) == 0 && info.st_uid == client.Uid && info.st_size >= off_t(simlink::kBlockSize)) {
            void* view = mmap(nullptr, simlink::kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (view != MAP_FAILED) {
                answer = handler(std::span<uint8_t>(static_cast<uint8_t*>(view), simlink::kBlockSize));
                munmap(view, simlink::kBlockSize);
            }
        }
        close(fd);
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

}  // namespace qmr::platform
