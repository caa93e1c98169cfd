// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The server side of the link's wire on Linux (LinuxIpcWire.h), for the
// stand-in simulator and for the bridge to a simulator under Wine: a
// sequenced-packet socket named after the window class in the folder,
// serving only clients of this server's own user. Besides serving until
// stopped, it can serve for a bounded while, so its user can do other work
// between (the bridge watches the simulator's window), and it tells its
// user of clients coming and going.
//
// No client can stop it serving the others: answers are sent without
// waiting, and a client whose answers cannot be delivered (it sends and
// never reads) is dropped; when descriptors run short it stops accepting
// for a moment (kAcceptPauseMs, or until a client leaves) and keeps a few
// (kSpareDescriptors) for its own work, serving the clients it has.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "simlink/ipc/IpcServer.h"

namespace qmr::simlink {

enum class PeerEvent {
    Connected,
    Left,
    Refused,  // a client of another user, sent away at once
    Dropped,  // its answers could not be delivered: its connection is closed
    Full,     // no descriptor for another client: that one is closed, accepting pauses
};
using PeerWatcher = std::function<void(PeerEvent event, pid_t process)>;

// A link message's block as mapped here, with the descriptor it came in
// (valid during the call), for a server that hands the pages on.
using SharedBlockHandler = std::function<BlockAnswer(std::span<uint8_t> block, int fd)>;

class LinuxIpcServer final : public IpcServer {
public:
    static constexpr int kAcceptPauseMs = 200;
    static constexpr int kSpareDescriptors = 32;

    LinuxIpcServer(IpcPlace place, std::string className, PeerWatcher watcher = {});
    ~LinuxIpcServer() override;
    LinuxIpcServer(const LinuxIpcServer&) = delete;
    LinuxIpcServer& operator=(const LinuxIpcServer&) = delete;

    // A live server already answers for the class there.
    static bool Answering(const IpcPlace& place, const std::string& className);

    ServerStart Start(std::string& error) override;
    void Serve(const BlockHandler& handler) override;
    // Waits up to `waitMs` (-1: without end) for clients and for `wakeFd`
    // (when not -1) to become readable, then answers what came. False once
    // Stop was called or an answer asked to stop.
    bool ServeFor(const BlockHandler& handler, int waitMs, int wakeFd = -1);
    bool ServeShared(const SharedBlockHandler& handler, int waitMs, int wakeFd = -1);
    void Stop() override;
    std::string Address() const override { return path_; }

private:
    struct Client {
        int Fd;
        pid_t Process;
    };
    void Accept();
    enum class Answered { Kept, Gone, Undelivered };
    Answered Answer(const Client& client, const SharedBlockHandler& handler, bool& stop);
    void Tell(PeerEvent event, pid_t process) const;

    std::string path_;
    std::string folder_;
    PeerWatcher watcher_;
    int listen_ = -1;
    int stop_ = -1;
    bool stopped_ = false;
    std::vector<Client> clients_;
    int descriptorLimit_ = 0;  // this process's, read at Start
    std::chrono::steady_clock::time_point acceptPausedUntil_{};
};

}  // namespace qmr::simlink
