// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/MapScene.h"

#include <algorithm>
#include <cmath>

#include "session/NearestAirports.h"

namespace qmr {

namespace {

// A cell is taken at its finest when it covers this many pixels a side;
// a symbol with its identifier takes about this many square pixels.
constexpr double kCellSidePx = 48;
constexpr double kLabelAreaPx = 420;
// Beyond the view's corners: an airport's runways and parking reach this
// far from its reference point.
constexpr double kAirportReachNm = 3;

}  // namespace

MapCells MapCellsOf(const chart::MapView& view) {
    const double degreePx = 60 * chart::MapPixelsPerNm(view.ZoomLevel);
    const auto share = [](double sidePx, size_t most) {
        return std::clamp<size_t>(static_cast<size_t>(sidePx * sidePx / kLabelAreaPx), 1, most);
    };
    if (degreePx >= kCellSidePx) {
        // At airport scales every airport of the few cells in view; farther
        // out as many as the cell's pixels can show, larger first.
        if (chart::MapDetailOf(view.ZoomLevel) == chart::MapDetail::Diagrams) return {1, SIZE_MAX};
        return {1, share(degreePx, SIZE_MAX)};
    }
    if (3 * degreePx >= kCellSidePx) return {3, AirportPositionIndex::kCoarseKept};
    return {9, share(9 * degreePx, AirportPositionIndex::kCoarseKept)};
}

chart::MapScene MapSceneOf(const AirportPositionIndex& index, AirportRecordCache& records, const MagVarGrid& grid,
                           const chart::MapView& view, const FlightTrack* track,
                           const std::optional<chart::MapAircraft>& aircraft) {
    chart::MapScene scene;
    scene.Grid = &grid;
    if (track) scene.Track = track->Points();
    scene.Aircraft = aircraft;
    const MapCells cells = MapCellsOf(view);
    const double radius = chart::MapViewRadiusNm(view) + kAirportReachNm;
    std::vector<uint32_t> found;
    index.ForEachNear(view.Centre, radius, cells.CellDegrees, cells.PerCell, [&](uint32_t i) { found.push_back(i); });
    // Larger first; the cells' own order breaks ties, so a frame is the same every time.
    std::stable_sort(found.begin(), found.end(), [&](uint32_t a, uint32_t b) {
        return index.At(a).LongestRunwayFt > index.At(b).LongestRunwayFt;
    });
    const bool withRecords = chart::MapDetailOf(view.ZoomLevel) != chart::MapDetail::Symbols;
    const chart::DiagramProjection map = chart::MapProjectionOf(view);
    const double reachPx = kAirportReachNm * chart::MapPixelsPerNm(view.ZoomLevel);
    // Only airports in the picture, or, where their ground is drawn, whose
    // ground reaches into it.
    const double margin = withRecords ? reachPx : 0;
    // Where runways are drawn, the records of the larger airports only, as
    // many as the picture has room for; the others are symbols (and most
    // give way to the larger ones).
    size_t recordsLeft = SIZE_MAX;
    if (chart::MapDetailOf(view.ZoomLevel) == chart::MapDetail::Runways)
        recordsLeft = static_cast<size_t>(double(view.WidthPx) * view.HeightPx / (4 * kLabelAreaPx)) + 1;
    for (const uint32_t i : found) {
        const IndexedAirport& a = index.At(i);
        const chart::PointF at = map.ToPixel(a.Latitude(), a.Longitude());
        if (!(at.X >= -margin && at.Y >= -margin && at.X <= view.WidthPx + margin && at.Y <= view.HeightPx + margin))
            continue;
        chart::MapAirport& airport = scene.Airports.emplace_back();
        airport.Ident = std::string(a.IdentText());
        airport.Latitude = a.Latitude();
        airport.Longitude = a.Longitude();
        airport.LongestRunwayFt = a.LongestRunwayFt;
        if (!withRecords || recordsLeft == 0) continue;
        --recordsLeft;
        airport.Record = records.Get(index, i);
        if (airport.Record) airport.Ident = airport.Record->Ident;
    }
    return scene;
}

MapMeasurement MeasureOnMap(const MagVarGrid& grid, GeoPoint from, GeoPoint to) {
    MapMeasurement m;
    m.LengthNm = DistanceNmExact(from.Latitude, from.Longitude, to.Latitude, to.Longitude);
    if (m.LengthNm < 1) m.LengthFt = m.LengthNm * 6080;
    m.TrueFrom = TrueCourseExact(from.Latitude, from.Longitude, to.Latitude, to.Longitude);
    m.TrueBack = TrueCourseExact(to.Latitude, to.Longitude, from.Latitude, from.Longitude);
    m.MagneticFrom = MagneticFromTrueExact(grid, m.TrueFrom, from.Latitude, from.Longitude);
    m.MagneticBack = MagneticFromTrueExact(grid, m.TrueBack, to.Latitude, to.Longitude);
    return m;
}

}  // namespace qmr
