// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frequencies file all_fs_airports_freq.dat: the COM frequencies of
// the scenery that the database file has no field for (AirportEntry's
// OtherFrequencies), written with the database by each build, so the
// database file keeps its bytes. It names the database it belongs to by
// the database file's length and airport count, and each airport by its
// record's index and identifier; only airports with such frequencies are
// listed. Little-endian and packed, texts as in the database:
//   "QMRFREQ1"; u64 database length; i32 airport count; i32 airports listed;
//   each: i32 index, text ident, u16 count, each: i32 COM type, text MHz.
// Nothing reads it at start-up: GET AIRPORT reads it for the one airport.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bgl/AirportRecords.h"

namespace qmr {

inline constexpr const char* kFrequenciesFileName = "all_fs_airports_freq.dat";

struct ListedFrequencies {
    int32_t Index = 0;  // the airport's record in the database
    std::string Ident;
    std::vector<ComFrequency> Frequencies;
};

// The file's bytes; airports whose lists are empty are left out, and lists
// and texts are cut to what their 16-bit lengths hold.
std::vector<uint8_t> EncodeFrequenciesFile(uint64_t databaseLength, int32_t airportCount,
                                           const std::vector<ListedFrequencies>& airports);

// Airport `index`'s frequencies from a file of this database: empty when the
// file does not list it; nothing when the bytes are not a sound file of
// this database (another length or count, damaged), or list another
// identifier at that index.
std::optional<std::vector<ComFrequency>> FindOtherFrequencies(const std::vector<uint8_t>& bytes,
                                                              uint64_t databaseLength, int32_t airportCount,
                                                              int32_t index, const std::string& ident);

// The file written in place of any older one; false with the reason, and
// no file left, when it cannot be written.
bool WriteFrequenciesFile(uint64_t databaseLength, int32_t airportCount,
                          const std::vector<ListedFrequencies>& airports, std::string& reason);

// FindOtherFrequencies on the file in the current folder; nothing when it
// is missing or unreadable.
std::optional<std::vector<ComFrequency>> ReadOtherFrequencies(uint64_t databaseLength, int32_t airportCount,
                                                              int32_t index, const std::string& ident);

}  // namespace qmr
