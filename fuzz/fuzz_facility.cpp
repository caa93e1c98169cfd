// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes a whole facility file: header, airport section, airport records,
// ground layout and airspace section. Beyond the sanitizers' checks, the
// decoded database must keep the list invariants the database file relies
// on, the airspace list its counts, a walk that says the file is damaged
// must say where, and the decoded lists and texts must fit the walk's bound
// (each element at its size in the file, each text byte one, at most
// kBudgetPerFileByte times the input's length). The airspace is collected around
// the first airport decoded (or 0, 0), as GET AIRPORT does for the
// current airport.
#include <cstdlib>
#include <memory>

#include "airspace/AirspaceDecoder.h"
#include "bgl/AirportDecoder.h"
#include "bgl/BglHeader.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckEntry(const qmr::AirportEntry& e) {
    Check(e.RunwayCount >= 0 && e.IlsCount >= 0);
    Check(e.RunwayCount == 0 ? e.Runways.empty() : e.Runways.size() == size_t(e.RunwayCount) + 1);
    Check(e.IlsCount == 0 ? e.IlsList.empty() : e.IlsList.size() == size_t(e.IlsCount) + 1);
    Check(e.TaxiPoints.size() == size_t(e.TaxiPointCount) && e.TaxiPointCount <= 32767);
    Check(e.Parkings.size() == size_t(e.ParkingCount) && e.ParkingCount <= 32767);
    Check(e.TaxiPaths.size() == size_t(e.TaxiPathCount) && e.TaxiPathCount <= 32767);
}

// The bytes the decoded lists and texts of the airports' records take in a
// file at the least: runways and ILS at their record header, the ground
// layout's elements at their size, texts at their length.
int64_t DecodedBytes(const std::vector<qmr::AirportEntry>& db) {
    int64_t bytes = 0;
    for (const auto& e : db) {
        bytes += 8 * (int64_t{e.RunwayCount} + e.IlsCount) + static_cast<int64_t>(e.Name.size());
        bytes += 12 * int64_t{e.TaxiPointCount} + 20 * int64_t{e.ParkingCount} + 32 * int64_t{e.TaxiPathCount};
        for (const auto& ils : e.IlsList) bytes += static_cast<int64_t>(ils.Name.size());
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto grid = std::make_unique<qmr::MagVarGrid>();
    qmr::BglBuffer buffer;
    qmr::Load_Bgl_Bytes(buffer, data, size);
    if (!qmr::Is_Facility_Bgl(buffer)) return 0;

    std::vector<qmr::AirportEntry> db(1);
    int32_t count = 0;
    qmr::AirportWalkState state{false, db, count, *grid};
    std::vector<qmr::AirspaceRecord> airspaces;
    int32_t airspaceCount = 0;
    qmr::SectionWalkers walkers;
    walkers.Airport = [&](qmr::BglBuffer& b, const qmr::SectionStart& s) {
        if (qmr::Walk_Airport_Section(b, s, state) == qmr::WalkEnd::Damaged) Check(b.FirstDamage >= 0);
    };
    walkers.Airspace = [&](qmr::BglBuffer& b, const qmr::SectionStart& s) {
        qmr::AirspaceWalkState walk{db[0].Latitude, db[0].Longitude, airspaces, airspaceCount};
        if (qmr::Walk_Airspace_Section(b, s, walk) == qmr::WalkEnd::Damaged) Check(b.FirstDamage >= 0);
    };
    qmr::Read_Bgl_Header(buffer, walkers);

    Check(airspaces.size() == size_t(airspaceCount));
    for (const auto& a : airspaces) {
        Check(a.Points.size() == size_t(a.PointCount));
        Check(a.ClassName.empty());
        for (const auto& p : a.Points) Check(p.Kind <= 5 && (p.Kind == 2 || p.RadiusNm == 0));
    }

    Check(db.size() == size_t(count) + 1);
    Check(db.back() == qmr::AirportEntry{});
    for (const auto& entry : db) CheckEntry(entry);
    Check(DecodedBytes(db) <= qmr::kBudgetPerFileByte * static_cast<int64_t>(size));
    return 0;
}
