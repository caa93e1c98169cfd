// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/Bridge.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "bridge/Upstream.h"
#include "simlink/ipc/LinuxIpcServer.h"
#include "simlink/ipc/LinuxIpcWire.h"
#include "simlink/LinkProtocol.h"

namespace qmr::bridge {

namespace {

using Clock = std::chrono::steady_clock;

// True when `fd` became readable within `waitMs`.
bool Readable(int fd, int waitMs) {
    pollfd p{fd, POLLIN, 0};
    // A hang-up or error on the descriptor counts as readable, so losing the other end of the stop
    // descriptor also ends the bridge. A time-out or a failed poll counts as not readable.
    return poll(&p, 1, waitMs) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

// The flush lets a program reading the output through a pipe see each event when it happens.
void Say(std::ostream& out, const std::string& line) { out << line << std::endl; }

// The bridges of one folder agree through a lock beside the sockets, held
// while the bridge runs: a second one sees it taken before it looks at
// any socket, so two started together never both serve (a check for a
// live socket, then unlink and bind, races). The file stays: removing it
// would race with the next bridge taking it.
class FolderLock {
public:
    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() {
        if (fd_ >= 0) close(fd_);  // and with it the lock
    }
    // kEndedByRequest when taken; otherwise the status to end with, and why.
    int Take(const std::string& folder, std::string& why) {
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            why = "cannot create " + folder + ": " + std::strerror(errno);
            return kCannotServe;
        }
        if (!simlink::linux_ipc::FolderIsOurs(folder)) {
            why = folder + " is not a folder of this user alone (mode 0700)";
            return kCannotServe;
        }
        const std::string path = folder + "/" + kLockName;
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) {
            why = "cannot open " + path + ": " + std::strerror(errno);
            return kCannotServe;
        }
        if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return kEndedByRequest;
        const int error = errno;
        close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK) {
            why = "another bridge already runs for " + folder + " (it holds " + path + ")";
            return kPlaceTaken;
        }
        why = "cannot lock " + path + ": " + std::strerror(error);
        return kCannotServe;
    }

private:
    int fd_ = -1;
};

}  // namespace

int RunBridge(const BridgeSettings& settings, simlink::IpcSystem& windows, int stopFd, std::ostream& out,
              std::ostream& err) {
    FolderLock lock;
    std::string locked;
    if (const int status = lock.Take(settings.Place.Folder, locked); status != kEndedByRequest) {
        err << "qmr-bridge: " << locked << '\n';
        return status;
    }
    // A server already answering there (the Linux stand-in, another bridge)
    // would take the native programs' rounds, whichever class they find.
    for (const char* name : {simlink::kServerClass, simlink::kSimulatorClass}) {
        if (simlink::LinuxIpcServer::Answering(settings.Place, name)) {
            err << "qmr-bridge: another server already answers at " << settings.Place.Folder << "/" << name
                << '\n';
            return kPlaceTaken;
        }
    }
    bool full = false;  // told once, until a client is taken again
    const simlink::PeerWatcher watcher = [&out, &full](simlink::PeerEvent event, pid_t process) {
        switch (event) {
            case simlink::PeerEvent::Connected:
                full = false;
                Say(out, "client " + std::to_string(process) + " connected");
                break;
            case simlink::PeerEvent::Left: Say(out, "client " + std::to_string(process) + " left"); break;
            case simlink::PeerEvent::Refused:
                Say(out, "client " + std::to_string(process) + " of another user refused");
                break;
            case simlink::PeerEvent::Dropped:
                Say(out, "client " + std::to_string(process) + " dropped: it does not read its answers");
                break;
            case simlink::PeerEvent::Full:
                if (!full) Say(out, "no descriptor left for more clients: new ones are turned away, the others served");
                full = true;
                break;
        }
    };

    Upstream upstream;
    std::unique_ptr<simlink::LinuxIpcServer> server;
    bool toldWaiting = false;
    int status = kEndedByRequest;
    Clock::time_point watched = Clock::now();
    for (;;) {
        if (!server) {
            std::string why;
            const UpstreamStatus opened = Open_Upstream(upstream, windows, why);
            if (opened == UpstreamStatus::Failed) {
                err << "qmr-bridge: " << why << '\n';
                status = kCannotServe;
                break;
            }
            if (opened == UpstreamStatus::NoWindow) {
                if (!toldWaiting) Say(out, "waiting for the simulator's window (UIPCMAIN or FS98MAIN)");
                toldWaiting = true;
                if (Readable(stopFd, settings.WatchMs)) break;
                continue;
            }
            Say(out, "simulator window " + upstream.ClassName + " appeared");
            server = std::make_unique<simlink::LinuxIpcServer>(settings.Place, upstream.ClassName, watcher);
            const simlink::ServerStart started = server->Start(why);
            if (started != simlink::ServerStart::Started) {
                err << "qmr-bridge: " << why << '\n';
                status = started == simlink::ServerStart::Taken ? kPlaceTaken : kCannotServe;
                break;
            }
            Say(out, "ready");
            toldWaiting = false;
            watched = Clock::now();
        }

        // A send that fails may mean the window has gone; the native client
        // then gets no answer and its own time-out, as with a silent simulator.
        bool lost = false;
        const simlink::SharedBlockHandler forward = [&](std::span<uint8_t> block, int fd) {
            const RoundResult round =
                settings.Forward ? settings.Forward(upstream, windows, block, fd, settings.ForwardTimeoutMs)
                                 : Forward_Round(upstream, windows, block, settings.ForwardTimeoutMs);
            if (round.Answered) return simlink::BlockAnswer{true, round.Result, false};
            lost = lost || !Upstream_Current(upstream, windows);
            return simlink::BlockAnswer{false, 0, false};
        };
        if (!server->ServeShared(forward, settings.WatchMs, stopFd) || Readable(stopFd, 0)) break;
        if (!lost && Clock::now() - watched >= std::chrono::milliseconds(settings.WatchMs)) {
            lost = !Upstream_Current(upstream, windows);
            watched = Clock::now();
        }
        if (lost) {
            const std::string gone = upstream.ClassName;
            server.reset();  // its clients see their connection end, as when a simulator goes
            Close_Upstream(upstream, windows);
            Say(out, "simulator window " + gone + " went away");
        }
    }
    server.reset();
    Close_Upstream(upstream, windows);
    return status;
}

}  // namespace qmr::bridge
