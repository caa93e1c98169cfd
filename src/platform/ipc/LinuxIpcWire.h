// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Linux client and server send over the local socket: one
// sequenced packet per window message, carrying the shared block's name,
// and one per answer with the server's 32-bit result. The serial number
// lets a client drop an answer that came after its time-out.
#include <cstdint>
#include <string>

namespace qmr::platform::linux_ipc {

inline constexpr size_t kNameField = 24;  // the block name's field, NUL-terminated

struct WireMessage {
    uint32_t Serial;
    uint32_t Message;
    uint32_t WParam;
    uint32_t LParam;
    char BlockName[kNameField];
};

struct WireAnswer {
    uint32_t Serial;
    int32_t Result;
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
