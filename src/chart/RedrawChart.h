// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's layers in their fixed order, each inside its zoom range and
// only when its display option is on. It does not clear: its callers do.
#include <cstdint>
#include <span>
#include <vector>

#include "airspace/AirspaceRecords.h"
#include "bgl/AirportRecords.h"
#include "bgl/MagVar.h"
#include "chart/ChartControls.h"
#include "chart/ChartSurface.h"
#include "chart/ChartView.h"

namespace qmr::chart {

// The display options as the layers take them.
struct LayerSwitches {
    bool Airspace = true;
    bool Parkings = true;
    bool Taxiways = true;
    bool TaxiwayIds = true;
    bool Ils = true;
};

// What one redraw draws: the current airport, the airspace around it, the
// variation grid (for the ILS wedges) and the layers that are on.
struct ChartScene {
    const AirportEntry& Airport;
    const std::vector<AirspaceRecord>& Airspaces;
    int32_t AirspaceCount = 0;
    const MagVarGrid& Grid;
    LayerSwitches Layers;
    // What lies over the picture and must be kept clear (the window's
    // controls): none for a picture of its own (an export, a printed page).
    std::span<const PixelRect> Controls = {};
    // Whether Airport.OtherFrequencies is all the scenery has beyond the
    // database's frequency fields.
    bool AllFrequencies = true;
};

// Airspace at zoom levels 1-12, parking and taxiways at 13-20, runways and
// ILS at 9-20; nothing at all below level 1.
void RedrawChart(const ChartScene& scene, const ChartView& view, ChartSurface& surface);

}  // namespace qmr::chart
