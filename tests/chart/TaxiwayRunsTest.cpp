// SPDX-License-Identifier: GPL-3.0-or-later
// Taxi paths joined into runs of one name.
#include "chart/TaxiwayRuns.h"

#include <gtest/gtest.h>

namespace qmr::chart {
namespace {

// Builds an airport whose taxi points lie in a row, 0.001 degrees of longitude apart. A path is
// written as its kind, two indices and a name. Each count is set to the size of its list, because
// FindTaxiwayRuns looks at the counts as well; a test that wants the two to disagree changes a
// count afterwards.
AirportEntry Network(int32_t points, std::vector<TaxiPathRecord> paths, int32_t parkings = 0) {
    AirportEntry a;
    for (int32_t i = 0; i < points; ++i) a.TaxiPoints.push_back({0, 50.0, 10.0 + i * 0.001});
    a.TaxiPointCount = points;
    for (int32_t i = 0; i < parkings; ++i) a.Parkings.push_back({"P", 50.001, 10.0 + i * 0.001, 50});
    a.ParkingCount = parkings;
    a.TaxiPaths = std::move(paths);
    // Counted on the member, since the parameter has been moved from by now.
    a.TaxiPathCount = int32_t(a.TaxiPaths.size());
    return a;
}

// The part of a run that the table compares. The defaulted equality lets whole lists be compared,
// so the order of the runs and of their points matters.
struct RunText {
    std::string Name;
    std::vector<int32_t> Points;
    bool operator==(const RunText&) const = default;
};

std::vector<RunText> Runs(const AirportEntry& a) {
    std::vector<RunText> out;
    for (const TaxiwayRun& r : FindTaxiwayRuns(a)) out.push_back({r.Name, r.Points});
    return out;
}

// GoogleTest finds this by the namespace of RunText and prints a failed run as "A: 0 1 2".
void PrintTo(const RunText& r, std::ostream* os) {
    *os << r.Name << ":";
    for (int32_t p : r.Points) *os << ' ' << p;
}

// At the fork, point 1 has three segments of A, so no run passes through it and each segment
// stands alone. In the last case the second index of a kind 2 path counts parkings, not points:
// "7" leads from point 1 to parking 0 and lists only point 1, while "8" names parking 5 of one and
// is dropped.
TEST(TaxiwayRuns, SegmentsOfANameJoinThroughPointsWhereTwoMeet) {
    const struct {
        const char* What;
        AirportEntry Airport;
        std::vector<RunText> Expected;
    } cases[] = {
        {"a chain listed out of order, its segments either way round",
         Network(5, {{0, 2, 3, "A"}, {0, 1, 0, "A"}, {0, 1, 2, "A"}, {0, 4, 3, "A"}}),
         {{"A", {0, 1, 2, 3, 4}}}},
        {"a fork: three segments of A at point 1",
         Network(4, {{0, 0, 1, "A"}, {0, 1, 2, "A"}, {0, 1, 3, "A"}}),
         {{"A", {0, 1}}, {"A", {1, 2}}, {"A", {1, 3}}}},
        {"another name crossing does not cut a run",
         Network(5, {{0, 0, 1, "A"}, {0, 1, 2, "A"}, {0, 3, 1, "B"}, {0, 1, 4, "B"}}),
         {{"A", {0, 1, 2}}, {"B", {3, 1, 4}}}},
        {"a loop is one run, ending where it began",
         Network(3, {{0, 0, 1, "L"}, {0, 1, 2, "L"}, {0, 2, 0, "L"}}),
         {{"L", {0, 1, 2, 0}}}},
        {"unnamed segments join as well", Network(3, {{0, 0, 1, ""}, {0, 1, 2, ""}}), {{"", {0, 1, 2}}}},
        {"runway paths, unknown kinds, bad indices and a point to itself are left out",
         Network(3, {{1, 0, 1, "Runway 10"}, {7, 0, 1, "A"}, {0, 0, 9, "A"}, {0, -1, 1, "A"}, {0, 2, 2, "A"},
                     {0, 1, 2, "A"}}),
         {{"A", {1, 2}}}},
        {"a path to a parking spot is a run of its own",
         Network(2, {{0, 0, 1, "A"}, {2, 1, 0, "7"}, {2, 1, 5, "8"}}, 1), {{"A", {0, 1}}, {"7", {1}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Runs(c.Airport), c.Expected) << c.What;
}

TEST(TaxiwayRuns, ARunKnowsItsPathsAndItsParkingSpot) {
    const AirportEntry a = Network(3, {{0, 1, 2, "A"}, {2, 0, 0, "0"}, {0, 0, 1, "A"}}, 1);
    const std::vector<TaxiwayRun> runs = FindTaxiwayRuns(a);
    ASSERT_EQ(runs.size(), 2u);
    // Paths holds indices into TaxiPaths in walking order: the run 0, 1, 2 takes path 2 (0 to 1)
    // before path 0 (1 to 2).
    EXPECT_EQ(runs[0].Paths, (std::vector<size_t>{2, 0}));
    EXPECT_EQ(runs[0].Points, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(runs[1].Kind, 2);
    EXPECT_EQ(runs[1].Parking, 0);
}

TEST(TaxiwayRuns, CountsBeyondTheListsReadOnlyWhatIsThere) {
    AirportEntry a = Network(2, {{0, 0, 1, "A"}});
    a.TaxiPathCount = 40;
    a.TaxiPointCount = -3;
    // With a negative point count no index is valid, so the one path is dropped. With 99 the
    // list's own size of two is the bound and the path counts again.
    EXPECT_TRUE(FindTaxiwayRuns(a).empty());
    a.TaxiPointCount = 99;
    EXPECT_EQ(FindTaxiwayRuns(a).size(), 1u);
}

}  // namespace
}  // namespace qmr::chart
