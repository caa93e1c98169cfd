// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart as the window shows it after its load and first timer tick,
// rendered headless into an image: the printable airport diagram.
#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/AppState.h"

class QGuiApplication;

namespace qmr::chart {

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
// otherwise clear, redraw and draw the aircraft.
QImage RenderChartImage(AppState& state, const ChartImageOptions& options);

// A Qt application on the offscreen platform for drawing text without a
// display; keeps an existing application if there is one.
class OffscreenGui {
public:
    OffscreenGui();
    ~OffscreenGui();
    OffscreenGui(const OffscreenGui&) = delete;
    OffscreenGui& operator=(const OffscreenGui&) = delete;

private:
    // Qt keeps references to these for the application's life.
    int argc_ = 1;
    char name_[4] = {'q', 'm', 'r', '\0'};
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace qmr::chart
