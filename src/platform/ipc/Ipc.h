#pragma once
// The simulator link's system calls on this platform, and the server side
// the stand-in simulator uses. Windows: the window, atom, section and
// SendMessageTimeout calls themselves. Linux: a local socket in a folder of
// ours stands for each server window (named after its class), POSIX shared
// memory for the section, and the peer credentials of the socket tell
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

// The folder used when none is given: $XDG_RUNTIME_DIR/quillmere when that is
// set (pass its value, or null), else /tmp/quillmere-UID.
std::string DefaultIpcFolder(const char* runtimeDir);

std::unique_ptr<simlink::IpcSystem> MakeSystemIpc(const IpcPlace& place);

// Answers one shared block a client handed over: the server's result value (1 = done).
using BlockHandler = std::function<int64_t(std::span<uint8_t> block)>;

class IpcServer {
public:
    virtual ~IpcServer() = default;
    // Takes the class name (creates the window, or binds the socket). False
    // with a reason when another server already has it or the system refuses.
    virtual bool Start(std::string& error) = 0;
    // Answers clients until Stop; on the thread that called Start under Windows.
    virtual void Serve(const BlockHandler& handler) = 0;
    // From any thread.
    virtual void Stop() = 0;
    // Where clients find it, for messages.
    virtual std::string Address() const = 0;
};

std::unique_ptr<IpcServer> MakeIpcServer(const IpcPlace& place, const std::string& className);

}  // namespace qmr::platform
