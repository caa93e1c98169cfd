// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's layers in their fixed order, each inside its zoom range and
// only when its display option is on. It does not clear: its callers do.
#include "app/AppState.h"
#include "chart/ChartSurface.h"
#include "chart/ChartView.h"

namespace qmr::chart {

// Airspace at zoom levels 1-12, parking and taxiways at 13-20, runways and
// ILS at 9-20; nothing at all below level 1.
void RedrawChart(const AppState& state, const ChartView& view, ChartSurface& surface);

}  // namespace qmr::chart
