// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/AirportFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/ChartLayers.h"
#include "chart/DiagramProjection.h"

namespace qmr::chart {

std::optional<GroundExtent> AirportExtent(const AirportEntry& airport) {
    std::vector<GeoPoint> places;
    const size_t runways = ValidCount(airport.RunwayCount, airport.Runways.size());
    for (size_t i = 0; i < runways; ++i) {
        places.push_back({airport.Runways[i].PrimaryLat, airport.Runways[i].PrimaryLon});
        places.push_back({airport.Runways[i].SecondaryLat, airport.Runways[i].SecondaryLon});
    }
    const size_t points = ValidCount(airport.TaxiPointCount, airport.TaxiPoints.size());
    for (size_t i = 0; i < points; ++i) places.push_back({airport.TaxiPoints[i].Latitude, airport.TaxiPoints[i].Longitude});
    const size_t spots = ValidCount(airport.ParkingCount, airport.Parkings.size());
    for (size_t i = 0; i < spots; ++i) places.push_back({airport.Parkings[i].Latitude, airport.Parkings[i].Longitude});

    // Measured in feet on the projection about the reference point, which
    // keeps the airport whole across the 180th meridian.
    const DiagramProjection feet({airport.Latitude, airport.Longitude}, {0, 0}, 1);
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (const GeoPoint& p : places) {
        const PointF at = feet.ToPixel(p.Latitude, p.Longitude);
        if (!std::isfinite(at.X) || !std::isfinite(at.Y)) continue;
        left = std::min(left, at.X);
        right = std::max(right, at.X);
        top = std::min(top, at.Y);
        bottom = std::max(bottom, at.Y);
    }
    if (!(left <= right)) return std::nullopt;
    return GroundExtent{feet.ToPlace({(left + right) / 2, (top + bottom) / 2}), right - left, bottom - top};
}

ChartView FittedView(const GroundExtent& extent, int32_t widthPx, int32_t heightPx, const ChartView& base) {
    constexpr double kNominalFt = 1000;
    const double w = std::max(widthPx, 1), h = std::max(heightPx, 1);
    const double top = std::min(kFitTopPx, kFitTopShare * h), bottom = std::min(kFitBottomPx, kFitBottomShare * h);
    const double side = std::min(kFitSidePx, kFitSideShare * w);
    const double roomX = std::max(w - 2 * side, 1.0), roomY = std::max(h - top - bottom, 1.0);
    const double perFoot = std::min(roomX / std::max(extent.WidthFt, kNominalFt * 0.01),
                                    roomY / std::max(extent.HeightFt, kNominalFt * 0.01));
    const double scale = extent.WidthFt > 0 || extent.HeightFt > 0 ? perFoot : std::min(roomX, roomY) / kNominalFt;
    // The extent's middle at the middle of the room between the bands: the
    // view's centre is the place drawn at the picture's centre.
    const DiagramProjection placed(extent.Middle, {w / 2, top + roomY / 2}, scale);
    const GeoPoint centre = placed.ToPlace({w / 2, h / 2});

    ChartView view = base;
    view.WindowWidthPx = int32_t(w);
    view.WindowHeightPx = int32_t(h);
    // The spans of that scale (the Diagram's 600 pixels over the height), two to one as ever.
    const double spanLat = kDiagramScaleHeightPx / (scale * kFeetPerDegree);
    view.TopLat = spanLat / 2;
    view.BottomLat = -spanLat / 2;
    view.LeftLon = -spanLat;
    view.RightLon = spanLat;
    CenterView(view, centre.Longitude, centre.Latitude);
    // Level N spans 179.9998 / 2^(N-1) degrees.
    const double level = 1 + std::log2(179.9998 / spanLat);
    view.ZoomLevel = int16_t(std::lround(std::clamp(level, 13.0, double(kMaxZoom))));
    return view;
}

}  // namespace qmr::chart
