// SPDX-License-Identifier: GPL-3.0-or-later
// The redraw order, zoom ranges and layer switches on the recording surface.
#include "chart/RedrawChart.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "TestAirport.h"
#include "chart/ChartLayers.h"
#include "chart/LayerZoom.h"
#include "chart/RecordingSurface.h"

namespace qmr::chart {
namespace {

using K = PrimitiveKind;

// The test airport, its class B circle and the layers all on.
struct TestChart {
    AirportEntry Airport = test::OneOfEachLayer();
    std::vector<AirspaceRecord> Airspaces = {test::ClassBCircle()};
    int32_t AirspaceCount = 1;
    MagVarGrid Grid{};
    LayerSwitches Layers;
    ChartScene Scene() const { return {Airport, Airspaces, AirspaceCount, Grid, Layers}; }
};

std::unique_ptr<TestChart> Airport() { return std::make_unique<TestChart>(); }

using test::Layers;
using test::ViewAt;

// The one table the redraws and the hit test read: airspace wide, parking
// and taxiways close, runways and ILS from level 9.
TEST(LayerZoom, EachLayersLevels) {
    const struct {
        ChartLayer Layer;
        int32_t FirstShown, LastShown;
    } cases[] = {
        {ChartLayer::Airspace, 1, 12}, {ChartLayer::Parkings, 13, 20}, {ChartLayer::Taxiways, 13, 20},
        {ChartLayer::Runways, 9, 20},  {ChartLayer::Ils, 9, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Layer));
        for (int32_t level = -1; level <= 22; ++level) {
            const bool expected = level >= c.FirstShown && (level <= c.LastShown || c.LastShown == 20);
            EXPECT_EQ(ShowsAt(c.Layer, level), expected) << level;
        }
    }
}

TEST(RedrawChart, ZoomRangesAndOptions) {
    using S = std::set<std::string>;
    const S all13 = {"parking", "taxiway", "taxiway-id", "runway", "ils"};
    const struct {
        int16_t Zoom;
        const char* Off;  // the layer switched off, or ""
        S Expected;
    } cases[] = {
        {1, "", {"airspace"}},
        {8, "", {"airspace"}},
        {9, "", {"airspace", "runway", "ils"}},
        {12, "", {"airspace", "runway", "ils"}},
        {13, "", all13},
        {20, "", all13},
        {9, "airspace", {"runway", "ils"}},
        {9, "ils", {"airspace", "runway"}},
        {13, "parkings", {"taxiway", "taxiway-id", "runway", "ils"}},
        {13, "taxiways", {"parking", "runway", "ils"}},
        {13, "taxiwayids", {"parking", "taxiway", "runway", "ils"}},
    };
    for (const auto& c : cases) {
        auto state = Airport();
        const std::string off = c.Off;
        if (off == "airspace") state->Layers.Airspace = false;
        if (off == "ils") state->Layers.Ils = false;
        if (off == "parkings") state->Layers.Parkings = false;
        if (off == "taxiways") state->Layers.Taxiways = false;
        if (off == "taxiwayids") state->Layers.TaxiwayIds = false;
        RecordingSurface s;
        RedrawChart(state->Scene(), ViewAt(c.Zoom), s);
        EXPECT_EQ(Layers(s), c.Expected) << c.Zoom << " " << off;
    }
}

TEST(RedrawChart, OrderWidthsAndCounts) {
    auto state = Airport();
    RecordingSurface s;
    RedrawChart(state->Scene(), ViewAt(13), s);
    // Parking, taxiway, runway, ILS in this order, with their widths.
    std::vector<std::pair<Rgb, int32_t>> order;
    for (const Primitive& p : s.Drawn)
        if (p.Kind == K::Line || p.Kind == K::Ellipse)
            if (order.empty() || order.back().first != p.Pen.LineColour) order.push_back({p.Pen.LineColour, p.Pen.LineWidth});
    const std::vector<std::pair<Rgb, int32_t>> expected = {
        {kParkingColour, 2}, {kTaxiwayColour, 2}, {kChartGreen, 2}, {kIlsColour, 1}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(s.Pen(), (PenState{kChartGreen, 1, LineStyle::Solid, kBlack, FillStyle::Transparent}));

    // The airspace layer is drawn with the state it sets itself.
    RecordingSurface wide;
    RedrawChart(state->Scene(), ViewAt(5), wide);
    ASSERT_FALSE(wide.OfKind(K::Ellipse).empty());
    EXPECT_EQ(wide.OfKind(K::Ellipse)[0].Pen.Style, LineStyle::Dashed);

    // Counts of 0 skip the layers even with elements present; runways have no count test.
    state->Airport.ParkingCount = 0;
    state->Airport.TaxiPathCount = 0;
    state->Airport.IlsCount = 0;
    state->AirspaceCount = 0;
    RecordingSurface counted;
    RedrawChart(state->Scene(), ViewAt(13), counted);
    EXPECT_EQ(Layers(counted), (std::set<std::string>{"runway"}));
    RecordingSurface counted9;
    RedrawChart(state->Scene(), ViewAt(9), counted9);
    EXPECT_EQ(Layers(counted9), (std::set<std::string>{"runway"}));

    // Below level 1 nothing at all, not even the drawing state.
    ChartView zero = ViewAt(9);
    zero.ZoomLevel = 0;
    RecordingSurface nothing;
    nothing.SetLineWidth(7);
    RedrawChart(state->Scene(), zero, nothing);
    EXPECT_TRUE(nothing.Drawn.empty());
    EXPECT_EQ(nothing.Pen().LineWidth, 7);
}

}  // namespace
}  // namespace qmr::chart
