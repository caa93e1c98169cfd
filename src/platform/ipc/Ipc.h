// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulator link's system calls on this platform, and the server side
// the stand-in simulator uses. Windows: the window, atom, section and
// SendMessageTimeout calls themselves. Linux: a local socket named after
// each server window's class in a folder of the user's own stands for the
// window, a sealed anonymous memory file handed over with each message for
// the section (LinuxIpcWire.h), and the peer credentials of the socket tell
// client and server who is on the other end.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "simlink/IpcSystem.h"

namespace qmr::platform {

// Where servers are found. Windows ignores it: windows are found by class.
struct IpcPlace {
    std::string Folder;
};

// The folder used when none is given: $XDG_RUNTIME_DIR when it is set to an
// absolute path (pass its value, or null), else quillmere-UID under the
// system's temporary folder.
std::string DefaultIpcFolder(const char* runtimeDir);

std::unique_ptr<simlink::IpcSystem> MakeSystemIpc(const IpcPlace& place);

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

}  // namespace qmr::platform
