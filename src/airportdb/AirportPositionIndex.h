// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every airport of the database as a few bytes kept for the whole run (the
// database's entries are released at GET AIRPORT): its identifier, its
// place, where its record is in the database file and its longest runway,
// in a grid of one-degree cells, so the map and the nearest list look only
// at the cells they need. Each cell lists its airports larger first
// (longest runway), and coarser cells of 3 and 9 degrees keep their few
// largest, so a map of a whole continent looks at a bounded number of them.
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "airportdb/AirportHeads.h"
#include "bgl/AirportRecords.h"
#include "geo/GreatCircle.h"

namespace qmr {

// One airport: 32 bytes. Places are kept to 1e-7 degree (about a centimetre);
// identifiers of up to 7 characters whole, longer ones cut (IdentLength
// says how long the whole one is; its record holds it).
struct IndexedAirport {
    int32_t LatitudeE7 = 0;
    int32_t LongitudeE7 = 0;
    uint32_t RecordStartLow = 0;   // the record's first byte in the file,
    uint16_t RecordStartHigh = 0;  // 48 bits
    uint16_t LongestRunwayFt = 0;  // capped at 65535
    uint32_t RecordBytes = 0;      // 0: no record to read (not in a file)
    uint32_t HeadHash = 0;         // the head's digest (HeadDigestOf), to know its record again
    uint8_t IdentLength = 0;       // capped at 255
    std::array<char, 7> Ident{};

    double Latitude() const { return LatitudeE7 * 1e-7; }
    double Longitude() const { return LongitudeE7 * 1e-7; }
    uint64_t RecordStart() const { return uint64_t{RecordStartHigh} << 32 | RecordStartLow; }
    std::string_view IdentText() const { return {Ident.data(), IdentLength < 7 ? IdentLength : size_t{7}}; }
};
static_assert(sizeof(IndexedAirport) == 32);

// What marks an airport without a place (its latitude not a number or
// beyond a pole): no latitude is that many 1e-7 degrees.
inline constexpr int32_t kUnplacedE7 = INT32_MIN;

// One airport's entry from its head (identifier, place, digest), where its
// record is in the file (no record when `recordBytes` is 0) and its longest runway.
IndexedAirport IndexedAirportOf(std::string_view ident, double latitude, double longitude, uint32_t digest,
                                uint64_t recordStart, uint64_t recordBytes, uint16_t longestRunwayFt);

// The longest runway of a whole entry, in feet (0 without runways).
int32_t LongestRunwayFt(const AirportEntry& entry);

// What the index is built from: the database's heads (entries 0 .. count - 1),
// where each record starts (count + 1 starts, or none when the database is
// not in a file), the file's length and each airport's longest runway.
struct AirportIndexSource {
    const AirportHeads& Heads;
    int32_t Count = 0;
    const std::vector<size_t>& Starts;
    uint64_t FileLength = 0;
    const std::vector<uint16_t>& LongestRunwaysFt;  // one per airport, or empty (all 0)
};

// An airport the nearest list gives: its place in the index and its
// distance and true course from the point asked about.
struct NearAirport {
    uint32_t Index = 0;
    double DistanceNm = 0;
    double TrueBearing = 0;
};

class AirportPositionIndex {
public:
    AirportPositionIndex() = default;
    explicit AirportPositionIndex(const AirportIndexSource& source);
    // From the first `count` entries already made, in the database's order
    // (the start-up check makes them while each head is at hand).
    AirportPositionIndex(std::vector<IndexedAirport> airports, size_t count, uint64_t fileLength);

    size_t Size() const { return airports_.size(); }
    bool Empty() const { return airports_.empty(); }
    const IndexedAirport& At(uint32_t index) const { return airports_[index]; }
    // The database file's length when the index was made: a record is read
    // only from a file of that same length.
    uint64_t FileLength() const { return fileLength_; }

    // The `count` airports nearest to a place, nearest first (ties by their
    // place in the index); every airport without a place (not a number) is
    // left out.
    std::vector<NearAirport> Nearest(double latitude, double longitude, size_t count) const;

    // Calls `visit` on airports within `radiusNm` of `centre` or near it
    // (whole cells are taken): with `cellDegrees` 1 every airport of the
    // cells, at most `perCell` of each, larger first; with 3 or 9 the few
    // largest each coarser cell keeps (at most `perCell`). A radius of 5400
    // nm or more takes every cell.
    void ForEachNear(GeoPoint centre, double radiusNm, int cellDegrees, size_t perCell,
                     const std::function<void(uint32_t index)>& visit) const;

    // The bytes the index holds (its airports and its cells).
    size_t MemoryBytes() const;

    // The most airports a coarser cell keeps.
    static constexpr size_t kCoarseKept = 12;

private:
    struct Level {
        int Degrees = 1;
        int Rows = 0, Columns = 0;
        std::vector<uint32_t> CellStart;  // Rows * Columns + 1, into Members
        std::vector<uint32_t> Members;    // airport indices, larger first within a cell
    };
    const Level* LevelOf(int cellDegrees) const;
    void Build(std::vector<IndexedAirport> made);

    std::vector<IndexedAirport> airports_;  // sorted by one-degree cell, larger first within each
    std::array<Level, 3> levels_;
    uint64_t fileLength_ = 0;
};

}  // namespace qmr
