// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgl/BglBuffer.h"

#include "platform/RegularFile.h"

namespace qmr {

namespace {

// Every load and the release call this, so the damage noted always belongs to the bytes now held.
void ResetReadState(BglBuffer& buffer) {
    buffer.FirstDamage = -1;
    buffer.Damages = 0;
}

int32_t WordAt(const BglBuffer& buffer, int64_t position) {
    const uint8_t* p = buffer.Bytes.data() + position;
    // Each byte is widened to unsigned before its shift, since a byte of 0x80 or more moved up 24
    // bits would not fit a signed int. The bytes 21 43 65 87 give 0x87654321 whatever the host's
    // byte order.
    const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(v);
}

}  // namespace

void NoteDamage(BglBuffer& buffer, int64_t position) {
    if (buffer.FirstDamage < 0) buffer.FirstDamage = position;
    ++buffer.Damages;
}

int64_t FileLength(const BglBuffer& buffer) {
    // An empty vector has no closing zero byte, so subtracting one would give -1. A loaded file of
    // no bytes holds one element and also gives 0.
    return buffer.Bytes.empty() ? 0 : static_cast<int64_t>(buffer.Bytes.size()) - 1;
}

bool Load_Bgl_File(BglBuffer& buffer, const std::string& path, std::string* reason) {
    return Read_Bgl_File(buffer, path, reason) == platform::FileRead::Read;
}

platform::FileRead Read_Bgl_File(BglBuffer& buffer, const std::string& path, std::string* reason) {
    ResetReadState(buffer);
    return platform::ReadRegularFile(path, platform::kMaxWholeFileLength, buffer.Bytes, 1, reason);
}

void Load_Bgl_Bytes(BglBuffer& buffer, const uint8_t* data, size_t size) {
    ResetReadState(buffer);
    buffer.Bytes.assign(data, data + size);
    // FileLength subtracts this byte, so it must be added even when no data is given.
    buffer.Bytes.push_back(0);
}

void Load_Bgl_Bytes(BglBuffer& buffer, const std::vector<uint8_t>& data) {
    Load_Bgl_Bytes(buffer, data.data(), data.size());
}

void Release_Bgl_Buffer(BglBuffer& buffer) {
    // Swapping with a temporary gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(buffer.Bytes);
    ResetReadState(buffer);
}

bool InBuffer(const BglBuffer& buffer, int64_t position, int64_t length) {
    const auto size = static_cast<int64_t>(buffer.Bytes.size());
    // The length is compared with the room left, not added to the position, so huge values cannot
    // overflow. The closing zero counts as inside: with a file of 100 bytes, a byte read at 100
    // gives 0 without damage, and one at 101 is noted.
    return position >= 0 && length >= 0 && position <= size && length <= size - position;
}

bool RequireBytes(BglBuffer& buffer, int64_t position, int64_t length) {
    if (InBuffer(buffer, position, length)) return true;
    NoteDamage(buffer, position);
    return false;
}

uint8_t Read_Byte(BglBuffer& buffer, int64_t position) {
    if (!InBuffer(buffer, position, 1)) {
        NoteDamage(buffer, position);
        return 0;
    }
    return buffer.Bytes[static_cast<size_t>(position)];
}

int16_t Read_Int16(BglBuffer& buffer, int64_t position) {
    if (!InBuffer(buffer, position, 2)) {
        NoteDamage(buffer, position);
        return 0;
    }
    const uint8_t* p = buffer.Bytes.data() + position;
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

int32_t Read_Int32(BglBuffer& buffer, int64_t position) {
    if (!InBuffer(buffer, position, 4)) {
        NoteDamage(buffer, position);
        return 0;
    }
    return WordAt(buffer, position);
}

int32_t Peek_Int32(const BglBuffer& buffer, int64_t position) {
    return InBuffer(buffer, position, 4) ? WordAt(buffer, position) : 0;
}

std::string Read_Text(BglBuffer& buffer, int64_t position, int16_t length) {
    std::string text;
    if (length <= 0) return text;
    // A text that runs past the end is dropped whole and noted once; the part that would fit is
    // not returned.
    if (!InBuffer(buffer, position, length)) {
        NoteDamage(buffer, position);
        return text;
    }
    text.reserve(static_cast<size_t>(length));
    for (int16_t i = 0; i < length; ++i) {
        const uint8_t c = buffer.Bytes[static_cast<size_t>(position + i)];
        // A zero byte does not end the text: 'A', 0, 'B' gives "AB".
        if (c != 0) text.push_back(static_cast<char>(c));
    }
    return text;
}

}  // namespace qmr
