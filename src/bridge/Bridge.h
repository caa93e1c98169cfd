// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bridge's work: wait for the simulator's window under Wine, then serve
// the native link's wire under that window's class in the native programs'
// usual place, forwarding each native round as one round to the simulator.
// While there is no simulator window there is no socket either, so a native
// opening fails as it does with no simulator (no window found). When the
// window goes, the socket goes and its clients are let go; when it comes
// back, the bridge serves again.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>

#include "bridge/Upstream.h"
#include "simlink/ipc/IpcServer.h"
#include "simlink/IpcSystem.h"

namespace qmr::bridge {

// The native link waits 2000 ms for each answer: a round forwarded with
// this time-out is answered, or given up, well before then.
inline constexpr uint32_t kForwardTimeoutMs = 1500;

// How one native round reaches the simulator: the client's block as mapped
// here and the memory file it came in.
using RoundForwarder = std::function<RoundResult(Upstream& upstream, simlink::IpcSystem& windows,
                                                 std::span<uint8_t> block, int fd, uint32_t timeoutMs)>;

struct BridgeSettings {
    simlink::IpcPlace Place;  // where the native programs look
    uint32_t ForwardTimeoutMs = kForwardTimeoutMs;
    int WatchMs = 250;         // how often the simulator's window is looked for
    RoundForwarder Forward;    // none: a copy, Forward_Round (a benchmark tries others)
};

// Exit statuses.
inline constexpr int kEndedByRequest = 0;  // the stop descriptor became readable
inline constexpr int kCannotServe = 1;
inline constexpr int kPlaceTaken = 3;      // another server answers the native programs there, or
                                           // another bridge runs for that folder

// The lock file in the folder that a running bridge holds.
inline constexpr const char* kLockName = "qmr-bridge.lock";

// Serves until `stopFd` becomes readable. Each event is one line on `out`
// ("ready" whenever it begins to serve); why it cannot serve goes to `err`.
int RunBridge(const BridgeSettings& settings, simlink::IpcSystem& windows, int stopFd, std::ostream& out,
              std::ostream& err);

}  // namespace qmr::bridge
