// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the flight map draws, taken from the position index through the
// cells in view: far out the few largest airports of coarse cells, closer
// in every airport of the one-degree cells (as many of each as its pixels
// can show), with their records read through the cache where runways or
// diagrams are drawn. No frame looks at every airport.
#include <cstddef>
#include <optional>

#include "airportdb/AirportPositionIndex.h"
#include "airportdb/AirportRecordCache.h"
#include "bgl/MagVar.h"
#include "chart/MapDrawing.h"
#include "session/FlightTrack.h"

namespace qmr {

// The index's cells a view takes: their size in degrees, and how many
// airports of each.
struct MapCells {
    int CellDegrees = 1;
    size_t PerCell = 0;
};
MapCells MapCellsOf(const chart::MapView& view);

// The scene of a view: the airports the cells give, larger first, with their
// records at runway and airport scales; the track and the aircraft as given.
chart::MapScene MapSceneOf(const AirportPositionIndex& index, AirportRecordCache& records, const MagVarGrid& grid,
                           const chart::MapView& view, const FlightTrack* track = nullptr,
                           const std::optional<chart::MapAircraft>& aircraft = std::nullopt);

// The distance tool's figures for a line on the map, as a great circle:
// its length, and its course at both ends (each end's course away from the
// other, made magnetic with that end's variation).
struct MapMeasurement {
    double LengthNm = 0;
    std::optional<double> LengthFt;  // under 1 nm only
    double TrueFrom = 0, MagneticFrom = 0;  // at the start, towards the end
    double TrueBack = 0, MagneticBack = 0;  // at the end, towards the start
};
MapMeasurement MeasureOnMap(const MagVarGrid& grid, GeoPoint from, GeoPoint to);

}  // namespace qmr
