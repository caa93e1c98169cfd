// SPDX-License-Identifier: GPL-3.0-or-later
// The classes GET AIRPORT gives the collected airspaces.
#include "airspace/AirspaceCollection.h"

#include <gtest/gtest.h>

#include <iterator>

namespace qmr {
namespace {

// Runs Classify_Airspaces over a table of limits, frequencies and facility names, then again with
// a count one short, and compares the class names it leaves in the records.
TEST(AirspaceCollection, ClassifiesByFrequenciesAndLimits) {
    struct Case { int32_t Lower, Upper; const char* Frequencies; const char* Facility; const char* Class; };
    // Either limit can decide: 4001 as the lower one gives Class B even with an upper limit of 0,
    // while 4000 still gives C and 2500 gives D. ARTCC/FIR needs both frequencies and a facility
    // name.
    const Case cases[] = {
        {4000, 4000, "", "", "Airspace Class C"},
        {2500, 0, "", "", "Airspace Class D"},
        {4001, 0, "", "", "Airspace Class B"},
        {-5, 3000, "", "", "Airspace Class C"},
        {0, 0, "", "", "Airspace Class D"},
        {0, 10000, "", "", "Airspace Class B"},
        {0, 0, "118.3 Mhz  ", "MIAMI CENTER", "ARTCC/FIR"},
        {0, 0, "118.3 Mhz  ", "", "Airspace Class D"},
        {3000, 4000, "", "NAME", "Airspace Class C"},
        {INT32_MIN, INT32_MAX, "", "", "Airspace Class B"},
    };
    std::vector<AirspaceRecord> airspaces;
    for (const Case& c : cases) {
        AirspaceRecord a;
        a.LowerLimit = c.Lower;
        a.UpperLimit = c.Upper;
        a.Frequencies = c.Frequencies;
        a.FacilityName = c.Facility;
        // A leftover name shows that classifying overwrites what was there.
        a.ClassName = "stale";
        airspaces.push_back(a);
    }
    Classify_Airspaces(airspaces, static_cast<int32_t>(airspaces.size()));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(airspaces[i].ClassName, cases[i].Class) << i;
    // Only the counted ones are classified.
    airspaces.back().ClassName = "stale";
    Classify_Airspaces(airspaces, static_cast<int32_t>(airspaces.size()) - 1);
    EXPECT_EQ(airspaces.back().ClassName, "stale");
}

}  // namespace
}  // namespace qmr
