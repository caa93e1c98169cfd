// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/RedrawDiagram.h"

#include <algorithm>

#include "chart/DiagramLayers.h"
#include "chart/LayerZoom.h"
#include "common/Flag16.h"

namespace qmr::chart {

namespace {

// The state the classic redraw leaves behind.
void ResetState(ChartSurface& surface) {
    surface.SetLineStyle(LineStyle::Solid);
    surface.SetLineWidth(1);
    surface.SetLineColour(kChartGreen);
    surface.SetFillColour(kBlack);
    surface.SetFillStyle(FillStyle::Transparent);
}

// "Your Plane" beside the symbol's circle: right, left, above or below it.
Label AircraftName(const AircraftSymbol& symbol, const DiagramFrame& frame) {
    Label label;
    label.Kind = LabelKind::Aircraft;
    label.Lines = {kAircraftName};
    label.Font = kLabelText;
    label.Colour = kAircraftColour;
    label.BoxFill = frame.Palette.Paper;
    // Only the furniture is named here; RedrawDiagram adds the controls to every label's mask
    // later.
    label.Avoid = kFurnitureObstacle;
    const TextExtent box = LabelSize(frame.Surface, label);
    // A negative radius counts as zero, which keeps the gap on the outer side of the centre.
    const double x = symbol.Centre.X, y = symbol.Centre.Y, r = std::max(symbol.Radius, 0);
    // Offsets run from centre to centre: with radius 10 and a box 60 wide, the name's centre
    // stands 40 pixels plus the gap to the side, so the box's near edge clears the circle by just
    // the gap.
    const double dx = r + kLabelGap + box.Width / 2, dy = r + kLabelGap + box.Height / 2;
    label.Spots = {{{x + dx, y}, 0}, {{x - dx, y}, 0}, {{x, y - dy}, 0}, {{x, y + dy}, 0}};
    return label;
}

}  // namespace

void RedrawDiagram(const ChartScene& scene, ChartStyle style, const ChartView& view, ChartSurface& surface,
                   const AircraftMark* aircraft) {
    if (view.ZoomLevel < 1) return;
    const AirportEntry& airport = scene.Airport;
    PictureSize area = surface.Size();
    if (area.Width <= 0 || area.Height <= 0) area = {double(view.WindowWidthPx), double(view.WindowHeightPx)};

    std::vector<Label> labels;
    LabelPlacer placer(area.Width, area.Height);
    DiagramFrame frame{view, DiagramProjectionOf(view), surface, PaletteOf(style), area, labels, placer, scene.Controls};
    // Obstacles are given by centre and size: a control with Left 10 and Width 80 is centred at x
    // = 50. They must be in the placer before any label is placed.
    for (const PixelRect& c : scene.Controls)
        placer.AddObstacle(BoxQuad({c.Left + c.Width / 2, c.Top + c.Height / 2}, c.Width, c.Height, 0),
                           kControlObstacle);
    // Built before the layers but drawn after the labels, so it ends up on top of both.
    const DiagramFurniture furniture(airport, scene.Grid, scene.AllFrequencies, frame);

    if (ShowsAt(ChartLayer::Airspace, view.ZoomLevel) && scene.Layers.Airspace && scene.AirspaceCount > 0)
        DrawDiagramAirspaces(scene.Airspaces, scene.AirspaceCount, frame);
    if (ShowsAt(ChartLayer::Taxiways, view.ZoomLevel) && scene.Layers.Taxiways && airport.TaxiPathCount > 0)
        DrawDiagramTaxiways(airport, scene.Layers.TaxiwayIds, frame);
    if (ShowsAt(ChartLayer::Parkings, view.ZoomLevel) && scene.Layers.Parkings && airport.ParkingCount > 0)
        DrawDiagramParkings(airport, frame);
    if (ShowsAt(ChartLayer::Runways, view.ZoomLevel)) DrawDiagramRunways(airport, frame);
    if (ShowsAt(ChartLayer::Ils, view.ZoomLevel) && scene.Layers.Ils && airport.IlsCount > 0)
        DrawDiagramIls(airport, scene.Grid, frame);

    const bool withAircraft = aircraft != nullptr && IsOn(view.LinkOpen);
    // Takes the Diagram symbol even for DiagramDark, as the drawing call below does; the two must
    // agree, or the name would stand beside a circle of another size.
    if (withAircraft) labels.push_back(AircraftName(AircraftSymbolOf(*aircraft, view, ChartStyle::Diagram), frame));

    // Done once the list is complete, so it reaches the labels of every layer; the |= keeps what
    // each label already avoids.
    for (Label& label : labels) label.Avoid |= kControlObstacle;
    PlaceAndDrawLabels(std::move(labels), placer, surface);
    furniture.Draw(frame);
    if (withAircraft) DrawAircraftSymbol(*aircraft, view, surface, ChartStyle::Diagram);
    ResetState(surface);
}

}  // namespace qmr::chart
