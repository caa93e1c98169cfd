// SPDX-License-Identifier: GPL-3.0-or-later
// The QPainter surface, once per primitive, on its image (offscreen platform).
#include "chart/qt/PainterSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "app/AppState.h"
#include "chart/AircraftOnSurface.h"
#include "chart/ChartLayers.h"
#include "chart/RedrawChart.h"
#include "chart/qt/ChartImage.h"

namespace qmr::chart {
namespace {

class PainterSurfaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gui_ = std::make_unique<OffscreenGui>(); }
    static void TearDownTestSuite() { gui_.reset(); }
    static inline std::unique_ptr<OffscreenGui> gui_;
};

Rgb At(const PainterSurface& s, int x, int y) { return Rgb(s.Image().pixel(x, y) & 0xFFFFFF); }

int CountColour(const PainterSurface& s, Rgb colour, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0) x1 = s.Image().width() - 1;
    if (y1 < 0) y1 = s.Image().height() - 1;
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += At(s, x, y) == colour;
    return n;
}

TEST_F(PainterSurfaceTest, ClearIsWhiteAndResetsThePenPosition) {
    PainterSurface s(40, 30);
    EXPECT_EQ(s.Image().width(), 40);
    EXPECT_EQ(s.Image().height(), 30);
    s.SetLineColour(0xFF0000);
    s.MoveTo({5, 5});
    s.LineTo({35, 5});
    EXPECT_EQ(At(s, 20, 5), 0xFF0000u);
    s.Clear();
    EXPECT_EQ(CountColour(s, kWhite), 40 * 30);
    EXPECT_EQ(s.Position(), (PixelPoint{0, 0}));
    EXPECT_EQ(s.Pen().LineColour, 0xFF0000u);  // the rest of the state stays
}

TEST_F(PainterSurfaceTest, LinesInColourAndWidthAndClippedFarOutside) {
    PainterSurface s(100, 100);
    s.SetLineColour(0x00C000);
    s.SetLineWidth(1);
    s.MoveTo({10, 20});
    s.LineTo({90, 20});
    EXPECT_EQ(At(s, 50, 20), 0x00C000u);
    EXPECT_EQ(At(s, 50, 22), kWhite);
    EXPECT_EQ(s.Position(), (PixelPoint{90, 20}));

    s.SetLineWidth(4);
    s.MoveTo({50, 40});
    s.LineTo({50, 90});
    EXPECT_EQ(At(s, 49, 60), 0x00C000u);
    EXPECT_EQ(At(s, 51, 60), 0x00C000u);
    EXPECT_EQ(At(s, 56, 60), kWhite);

    // Endpoints at the 32-bit limits: the visible part lies where the whole line would.
    const int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    s.Clear();
    s.SetLineWidth(1);
    s.SetLineColour(0x0000FF);
    s.MoveTo({lo, 70});
    s.LineTo({hi, 70});
    EXPECT_EQ(At(s, 0, 70), 0x0000FFu);
    EXPECT_EQ(At(s, 99, 70), 0x0000FFu);
    EXPECT_EQ(CountColour(s, 0x0000FF), 100);
    s.MoveTo({lo, lo});
    s.LineTo({lo, hi});  // entirely outside
    EXPECT_EQ(CountColour(s, 0x0000FF), 100);
}

TEST_F(PainterSurfaceTest, DashedLinesHaveGaps) {
    PainterSurface s(200, 20);
    s.SetLineColour(0x0000C0);
    s.SetLineStyle(LineStyle::Dashed);
    s.MoveTo({0, 10});
    s.LineTo({199, 10});
    const int drawn = CountColour(s, 0x0000C0, 0, 10, 199, 10);
    EXPECT_GT(drawn, 120);
    EXPECT_LT(drawn, 180);
    EXPECT_EQ(At(s, 5, 10), 0x0000C0u);    // within the first dash
    EXPECT_EQ(At(s, 21, 10), kWhite);      // within the first gap
}

TEST_F(PainterSurfaceTest, EllipsesOutlinedOrFilled) {
    PainterSurface s(120, 80);
    s.SetLineColour(0x804040);
    s.SetFillStyle(FillStyle::Transparent);
    s.Ellipse({10, 10}, {110, 60});  // rx 50, ry 25, centre (60, 35)
    EXPECT_EQ(At(s, 60, 35), kWhite);
    EXPECT_EQ(At(s, 10, 35), 0x804040u);
    EXPECT_EQ(At(s, 60, 10), 0x804040u);
    EXPECT_EQ(At(s, 5, 5), kWhite);
    EXPECT_EQ(At(s, 12, 12), kWhite);  // the box's corner is not part of it

    s.Clear();
    s.SetFillColour(0x804040);
    s.SetFillStyle(FillStyle::Solid);
    s.Ellipse({110, 60}, {10, 10});  // corners in the other order
    EXPECT_EQ(At(s, 60, 35), 0x804040u);
    EXPECT_EQ(At(s, 30, 35), 0x804040u);
    EXPECT_EQ(At(s, 12, 12), kWhite);

    // A box far beyond the image draws nothing and does not stall.
    s.Clear();
    const int32_t hi = std::numeric_limits<int32_t>::max();
    s.Ellipse({hi - 10, hi - 10}, {hi, hi});
    EXPECT_EQ(CountColour(s, kWhite), 120 * 80);
    // A huge circle around the image: its edge is far away, the inside is filled.
    s.Ellipse({-1000000000, -1000000000}, {1000000000, 1000000000});
    EXPECT_EQ(At(s, 60, 40), 0x804040u);
}

TEST_F(PainterSurfaceTest, ArcsRunCounterClockwiseBetweenTheRaysOnAWideBox) {
    PainterSurface s(220, 120);
    s.SetLineColour(0xFF00FF);
    // A box twice as wide as high, centre (110, 60), rx 100, ry 50. The rays
    // through the upper corners meet the ellipse at parameters 45 and 135.
    s.Arc({10, 10}, {210, 110}, {210, 10}, {10, 10});
    const auto onEllipse = [](double tDeg) {
        const double t = tDeg * 3.14159265358979 / 180;
        return std::pair<int, int>{int(std::lround(110 + 100 * std::cos(t))), int(std::lround(60 - 50 * std::sin(t)))};
    };
    const auto near = [&](std::pair<int, int> p) { return CountColour(s, 0xFF00FF, p.first - 1, p.second - 1, p.first + 1, p.second + 1); };
    EXPECT_GT(near(onEllipse(90)), 0);     // the top: inside the arc
    EXPECT_GT(near(onEllipse(50)), 0);     // just after the start
    EXPECT_GT(near(onEllipse(130)), 0);    // just before the end
    EXPECT_EQ(near(onEllipse(270)), 0);    // the bottom: outside
    EXPECT_EQ(near(onEllipse(30)), 0);     // where the unconverted ray angle (26.6) would start
    EXPECT_EQ(near(onEllipse(150)), 0);
    EXPECT_EQ(near(onEllipse(0)), 0);

    // The other way round: the long arc through the bottom.
    s.Clear();
    s.Arc({10, 10}, {210, 110}, {10, 10}, {210, 10});
    EXPECT_EQ(near(onEllipse(90)), 0);
    EXPECT_GT(near(onEllipse(270)), 0);
    EXPECT_GT(near(onEllipse(0)), 0);
    EXPECT_GT(near(onEllipse(180)), 0);

    // Coinciding rays draw nothing.
    s.Clear();
    s.Arc({10, 10}, {210, 110}, {210, 10}, {160, 35});
    EXPECT_EQ(CountColour(s, kWhite), 220 * 120);
}

TEST_F(PainterSurfaceTest, TextInTheLineColourAtItsTopLeftCorner) {
    PainterSurface s(200, 60);
    s.SetLineColour(kBlack);
    s.Text({20, 20}, "Position: GATE A 12");
    EXPECT_GT(CountColour(s, kBlack, 20, 20, 199, 40), 20);
    EXPECT_EQ(CountColour(s, kBlack, 0, 0, 19, 59), 0);   // nothing left of it
    EXPECT_EQ(CountColour(s, kBlack, 0, 0, 199, 19), 0);  // nothing above it
    // Windows-1252 text and far positions are handled.
    s.Text({100, 40}, "Z\xFC" "rich \x80");
    s.Text({std::numeric_limits<int32_t>::min(), 10}, "far");
    s.Text({std::numeric_limits<int32_t>::max(), 10}, "far");
    EXPECT_GT(CountColour(s, kBlack, 100, 40, 199, 59), 5);
}

TEST_F(PainterSurfaceTest, HostileValuesDrawWithoutFault) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    auto state = std::make_unique<AppState>();
    AirportEntry& a = state->CurrentAirport;
    a.Latitude = 40;
    a.Longitude = -74;
    a.TaxiPoints = {{0, nan, 0}, {0, inf, -inf}, {0, 40, -74}, {0, 1e308, -1e308}};
    a.TaxiPointCount = 4;
    a.Parkings = {{"P", nan, inf, 0}, {"Q", 40, -74, 0}, {"R", -1e308, 1e308, 0}};
    a.ParkingCount = 3;
    for (int32_t s = 0; s < 4; ++s)
        for (int32_t e = 0; e < 4; ++e) a.TaxiPaths.push_back({e % 3, s, e, "N"});
    a.TaxiPathCount = int32_t(a.TaxiPaths.size());
    RunwayRecord r;
    r.PrimaryLat = nan;
    r.SecondaryLon = inf;
    a.Runways = {r};
    a.RunwayCount = 1;
    a.IlsList = {{"I", nan, inf, 32767, ""}, {"J", 40, -74, -32768, ""}};
    a.IlsCount = 2;
    AirspaceRecord b;
    b.ClassName = kClassB;
    b.Points = {{1, nan, inf, 0}, {0, 40, -74, 0}, {3, inf, nan, 0}, {2, 0, 0, INT32_MIN}, {4, 1e308, 1e308, 0},
                {1, 40, -74, 0}, {2, 0, 0, INT32_MAX}, {5, -inf, inf, 0}, {3, 40.5, -74, 0}};
    b.PointCount = int32_t(b.Points.size());
    state->Airspaces = {b};
    state->AirspaceCount = 1;
    simlink::LiveAircraft aircraft;
    aircraft.AircraftLat = nan;
    aircraft.AircraftLon = inf;
    aircraft.AircraftHeading = -32768;
    for (int16_t zoom : {int16_t(1), int16_t(5), int16_t(12), int16_t(13), int16_t(20)}) {
        ChartView view;
        ResetWorldView(view);
        view.WindowWidthPx = 300;
        view.WindowHeightPx = 200;
        view.LinkOpen = -1;
        CenterView(view, -74, 40);
        for (int i = 1; i < zoom; ++i) ZoomIn(view);
        PainterSurface s(280, 160);
        s.Clear();
        RedrawChart(*state, view, s);
        DrawOwnAircraft(aircraft, view, s);
        EXPECT_EQ(s.Image().width(), 280);
    }
}

}  // namespace
}  // namespace qmr::chart
