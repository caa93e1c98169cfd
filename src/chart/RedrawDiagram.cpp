// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/RedrawDiagram.h"

#include "chart/DiagramLayers.h"

namespace qmr::chart {

namespace {

// The state the classic redraw leaves behind.
void ResetState(ChartSurface& surface) {
    // These are the same green line, black transparent fill and one-pixel solid pen that the
    // classic layers set, so a shape drawn after the redraw doesn't pick up a diagram colour or
    // dash.
    surface.SetLineStyle(LineStyle::Solid);
    surface.SetLineWidth(1);
    surface.SetLineColour(kChartGreen);
    surface.SetFillColour(kBlack);
    surface.SetFillStyle(FillStyle::Transparent);
}

}  // namespace

void RedrawDiagram(const ChartScene& scene, ChartStyle style, const ChartView& view, ChartSurface& surface) {
    // Returns before anything is touched: below zoom 1 the surface keeps both its picture and its
    // drawing state, so ResetState doesn't run either.
    if (view.ZoomLevel < 1) return;
    const AirportEntry& airport = scene.Airport;
    PictureSize area = surface.Size();
    if (area.Width <= 0 || area.Height <= 0) area = {double(view.WindowWidthPx), double(view.WindowHeightPx)};

    std::vector<Label> labels;
    LabelPlacer placer(area.Width, area.Height);
    DiagramFrame frame{view, surface, PaletteOf(style), area, labels, placer};
    // Built before the layers run but drawn after the labels, so the furniture paints over
    // whatever lies beneath it.
    const DiagramFurniture furniture(airport, scene.Grid, frame);

    // Airspaces stop at zoom 12 and taxiways begin at 13, so the two never share a picture. Zoom
    // 10 with every option on gives airspaces, runways and ILS.
    if (view.ZoomLevel <= 12 && scene.Layers.Airspace && scene.AirspaceCount > 0)
        DrawDiagramAirspaces(scene.Airspaces, scene.AirspaceCount, frame);
    if (view.ZoomLevel >= 13) {
        if (scene.Layers.Taxiways && airport.TaxiPathCount > 0)
            DrawDiagramTaxiways(airport, scene.Layers.TaxiwayIds, frame);
        if (scene.Layers.Parkings && airport.ParkingCount > 0) DrawDiagramParkings(airport, frame);
    }
    if (view.ZoomLevel >= 9) DrawDiagramRunways(airport, frame);
    if (view.ZoomLevel >= 9 && scene.Layers.Ils && airport.IlsCount > 0) DrawDiagramIls(airport, scene.Grid, frame);

    // The label list is given up here, so a layer that adds labels has to run before this line.
    PlaceAndDrawLabels(std::move(labels), placer, surface);
    furniture.Draw(frame);
    ResetState(surface);
}

}  // namespace qmr::chart
