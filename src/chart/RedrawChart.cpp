// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/RedrawChart.h"

#include "chart/ChartLayers.h"

namespace qmr::chart {

namespace {

// Draws the layers from the bottom up, so that runways lie over airspace or taxiways and the ILS
// wedges over everything else. The layers share the surface's pen and fill, which are therefore
// set before each group and put back to the same defaults at the start and the end through
// ResetState.
void ResetState(ChartSurface& surface) {
    surface.SetLineStyle(LineStyle::Solid);
    surface.SetLineWidth(1);
    surface.SetLineColour(kChartGreen);
    surface.SetFillColour(kBlack);
    surface.SetFillStyle(FillStyle::Transparent);
}

}  // namespace

void RedrawChart(const ChartScene& scene, const ChartView& view, ChartSurface& surface) {
    if (view.ZoomLevel < 1) return;
    const AirportEntry& airport = scene.Airport;
    const LayerSwitches& on = scene.Layers;

    ResetState(surface);
    surface.SetLineWidth(4);
    surface.SetLineStyle(LineStyle::Solid);

    // Airspace and the ground layers never appear together: level 12 still shows airspace, while
    // level 13 shows parking and taxiways instead.
    if (view.ZoomLevel <= 12 && on.Airspace && scene.AirspaceCount > 0)
        DrawAirspaces(scene.Airspaces, scene.AirspaceCount, view, surface);

    surface.SetLineWidth(2);
    surface.SetLineStyle(LineStyle::Solid);

    if (view.ZoomLevel >= 13) {
        if (on.Parkings && airport.ParkingCount > 0) DrawParkings(airport, view, surface);
        if (on.Taxiways && airport.TaxiPathCount > 0)
            DrawTaxiways(airport, on.TaxiwayIds, view, surface);
    }

    // Runways need no option and no count: an empty list draws nothing.
    if (view.ZoomLevel >= 9) DrawRunways(airport, view, surface);

    // DrawParkings leaves a solid fill and a black pen behind, so the state is set afresh before
    // the ILS.
    surface.SetFillColour(kBlack);
    surface.SetFillStyle(FillStyle::Transparent);
    surface.SetLineColour(kChartGreen);
    surface.SetLineWidth(1);
    surface.SetLineStyle(LineStyle::Solid);

    if (view.ZoomLevel >= 9 && on.Ils && airport.IlsCount > 0)
        DrawIls(airport, scene.Grid, view, surface);

    ResetState(surface);
}

}  // namespace qmr::chart
