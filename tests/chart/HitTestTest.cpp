// SPDX-License-Identifier: GPL-3.0-or-later
// The feature under a pixel: each layer at the zooms it is drawn at, the
// slack around thin lines, the switches, the order of layers, airspace
// inside its circles, rings and arcs, and views that map nothing.
#include "chart/HitTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "TestAirport.h"

namespace qmr::chart {
namespace {

using K = FeatureKind;

struct World {
    AirportEntry Airport = test::OneOfEachLayer();
    std::vector<AirspaceRecord> Airspaces = {test::ClassBCircle()};
    std::unique_ptr<MagVarGrid> Grid = std::make_unique<MagVarGrid>();
    LayerSwitches Layers;

    std::optional<ChartFeature> At(const ChartView& view, double lat, double lon, double dxPx = 0,
                                   double dyPx = 0) const {
        const ChartScene scene{Airport, Airspaces, int32_t(Airspaces.size()), *Grid, Layers};
        // The pixel a layer would draw the point at, then moved.
        const double x = (lon - view.LeftLon) / (view.RightLon - view.LeftLon) * view.WindowWidthPx + dxPx;
        const double y = (view.TopLat - lat) / (view.TopLat - view.BottomLat) * view.WindowHeightPx + dyPx;
        return FeatureAt(scene, view, x, y);
    }
};

std::string Name(const std::optional<ChartFeature>& f) {
    if (!f) return "none";
    const char* kinds[] = {"ils", "runway", "parking", "taxiway", "airspace"};
    return std::string(kinds[int(f->Kind)]) + " " + std::to_string(f->Index);
}

// The test airport: runway 9/27 along 40.0 N from 74.01 W to 73.99 W, its
// ILS wedge opening west of 74.01 W, taxiway A along 40.001 N, a gate at
// 40.002 N 74.0 W, and a class B circle of 10 nm around the field.
TEST(FeatureAt, EachLayerAtItsZoomsWithSlack) {
    const struct {
        int16_t Zoom;
        double Lat, Lon;
        double DyPx;
        const char* Expected;
    } cases[] = {
        {13, 40.0, -74.0, 0, "runway 0"},
        {13, 40.0, -74.0, 4, "runway 0"},     // within the slack of a thin line
        {13, 40.0, -74.0, 7, "none"},         // beyond it
        {13, 40.0, -74.012, 0, "ils 0"},      // inside the wedge, past the threshold
        {13, 40.0, -74.01, 0, "ils 0"},       // the threshold: the wedge is drawn over the runway
        {13, 40.0, -74.0095, 0, "runway 0"},  // past the wedge's slack, on the runway
        {13, 40.001, -74.003, 0, "taxiway 0"},
        {13, 40.001, -74.003, -4, "taxiway 0"},
        {13, 40.002, -74.0, 0, "parking 0"},
        {13, 40.002, -74.0, -10, "parking 0"},  // the classic circle is 1 % of the width (8 px) round
        {13, 40.1, -74.0, 0, "none"},           // no airspace at close zooms
        {12, 40.002, -74.0, 0, "airspace 0"},   // no parking at wide ones, only the airspace around it
        {12, 40.001, -74.003, 0, "airspace 0"},
        {12, 40.0, -74.0, 0, "runway 0"},       // runways above the airspace
        {9, 40.1, -74.0, 0, "airspace 0"},
        {9, 40.3, -74.0, 0, "none"},            // 18 nm out: outside the 10 nm circle
        {8, 40.0, -74.0, 0, "airspace 0"},      // no runways below zoom 9
    };
    const World world;
    for (const auto& c : cases)
        EXPECT_EQ(Name(world.At(test::ViewAt(c.Zoom), c.Lat, c.Lon, 0, c.DyPx)), c.Expected)
            << "zoom " << c.Zoom << " at " << c.Lat << " " << c.Lon << " + " << c.DyPx;
}

TEST(FeatureAt, LayersSwitchedOffAreNotPointedAt) {
    const struct {
        const char* Off;
        int16_t Zoom;
        double Lat, Lon;
    } cases[] = {
        {"parkings", 13, 40.002, -74.0},
        {"taxiways", 13, 40.001, -74.003},
        {"ils", 13, 40.0, -74.012},
        {"airspace", 9, 40.1, -74.0},
    };
    for (const auto& c : cases) {
        World world;
        const std::string off = c.Off;
        world.Layers = {off != "airspace", off != "parkings", off != "taxiways", true, off != "ils"};
        EXPECT_EQ(Name(world.At(test::ViewAt(c.Zoom), c.Lat, c.Lon)), "none") << c.Off;
    }
}

TEST(FeatureAt, TheNearestOfOneLayerAndTheTopmostAirspace) {
    World world;
    world.Airport.Parkings = {{"GATE 1", 40.002, -74.0, 50}, {"GATE 2", 40.002, -73.9995, 50}};
    world.Airport.ParkingCount = 2;
    const ChartView view = test::ViewAt(13);
    EXPECT_EQ(Name(world.At(view, 40.002, -73.9994)), "parking 1");
    EXPECT_EQ(Name(world.At(view, 40.002, -74.0001)), "parking 0");
    // Two nested circles: the last drawn is on top.
    AirspaceRecord inner = test::ClassBCircle();
    inner.ClassName = kClassC;
    inner.Points = {{1, 40.0, -74.0, 0}, {2, 0, 0, 3}};
    world.Airspaces.push_back(inner);
    EXPECT_EQ(Name(world.At(test::ViewAt(9), 40.02, -74.0)), "airspace 1");
    EXPECT_EQ(Name(world.At(test::ViewAt(9), 40.1, -74.0)), "airspace 0");
    // Class D and the rest are not drawn, so not found.
    world.Airspaces[1].ClassName = "Airspace Class D";
    EXPECT_EQ(Name(world.At(test::ViewAt(9), 40.02, -74.0)), "airspace 0");
}

// A half disc east of 74 W: from its north point clockwise round to its
// south point, then straight back north; and a square of lines.
TEST(FeatureAt, AirspaceRingsOfArcsAndLines) {
    World world;
    world.Airport = {};
    AirspaceRecord half;
    half.ClassName = kClassC;
    half.Points = {{1, 40.0, -74.0, 0}, {0, 40.2, -74.0, 0}, {3, 39.8, -74.0, 0}, {5, 40.2, -74.0, 0}};
    half.PointCount = 4;
    AirspaceRecord square;
    square.ClassName = kClassB;
    square.Points = {{0, 41.0, -75.0, 0}, {5, 41.0, -74.5, 0}, {5, 40.5, -74.5, 0}, {5, 40.5, -75.0, 0}};
    square.PointCount = 4;
    world.Airspaces = {half, square};
    const ChartView view = test::ViewAt(7);
    const struct {
        double Lat, Lon;
        const char* Expected;
    } cases[] = {
        {40.0, -73.9, "airspace 0"}, {40.0, -73.76, "airspace 0"}, {40.0, -74.1, "none"}, {40.0, -73.6, "none"},
        {40.75, -74.75, "airspace 1"}, {40.75, -74.4, "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(Name(world.At(view, c.Lat, c.Lon)), c.Expected) << c.Lat << " " << c.Lon;
    // Counter-clockwise from north to south is the western half.
    world.Airspaces[0].Points[2].Kind = 4;
    EXPECT_EQ(Name(world.At(view, 40.0, -74.1)), "airspace 0");
    EXPECT_EQ(Name(world.At(view, 40.0, -73.9)), "none");
}

TEST(FeatureAt, ViewsAndPixelsThatMapNothing) {
    const World world;
    const ChartScene scene{world.Airport, world.Airspaces, 1, *world.Grid, world.Layers};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    ChartView flat = test::ViewAt(13);
    flat.WindowWidthPx = 0;
    ChartView collapsed = test::ViewAt(13);
    collapsed.RightLon = collapsed.LeftLon;
    ChartView unzoomed = test::ViewAt(13);
    unzoomed.ZoomLevel = 0;
    for (const ChartView& v : {flat, collapsed, unzoomed}) EXPECT_FALSE(FeatureAt(scene, v, 400, 300));
    EXPECT_FALSE(FeatureAt(scene, test::ViewAt(13), nan, 300));
    EXPECT_FALSE(FeatureAt(scene, test::ViewAt(13), 1e300, -1e300));
    // Counts beyond the lists are cut to them.
    AirportEntry lying = world.Airport;
    lying.RunwayCount = 99;
    lying.ParkingCount = -5;
    const ChartScene cut{lying, world.Airspaces, 42, *world.Grid, world.Layers};
    EXPECT_EQ(Name(FeatureAt(cut, test::ViewAt(13), 400, 300)), "runway 0");
}

}  // namespace
}  // namespace qmr::chart
