// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/RedrawChart.h"

#include "chart/ChartLayers.h"

namespace qmr::chart {

namespace {

constexpr int16_t kOn = -1;  // a display option counts as on only when it holds -1

void ResetState(ChartSurface& surface) {
    surface.SetLineStyle(LineStyle::Solid);
    surface.SetLineWidth(1);
    surface.SetLineColour(kChartGreen);
    surface.SetFillColour(kBlack);
    surface.SetFillStyle(FillStyle::Transparent);
}

}  // namespace

void RedrawChart(const AppState& state, const ChartView& view, ChartSurface& surface) {
    if (view.ZoomLevel < 1) return;
    const AirportEntry& airport = state.CurrentAirport;

    ResetState(surface);
    surface.SetLineWidth(4);
    surface.SetLineStyle(LineStyle::Solid);

    if (view.ZoomLevel <= 12 && state.ShowAirspace == kOn && state.AirspaceCount > 0)
        DrawAirspaces(state.Airspaces, state.AirspaceCount, view, surface);

    surface.SetLineWidth(2);
    surface.SetLineStyle(LineStyle::Solid);

    if (view.ZoomLevel >= 13) {
        if (state.ShowParkings == kOn && airport.ParkingCount > 0) DrawParkings(airport, view, surface);
        if (state.ShowTaxiways == kOn && airport.TaxiPathCount > 0)
            DrawTaxiways(airport, state.ShowTaxiwayIds, view, surface);
    }

    // Runways need no option and no count: an empty list draws nothing.
    if (view.ZoomLevel >= 9) DrawRunways(airport, view, surface);

    surface.SetFillColour(kBlack);
    surface.SetFillStyle(FillStyle::Transparent);
    surface.SetLineColour(kChartGreen);
    surface.SetLineWidth(1);
    surface.SetLineStyle(LineStyle::Solid);

    if (view.ZoomLevel >= 9 && state.ShowIls == kOn && airport.IlsCount > 0)
        DrawIls(airport, state.MagVarGrid, view, surface);

    ResetState(surface);
}

}  // namespace qmr::chart
