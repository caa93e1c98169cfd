// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes writer-made facility files the way the database build does.
#include <memory>
#include <optional>
#include <vector>

#include "bgl/AirportDecoder.h"
#include "bgl/BglHeader.h"
#include "mkscenery/SceneryWriter.h"

namespace qmr::test {

// Results of one decode. Db starts with one blank entry and Count says how many are filled, so
// loops must stop at Count and not at Db.size(). End is Complete even when no airport walk ran;
// AirportWalks tells the two apart.
struct Decoded {
    BglBuffer Buffer;
    std::vector<AirportEntry> Db = std::vector<AirportEntry>(1);
    int32_t Count = 0;
    WalkEnd End = WalkEnd::Complete;
    int AirportWalks = 0;
    std::vector<SectionStart> AirspaceWalks;
};

// The grid is built on the first call and lives until the program ends, so the reference stays
// valid as Decode's default argument.
inline const MagVarGrid& ZeroGrid() {
    static const auto grid = std::make_unique<MagVarGrid>();
    return *grid;
}

// `budget`: the walk's budget in file bytes; the walk's own when not given.
inline std::unique_ptr<Decoded> Decode(const mk::Bytes& file, const MagVarGrid& grid = ZeroGrid(),
                                       bool databaseLoaded = false, std::optional<int64_t> budget = std::nullopt) {
    auto d = std::make_unique<Decoded>();
    Load_Bgl_Bytes(d->Buffer, file);
    if (!Is_Facility_Bgl(d->Buffer)) return d;
    // The walk stores its airports in d's Db and Count through this state. The airport lambda
    // captures it by reference, so it must outlive the Read_Bgl_Header call.
    AirportWalkState state{databaseLoaded, d->Db, d->Count, grid, budget};
    SectionWalkers walkers;
    walkers.Airport = [&](BglBuffer& b, const SectionStart& s) {
        ++d->AirportWalks;
        d->End = Walk_Airport_Section(b, s, state);
    };
    // Airspace sections are only noted, not decoded.
    walkers.Airspace = [&](BglBuffer&, const SectionStart& s) { d->AirspaceWalks.push_back(s); };
    Read_Bgl_Header(d->Buffer, walkers);
    return d;
}

// A facility file with the given airports in one index block.
inline mk::Bytes FacilityOf(std::vector<mk::Airport> airports, mk::FacilityLayout* layout = nullptr) {
    mk::Facility facility;
    facility.Blocks.push_back({});
    facility.Blocks[0].Airports = std::move(airports);
    return mk::WriteFacility(facility, layout);
}

// The reference point is Records[0] and the name Records[1], so the given records start at index
// 2. A test that swaps the name by index relies on this order.
inline mk::Airport AirportNamed(const std::string& ident, std::vector<mk::Record> records = {}) {
    mk::Airport airport;
    airport.Ident = ident;
    airport.Records.push_back(mk::ReferencePointRecord(10, 20));
    airport.Records.push_back(mk::NameRecord(ident + " field"));
    for (auto& r : records) airport.Records.push_back(std::move(r));
    return airport;
}

inline std::vector<std::string> Idents(const Decoded& d) {
    std::vector<std::string> idents;
    for (int32_t i = 0; i < d.Count; ++i) idents.push_back(d.Db[static_cast<size_t>(i)].Ident);
    return idents;
}

}  // namespace qmr::test
