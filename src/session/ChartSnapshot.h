// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart as the window shows it after its load and first timer tick,
// drawn headless on any surface: the printable airport diagram of
// `qmr chart`.
#include <cstdint>
#include <optional>

#include "chart/ChartSurface.h"
#include "session/AppState.h"

namespace qmr {

struct AircraftAt {
    double Latitude = 0;
    double Longitude = 0;
    int16_t Heading = 0;  // whole degrees true
};

struct ChartImageOptions {
    int16_t ZoomLevel = 9;        // the zoom buttons are pressed until this level (1..20)
    int32_t WidthPx = 800;        // the window's outer size, which GeoToPixel uses,
    int32_t HeightPx = 600;       // and the image's size
    std::optional<AircraftAt> Aircraft;  // the link counts as open only with an aircraft
    bool HideAirspace = false, HideParkings = false, HideTaxiways = false, HideTaxiwayIds = false,
         HideIls = false, HideFollow = false;
    bool Antialias = false;
};

// Loads the chart on the current airport (which resets the display options),
// applies the options' hides, presses the zoom buttons, then runs the first
// tick: recentre on the aircraft in follow mode with the link open,
// otherwise clear, redraw and draw the aircraft. `surface` is the window's
// client area of the options' size.
void DrawChartAsShown(AppState& state, const ChartImageOptions& options, chart::ChartSurface& surface);

}  // namespace qmr
