// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/Bridge.h"

#include <poll.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "bridge/Upstream.h"
#include "simlink/ipc/LinuxIpcServer.h"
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

}  // namespace

// The loop has two states: without a server it looks for the simulator's window, with one it
// serves rounds and watches that window. Leaving the loop by any route runs the same closing steps
// at the end.
int RunBridge(const BridgeSettings& settings, simlink::IpcSystem& windows, int stopFd, std::ostream& out,
              std::ostream& err) {
    // A server already answering there (the Linux stand-in, another bridge)
    // would take the native programs' rounds, whichever class they find.
    for (const char* name : {simlink::kServerClass, simlink::kSimulatorClass}) {
        if (simlink::LinuxIpcServer::Answering(settings.Place, name)) {
            err << "qmr-bridge: another server already answers at " << settings.Place.Folder << "/" << name
                << '\n';
            return kPlaceTaken;
        }
    }
    const simlink::PeerWatcher watcher = [&out](simlink::PeerEvent event, pid_t process) {
        switch (event) {
            case simlink::PeerEvent::Connected: Say(out, "client " + std::to_string(process) + " connected"); break;
            case simlink::PeerEvent::Left: Say(out, "client " + std::to_string(process) + " left"); break;
            case simlink::PeerEvent::Refused:
                Say(out, "client " + std::to_string(process) + " of another user refused");
                break;
        }
    };

    Upstream upstream;
    std::unique_ptr<simlink::LinuxIpcServer> server;
    // Limits the waiting line to one per absence of the window, not one per look.
    bool toldWaiting = false;
    int status = kEndedByRequest;
    Clock::time_point watched = Clock::now();
    for (;;) {
        if (!server) {
            std::string why;
            const UpstreamStatus opened = Open_Upstream(upstream, windows, why);
            // A failure ends the bridge, while a missing window is only waited for.
            if (opened == UpstreamStatus::Failed) {
                err << "qmr-bridge: " << why << '\n';
                status = kCannotServe;
                break;
            }
            if (opened == UpstreamStatus::NoWindow) {
                if (!toldWaiting) Say(out, "waiting for the simulator's window (UIPCMAIN or FS98MAIN)");
                toldWaiting = true;
                // The wait for a stop request doubles as the pause between looks, so a request is
                // noticed at once and not after WatchMs.
                if (Readable(stopFd, settings.WatchMs)) break;
                continue;
            }
            Say(out, "simulator window " + upstream.ClassName + " appeared");
            // Serves under the class just found, so native programs find the same window class as
            // the simulator has.
            server = std::make_unique<simlink::LinuxIpcServer>(settings.Place, upstream.ClassName, watcher);
            const simlink::ServerStart started = server->Start(why);
            if (started != simlink::ServerStart::Started) {
                err << "qmr-bridge: " << why << '\n';
                // Taken is still possible after the check at the top, as another server may have
                // started while the bridge waited for the window.
                status = started == simlink::ServerStart::Taken ? kPlaceTaken : kCannotServe;
                break;
            }
            Say(out, "ready");
            toldWaiting = false;
            // The window was found a moment ago, so the first timed check is due one WatchMs from
            // now.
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
            // One failed round is not enough to stop serving: the window must also be gone. Once
            // lost is set, later failures skip the lookup.
            lost = lost || !Upstream_Current(upstream, windows);
            return simlink::BlockAnswer{false, 0, false};
        };
        // The zero wait catches a stop request that arrived while rounds were being served.
        if (!server->ServeShared(forward, settings.WatchMs, stopFd) || Readable(stopFd, 0)) break;
        // Finds a window that went while no round failed, for instance because no client was
        // asking. The clock keeps a busy link from looking it up after every pass: at the default,
        // at most once in 250 ms.
        if (!lost && Clock::now() - watched >= std::chrono::milliseconds(settings.WatchMs)) {
            lost = !Upstream_Current(upstream, windows);
            watched = Clock::now();
        }
        if (lost) {
            // Copied first, because the line that names it is written after the upstream is
            // closed.
            const std::string gone = upstream.ClassName;
            server.reset();  // its clients see their connection end, as when a simulator goes
            // With the server gone and the upstream closed, the next pass starts looking for a
            // window again.
            Close_Upstream(upstream, windows);
            Say(out, "simulator window " + gone + " went away");
        }
    }
    // Same order as when the window goes: clients are let go before the upstream they were
    // forwarded to is closed. Without a server the reset does nothing.
    server.reset();
    Close_Upstream(upstream, windows);
    return status;
}

}  // namespace qmr::bridge
