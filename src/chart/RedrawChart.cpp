// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/RedrawChart.h"

#include "chart/ChartLayers.h"
#include "chart/LayerZoom.h"

namespace qmr::chart {

namespace {

// Draws the classic chart's layers onto one surface whose drawing state the layers share.
// RedrawChart sets that state before each group, so the line width follows the layer: 4 for
// airspace, 2 for parkings, taxiways and runways, 1 for the ILS. Later layers paint over earlier
// ones, so the order of the calls decides what stays visible. ResetState runs before the first
// layer and after the last.
void ResetState(ChartSurface& surface) {
    surface.SetLineStyle(LineStyle::Solid);
    surface.SetLineWidth(1);
    surface.SetLineColour(kChartGreen);
    surface.SetFillColour(kBlack);
    surface.SetFillStyle(FillStyle::Transparent);
}

}  // namespace

void RedrawChart(const ChartScene& scene, const ChartView& view, ChartSurface& surface) {
    // Returns before ResetState, so at level 0 the surface keeps the drawing state it came with.
    if (view.ZoomLevel < 1) return;
    const AirportEntry& airport = scene.Airport;
    const LayerSwitches& on = scene.Layers;

    ResetState(surface);
    surface.SetLineWidth(4);
    surface.SetLineStyle(LineStyle::Solid);

    if (ShowsAt(ChartLayer::Airspace, view.ZoomLevel) && on.Airspace && scene.AirspaceCount > 0)
        DrawAirspaces(scene.Airspaces, scene.AirspaceCount, view, surface);

    surface.SetLineWidth(2);
    surface.SetLineStyle(LineStyle::Solid);

    if (ShowsAt(ChartLayer::Parkings, view.ZoomLevel) && on.Parkings && airport.ParkingCount > 0)
        DrawParkings(airport, view, surface);
    if (ShowsAt(ChartLayer::Taxiways, view.ZoomLevel) && on.Taxiways && airport.TaxiPathCount > 0)
        DrawTaxiways(airport, on.TaxiwayIds, view, surface);

    // Runways need no option and no count: an empty list draws nothing.
    if (ShowsAt(ChartLayer::Runways, view.ZoomLevel)) DrawRunways(airport, view, surface);

    // The ILS sets out from a full state of its own, whatever the layers above were drawn with.
    surface.SetFillColour(kBlack);
    surface.SetFillStyle(FillStyle::Transparent);
    surface.SetLineColour(kChartGreen);
    surface.SetLineWidth(1);
    surface.SetLineStyle(LineStyle::Solid);

    if (ShowsAt(ChartLayer::Ils, view.ZoomLevel) && on.Ils && airport.IlsCount > 0)
        DrawIls(airport, scene.Grid, view, surface);

    ResetState(surface);
}

}  // namespace qmr::chart
