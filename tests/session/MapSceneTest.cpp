// SPDX-License-Identifier: GPL-3.0-or-later
// What the map takes from the index at each scale, the track's thinning
// bound, and the distance tool's figures.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "session/MapScene.h"

namespace qmr {
namespace {

AirportPositionIndex RandomIndex(size_t n, AirportHeads& heads) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> lat(-60, 70), lon(-180, 180);
    std::uniform_int_distribution<int> runway(0, 12000);
    std::vector<uint16_t> runways;
    for (size_t i = 0; i < n; ++i) {
        AirportEntry e;
        e.Ident = "A" + std::to_string(i);
        // Half of them crowded into a small country.
        e.Latitude = i % 2 ? 40 + (lat(random) + 60) / 130 * 8 : lat(random);
        e.Longitude = i % 2 ? -80 + (lon(random) + 180) / 360 * 10 : lon(random);
        heads.Add(e);
        runways.push_back(static_cast<uint16_t>(runway(random)));
    }
    const std::vector<size_t> noStarts;
    return AirportPositionIndex(AirportIndexSource{heads, static_cast<int32_t>(n), noStarts, 0, runways});
}

// At every zoom level the scene holds a number of airports bounded by the
// picture's area, not every airport of a large world (half of these in a
// small country: 600 to a one-degree cell), and the larger come first.
TEST(MapScene, TakesABoundedNumberOfAirportsAtEveryScale) {
    AirportHeads heads;
    const AirportPositionIndex index = RandomIndex(100000, heads);
    AirportRecordCache records;
    const MagVarGrid grid{};
    for (int16_t zoom = 1; zoom <= 14; ++zoom) {
        const chart::MapView view{{44, -75}, zoom, 1024, 768};
        const chart::MapScene scene = MapSceneOf(index, records, grid, view);
        EXPECT_LE(scene.Airports.size(), 10000u) << "zoom " << zoom;
        if (zoom <= 9) {
            EXPECT_GT(scene.Airports.size(), 10u) << "zoom " << zoom;
        }
        for (size_t i = 1; i < scene.Airports.size(); ++i)
            ASSERT_GE(scene.Airports[i - 1].LongestRunwayFt, scene.Airports[i].LongestRunwayFt) << "zoom " << zoom;
    }
    // Airports without records (this index has no file) stay symbols.
    EXPECT_EQ(records.Reads(), 0u);
}

TEST(MapScene, CellsByScale) {
    EXPECT_EQ(MapCellsOf({{0, 0}, 1, 800, 600}).CellDegrees, 9);
    EXPECT_EQ(MapCellsOf({{0, 0}, 4, 800, 600}).CellDegrees, 3);
    const MapCells near = MapCellsOf({{0, 0}, 6, 800, 600});
    EXPECT_EQ(near.CellDegrees, 1);
    EXPECT_LT(near.PerCell, SIZE_MAX);
    EXPECT_LT(MapCellsOf({{0, 0}, 9, 800, 600}).PerCell, SIZE_MAX);
    EXPECT_EQ(MapCellsOf({{0, 0}, 12, 800, 600}).PerCell, SIZE_MAX);  // airport scales: every airport
}

// Two hours of fixes once a second: the track never holds more than its
// most points, spans no more than half an hour, and ends at the newest fix.
TEST(FlightTrack, StaysWithinItsBoundAndItsHalfHour) {
    FlightTrack track;
    size_t most = 0;
    for (int t = 0; t <= 7200; ++t) {
        track.Add(t, {t * 1e-4, 0});
        most = std::max(most, track.Size());
        ASSERT_LE(track.Size(), FlightTrack::kMostPoints);
    }
    EXPECT_EQ(most, FlightTrack::kMostPoints);
    const auto points = track.Points();
    ASSERT_FALSE(points.empty());
    EXPECT_GE(points.front().Latitude, (7200 - FlightTrack::kSpanSeconds) * 1e-4 - 1e-12);
    EXPECT_NEAR(points.back().Latitude, 0.72, track.StepSeconds() * 1e-4);
    EXPECT_GE(points.size(), FlightTrack::kMostPoints / 4);
    track.Clear();
    EXPECT_EQ(track.Size(), 0u);
    // Fixes that are not numbers are passed over.
    track.Add(1, {std::nan(""), 0});
    EXPECT_EQ(track.Size(), 0u);
}

TEST(MapMeasure, LengthAndBothCoursesMagnetic) {
    MagVarGrid grid{};
    grid[90] = static_cast<int16_t>(-5 * 65536 / 360);  // 5 degrees west at (0, 0)
    const MapMeasurement m = MeasureOnMap(grid, {0, 0}, {0, 1});
    EXPECT_NEAR(m.LengthNm, 60, 0.01);
    EXPECT_FALSE(m.LengthFt);
    EXPECT_NEAR(m.TrueFrom, 90, 0.1);
    EXPECT_NEAR(m.TrueBack, 270, 0.1);
    EXPECT_NEAR(m.MagneticFrom, 95, 0.1);
    EXPECT_NEAR(m.MagneticBack, 270 - Variation(grid, 0, 1), 1e-9);
    const MapMeasurement shortOne = MeasureOnMap(grid, {0, 0}, {0.005, 0});
    ASSERT_TRUE(shortOne.LengthFt);
    EXPECT_NEAR(*shortOne.LengthFt, 0.3 * 6080, 1);
    EXPECT_NEAR(shortOne.TrueFrom, 0, 0.1);
}

}  // namespace
}  // namespace qmr
