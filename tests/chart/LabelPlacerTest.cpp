// SPDX-License-Identifier: GPL-3.0-or-later
// Label boxes: when two meet, and the grid's placement against placing by
// testing every pair.
#include "chart/LabelPlacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace qmr::chart {
namespace {

// Checks the overlap test for turned boxes and the placer that builds on it. BoxQuad turns a
// centre, a width, a height and an angle in degrees into four corners. TryPlace keeps a box when
// it lies inside the picture and clears both the obstacles named in its mask and the boxes kept
// before. A kept box changes the answer for later ones, so the order of calls within a test
// matters. The random test rebuilds the same decision from Overlap and the picture's bounds.
TEST(Overlap, TurnedBoxesMeetOnlyWhereTheyShareInnerPoints) {
    const double nan = std::nan("");
    const struct {
        const char* What;
        Quad A, B;
        // Touching does not count: spans 5..15 and 15..25 share just an edge and give false, while
        // a centre at 19.99 starts the second box at 14.99 and gives true.
        bool Meet;
    } cases[] = {
        {"apart", BoxQuad({10, 10}, 10, 10, 0), BoxQuad({30, 10}, 10, 10, 0), false},
        {"sharing an edge", BoxQuad({10, 10}, 10, 10, 0), BoxQuad({20, 10}, 10, 10, 0), false},
        {"sharing a corner", BoxQuad({10, 10}, 10, 10, 0), BoxQuad({20, 20}, 10, 10, 0), false},
        {"a sliver over", BoxQuad({10, 10}, 10, 10, 0), BoxQuad({19.99, 10}, 10, 10, 0), true},
        {"one inside the other", BoxQuad({10, 10}, 40, 40, 0), BoxQuad({12, 8}, 2, 2, 30), true},
        // Their upright boxes overlap, the turned boxes do not: a diagonal gap.
        {"turned, side by side", BoxQuad({0, 0}, 40, 4, 45), BoxQuad({4, -4}, 40, 4, 45), false},
        {"turned, crossing", BoxQuad({0, 0}, 40, 4, 45), BoxQuad({0, 0}, 40, 4, -45), true},
        {"a long thin one across a square's corner", BoxQuad({0, 0}, 10, 10, 0), BoxQuad({6, -6}, 40, 1, -45), true},
        {"a long thin one past a square's corner", BoxQuad({0, 0}, 10, 10, 0), BoxQuad({6, -6}, 40, 1, 45), false},
        {"not a number", BoxQuad({nan, 0}, 10, 10, 0), BoxQuad({0, 0}, 10, 10, 0), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Overlap(c.A, c.B), c.Meet) << c.What;
        EXPECT_EQ(Overlap(c.B, c.A), c.Meet) << c.What << ", the other way";
    }
}

TEST(LabelPlacer, KeepsLabelsInsideThePictureAndOffTheObstaclesTheyAvoid) {
    LabelPlacer placer(200, 100);
    EXPECT_FALSE(placer.TryPlace(BoxQuad({2, 50}, 10, 10, 0), 0)) << "reaching past the left edge";
    EXPECT_FALSE(placer.TryPlace(BoxQuad({100, 98}, 10, 10, 0), 0)) << "reaching past the bottom";
    EXPECT_FALSE(placer.TryPlace(BoxQuad({1e9, 50}, 10, 10, 0), 0)) << "far away";
    EXPECT_TRUE(placer.TryPlace(BoxQuad({5, 5}, 10, 10, 0), 0)) << "touching two edges";

    placer.AddObstacle(BoxQuad({100, 50}, 60, 10, 0), kRunwayObstacle);
    placer.AddObstacle(BoxQuad({150, 20}, 20, 20, 0), kParkingObstacle);
    EXPECT_FALSE(placer.TryPlace(BoxQuad({100, 50}, 10, 10, 0), kRunwayObstacle));
    // Fits asks without keeping the box. Had it been kept, the next check would be refused because
    // of a label, whatever the parking obstacle did.
    EXPECT_TRUE(placer.Fits(BoxQuad({150, 20}, 10, 10, 0), kRunwayObstacle)) << "a parking spot it need not avoid";
    EXPECT_FALSE(placer.Fits(BoxQuad({150, 20}, 10, 10, 0), kRunwayObstacle | kParkingObstacle));
    // An obstacle that reaches beyond the picture still counts inside it.
    placer.AddObstacle(BoxQuad({0, 90}, 1000, 4, 0), kRunwayObstacle);
    EXPECT_FALSE(placer.Fits(BoxQuad({50, 90}, 10, 6, 0), kRunwayObstacle));

    EXPECT_TRUE(placer.TryPlace(BoxQuad({100, 80}, 30, 10, 0), kRunwayObstacle));
    EXPECT_FALSE(placer.TryPlace(BoxQuad({110, 82}, 30, 10, 0), 0)) << "labels keep off each other whatever they avoid";
    EXPECT_EQ(placer.Placed().size(), 2u);
}

// The grid decides as testing every placed box would, for thousands of
// boxes of all sizes and turns, some larger than a cell and some tiny.
TEST(LabelPlacer, TheGridDecidesAsTestingEveryPairWould) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 1280), y(0, 1024), side(1, 90), turn(-90, 90);
    LabelPlacer placer(1280, 1024, 32);
    std::vector<Quad> placed;
    int kept = 0;
    for (int i = 0; i < 3000; ++i) {
        const Quad q = BoxQuad({x(random), y(random)}, side(random), side(random) / 4, turn(random));
        bool inside = true;
        for (const PointF p : q.Corners) inside = inside && p.X >= 0 && p.Y >= 0 && p.X <= 1280 && p.Y <= 1024;
        bool free = inside;
        for (const Quad& other : placed) free = free && !Overlap(q, other);
        // Both sides carry their kept boxes forward, so one differing answer would make the later
        // comparisons meaningless; ASSERT_EQ ends the test at the first one.
        ASSERT_EQ(placer.TryPlace(q, 0), free) << "box " << i;
        if (free) {
            placed.push_back(q);
            ++kept;
        }
    }
    // These bounds show that both answers occurred, accepted and refused, so the comparison was
    // not one-sided.
    EXPECT_GT(kept, 100);
    EXPECT_LT(kept, 3000);
}

TEST(LabelPlacer, AnyPictureSizeGivesAUsableGrid) {
    for (const double size : {0.0, -5.0, std::nan(""), 1e12}) {
        LabelPlacer placer(size, size, 0);
        const bool placed = placer.TryPlace(BoxQuad({5, 5}, 4, 4, 0), 0);
        // Only the huge picture has room for a box spanning 3..7; zero, negative and NaN sizes
        // refuse it. The cell size of 0 applies to all four.
        EXPECT_EQ(placed, size == 1e12) << size;
    }
}

}  // namespace
}  // namespace qmr::chart
