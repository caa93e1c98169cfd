// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The flight map: every airport in view on one true-scale map, true north
// up, in the Diagram's projection about the map's centre, drawn by scale:
// far out a symbol and the identifier (larger airports first, and an
// airport whose symbol and identifier find no free place among those
// before it is left out, so nothing overprints); closer in its runways;
// at airport scales the Diagram's drawing of each airport in view (runways,
// taxiways, parking, ILS, their labels placed without overlap). Where the
// runways are drawn an airport still claims its symbol's room, so crowded
// ones give way there too. Over them
// the track and the aircraft with its heading.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bgl/AirportRecords.h"
#include "bgl/MagVar.h"
#include "chart/ChartStyle.h"
#include "chart/ChartSurface.h"
#include "chart/DiagramProjection.h"
#include "geo/GreatCircle.h"

namespace qmr::chart {

// The map's view: its centre, zoom level and picture. The zoom levels are
// the chart's (1 the whole world in 600 pixels' height, each level twice
// the scale of the one before), drawn at the Diagram's pixels per foot.
struct MapView {
    GeoPoint Centre;
    int16_t ZoomLevel = 9;
    int32_t WidthPx = 800;
    int32_t HeightPx = 600;
};
inline constexpr int16_t kMapMinZoom = 1;
inline constexpr int16_t kMapMaxZoom = 20;

double MapPixelsPerFoot(int16_t zoomLevel);
double MapPixelsPerNm(int16_t zoomLevel);
DiagramProjection MapProjectionOf(const MapView& view);

// What an airport is drawn as at a zoom level.
enum class MapDetail : uint8_t { Symbols, Runways, Diagrams };
MapDetail MapDetailOf(int16_t zoomLevel);
// The first levels at which runways, then the whole diagrams, are drawn.
inline constexpr int16_t kMapRunwaysZoom = 8;
inline constexpr int16_t kMapDiagramsZoom = 12;

// The half-diagonal of the picture in nautical miles: what is in view is
// within this of the centre.
double MapViewRadiusNm(const MapView& view);

struct MapAirport {
    std::string Ident;
    double Latitude = 0;
    double Longitude = 0;
    int32_t LongestRunwayFt = 0;
    // The whole record, for the runways and the diagrams; null draws a symbol.
    std::shared_ptr<const AirportEntry> Record;
};

struct MapAircraft {
    double Latitude = 0;
    double Longitude = 0;
    double HeadingTrue = 0;  // degrees
    bool OnGround = false;
};

struct MapScene {
    std::vector<MapAirport> Airports;  // larger first: the order they claim room in
    const MagVarGrid* Grid = nullptr;  // for the ILS courses; none draws them along true courses
    std::vector<GeoPoint> Track;       // oldest first
    std::optional<MapAircraft> Aircraft;
};

inline constexpr Rgb kMapAircraftColour = 0xE0007A;  // the one saturated colour on the map
inline constexpr Rgb kMapTrackColour = 0xB0306A;

// The symbol's radius in pixels by the longest runway.
double MapSymbolRadius(int32_t longestRunwayFt);

// What the redraw placed, for the hit test and the tests: the airports
// drawn, in drawing order, with their symbol's pixel.
struct MapDrawn {
    struct Airport {
        size_t SceneIndex = 0;
        PointF Pixel;
    };
    std::vector<Airport> Airports;
};

// Clears to the style's background and draws the scene (`style` Diagram or
// DiagramDark; Classic draws it light).
MapDrawn RedrawMap(const MapScene& scene, const MapView& view, ChartSurface& surface,
                   ChartStyle style = ChartStyle::Diagram);

}  // namespace qmr::chart
