// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/ChartSnapshot.h"

#include "session/ChartController.h"

namespace qmr {

void DrawChartAsShown(AppState& state, const ChartImageOptions& options, chart::ChartSurface& surface) {
    chart::ChartView view;
    view.LinkOpen = options.Aircraft ? kOn : kOff;
    simlink::LiveAircraft aircraft;
    if (options.Aircraft) {
        aircraft.AircraftLat = options.Aircraft->Latitude;
        aircraft.AircraftLon = options.Aircraft->Longitude;
        aircraft.AircraftHeading = options.Aircraft->Heading;
    }
    NoTimer timer;
    ChartController chart(state, view, surface, aircraft, timer);
    chart.Load(options.WidthPx, options.HeightPx);

    // The load has set every option on; the hides are the user's choices after it.
    if (options.HideAirspace) state.ShowAirspace = kOff;
    if (options.HideParkings) state.ShowParkings = kOff;
    if (options.HideTaxiways) state.ShowTaxiways = kOff;
    if (options.HideTaxiwayIds) state.ShowTaxiwayIds = kOff;
    if (options.HideIls) state.ShowIls = kOff;
    if (options.HideFollow) state.FollowAircraft = kOff;

    for (int guard = 0; view.ZoomLevel < options.ZoomLevel && guard < chart::kMaxZoom; ++guard) chart.ZoomInPressed();
    for (int guard = 0; view.ZoomLevel > options.ZoomLevel && guard < chart::kMaxZoom; ++guard) chart.ZoomOutPressed();

    // The first tick, with the aircraft already read.
    if (IsOn(state.FollowAircraft) && IsOn(view.LinkOpen)) chart.Center_Airport(aircraft.AircraftLon, aircraft.AircraftLat);
    else chart.Redraw();
}

}  // namespace qmr
