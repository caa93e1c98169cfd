// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The server side of the simulator link's system calls, for the stand-in
// simulator and, on Linux, the bridge to a simulator under Wine: on Windows
// a window of the server's class answering the registered message, on
// Linux the listening socket of the link's wire (LinuxIpcWire.h, and
// LinuxIpcServer.h for what only that server does). Clients find it where
// the link looks.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "simlink/ipc/SystemIpc.h"

namespace qmr::simlink {

// What the server does with one shared block a client handed over.
struct BlockAnswer {
    bool Answers = true;          // false: the client never gets an answer (it times out)
    int32_t Result = 0;           // the send's result value; 1 = done
    bool StopAfterwards = false;  // stop serving once this answer is delivered
};
using BlockHandler = std::function<BlockAnswer(std::span<uint8_t> block)>;

enum class ServerStart { Started, Taken, Failed };

class IpcServer {
public:
    virtual ~IpcServer() = default;
    // Takes the class name (creates the window, or binds the socket). Taken
    // when another live server has it; Failed when the system refuses.
    virtual ServerStart Start(std::string& error) = 0;
    // Answers clients until Stop; on the thread that called Start under Windows.
    virtual void Serve(const BlockHandler& handler) = 0;
    // From any thread.
    virtual void Stop() = 0;
    // Where clients find it, for messages.
    virtual std::string Address() const = 0;
};

std::unique_ptr<IpcServer> MakeIpcServer(const IpcPlace& place, const std::string& className);

}  // namespace qmr::simlink
