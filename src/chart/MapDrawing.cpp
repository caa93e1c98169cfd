// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/MapDrawing.h"

#include <algorithm>
#include <cmath>

#include "chart/DiagramLayers.h"
#include "chart/DiagramStyle.h"
#include "chart/LabelPlacer.h"

namespace qmr::chart {

namespace {

// The chart's whole-world view spans 179.9998 degrees north to south at
// level 1, halved at each level after it.
constexpr double kWorldSpanDeg = 2 * 89.9999;

// A positive margin widens the picture on each side. The edges count as inside, and a coordinate
// that is not a number fails the comparisons and so counts as outside.
bool Inside(PointF p, double width, double height, double margin) {
    return p.X >= -margin && p.Y >= -margin && p.X <= width + margin && p.Y <= height + margin;
}

// The places an identifier may go beside its symbol: right, left, above, below.
std::array<PointF, 4> LabelSpots(PointF at, double radius, TextExtent box) {
    // The spots are centres of the text box, so half the box is added to the radius and the gap: a
    // radius of 5 and a box 30 wide put the centre 20 pixels plus the gap to the side.
    const double dx = radius + kLabelGap + box.Width / 2, dy = radius + kLabelGap + box.Height / 2;
    return {PointF{at.X + dx, at.Y}, PointF{at.X - dx, at.Y}, PointF{at.X, at.Y - dy}, PointF{at.X, at.Y + dy}};
}

// The ring is a full disc with a smaller disc of paper colour painted over it, so its middle hides
// what was drawn beneath. The 5000 ft limit is also a step in MapSymbolRadius: symbols of radius 4
// and 5 are filled, those of radius 3 are rings.
void DrawSymbol(ChartSurface& surface, PointF at, double radius, int32_t longestRunwayFt, const DiagramPalette& p) {
    surface.FillEllipse(at, radius, radius, p.Runway);
    // Without a long runway a ring: the larger airports stand out filled.
    if (longestRunwayFt < 5000) surface.FillEllipse(at, radius * 0.55, radius * 0.55, p.Paper);
}

// Each runway as a band of its width (at least two pixels), end to end.
void DrawRunwayBands(ChartSurface& surface, const AirportEntry& airport, const DiagramProjection& map,
                     const DiagramPalette& p) {
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    // The smaller of count and list length keeps the index inside the list.
    const size_t n = std::min(airport.Runways.size(), static_cast<size_t>(std::max(airport.RunwayCount, 0)));
    for (size_t i = 0; i < n; ++i) {
        const RunwayRecord& r = airport.Runways[i];
        const PointF a = map.ToPixel(r.PrimaryLat, r.PrimaryLon), b = map.ToPixel(r.SecondaryLat, r.SecondaryLon);
        const double width = std::max(2.0, r.WidthFt * map.PixelsPerFoot());
        surface.StrokePolyline({a, b}, Stroke{p.Runway, width, false, false});
    }
}

// The aircraft's own position closes the line, so the track reaches the arrow. One recorded point
// with an aircraft gives a line; a single point alone draws nothing.
void DrawTrack(ChartSurface& surface, const std::vector<GeoPoint>& track, const MapAircraft* aircraft,
               const DiagramProjection& map) {
    std::vector<PointF> points;
    points.reserve(track.size() + 1);
    for (const GeoPoint& g : track) points.push_back(map.ToPixel(g.Latitude, g.Longitude));
    if (aircraft) points.push_back(map.ToPixel(aircraft->Latitude, aircraft->Longitude));
    if (points.size() >= 2) surface.StrokePolyline(points, Stroke{kMapTrackColour, 1.5, false, true});
}

// An arrow along the heading: filled in the air, hollow on the ground.
void DrawAircraft(ChartSurface& surface, const MapAircraft& aircraft, const DiagramProjection& map, Rgb paper) {
    const PointF at = map.ToPixel(aircraft.Latitude, aircraft.Longitude);
    const PointF d = map.Direction(aircraft.Latitude, aircraft.Longitude, aircraft.HeadingTrue);
    // The heading turned a quarter turn: for d = (0, -1), up the screen, n is (1, 0), so a
    // positive `side` lies to the right of the aircraft.
    const PointF n{-d.Y, d.X};
    const auto point = [&](double along, double side) {
        return PointF{at.X + d.X * along + n.X * side, at.Y + d.Y * along + n.Y * side};
    };
    // Offsets are in pixels, so the arrow keeps its size at each zoom level. With the aircraft at
    // (100, 100) and d = (0, -1), the tip is at (100, 87), the tails at (108, 108) and (92, 108),
    // and the notch at (100, 104).
    const std::vector<PointF> arrow{point(13, 0), point(-8, 8), point(-4, 0), point(-8, -8)};
    surface.FillPolygon(arrow, kMapAircraftColour);
    if (aircraft.OnGround) {
        // A smaller arrow in the paper colour leaves an outline; it has to follow the full arrow,
        // which would cover it.
        const std::vector<PointF> inner{point(8, 0), point(-5, 4.5), point(-3, 0), point(-5, -4.5)};
        surface.FillPolygon(inner, paper);
    }
}

}  // namespace

double MapPixelsPerFoot(int16_t zoomLevel) {
    // Levels outside 1 to 20 are drawn at the nearest end's scale. The span is halved level - 1
    // times: level 9 divides it by 256, leaving about 0.7 degrees over the scale height.
    const int level = std::clamp<int>(zoomLevel, kMapMinZoom, kMapMaxZoom);
    return kDiagramScaleHeightPx / (std::ldexp(kWorldSpanDeg, 1 - level) * kFeetPerDegree);
}

double MapPixelsPerNm(int16_t zoomLevel) { return MapPixelsPerFoot(zoomLevel) * kFeetPerNm; }

// The picture's size sets only where the centre falls, not the scale, so a larger picture shows
// more ground.
DiagramProjection MapProjectionOf(const MapView& view) {
    return {view.Centre, {view.WidthPx / 2.0, view.HeightPx / 2.0}, MapPixelsPerFoot(view.ZoomLevel)};
}

MapDetail MapDetailOf(int16_t zoomLevel) {
    // The closest detail is tested first, since level 12 and closer would pass the runway test
    // too. Levels 8 to 11 give Runways.
    if (zoomLevel >= kMapDiagramsZoom) return MapDetail::Diagrams;
    if (zoomLevel >= kMapRunwaysZoom) return MapDetail::Runways;
    return MapDetail::Symbols;
}

double MapViewRadiusNm(const MapView& view) {
    // For the default 800 x 600 picture the half-diagonal is 500 pixels, which the scale turns
    // into miles.
    return std::hypot(view.WidthPx / 2.0, view.HeightPx / 2.0) / MapPixelsPerNm(view.ZoomLevel);
}

double MapSymbolRadius(int32_t longestRunwayFt) {
    if (longestRunwayFt >= 8000) return 5;
    if (longestRunwayFt >= 5000) return 4;
    return 3;
}

// Far out, airports claim room one by one in scene order; at diagram scales the layers are drawn
// first and the labels are gathered and placed together. The background is cleared before the size
// test, so an empty picture still clears the surface and returns no airports.
MapDrawn RedrawMap(const MapScene& scene, const MapView& view, ChartSurface& surface, ChartStyle style) {
    const DiagramPalette& palette = PaletteOf(style);
    surface.Clear(BackgroundOf(style));
    MapDrawn drawn;
    const double width = view.WidthPx, height = view.HeightPx;
    if (width <= 0 || height <= 0) return drawn;
    const DiagramProjection map = MapProjectionOf(view);
    const MapDetail detail = MapDetailOf(view.ZoomLevel);
    LabelPlacer placer(width, height);

    if (detail == MapDetail::Diagrams) {
        // Each airport in view as the Diagram draws it, with one placing of
        // every label, so no airport's labels overprint another's.
        ChartView chartView;
        // Only the size and zoom level are filled in and the spans keep their defaults; the
        // projection goes into the frame separately, as `map`.
        chartView.WindowWidthPx = view.WidthPx;
        chartView.WindowHeightPx = view.HeightPx;
        chartView.ZoomLevel = view.ZoomLevel;
        std::vector<Label> labels;
        DiagramFrame frame{chartView, map, surface, palette, {width, height}, labels, placer};
        // Stands in when the scene has no grid. Both choices below are const objects, so the
        // reference binds to one of them without copying a grid.
        static const MagVarGrid noVariation{};
        const MagVarGrid& grid = scene.Grid ? *scene.Grid : noVariation;
        // Taxiways of the whole scene come first, then parking, then runways, so one airport's
        // taxiways or parking cannot cover a neighbour's runways.
        for (const MapAirport& a : scene.Airports)
            if (a.Record && a.Record->TaxiPathCount > 0) DrawDiagramTaxiways(*a.Record, true, frame);
        for (const MapAirport& a : scene.Airports)
            if (a.Record && a.Record->ParkingCount > 0) DrawDiagramParkings(*a.Record, frame);
        for (size_t i = 0; i < scene.Airports.size(); ++i) {
            const MapAirport& a = scene.Airports[i];
            const PointF at = map.ToPixel(a.Latitude, a.Longitude);
            if (a.Record && a.Record->RunwayCount > 0) {
                DrawDiagramRunways(*a.Record, frame);
                if (a.Record->IlsCount > 0) DrawDiagramIls(*a.Record, grid, frame);
            } else {
                DrawSymbol(surface, at, MapSymbolRadius(a.LongestRunwayFt), a.LongestRunwayFt, palette);
            }
            // Airports are drawn even when their reference point is outside, as their runways may
            // reach into the picture, but only those with the point inside are reported.
            if (Inside(at, width, height, 0)) drawn.Airports.push_back({i, at});
            // The identifier at the reference point, or beside it; placed
            // before every other label, larger airports first.
            Label ident;
            ident.Kind = LabelKind::Aircraft;
            ident.Rank = static_cast<double>(i);
            ident.Lines = {a.Ident};
            ident.Font = kTitleText;
            ident.Colour = palette.Text;
            ident.BoxFill = palette.Paper;
            ident.Framed = true;
            ident.BoxFrame = palette.Frame;
            ident.Avoid = kRunwayObstacle;
            // Measured only once the lines and font are set, because the spots below depend on the
            // box's size.
            const TextExtent box = LabelSize(surface, ident);
            // Beside the reference point, then farther out: it often lies on a runway.
            ident.Spots.push_back({at, 0});
            // The distance takes the place of the symbol's radius: a box 12 high tries 0, 18, 36
            // and 60 pixels, four sides each, which with the reference point makes 17 spots.
            for (const double away : {0.0, 1.5, 3.0, 5.0})
                for (const PointF spot : LabelSpots(at, away * box.Height, box)) ident.Spots.push_back({spot, 0});
            labels.push_back(std::move(ident));
        }
        // Runs after the loop, so labels of different airports compete in one placing and are
        // drawn over the finished layers.
        PlaceAndDrawLabels(std::move(labels), placer, surface);
    } else {
        for (size_t i = 0; i < scene.Airports.size(); ++i) {
            const MapAirport& a = scene.Airports[i];
            const PointF at = map.ToPixel(a.Latitude, a.Longitude);
            if (!Inside(at, width, height, 0)) continue;
            const bool runways = detail == MapDetail::Runways && a.Record && a.Record->RunwayCount > 0;
            const double radius = MapSymbolRadius(a.LongestRunwayFt);
            // One pixel of room on each side of the symbol: radius 5 claims 12 x 12. As the box
            // must lie inside the picture, an airport right at the edge is left out.
            const Quad symbol = BoxQuad(at, 2 * radius + 2, 2 * radius + 2, 0);
            // An airport claims room for its symbol (where its runways are
            // drawn, for their middle) and identifier, or gives way to the
            // larger ones placed before it.
            if (!placer.Fits(symbol, 0)) continue;
            const TextExtent box = surface.MeasureText(a.Ident, kLabelText);
            std::optional<Quad> label;
            for (const PointF spot : LabelSpots(at, radius, box)) {
                const Quad q = BoxQuad(spot, box.Width + 2 * kLabelGap, box.Height, 0);
                if (placer.Fits(q, 0) && !Overlap(q, symbol)) {
                    label = q;
                    break;
                }
            }
            // Runway bands can stand without an identifier, but a bare symbol without one is
            // dropped.
            if (!runways && !label) continue;
            // Claimed only now that the airport is sure to be drawn; claiming sooner would hold
            // room for one that is then left out.
            placer.TryPlace(symbol, 0);
            if (runways) {
                DrawRunwayBands(surface, *a.Record, map, palette);
            } else {
                DrawSymbol(surface, at, radius, a.LongestRunwayFt, palette);
            }
            if (label) {
                placer.TryPlace(*label, 0);
                // Corners 0 and 2 are opposite, so their midpoint is the box's centre: (10, 20)
                // and (50, 32) give (30, 26).
                const PointF c{(label->Corners[0].X + label->Corners[2].X) / 2,
                               (label->Corners[0].Y + label->Corners[2].Y) / 2};
                surface.TurnedText(c, 0, a.Ident, kLabelText, palette.Text);
            }
            drawn.Airports.push_back({i, at});
        }
    }
    // The track and then the arrow are drawn last, over airports and labels. Without an aircraft
    // the track is still drawn from its own points.
    const MapAircraft* aircraft = scene.Aircraft ? &*scene.Aircraft : nullptr;
    DrawTrack(surface, scene.Track, aircraft, map);
    if (aircraft) DrawAircraft(surface, *aircraft, map, palette.Paper);
    return drawn;
}

}  // namespace qmr::chart
