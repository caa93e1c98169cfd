// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportFrequencies.h"

#include <algorithm>
#include <cstring>

#include "platform/FileSystem.h"

namespace qmr {

namespace {

// Packs airports' frequency lists into one little-endian byte image and finds a single airport's
// list in such an image. Writing builds the whole image in memory and then puts it in place of the
// file. Reading loads the whole file and walks the records in order, because their lengths vary
// and no table says where each starts. The encoder and the finder must agree on the order and
// width of every field, so a layout change belongs in both.
constexpr char kMagic[8] = {'Q', 'M', 'R', 'F', 'R', 'E', 'Q', '1'};
constexpr size_t kMost16 = 0xFFFF;
// A frequencies file is small (a few dozen bytes an airport listed); one
// beyond this is not ours.
constexpr uint64_t kLargestFile = uint64_t{64} << 20;

// Lowest byte first, whatever the machine's own order: 0x1234 in 2 bytes goes out as 34 12.
void Put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// The length and the characters are cut together. Uncut, a text of 65536 characters would store
// length 0, and its characters would be read as the next fields.
void PutText(std::vector<uint8_t>& out, const std::string& text) {
    const size_t length = std::min(text.size(), kMost16);
    Put(out, length, 2);
    out.insert(out.end(), text.begin(), text.begin() + std::ptrdiff_t(length));
}

// Reads forward, sticky on the first read past the end.
struct Reader {
    const std::vector<uint8_t>& Bytes;
    size_t At = 0;
    bool Failed = false;

    uint64_t Get(int bytes) {
        // At never passes the end, so the subtraction cannot wrap. A failed read leaves At where
        // it was and gives 0, so callers test Failed before they trust a value.
        if (Failed || Bytes.size() - At < size_t(bytes)) {
            Failed = true;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= uint64_t(Bytes[At + size_t(i)]) << (8 * i);
        At += size_t(bytes);
        return value;
    }
    int32_t Int32() { return int32_t(uint32_t(Get(4))); }
    std::string Text() {
        const size_t length = size_t(Get(2));
        if (Failed || Bytes.size() - At < length) {
            Failed = true;
            return {};
        }
        std::string text(Bytes.begin() + std::ptrdiff_t(At), Bytes.begin() + std::ptrdiff_t(At + length));
        At += length;
        return text;
    }
};

}  // namespace

std::vector<uint8_t> EncodeFrequenciesFile(uint64_t databaseLength, int32_t airportCount,
                                           const std::vector<ListedFrequencies>& airports) {
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    Put(out, databaseLength, 8);
    Put(out, uint32_t(airportCount), 4);
    // The number of airports listed is known only after the empty ones are skipped, so four zero
    // bytes hold its place at offset 20 and are overwritten after the loop.
    const size_t countAt = out.size();
    Put(out, 0, 4);
    uint32_t listed = 0;
    for (const ListedFrequencies& airport : airports) {
        if (airport.Frequencies.empty()) continue;
        ++listed;
        Put(out, uint32_t(airport.Index), 4);
        PutText(out, airport.Ident);
        const size_t count = std::min(airport.Frequencies.size(), kMost16);
        Put(out, count, 2);
        for (size_t i = 0; i < count; ++i) {
            Put(out, uint32_t(airport.Frequencies[i].Type), 4);
            PutText(out, airport.Frequencies[i].Mhz);
        }
    }
    for (int i = 0; i < 4; ++i) out[countAt + size_t(i)] = uint8_t(listed >> (8 * i));
    return out;
}

std::optional<std::vector<ComFrequency>> FindOtherFrequencies(const std::vector<uint8_t>& bytes,
                                                              uint64_t databaseLength, int32_t airportCount,
                                                              int32_t index, const std::string& ident) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    Reader in{bytes, sizeof kMagic};
    if (in.Get(8) != databaseLength || in.Int32() != airportCount) return std::nullopt;
    const int32_t listed = in.Int32();
    // A read past the end gives 0, which could equal an expected value, so Failed is tested as
    // well as the comparisons.
    if (in.Failed || listed < 0) return std::nullopt;
    std::optional<std::vector<ComFrequency>> found;
    for (int32_t i = 0; i < listed; ++i) {
        const int32_t at = in.Int32();
        const std::string name = in.Text();
        const size_t count = size_t(in.Get(2));
        std::vector<ComFrequency> list;
        // Stopping at the first failed read keeps a damaged count from adding up to 65535 empty
        // items.
        for (size_t k = 0; k < count && !in.Failed; ++k) {
            const int32_t type = in.Int32();
            list.push_back({type, in.Text()});
        }
        if (in.Failed) return std::nullopt;
        // The walk goes on after a match; should an index occur twice, the later record's list
        // wins.
        if (at == index) {
            if (name != ident) return std::nullopt;
            found = std::move(list);
        }
    }
    // The whole file is read, so a damaged end is never taken for a sound one.
    if (in.At != bytes.size()) return std::nullopt;
    return found ? std::move(found) : std::vector<ComFrequency>{};
}

bool WriteFrequenciesFile(uint64_t databaseLength, int32_t airportCount,
                          const std::vector<ListedFrequencies>& airports, std::string& reason) {
    if (platform::WriteFileAtomically(kFrequenciesFileName, EncodeFrequenciesFile(databaseLength, airportCount, airports),
                                      reason))
        return true;
    // An older file must not stand for the new database.
    platform::RemoveFile(kFrequenciesFileName);
    return false;
}

std::optional<std::vector<ComFrequency>> ReadOtherFrequencies(uint64_t databaseLength, int32_t airportCount,
                                                              int32_t index, const std::string& ident) {
    // The length is tested before the read, so an oversized file is never loaded.
    const std::optional<uint64_t> length = platform::FileLength(kFrequenciesFileName);
    if (!length || *length > kLargestFile) return std::nullopt;
    const std::optional<std::vector<uint8_t>> bytes = platform::ReadFile(kFrequenciesFileName);
    if (!bytes) return std::nullopt;
    return FindOtherFrequencies(*bytes, databaseLength, airportCount, index, ident);
}

}  // namespace qmr
