// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/NearestAirports.h"

#include <cmath>

namespace qmr {

// Turns the position index's hits, in the order it gives them, into display lines, using the
// variation at the place asked from, not at each airport.
double MagneticFromTrueExact(const MagVarGrid& grid, double trueCourse, double latitude, double longitude) {
    // fmod keeps its first operand's sign: true 5 with variation 10 gives -5, which the next line
    // makes 355.
    double m = std::fmod(trueCourse - Variation(grid, latitude, longitude), 360.0);
    if (m < 0) m += 360;
    // Adding 360 to a tiny negative remainder can round to exactly 360; returning 0 keeps the
    // result below 360.
    return m >= 360 ? 0 : m;
}

std::vector<NearestAirport> NearestAirports(const AirportPositionIndex& index, AirportRecordCache& records,
                                            const MagVarGrid& grid, double latitude, double longitude, size_t count) {
    std::vector<NearestAirport> list;
    for (const NearAirport& near : index.Nearest(latitude, longitude, count)) {
        const IndexedAirport& a = index.At(near.Index);
        NearestAirport& line = list.emplace_back();
        line.Index = near.Index;
        line.Ident = std::string(a.IdentText());
        line.Latitude = a.Latitude();
        line.Longitude = a.Longitude();
        line.DistanceNm = near.DistanceNm;
        line.TrueBearing = near.TrueBearing;
        line.MagneticBearing = MagneticFromTrueExact(grid, near.TrueBearing, latitude, longitude);
        line.LongestRunwayFt = a.LongestRunwayFt;
        // Without a record, the index's own ident and runway length stand.
        if (const auto record = records.Get(index, near.Index)) {
            line.Ident = record->Ident;
            line.Name = record->Name;
            line.LongestRunwayFt = LongestRunwayFt(*record);
        }
    }
    return list;
}

}  // namespace qmr
