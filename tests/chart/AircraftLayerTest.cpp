// SPDX-License-Identifier: GPL-3.0-or-later
// The aircraft symbol on the recording surface.
#include "chart/AircraftLayer.h"

#include <gtest/gtest.h>

#include "TestAirport.h"
#include "chart/RecordingSurface.h"
#include "geo/GreatCircle.h"

namespace qmr::chart {
namespace {

using K = PrimitiveKind;

using test::ViewAt;

TEST(DrawOwnAircraft, SymbolOnTheChartOnlyWithTheLinkOpen) {
    ChartView v = ViewAt(13);
    AircraftMark aircraft{40.0, -74.0, -90};  // read as signed: the line points west
    // Closed, and any value but -1 counts as closed.
    for (const int16_t closedValue : {int16_t(0), int16_t(1)}) {
        v.LinkOpen = closedValue;
        RecordingSurface closed;
        DrawOwnAircraft(aircraft, v, closed);
        EXPECT_TRUE(closed.Drawn.empty()) << closedValue;
    }

    v.LinkOpen = -1;
    RecordingSurface s;
    DrawOwnAircraft(aircraft, v, s);
    const PixelPoint p0 = GeoToPixel(v, 40.0, -74.0);
    const GeoPoint ahead = PointAtDistanceFeet(40.0, -74.0, -90, 500);
    const PixelPoint p1 = GeoToPixel(v, ahead.Latitude, ahead.Longitude);
    EXPECT_LT(p1.X, p0.X);
    const int32_t r = 8;  // PercentOfWidth(0.8) of 800
    const PenState pen{kChartGreen, 1, LineStyle::Solid, kChartGreen, FillStyle::Solid};
    const auto ellipses = s.OfKind(K::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    EXPECT_EQ(ellipses[0], (Primitive{K::Ellipse, {p0.X - r, p0.Y - r}, {p0.X + r, p0.Y + r}, {}, {}, {}, pen}));
    const auto lines = s.OfKind(K::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].A, p0);
    EXPECT_EQ(lines[0].B, p1);
    EXPECT_EQ(s.OfKind(K::Text)[0], (Primitive{K::Text, p0, {}, {}, {}, "Your Plane", pen}));

    // Far outside the view: drawn, without overflowing the box.
    aircraft.Longitude = 1e300;
    RecordingSurface far;
    DrawOwnAircraft(aircraft, v, far);
    ASSERT_EQ(far.OfKind(K::Ellipse).size(), 1u);
    EXPECT_GT(far.OfKind(K::Ellipse)[0].B.X, far.OfKind(K::Ellipse)[0].A.X);
}

}  // namespace
}  // namespace qmr::chart
