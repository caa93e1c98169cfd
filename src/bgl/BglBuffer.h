// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole BGL file being decoded, read by 0-based position. A read at a
// position outside the buffer never fails: it gives 0 and counts as damage.
// Decoders note the damage they find themselves (a count out of range, a
// size that does not move forward) the same way; the first position is kept
// so the caller can say where a file broke. A look at what comes next after
// a list (Peek_Int32) notes nothing: a file may end right there.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/RegularFile.h"

namespace qmr {

struct BglBuffer {
    // The file's bytes followed by one zero byte (L + 1 bytes for a file of L).
    std::vector<uint8_t> Bytes;
    // Position of the first damage found since the file was loaded, or -1.
    int64_t FirstDamage = -1;
    // Damage found since the file was loaded: reads outside Bytes and what
    // the decoders noted.
    int64_t Damages = 0;
};

// Loads the file at `path` (a host path) into the buffer. Returns false when
// it is no regular file, is longer than 2 GiB (no position reaches past
// that), or cannot be opened, read or held in memory; the buffer is then
// empty and `reason`, when given, the system's text for it.
bool Load_Bgl_File(BglBuffer& buffer, const std::string& path, std::string* reason = nullptr);
// The same, saying why a file was not loaded (a file too large for the
// memory left is not damaged scenery).
platform::FileRead Read_Bgl_File(BglBuffer& buffer, const std::string& path, std::string* reason = nullptr);

// Puts the given bytes into the buffer as a load of a file would.
void Load_Bgl_Bytes(BglBuffer& buffer, const uint8_t* data, size_t size);
void Load_Bgl_Bytes(BglBuffer& buffer, const std::vector<uint8_t>& data);

// Frees the buffer's memory.
void Release_Bgl_Buffer(BglBuffer& buffer);

uint8_t Read_Byte(BglBuffer& buffer, int64_t position);
int16_t Read_Int16(BglBuffer& buffer, int64_t position);
int32_t Read_Int32(BglBuffer& buffer, int64_t position);
// The bytes at position .. position + length - 1 with zero bytes skipped;
// a length of 0 or less gives the empty text.
std::string Read_Text(BglBuffer& buffer, int64_t position, int16_t length);

// The 32-bit word at `position`, or 0 when it does not lie inside the
// buffer; notes nothing either way.
int32_t Peek_Int32(const BglBuffer& buffer, int64_t position);

// The 32-bit word at a position the caller has checked lies inside the
// buffer with its four bytes: decoders of lists read their elements so.
inline int32_t Word_Inside(const BglBuffer& buffer, int64_t position) {
    const uint8_t* p = buffer.Bytes.data() + position;
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// Notes damage that a decoder found at `position`.
void NoteDamage(BglBuffer& buffer, int64_t position);

// The length of the loaded file (the buffer without its zero byte).
int64_t FileLength(const BglBuffer& buffer);

// True when the `length` bytes from `position` all lie inside the buffer.
bool InBuffer(const BglBuffer& buffer, int64_t position, int64_t length);

// The same, noting a bad read at `position` when they do not: decoders check
// a structure's fields with it before reading them.
bool RequireBytes(BglBuffer& buffer, int64_t position, int64_t length);

}  // namespace qmr
