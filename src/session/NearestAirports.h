// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The airports nearest to a place (the aircraft, or the map's centre
// without a simulator), as the nearest list and `qmr nearest` show them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "airportdb/AirportPositionIndex.h"
#include "airportdb/AirportRecordCache.h"
#include "bgl/MagVar.h"

namespace qmr {

struct NearestAirport {
    uint32_t Index = 0;      // in the position index
    std::string Ident;       // whole, from the record when it could be read
    std::string Name;        // empty when the record could not be read
    double Latitude = 0;
    double Longitude = 0;
    double DistanceNm = 0;
    double TrueBearing = 0;      // from the place to the airport, degrees 0..360
    double MagneticBearing = 0;  // the same less the variation at the place
    int32_t LongestRunwayFt = 0;
};

// The list shows ten.
inline constexpr size_t kNearestShown = 10;

// The `count` airports nearest to a place, nearest first; names read
// through the cache.
std::vector<NearestAirport> NearestAirports(const AirportPositionIndex& index, AirportRecordCache& records,
                                            const MagVarGrid& grid, double latitude, double longitude,
                                            size_t count = kNearestShown);

// A true course made magnetic with the variation at a place, unrounded, 0..360.
double MagneticFromTrueExact(const MagVarGrid& grid, double trueCourse, double latitude, double longitude);

}  // namespace qmr
