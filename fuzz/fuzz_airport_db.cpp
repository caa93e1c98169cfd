// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the database file reader. The first four bytes are the airport
// count the settings file would give. A database that is accepted has the
// list invariants the chart relies on and writes back to the same bytes; the
// start-up's checked image accepts the same files and decodes the same
// records from them.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "airportdb/AirportDbFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    int32_t count;
    std::memcpy(&count, data, 4);
    const std::vector<uint8_t> bytes(data + 4, data + size);
    const auto db = qmr::DecodeAirportDb(bytes, count);
    const auto image = qmr::CheckedAirportDbImage(bytes, count);
    if (db.has_value() != image.has_value()) std::abort();
    if (!db) return 0;
    // Compared through their bytes: a position may be a NaN.
    std::vector<qmr::AirportEntry> records;
    for (size_t i = 0; i < db->size(); ++i) {
        records.push_back(qmr::DecodeAirportRecord(*image, i));
        const qmr::AirportEntry head = qmr::DecodeAirportHead(*image, i);
        if (head.Ident != (*db)[i].Ident || head.Name != (*db)[i].Name || head.FreqAtis != (*db)[i].FreqAtis) std::abort();
    }
    std::vector<uint8_t> fromImage;
    if (!qmr::EncodeAirportDb(records, count, fromImage) || fromImage != bytes) std::abort();
    if (db->size() != static_cast<size_t>(count) + 1) std::abort();
    for (const auto& e : *db) {
        if (e.RunwayCount > static_cast<int32_t>(e.Runways.size()) || e.TaxiPathCount > static_cast<int32_t>(e.TaxiPaths.size()))
            std::abort();
    }
    std::vector<uint8_t> again;
    if (!qmr::EncodeAirportDb(*db, count, again) || again != bytes) std::abort();
    return 0;
}
