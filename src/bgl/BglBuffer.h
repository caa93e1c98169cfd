// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole BGL file being decoded, read by 0-based position. A read at a
// position outside the buffer never fails: it gives 0 and is counted, and the
// first such position is kept so the caller can say where a file broke.
#include <cstdint>
#include <string>
#include <vector>

namespace qmr {

struct BglBuffer {
    // The file's bytes followed by one zero byte (L + 1 bytes for a file of L).
    std::vector<uint8_t> Bytes;
    // First position of a read that fell outside Bytes, or -1.
    int64_t FirstBadRead = -1;
    // Number of reads that fell outside Bytes since the file was loaded.
    int64_t BadReads = 0;
};

// Loads the file at `path` (a host path) into the buffer. Returns false when
// it is no regular file, is longer than 2 GiB (no position reaches past
// that), or cannot be opened, read or held in memory; the buffer is then
// empty.
bool Load_Bgl_File(BglBuffer& buffer, const std::string& path);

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

// True when the `length` bytes from `position` all lie inside the buffer.
bool InBuffer(const BglBuffer& buffer, int64_t position, int64_t length);

// The same, noting a bad read at `position` when they do not: decoders check
// a structure's fields with it before reading them.
bool RequireBytes(BglBuffer& buffer, int64_t position, int64_t length);

}  // namespace qmr
