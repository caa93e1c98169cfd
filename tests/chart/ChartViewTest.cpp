// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartView.h"

#include <gtest/gtest.h>

#include "ChartTestView.h"

#include <cmath>
#include <limits>

#include "chart/ChartSurface.h"
#include "geo/GreatCircle.h"

namespace qmr::chart {
namespace {

// Adds a default zoom for the tests in which the level plays no part. The `test::` is needed: an
// unqualified call would find this function again and recurse.
ChartView View(double left, double top, double right, double bottom, int32_t w, int32_t h, int16_t zoom = 9) {
    return test::View(left, top, right, bottom, w, h, zoom);
}

// Pixels count from the top left corner, so y grows as latitude falls. For 50.25, 10.5 in the
// first view, x is 0.5 / 1.0 * 290 = 145 and y is 0.25 / 0.5 * 300 = 150. Results beyond int32_t
// stop at its limits and NaN gives 0, since converting such a double directly would be undefined.
TEST(GeoToPixel, MapsByTheOuterSizeWithHalvesToEven) {
    const ChartView v = View(10.0, 50.5, 11.0, 50.0, 290, 300);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double Lat, Lon;
        PixelPoint Expected;
    } cases[] = {
        {50.25, 10.5, {145, 150}},
        {50.5, 10.0, {0, 0}},
        {50.0, 11.0, {290, 300}},
        {51.0, 9.0, {-290, -300}},          // outside the view: no clipping
        {-1e300, 1e300, {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()}},
        {1e300, -1e300, {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()}},
        {nan, nan, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(GeoToPixel(v, c.Lat, c.Lon), c.Expected) << c.Lat << " " << c.Lon;
    // Halves go to the even neighbour: 2.5 -> 2, 7.5 -> 8, -2.5 -> -2.
    const ChartView exact = View(0.0, 4.0, 4.0, 0.0, 10, 10);
    // Four degrees over 10 pixels make 2.5 pixels a degree. Longitude 1 and latitude 3 each lie
    // one degree from the corner, at exactly 2.5.
    EXPECT_EQ(GeoToPixel(exact, 3.0, 1.0), (PixelPoint{2, 2}));
    EXPECT_EQ(GeoToPixel(exact, 1.0, 3.0), (PixelPoint{8, 8}));
    EXPECT_EQ(GeoToPixel(exact, 5.0, -1.0), (PixelPoint{-2, -2}));
}

TEST(Zoom, HalvesAndDoublesAroundTheCentreWithinTheLevels) {
    ChartView v;
    ResetWorldView(v);
    CenterView(v, -73.8, 40.6);
    for (int i = 0; i < 8; ++i) ZoomIn(v);
    EXPECT_EQ(v.ZoomLevel, 9);
    // Eight halvings divide the world spans by 256: 359.9998 / 256 = 1.40624921875, and 179.9998 /
    // 256 = 0.70312421875.
    EXPECT_NEAR(v.RightLon - v.LeftLon, 1.40624921875, 1e-9);
    EXPECT_NEAR(v.TopLat - v.BottomLat, 0.70312421875, 1e-9);
    EXPECT_NEAR((v.LeftLon + v.RightLon) / 2, -73.8, 1e-12);
    EXPECT_NEAR((v.TopLat + v.BottomLat) / 2, 40.6, 1e-12);

    // Twelve steps out stop at level 1, the whole-world spans around the last centre.
    for (int i = 0; i < 12; ++i) ZoomOut(v);
    // Eight steps undo the zooming in; the other four must leave the view as it is.
    EXPECT_EQ(v.ZoomLevel, 1);
    EXPECT_NEAR(v.RightLon - v.LeftLon, 359.9998, 1e-9);
    EXPECT_NEAR(v.TopLat - v.BottomLat, 179.9998, 1e-9);
    // The centre stays at -73.8, 40.6, so the left edge is near -253.8 and the top edge near
    // 130.6.
    EXPECT_LT(v.LeftLon, -180.0);  // no wrapping
    EXPECT_GT(v.TopLat, 90.0);

    // At the limits nothing changes.
    const ChartView atOne = v;
    ZoomOut(v);
    EXPECT_EQ(v.LeftLon, atOne.LeftLon);
    EXPECT_EQ(v.ZoomLevel, 1);
    for (int i = 0; i < 30; ++i) ZoomIn(v);
    // Nineteen of the thirty steps lead from level 1 to 20, and the rest do nothing.
    EXPECT_EQ(v.ZoomLevel, 20);
    const ChartView atTwenty = v;
    ZoomIn(v);
    EXPECT_EQ(v.RightLon, atTwenty.RightLon);
    EXPECT_EQ(v.ZoomLevel, 20);

    // Levels outside 1..20 neither zoom in nor out.
    for (int16_t level : {int16_t(0), int16_t(21), int16_t(-3)}) {
        ChartView odd = View(0, 1, 1, 0, 100, 100, level);
        // Both calls need both limits. With only an upper check ZoomIn would raise 0 to 1, and
        // with only a lower check ZoomOut would bring 21 down to 20.
        ZoomIn(odd);
        ZoomOut(odd);
        EXPECT_EQ(odd.ZoomLevel, level);
        EXPECT_EQ(odd.RightLon, 1.0);
    }
}

// The spans of 1.0 and 0.5 degrees are laid half to each side of the new centre: -20 ± 0.5 and 70
// ± 0.25.
TEST(CenterView, KeepsTheSpansAndTheZoom) {
    ChartView v = View(10.0, 50.5, 11.0, 50.0, 290, 300, 12);
    CenterView(v, -20.0, 70.0);
    EXPECT_DOUBLE_EQ(v.LeftLon, -20.5);
    EXPECT_DOUBLE_EQ(v.RightLon, -19.5);
    EXPECT_DOUBLE_EQ(v.TopLat, 70.25);
    EXPECT_DOUBLE_EQ(v.BottomLat, 69.75);
    EXPECT_EQ(v.ZoomLevel, 12);
}

TEST(PercentOfWidth, RoundsTheSizeThenThePixels) {
    const struct {
        int32_t Width;
        float Size;
        int32_t Expected;
    } cases[] = {
        {250, 1.0f, 2},   // 2.5 to even
        {350, 1.0f, 4},   // 3.5 to even
        {450, 1.0f, 4},   // 4.5 to even
        {250, 0.8f, 2},   // 0.8 rounds to 1 first
        {1000, 2.5f, 20}, // 2.5 rounds to 2
        {1000, 0.4f, 0},
        {800, 1.0f, 8},
    };
    for (const auto& c : cases) {
        const ChartView v = View(0, 1, 1, 0, c.Width, 100);
        // The order of rounding shows at width 1000: size 2.5 becomes 2 and gives 20 pixels, where
        // a single rounding at the end would give 25. Likewise 0.4 becomes 0 instead of giving 4
        // pixels.
        EXPECT_EQ(PercentOfWidth(v, c.Size), c.Expected) << c.Width << " " << c.Size;
    }
}

TEST(MouseToGeo, UsesTheClientSize) {
    const ChartView v = View(10.0, 50.5, 11.0, 50.0, 290, 300);
    const struct {
        double X, Y;
        int32_t W, H;
        float Lon, Lat;
    } cases[] = {
        {100, 50, 200, 100, 10.5f, 50.25f},
        {0, 0, 200, 100, 10.0f, 50.5f},
        {200, 100, 200, 100, 11.0f, 50.0f},
        {5, 5, 0, 0, 15.0f, 48.0f},  // a client size of 0 counts as 1
    };
    for (const auto& c : cases) {
        // The client size passed in is the divisor, not the view's 290 x 300: 100 / 200 gives
        // longitude 10.5. With a client size of 0 taken as 1, 5 pixels are five whole spans: 10 +
        // 5 * 1.0 = 15 and 50.5 - 5 * 0.5 = 48.
        const MouseGeo at = MouseToGeo(v, c.X, c.Y, c.W, c.H);
        EXPECT_EQ(at.Longitude, c.Lon);
        EXPECT_EQ(at.Latitude, c.Lat);
    }
}

TEST(PointAtDistanceFeet, OneNauticalMileNorth) {
    const GeoPoint p = PointAtDistanceFeet(0, 0, 0, 6080);
    // The expected step is the rounded 0.01667 degrees; an exact 1/60 would fail this comparison.
    EXPECT_DOUBLE_EQ(p.Latitude, 0.01667);
    EXPECT_DOUBLE_EQ(p.Longitude, 0);
}

TEST(ArcParameters, ConvertsRaysToTheEllipseParameter) {
    // A box twice as wide as high, centre (100, 50), rx 100, ry 50.
    const PixelPoint a{0, 0}, b{200, 100};
    const struct {
        PixelPoint Start, End;
        bool Empty;
        double StartDeg, SweepDeg;
    } cases[] = {
        // Through the upper corners: rays at 26.57 and 153.43 degrees, parameters 45 and 135.
        {{200, 0}, {0, 0}, false, 45, 90},
        {{0, 0}, {200, 0}, false, 135, 270},
        {{200, 50}, {0, 50}, false, 0, 180},
        {{100, 0}, {100, 100}, false, 90, 180},
        {{200, 100}, {200, 0}, false, 315, 90},
        {{150, 25}, {200, 0}, true, 0, 0},    // the same ray
        {{100, 50}, {300, 50}, true, 0, 0},   // the centre counts as the positive x axis
        {{150, 25}, {50, 75}, false, 45, 180},
    };
    for (const auto& c : cases) {
        // Offsets from the centre are divided by the radii before the angle is taken: (200, 0) is
        // 100 right and 50 up, so (1, 1) and 45 degrees. The sweep runs counter-clockwise from
        // start to end, and a negative difference gains 360: from 135 to 45 is -90, hence 270.
        const ArcSweep arc = ArcParameters(a, b, c.Start, c.End);
        EXPECT_EQ(arc.Empty, c.Empty) << c.Start.X << "," << c.Start.Y;
        if (c.Empty) continue;
        EXPECT_NEAR(arc.StartDeg, c.StartDeg, 1e-9) << c.Start.X << "," << c.Start.Y;
        EXPECT_NEAR(arc.SweepDeg, c.SweepDeg, 1e-9) << c.Start.X << "," << c.Start.Y;
    }
    // Corners in either order give the same box; extreme corners do not overflow.
    const ArcSweep swapped = ArcParameters(b, a, {200, 0}, {0, 0});
    EXPECT_NEAR(swapped.StartDeg, 45, 1e-9);
    const int32_t big = std::numeric_limits<int32_t>::max(), small = std::numeric_limits<int32_t>::min();
    // This box is 2^32 - 1 wide and high, more than int32_t holds, so its size must be worked out
    // in a wider type.
    const ArcSweep huge = ArcParameters({small, small}, {big, big}, {big, 0}, {small, 0});
    EXPECT_FALSE(huge.Empty);
    EXPECT_GT(huge.SweepDeg, 0);
    EXPECT_LE(huge.SweepDeg, 360);
}

}  // namespace
}  // namespace qmr::chart
