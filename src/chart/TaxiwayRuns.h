// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Taxi paths joined into runs: the segments of one name that follow one
// another, chained through every point where exactly two of them meet. A
// point where three or more segments of the name meet (a fork) ends the
// runs there, and so does a point of one. Each run is named once on the
// chart, and drawn as one line so its joins are round.
#include <cstdint>
#include <string>
#include <vector>

#include "bgl/AirportRecords.h"

namespace qmr::chart {

struct TaxiwayRun {
    std::string Name;              // as stored; empty or " " for a taxiway without a name
    int32_t Kind = 0;              // 0 taxiway, 2 the path to a parking spot
    std::vector<int32_t> Points;   // indices into TaxiPoints, in order along the run
    std::vector<size_t> Paths;     // the taxi paths it is made of
    int32_t Parking = -1;          // kind 2: the parking spot it ends at
};

// Every taxiway (kind 0) path in runs, and every path to a parking spot
// (kind 2) as a run of its own. Paths whose indices fall outside their
// lists, runway paths (kind 1, under the runway) and other kinds are left
// out. Runs come in the order of their first path in the list.
std::vector<TaxiwayRun> FindTaxiwayRuns(const AirportEntry& airport);

}  // namespace qmr::chart
