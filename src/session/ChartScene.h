// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the chart draws, taken from the state: the current airport, its
// airspace, the variation grid, the display options as plain switches, and
// the aircraft where the link last read it.
#include "chart/AircraftLayer.h"
#include "chart/RedrawChart.h"
#include "session/AppState.h"

namespace qmr {

// An option is on only when it holds -1.
inline chart::LayerSwitches LayerSwitchesOf(const DisplayOptions& options) {
    return {IsOn(options.ShowAirspace), IsOn(options.ShowParkings), IsOn(options.ShowTaxiways),
            IsOn(options.ShowTaxiwayIds), IsOn(options.ShowIls)};
}

inline chart::ChartScene SceneOf(const CurrentAirportState& airport, const MagVarGrid& grid,
                                 const DisplayOptions& options) {
    return {airport.CurrentAirport, airport.Airspaces, airport.AirspaceCount, grid, LayerSwitchesOf(options), {},
            airport.OtherFrequenciesKnown};
}

inline chart::AircraftMark MarkOf(const simlink::LiveAircraft& aircraft) {
    return {aircraft.AircraftLat, aircraft.AircraftLon, aircraft.AircraftHeading};
}

}  // namespace qmr
