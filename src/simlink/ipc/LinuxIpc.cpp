// SPDX-License-Identifier: GPL-3.0-or-later
// The link's system calls on Linux (the wire: LinuxIpcWire.h): a
// connection to the server's socket is the window, an anonymous sealed
// memory file the section; atoms are numbers of this process only, and
// each message carries its atom's name and the block of that name.
//
// Nothing here waits without a bound: the socket never blocks, and a
// server whose queue of connections is full is a window whose sends time
// out, as a busy window's do on Windows.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "simlink/ipc/SystemIpc.h"
#include "simlink/ipc/LinuxIpcWire.h"

namespace qmr::simlink {

using namespace linux_ipc;

std::string DefaultIpcFolder(const char* runtimeDir) {
    if (runtimeDir && *runtimeDir == '/') return runtimeDir;
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error || temp.empty()) temp = "/tmp";
    return (temp / ("quillmere-" + std::to_string(geteuid()))).string();
}

namespace {

using Clock = std::chrono::steady_clock;

// MFD_NOEXEC_SEAL (Linux 6.3); systems that insist on it refuse a memory file without it.
constexpr unsigned kNoExecSeal = 0x0008U;

enum class Connection { Made, Waiting, Failed };

// One step of a connect that never blocks. A server's full queue of
// connections says EAGAIN; the connect is then simply tried again.
Connection TryConnect(int fd, const sockaddr_un& address) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return Connection::Made;
    switch (errno) {
        case EISCONN: return Connection::Made;
        case EAGAIN:
        case EINPROGRESS:
        case EALREADY:
        case EINTR: return Connection::Waiting;
        default: return Connection::Failed;
    }
}

// Only a server of our own user counts as the simulator.
bool PeerIsUs(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == geteuid();
}

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<int64_t>(left, 0, INT32_MAX));
}

class LinuxIpc final : public IpcSystem {
public:
    explicit LinuxIpc(IpcPlace place) : place_(std::move(place)) {}

    ~LinuxIpc() override {
        for (auto& [handle, window] : windows_) close(window.Fd);
        for (auto& [handle, section] : sections_) close(section.Fd);
    }

    WindowHandle FindTopLevelWindow(const std::string& className) override {
        if (!FolderIsOurs(place_.Folder)) return 0;
        const std::string path = SocketPath(place_.Folder, className);
        Window window{};
        window.Address.sun_family = AF_UNIX;
        if (path.size() >= sizeof window.Address.sun_path) return 0;
        std::memcpy(window.Address.sun_path, path.c_str(), path.size() + 1);
        window.Fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (window.Fd < 0) return 0;
        const Connection connection = TryConnect(window.Fd, window.Address);
        if (connection == Connection::Failed || (connection == Connection::Made && !PeerIsUs(window.Fd))) {
            close(window.Fd);
            return 0;
        }
        window.State = connection == Connection::Made ? WindowState::Connected : WindowState::Waiting;
        const WindowHandle handle = WindowHandle(window.Fd) + 1;
        windows_[handle] = window;
        return handle;
    }

    void ReleaseWindow(WindowHandle window) override {
        const auto it = windows_.find(window);
        if (it == windows_.end()) return;
        close(it->second.Fd);
        windows_.erase(it);
    }

    uint32_t RegisterMessage(const std::string& name) override { return name.empty() ? 0 : MessageNumber(name); }

    uint32_t CurrentProcessId() override { return uint32_t(getpid()); }

    uint16_t AddGlobalAtom(const std::string& name) override {
        if (name.empty()) return 0;
        for (uint32_t atom = 0xC000; atom <= 0xFFFF; ++atom) {
            if (atoms_.emplace(uint16_t(atom), name).second) return uint16_t(atom);
        }
        return 0;
    }

    void DeleteGlobalAtom(uint16_t atom) override { atoms_.erase(atom); }

    // An anonymous memory file: no name in any folder, so nothing is left
    // behind however the process ends, and no other process's object can
    // stand in the way. Sealed, so the server can neither shrink it under
    // our view (a fault on our next read) nor grow it.
    SectionResult CreateSection(const std::string& name, uint32_t size) override {
        int fd = memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING | kNoExecSeal);
        if (fd < 0 && errno == EINVAL) fd = memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd < 0) return {};
        if (ftruncate(fd, off_t(size)) != 0 || fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
            close(fd);
            return {};
        }
        const SectionHandle handle = SectionHandle(fd) + 1;
        sections_[handle] = {fd, name};
        return {handle, false};
    }

    uint8_t* MapSection(SectionHandle section, uint32_t size) override {
        const auto it = sections_.find(section);
        if (it == sections_.end()) return nullptr;
        void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, it->second.Fd, 0);
        return view == MAP_FAILED ? nullptr : static_cast<uint8_t*>(view);
    }

    void UnmapSection(uint8_t* view, uint32_t size) override { munmap(view, size); }

    void CloseSection(SectionHandle section) override {
        const auto it = sections_.find(section);
        if (it == sections_.end()) return;
        close(it->second.Fd);
        sections_.erase(it);
    }

    SendResult SendWithTimeout(WindowHandle handle, uint32_t message, uint32_t wParam, uint32_t lParam,
                               uint32_t timeoutMs) override {
        const auto it = windows_.find(handle);
        if (it == windows_.end()) return {false, 0, uint32_t(EBADF)};
        Window& window = it->second;
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        if (const uint32_t error = Connect(window, deadline)) return {false, 0, error};

        WireMessage request{++serial_, message, wParam, lParam, {}};
        // The atom's name is the block's name; an atom of no name sends none.
        int block = -1;
        if (const auto atom = atoms_.find(uint16_t(wParam)); wParam <= 0xFFFF && atom != atoms_.end()) {
            std::strncpy(request.BlockName, atom->second.c_str(), sizeof request.BlockName - 1);
            for (const auto& [h, section] : sections_)
                if (section.Name == atom->second) block = section.Fd;
        }
        if (const uint32_t error = Send(window.Fd, request, block, deadline)) return {false, 0, error};

        for (;;) {
            // Like Windows, a time-out leaves an error of its own.
            const int left = MillisecondsLeft(deadline);
            if (left <= 0) return {false, 0, uint32_t(ETIMEDOUT)};
            pollfd p{window.Fd, POLLIN, 0};
            const int ready = poll(&p, 1, left);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) return {false, 0, uint32_t(errno)};
            if (ready == 0) return {false, 0, uint32_t(ETIMEDOUT)};
            WireAnswer answer{};
            const ssize_t got = recv(window.Fd, &answer, sizeof answer, 0);
            if (got == 0) return {false, 0, uint32_t(ECONNRESET)};  // the server went away
            if (got < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                return {false, 0, uint32_t(errno)};
            }
            // An answer to an earlier, timed-out message, or not an answer at all.
            if (got != ssize_t(sizeof answer) || answer.Serial != request.Serial) continue;
            return {true, answer.Result, 0};
        }
    }

    void Pause(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

private:
    enum class WindowState { Waiting, Connected, Refused };
    struct Window {
        int Fd = -1;
        WindowState State = WindowState::Waiting;
        sockaddr_un Address{};
    };
    struct Section {
        int Fd;
        std::string Name;
    };

    // Finishes a connect the server's full queue held back, within this
    // send's time; 0 once connected, else the error for the send.
    static uint32_t Connect(Window& window, Clock::time_point deadline) {
        while (window.State == WindowState::Waiting) {
            switch (TryConnect(window.Fd, window.Address)) {
                case Connection::Made:
                    window.State = PeerIsUs(window.Fd) ? WindowState::Connected : WindowState::Refused;
                    break;
                case Connection::Failed: return uint32_t(errno ? errno : ECONNREFUSED);
                case Connection::Waiting:
                    // The kernel does not say when the queue has room: look again shortly.
                    if (MillisecondsLeft(deadline) <= 0) return uint32_t(ETIMEDOUT);
                    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(5, MillisecondsLeft(deadline))));
                    break;
            }
        }
        return window.State == WindowState::Refused ? uint32_t(EPERM) : 0;
    }

    // One packet, with the block's descriptor when there is one; 0 when sent.
    static uint32_t Send(int fd, const WireMessage& request, int block, Clock::time_point deadline) {
        iovec data{const_cast<WireMessage*>(&request), sizeof request};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr header{};
        header.msg_iov = &data;
        header.msg_iovlen = 1;
        if (block >= 0) {
            header.msg_control = control;
            header.msg_controllen = sizeof control;
            cmsghdr* rights = CMSG_FIRSTHDR(&header);
            rights->cmsg_level = SOL_SOCKET;
            rights->cmsg_type = SCM_RIGHTS;
            rights->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(rights), &block, sizeof block);
        }
        for (;;) {
            if (sendmsg(fd, &header, MSG_NOSIGNAL) == ssize_t(sizeof request)) return 0;
            if (errno == EINTR) continue;
            if (errno != EAGAIN) return uint32_t(errno ? errno : EIO);
            // The server has not read its earlier messages: wait for room, within the time.
            const int left = MillisecondsLeft(deadline);
            if (left <= 0) return uint32_t(ETIMEDOUT);
            pollfd p{fd, POLLOUT, 0};
            const int ready = poll(&p, 1, left);
            if (ready == 0) return uint32_t(ETIMEDOUT);
            if (ready < 0 && errno != EINTR) return uint32_t(errno);
        }
    }

    IpcPlace place_;
    std::map<WindowHandle, Window> windows_;
    std::map<uint16_t, std::string> atoms_;
    std::map<SectionHandle, Section> sections_;
    uint32_t serial_ = 0;
};

}  // namespace

std::unique_ptr<IpcSystem> MakeSystemIpc(const IpcPlace& place) { return std::make_unique<LinuxIpc>(place); }

}  // namespace qmr::simlink
