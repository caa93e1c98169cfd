#pragma once
// What the Linux client and server send over the local socket: one
// sequenced packet per window message and one per answer. The serial
// number lets a client drop an answer that came after its time-out.
#include <cstdint>
#include <string>

namespace qmr::platform::linux_ipc {

struct WireMessage {
    uint32_t Serial;
    uint32_t Message;
    uint32_t WParam;
    uint32_t LParam;
};

struct WireAnswer {
    uint32_t Serial;
    uint32_t Reserved;
    int64_t Result;
};

inline std::string SocketPath(const std::string& folder, const std::string& className) {
    return folder + "/" + className;
}

// Windows gives every process the same number for one registered name;
// here both sides derive it from the name: 0xC000..0xFFFF.
inline uint32_t MessageNumber(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return 0xC000u + h % 0x4000u;
}

// POSIX shared memory names start with a slash.
inline std::string SharedMemoryName(const std::string& blockName) { return "/" + blockName; }

}  // namespace qmr::platform::linux_ipc
