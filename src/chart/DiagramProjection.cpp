// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/DiagramProjection.h"

#include <algorithm>
#include <cmath>

namespace qmr::chart {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
constexpr double kEarthRadiusFt = kFeetPerDegree / kDegree;

// The place at arc `c` (radians) along the course `theta` (radians) from a
// place of latitude sin/cos given; its longitude relative to that place.
// Worked as unit vectors, which stay exact near the poles and for short arcs.
GeoPoint Along(double sinLat, double cosLat, double theta, double c) {
    const double sc = std::sin(c), cc = std::cos(c);
    const double x = cosLat * cc - sinLat * sc * std::cos(theta);
    const double y = sc * std::sin(theta);
    const double z = sinLat * cc + cosLat * sc * std::cos(theta);
    return {std::atan2(z, std::hypot(x, y)) / kDegree, std::atan2(y, x) / kDegree};
}

}  // namespace

DiagramProjection::DiagramProjection(GeoPoint centre, PointF centrePx, double pixelsPerFoot)
    : centre_(centre),
      centrePx_(centrePx),
      pixelsPerFoot_(std::isfinite(pixelsPerFoot) && pixelsPerFoot > 0 ? pixelsPerFoot : 0),
      sinLat_(std::sin(centre.Latitude * kDegree)),
      cosLat_(std::cos(centre.Latitude * kDegree)) {}

PointF DiagramProjection::ToPixel(double latitude, double longitude) const {
    const double lat = latitude * kDegree, dLon = (longitude - centre_.Longitude) * kDegree;
    const double cosP = std::cos(lat), sinP = std::sin(lat);
    // The place as a unit vector in the centre's east, north and up.
    const double east = cosP * std::sin(dLon);
    const double north = cosLat_ * sinP - sinLat_ * cosP * std::cos(dLon);
    const double up = sinLat_ * sinP + cosLat_ * cosP * std::cos(dLon);
    const double across = std::hypot(east, north);
    const double arcFt = std::atan2(across, up) * kEarthRadiusFt;
    // The centre itself (and the point opposite, which has no direction);
    // a place that is not a number stays not a number.
    if (across == 0) return centrePx_;
    const double scale = arcFt * pixelsPerFoot_ / across;
    return {centrePx_.X + east * scale, centrePx_.Y - north * scale};
}

GeoPoint DiagramProjection::ToPlace(PointF pixel) const {
    if (!(pixelsPerFoot_ > 0)) return centre_;
    const double eastFt = (pixel.X - centrePx_.X) / pixelsPerFoot_;
    const double northFt = (centrePx_.Y - pixel.Y) / pixelsPerFoot_;
    const double c = std::fmin(std::hypot(eastFt, northFt) / kEarthRadiusFt, kPi);
    if (!std::isfinite(c)) return centre_;
    const GeoPoint p = Along(sinLat_, cosLat_, std::atan2(eastFt, northFt), c);
    return {p.Latitude, centre_.Longitude + p.Longitude};
}

PointF DiagramProjection::Direction(double latitude, double longitude, double courseDeg) const {
    // A course leaves a place along a great circle: a hundred feet of it,
    // drawn, points the way.
    constexpr double kProbeFt = 100;
    const GeoPoint ahead = GroundDestination(latitude, longitude, courseDeg, kProbeFt);
    const PointF a = ToPixel(latitude, longitude), b = ToPixel(ahead.Latitude, ahead.Longitude);
    const double dx = b.X - a.X, dy = b.Y - a.Y, n = std::hypot(dx, dy);
    if (n > 0 && std::isfinite(n)) return {dx / n, dy / n};
    const double r = courseDeg * kDegree;
    return {std::sin(r), -std::cos(r)};
}

double DiagramPixelsPerFoot(const ChartView& view) {
    return kDiagramScaleHeightPx / (std::fabs(view.TopLat - view.BottomLat) * kFeetPerDegree);
}

DiagramProjection DiagramProjectionOf(const ChartView& view) {
    const GeoPoint centre{(view.TopLat + view.BottomLat) / 2, (view.LeftLon + view.RightLon) / 2};
    return {centre, {view.WindowWidthPx / 2.0, view.WindowHeightPx / 2.0}, DiagramPixelsPerFoot(view)};
}

PointF PlaceToPixel(const ChartView& view, ChartStyle style, double latitude, double longitude) {
    if (style == ChartStyle::Classic) return GeoToPixelF(view, latitude, longitude);
    return DiagramProjectionOf(view).ToPixel(latitude, longitude);
}

GeoPoint PixelToPlace(const ChartView& view, ChartStyle style, PointF pixel) {
    if (style != ChartStyle::Classic) return DiagramProjectionOf(view).ToPlace(pixel);
    const double w = std::max(view.WindowWidthPx, 1), h = std::max(view.WindowHeightPx, 1);
    return {view.TopLat - pixel.Y / h * (view.TopLat - view.BottomLat),
            view.LeftLon + pixel.X / w * (view.RightLon - view.LeftLon)};
}

GeoPoint GroundDestination(double latitude, double longitude, double courseDeg, double feet) {
    const double lat = latitude * kDegree;
    const GeoPoint p = Along(std::sin(lat), std::cos(lat), courseDeg * kDegree, feet / kEarthRadiusFt);
    return {p.Latitude, longitude + p.Longitude};
}

}  // namespace qmr::chart
