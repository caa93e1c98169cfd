// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Diagram style's layer drawers. Each draws its shapes at once and
// hands its labels over (chart/DiagramLabels.h); the runways and parking
// spots also mark where labels may not go. RedrawDiagram calls them in
// their fixed order.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "airspace/AirspaceRecords.h"
#include "bgl/AirportRecords.h"
#include "bgl/MagVar.h"
#include "chart/ChartControls.h"
#include "chart/ChartSurface.h"
#include "chart/ChartView.h"
#include "chart/DiagramProjection.h"
#include "chart/DiagramLabels.h"
#include "chart/DiagramStyle.h"
#include "chart/LabelPlacer.h"

namespace qmr::chart {

// What one redraw's drawers share.
struct DiagramFrame {
    const ChartView& View;
    DiagramProjection Map;        // every place to its pixel
    ChartSurface& Surface;
    const DiagramPalette& Palette;
    PictureSize Area;             // the picture the labels and furniture must stay in
    std::vector<Label>& Labels;   // handed over, placed after the last layer
    LabelPlacer& Placer;          // where the obstacles go
    std::span<const PixelRect> Controls = {};  // over the picture: nothing goes under them
};

// The class B and C outlines as the classic chart draws them, in the
// style's colours, with a label of class, limits and frequencies.
void DrawDiagramAirspaces(const std::vector<AirspaceRecord>& airspaces, int32_t airspaceCount, DiagramFrame& frame);

// Grey bands along the taxiway runs and the paths to the parking spots;
// with `names`, one framed name per named run, along it.
void DrawDiagramTaxiways(const AirportEntry& airport, bool names, DiagramFrame& frame);

// A disk of its radius per parking spot, and its name beside it where it fits.
void DrawDiagramParkings(const AirportEntry& airport, DiagramFrame& frame);

// Filled bands of their real width, the designators beyond each end along
// the runway, and "LENGTH x WIDTH ft" beside it where it fits.
void DrawDiagramRunways(const AirportEntry& airport, DiagramFrame& frame);

// The localizer course from the threshold outward, with the ILS name and
// frequency at its far end.
void DrawDiagramIls(const AirportEntry& airport, const MagVarGrid& grid, DiagramFrame& frame);

// The title block (top right), the scale bar and the north arrow with the
// magnetic variation (bottom right): laid out first, so labels keep off
// them, and drawn last, over everything. A block that would lie under one
// of the frame's controls moves up above it, or stands above the next
// block, or is left out where there is no room.
class DiagramFurniture {
public:
    // `allFrequencies`: the airport's other frequencies are known (FrequencyRows).
    DiagramFurniture(const AirportEntry& airport, const MagVarGrid& grid, bool allFrequencies, DiagramFrame& frame);
    void Draw(DiagramFrame& frame) const;

    struct Row {
        std::string Left, Right;  // Right is written flush with the block's right edge
        TextStyle Font;
    };
    struct Block {
        double Left = 0, Top = 0, Width = 0, Height = 0;
        std::vector<Row> Rows;
    };
    struct ScaleBar {
        double Length = 0;  // pixels
        std::string Caption;
    };

private:
    std::optional<Block> title_;
    std::optional<Block> north_;   // the arrow's box; Rows holds "N" and the variation
    std::optional<Block> scale_;
    std::vector<ScaleBar> bars_;
};

}  // namespace qmr::chart
