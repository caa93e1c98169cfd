// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/ChartSnapshot.h"

#include <algorithm>
#include <cmath>

#include "chart/AirportFit.h"
#include "session/ChartController.h"

namespace qmr {

namespace {

constexpr double kDesignWidth = 800, kDesignHeight = 600;

}  // namespace

ChartWindowSize WindowForPicture(chart::ChartStyle style, int32_t pictureWidth, int32_t pictureHeight) {
    const int32_t width = std::max(pictureWidth, 1), height = std::max(pictureHeight, 1);
    if (style == chart::ChartStyle::Classic) return {width, height, 1};
    const double ratio = std::max(1.0, std::min(width / kDesignWidth, height / kDesignHeight));
    return {std::max(1, int32_t(std::lround(width / ratio))), std::max(1, int32_t(std::lround(height / ratio))), ratio};
}

void DrawChartAsShown(AppState& state, const ChartImageOptions& options, chart::ChartSurface& surface) {
    DrawChartAsShown(state, options, {options.WidthPx, options.HeightPx, 1}, surface);
}

void DrawChartAsShown(AppState& state, const ChartImageOptions& options, const ChartWindowSize& window,
                      chart::ChartSurface& surface) {
    chart::ChartView view;
    view.LinkOpen = options.Aircraft ? kOn : kOff;
    simlink::LiveAircraft aircraft;
    if (options.Aircraft) {
        aircraft.AircraftLat = options.Aircraft->Latitude;
        aircraft.AircraftLon = options.Aircraft->Longitude;
        aircraft.AircraftHeading = options.Aircraft->Heading;
    }
    state.ChartStyle = options.Style;
    NoTimer timer;
    ChartController chart(state, view, surface, aircraft, timer);
    chart.Load(window.WidthPx, window.HeightPx);

    // The load has set every option on; the hides are the user's choices after it.
    if (options.HideAirspace) state.ShowAirspace = kOff;
    if (options.HideParkings) state.ShowParkings = kOff;
    if (options.HideTaxiways) state.ShowTaxiways = kOff;
    if (options.HideTaxiwayIds) state.ShowTaxiwayIds = kOff;
    if (options.HideIls) state.ShowIls = kOff;
    if (options.HideFollow) state.FollowAircraft = kOff;

    for (int guard = 0; view.ZoomLevel < options.ZoomLevel && guard < chart::kMaxZoom; ++guard) chart.ZoomInPressed();
    for (int guard = 0; view.ZoomLevel > options.ZoomLevel && guard < chart::kMaxZoom; ++guard) chart.ZoomOutPressed();

    if (options.FitAirport && options.Style != chart::ChartStyle::Classic) {
        // The airport's picture: follow mode does not move it off the airport.
        if (const auto extent = chart::AirportExtent(state.CurrentAirport)) {
            view = chart::FittedView(*extent, window.WidthPx, window.HeightPx, view);
            chart.Redraw();
            return;
        }
    }
    // The first tick, with the aircraft already read.
    if (IsOn(state.FollowAircraft) && IsOn(view.LinkOpen)) chart.Center_Airport(aircraft.AircraftLon, aircraft.AircraftLat);
    else chart.Redraw();
}

}  // namespace qmr
