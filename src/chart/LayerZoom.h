// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The zoom levels at which each layer is drawn, one table for the classic
// redraw, the diagram's and the hit test: the airspace at the wide levels
// 1 to 12, parking and taxiways at the close levels 13 to 20, runways and
// ILS from level 9 in.
#include <cstdint>

#include "chart/ChartView.h"

namespace qmr::chart {

enum class ChartLayer : uint8_t { Airspace, Parkings, Taxiways, Runways, Ils };

struct ZoomRange {
    int16_t First;
    int16_t Last;
};

inline constexpr ZoomRange kLayerZoom[] = {
    {kMinZoom, 12},  // Airspace
    {13, kMaxZoom},  // Parkings
    {13, kMaxZoom},  // Taxiways
    {9, kMaxZoom},   // Runways
    {9, kMaxZoom},   // Ils
};

// Whether the layer is drawn at the zoom level; a layer shown at the
// closest level is shown at any closer one a view might hold.
inline constexpr bool ShowsAt(ChartLayer layer, int32_t zoomLevel) {
    const ZoomRange range = kLayerZoom[static_cast<int>(layer)];
    return zoomLevel >= range.First && (zoomLevel <= range.Last || range.Last == kMaxZoom);
}

}  // namespace qmr::chart
