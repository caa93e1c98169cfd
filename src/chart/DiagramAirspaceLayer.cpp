// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>

#include "chart/ChartLayers.h"
#include "chart/DiagramGeometry.h"
#include "chart/DiagramLayers.h"
#include "chart/DiagramTexts.h"
#include "geo/GreatCircle.h"

namespace qmr::chart {

namespace {

constexpr size_t kMostSpots = 16;

// The boundary's corners, arc ends and circle tops on the screen: where the
// label may sit, on the outline.
std::vector<PointF> OutlinePoints(const AirspaceRecord& airspace, GeoPoint& centre, const DiagramProjection& map) {
    std::vector<PointF> points;
    const size_t count = ValidCount(airspace.PointCount, airspace.Points.size());
    for (size_t j = 0; j < count; ++j) {
        const BoundaryPoint& p = airspace.Points[j];
        switch (p.Kind) {
            case 1: centre = {p.Latitude, p.Longitude}; break;
            case 2: {
                const int16_t r = int16_t(std::clamp(p.RadiusNm, int32_t(1), kMaxCircleRadiusNm));
                const GeoPoint top = PointAtDistance(centre.Latitude, centre.Longitude, 0, r);
                points.push_back(map.ToPixel(top.Latitude, top.Longitude));
                break;
            }
            case 0:
            case 3:
            case 4:
            case 5: points.push_back(map.ToPixel(p.Latitude, p.Longitude)); break;
            default: break;
        }
    }
    return points;
}

}  // namespace

void DrawDiagramAirspaces(const std::vector<AirspaceRecord>& airspaces, int32_t airspaceCount, DiagramFrame& frame) {
    // The outlines the classic chart draws, traced on the ground through the
    // projection (so circles stay round), dashed, in muted tints.
    GeoPoint centre{0, 0};  // carried from entry to entry, as the outlines do
    GeoPoint outlineCentre{0, 0};
    const size_t count = ValidCount(airspaceCount, airspaces.size());
    for (size_t i = 0; i < count; ++i) {
        const AirspaceRecord& airspace = airspaces[i];
        if (airspace.ClassName != kClassB && airspace.ClassName != kClassC) continue;
        const Rgb colour = airspace.ClassName == kClassB ? frame.Palette.ClassB : frame.Palette.ClassC;
        for (const AirspaceRing& ring : AirspaceRings(airspace, outlineCentre, frame.Map))
            frame.Surface.StrokePolyline(ring.Points, {colour, 1, true, false}, ring.Closed);
    }

    for (size_t i = 0; i < count; ++i) {
        const AirspaceRecord& airspace = airspaces[i];
        // Other classes are passed over whole, their centres too, as by the outlines.
        if (airspace.ClassName != kClassB && airspace.ClassName != kClassC) continue;
        std::vector<PointF> points = OutlinePoints(airspace, centre, frame.Map);
        Label label;
        label.Kind = LabelKind::AirspaceName;
        label.Lines = AirspaceLabelLines(airspace);
        label.Font = kLabelText;
        label.Colour = airspace.ClassName == kClassB ? frame.Palette.ClassB : frame.Palette.ClassC;
        label.BoxFill = frame.Palette.Paper;
        label.Avoid = kRunwayObstacle | kParkingObstacle | kFurnitureObstacle;
        label.Rank = double(i);
        // Only the points inside the picture, a few of them spread along the outline.
        std::erase_if(points, [&](PointF p) {
            return !(p.X >= 0 && p.Y >= 0 && p.X <= frame.Area.Width && p.Y <= frame.Area.Height);
        });
        const size_t step = std::max<size_t>(1, points.size() / kMostSpots);
        for (size_t j = 0; j < points.size(); j += step) label.Spots.push_back({points[j], 0});
        frame.Labels.push_back(std::move(label));
    }
}

}  // namespace qmr::chart
