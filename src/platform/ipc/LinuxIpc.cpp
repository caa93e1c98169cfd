// SPDX-License-Identifier: GPL-3.0-or-later
// The link's system calls on Linux: a connection to the server's socket is
// the window, a POSIX shared memory object the section; atoms are numbers
// of this process only, and each message carries its atom's name (the
// block's name) to the server.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "platform/ipc/Ipc.h"
#include "platform/ipc/LinuxIpcWire.h"

namespace qmr::platform {

using namespace simlink;
using namespace linux_ipc;

std::string DefaultIpcFolder(const char* runtimeDir) {
    if (runtimeDir && *runtimeDir == '/') return runtimeDir;
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error || temp.empty()) temp = "/tmp";
    return (temp / ("quillmere-" + std::to_string(geteuid()))).string();
}

namespace {

class LinuxIpc final : public IpcSystem {
public:
    explicit LinuxIpc(IpcPlace place) : place_(std::move(place)) {}

    ~LinuxIpc() override {
        for (int fd : windows_) close(fd);
        for (auto& [handle, section] : sections_) {
            close(section.Fd);
            shm_unlink(section.Name.c_str());
        }
    }

    WindowHandle FindTopLevelWindow(const std::string& className) override {
        const std::string path = SocketPath(place_.Folder, className);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) return 0;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd < 0) return 0;
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            return 0;
        }
        // Only a server of our own user counts as the simulator.
        ucred peer{};
        socklen_t length = sizeof peer;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != geteuid()) {
            close(fd);
            return 0;
        }
        windows_.push_back(fd);
        return WindowHandle(fd) + 1;
    }

    void ReleaseWindow(WindowHandle window) override {
        const int fd = int(window - 1);
        for (auto it = windows_.begin(); it != windows_.end(); ++it) {
            if (*it == fd) {
                close(fd);
                windows_.erase(it);
                return;
            }
        }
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

    SectionResult CreateSection(const std::string& name, uint32_t size) override {
        const std::string shm = SharedMemoryName(name);
        // The name holds our process id: an object of that name can only be
        // left by a dead process that had the same id, so it goes first.
        shm_unlink(shm.c_str());
        const int fd = shm_open(shm.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return {0, errno == EEXIST};
        if (ftruncate(fd, off_t(size)) != 0) {
            close(fd);
            shm_unlink(shm.c_str());
            return {};
        }
        const SectionHandle handle = SectionHandle(fd) + 1;
        sections_[handle] = {fd, shm};
        return {handle, false};
    }

    uint8_t* MapSection(SectionHandle section, uint32_t size) override {
        const auto it = sections_.find(section);
        if (it == sections_.end()) return nullptr;
        void* view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, it->second.Fd, 0);
        return view == MAP_FAILED ? nullptr : static_cast<uint8_t*>(view);
    }

    void UnmapSection(uint8_t* view, uint32_t size) override { munmap(view, size); }

    // The object goes away with its handle, as a Windows section does with its last one.
    void CloseSection(SectionHandle section) override {
        const auto it = sections_.find(section);
        if (it == sections_.end()) return;
        close(it->second.Fd);
        shm_unlink(it->second.Name.c_str());
        sections_.erase(it);
    }

    SendResult SendWithTimeout(WindowHandle window, uint32_t message, uint32_t wParam, uint32_t lParam,
                               uint32_t timeoutMs) override {
        const int fd = int(window - 1);
        WireMessage request{++serial_, message, wParam, lParam, {}};
        // The atom's name is the block's name; an atom of no name sends none.
        if (const auto atom = atoms_.find(uint16_t(wParam)); wParam <= 0xFFFF && atom != atoms_.end())
            std::strncpy(request.BlockName, atom->second.c_str(), sizeof request.BlockName - 1);
        if (send(fd, &request, sizeof request, MSG_NOSIGNAL) != ssize_t(sizeof request))
            return {false, 0, uint32_t(errno ? errno : EIO)};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // Like Windows, a time-out leaves an error of its own.
            if (left.count() <= 0) return {false, 0, uint32_t(ETIMEDOUT)};
            pollfd p{fd, POLLIN, 0};
            const int ready = poll(&p, 1, int(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) return {false, 0, uint32_t(errno)};
            if (ready == 0) return {false, 0, uint32_t(ETIMEDOUT)};
            WireAnswer answer{};
            const ssize_t got = recv(fd, &answer, sizeof answer, 0);
            if (got == 0) return {false, 0, uint32_t(ECONNRESET)};  // the server went away
            if (got < 0) {
                if (errno == EINTR) continue;
                return {false, 0, uint32_t(errno)};
            }
            // An answer to an earlier, timed-out message, or not an answer at all.
            if (got != ssize_t(sizeof answer) || answer.Serial != request.Serial) continue;
            return {true, answer.Result, 0};
        }
    }

    void Pause(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

private:
    struct Section {
        int Fd;
        std::string Name;
    };
    IpcPlace place_;
    std::vector<int> windows_;
    std::map<uint16_t, std::string> atoms_;
    std::map<SectionHandle, Section> sections_;
    uint32_t serial_ = 0;
};

}  // namespace

std::unique_ptr<IpcSystem> MakeSystemIpc(const IpcPlace& place) { return std::make_unique<LinuxIpc>(place); }

}  // namespace qmr::platform
