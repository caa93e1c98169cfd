// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What client and server agree on: the class names, the message name, the
// shared block's size, name and request layout, and the handshake offsets.
// Shared by the link and the stand-in simulator.
#include <cstdint>
#include <cstring>
#include <string>

namespace qmr::simlink {

inline constexpr const char* kServerClass = "UIPCMAIN";
inline constexpr const char* kSimulatorClass = "FS98MAIN";
inline constexpr const char* kIpcMessageName = "FSASMLIB:IPC";

inline constexpr uint32_t kBlockSize = 32768;
// Queued requests plus the end marker never use more than this.
inline constexpr uint32_t kBlockLimit = 32512;

inline constexpr uint32_t kKindEnd = 0;
inline constexpr uint32_t kKindRead = 1;
inline constexpr uint32_t kKindWrite = 2;
inline constexpr uint32_t kReadHeaderSize = 16;   // kind, offset, size, destination
inline constexpr uint32_t kWriteHeaderSize = 12;  // kind, offset, size

inline constexpr uint32_t kServerVersionOffset = 0x3304;
inline constexpr uint32_t kSimulatorVersionOffset = 0x3308;
inline constexpr uint32_t kClientVersionOffset = 0x330A;
inline constexpr int32_t kMinServerVersion = 0x19980005;
inline constexpr uint16_t kSimulatorMark = 0xFADE;  // high word of the simulator version

// "FSASMLIB:IPC:" + the process id in upper-case hex + ":1", e.g. FSASMLIB:IPC:1A2B:1.
std::string BlockName(uint32_t processId);

// Little-endian field access inside a block; callers check the bounds.
inline uint32_t Get32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
inline void Put32(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}

}  // namespace qmr::simlink
