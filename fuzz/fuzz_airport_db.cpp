// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the database file reader. The first four bytes are the airport
// count the settings file would give. A database that is accepted has the
// list invariants the chart relies on and writes back to the same bytes; the
// start-up's checked image and its check a piece at a time (which counts
// the records itself) accept the same files and decode the same records
// from them.
#include <algorithm>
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
    size_t fed = 0;
    const auto pieces = qmr::CheckAirportDbPieces(bytes.size(), [&](uint8_t* out, size_t room) {
        const size_t take = std::min({room, bytes.size() - fed, size_t{61}});
        std::memcpy(out, bytes.data() + fed, take);
        fed += take;
        return static_cast<std::ptrdiff_t>(take);
    }, 64, count);
    // The piece check takes as many records as the file holds: the count's
    // when the whole-file readers take it.
    if (db.has_value() && !(pieces && pieces->Image.Starts.size() == db->size() && pieces->Heads.size() == db->size()))
        std::abort();
    if (pieces && count >= 0 && pieces->Image.Starts.size() == size_t(count) + 1 && !db) std::abort();
    if (pieces && pieces->Heads.size() > pieces->Image.Starts.size()) std::abort();
    if (!db) return 0;
    if (pieces->Image.Starts != image->Starts) std::abort();
    // Compared through their bytes: a position may be a NaN.
    std::vector<qmr::AirportEntry> records;
    for (size_t i = 0; i < db->size(); ++i) {
        records.push_back(qmr::DecodeAirportRecord(*image, i));
        const qmr::AirportEntry head = qmr::DecodeAirportHead(*image, i);
        if (head.Ident != (*db)[i].Ident || head.Name != (*db)[i].Name || head.FreqAtis != (*db)[i].FreqAtis) std::abort();
        if (!pieces->Heads.Matches(i, (*db)[i])) std::abort();
        const size_t end = i + 1 < image->Starts.size() ? image->Starts[i + 1] : bytes.size();
        if (!qmr::DecodeOneAirportRecord(bytes.data() + image->Starts[i], end - image->Starts[i])) std::abort();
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
