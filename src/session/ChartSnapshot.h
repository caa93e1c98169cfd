// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart as the window shows it after its load and first timer tick,
// drawn headless on any surface: the printable airport diagram of
// `qmr chart`.
#include <cstdint>
#include <optional>

#include "chart/ChartStyle.h"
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
    bool Antialias = false;       // the classic chart smoothed (the Diagram style always is)
    // The Diagram fitted to the airport (its runways, taxiways and parking
    // spots) in place of the window's view after the first tick; the
    // classic chart ignores it.
    bool FitAirport = false;
    chart::ChartStyle Style = chart::ChartStyle::Classic;
};

// The window a picture is the chart of. The classic chart is the window of
// the picture's size. The Diagram style is designed for a window of
// 800 x 600: a larger picture is that window's chart drawn finer, so its
// text and lines grow with the picture (the ratio is the smaller of
// width / 800 and height / 600, and never below 1: a smaller picture is
// the chart of a smaller window).
struct ChartWindowSize {
    int32_t WidthPx = 0;    // logical pixels, GeoToPixel's outer size
    int32_t HeightPx = 0;
    double PixelRatio = 1;  // picture pixels per logical pixel
};
ChartWindowSize WindowForPicture(chart::ChartStyle style, int32_t pictureWidth, int32_t pictureHeight);

// Sets the options' style, loads the chart on the current airport (which
// resets the display options but not the style), applies the options'
// hides, presses the zoom buttons, then runs the first tick: recentre on
// the aircraft in follow mode with the link open, otherwise clear, redraw
// and draw the aircraft. `window` is the logical size the chart is loaded
// with; the surface draws in the same logical pixels.
void DrawChartAsShown(AppState& state, const ChartImageOptions& options, const ChartWindowSize& window,
                      chart::ChartSurface& surface);
// The same on a surface of the options' size in its own pixels: the window
// of the picture's size, in either style.
void DrawChartAsShown(AppState& state, const ChartImageOptions& options, chart::ChartSurface& surface);

}  // namespace qmr
