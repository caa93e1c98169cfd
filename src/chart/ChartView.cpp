// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/ChartView.h"

#include <algorithm>
#include <cmath>

#include "common/Numbers.h"

namespace qmr::chart {

// Maps longitude and latitude linearly onto window pixels and back, and moves the view's edges for
// zooming and centring. The transform to pixels uses the window size stored in the view, while the
// mouse mapping uses the client size passed in, so the two invert each other only when those sizes
// are equal. Zooming changes the edges and the level together, which keeps the spans tied to the
// level; centring leaves both spans alone. The edges are not held to the globe, so a view may
// reach past 180 or 90 degrees.
void ResetWorldView(ChartView& view) {
    view.LeftLon = -179.9999;
    view.TopLat = 89.9999;
    view.RightLon = 179.9999;
    view.BottomLat = -89.9999;
    view.ZoomLevel = kMinZoom;
}

// A view from 10 to 20 degrees east on an 800 pixel window puts longitude 12.5 at x = 200.
// Positions outside the view are not clipped: they come out negative or beyond the window size.
PointF GeoToPixelF(const ChartView& view, double latitude, double longitude) {
    const double x = ((longitude - view.LeftLon) / (view.RightLon - view.LeftLon)) * view.WindowWidthPx;
    const double y = ((view.TopLat - latitude) / (view.TopLat - view.BottomLat)) * view.WindowHeightPx;
    return {x, y};
}

PixelPoint GeoToPixel(const ChartView& view, double latitude, double longitude) {
    const PointF p = GeoToPixelF(view, latitude, longitude);
    return {RoundTo<int32_t>(p.X), RoundTo<int32_t>(p.Y)};
}

void ZoomIn(ChartView& view) {
    if (view.ZoomLevel < kMinZoom || view.ZoomLevel > kMaxZoom - 1) return;
    // A quarter of the span comes off each side, which leaves half: edges 0 and 8 give dx = 2 and
    // become 2 and 6.
    const double dx = std::fabs(view.RightLon - view.LeftLon) / 4;
    const double dy = std::fabs(view.BottomLat - view.TopLat) / 4;
    view.LeftLon += dx;
    view.RightLon -= dx;
    view.TopLat -= dy;
    view.BottomLat += dy;
    view.ZoomLevel += 1;
}

void ZoomOut(ChartView& view) {
    if (view.ZoomLevel < kMinZoom + 1 || view.ZoomLevel > kMaxZoom) return;
    // Half the span goes on each side, the inverse of ZoomIn: edges 2 and 6 give dx = 2 and become
    // 0 and 8.
    const double dx = std::fabs((view.RightLon - view.LeftLon) / 2);
    const double dy = std::fabs((view.BottomLat - view.TopLat) / 2);
    view.LeftLon -= dx;
    view.RightLon += dx;
    view.TopLat += dy;
    view.BottomLat -= dy;
    view.ZoomLevel -= 1;
}

void CenterView(ChartView& view, double x, double y) {
    const double halfW = std::fabs((view.RightLon - view.LeftLon) / 2);
    const double halfH = std::fabs((view.TopLat - view.BottomLat) / 2);
    view.LeftLon = x - halfW;
    view.RightLon = x + halfW;
    view.TopLat = y + halfH;
    view.BottomLat = y - halfH;
}

int32_t PercentOfWidth(const ChartView& view, float size) {
    // The size becomes a whole percentage first: 2.5 rounds to 2, so a 1000 pixel window gives 20,
    // not 25.
    const double whole = RoundHalfEven(double(size));
    return RoundTo<int32_t>(view.WindowWidthPx * whole / 100.0);
}

MouseGeo MouseToGeo(const ChartView& view, double clientX, double clientY, int32_t clientWidth, int32_t clientHeight) {
    const double width = std::max(clientWidth, 1);
    const double height = std::max(clientHeight, 1);
    const double lon = view.LeftLon + (clientX / width) * (view.RightLon - view.LeftLon);
    const double lat = view.TopLat - (clientY / height) * (view.TopLat - view.BottomLat);
    // Single precision, as the mouse event delivers it; clamped so the
    // narrowing stays defined for any view.
    const auto toFloat = [](double v) {
        // Just below the largest float. NaN is tested separately because clamp would pass it
        // through.
        constexpr double kMax = 3.0e38;
        return static_cast<float>(std::isnan(v) ? 0.0 : std::clamp(v, -kMax, kMax));
    };
    return {toFloat(lon), toFloat(lat)};
}

}  // namespace qmr::chart
