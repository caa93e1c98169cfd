// SPDX-License-Identifier: GPL-3.0-or-later
// The nearest list's lines: bearings made magnetic at the place asked about,
// and what a line holds when its record cannot be read.
#include <gtest/gtest.h>

#include "session/NearestAirports.h"

namespace qmr {
namespace {

TEST(NearestAirports, BearingsAreMadeMagneticAtThePlace) {
    AirportEntry a;
    a.Ident = "KEAST";
    a.Latitude = 0;
    a.Longitude = 1;
    AirportHeads heads;
    heads.Add(a);
    const std::vector<size_t> noStarts;
    const std::vector<uint16_t> runways{6000};
    const AirportPositionIndex index(AirportIndexSource{heads, 1, noStarts, 0, runways});
    MagVarGrid grid{};
    // 10 degrees east at (0, 0): a true course of 90 is 80 magnetic.
    grid[90] = static_cast<int16_t>(10 * 65536 / 360);
    AirportRecordCache records;
    const auto list = NearestAirports(index, records, grid, 0, 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Ident, "KEAST");
    EXPECT_EQ(list[0].Name, "");  // no file to read it from
    EXPECT_EQ(list[0].LongestRunwayFt, 6000);
    EXPECT_NEAR(list[0].DistanceNm, 60, 0.01);
    EXPECT_NEAR(list[0].TrueBearing, 90, 0.1);
    EXPECT_NEAR(list[0].MagneticBearing, 90 - Variation(grid, 0, 0), 1e-9);
    EXPECT_NEAR(list[0].MagneticBearing, 80, 0.01);
    EXPECT_NEAR(MagneticFromTrueExact(grid, 5, 0, 0), 355, 0.01);
}

}  // namespace
}  // namespace qmr
