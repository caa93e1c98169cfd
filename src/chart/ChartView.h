// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's view: a rectangle of latitude and longitude stretched linearly
// onto the window (an equirectangular plot), its zoom level, and the one
// geographic-to-pixel transform every layer uses.
#include <cstdint>

namespace qmr::chart {

// Pixels from the top-left corner of the client area, x right, y down.
struct PixelPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// A position in pixels with its fractions, for drawing that is not held to
// whole pixels (antialiased, or at a finer device pixel ratio).
struct PointF {
    double X = 0;
    double Y = 0;
    bool operator==(const PointF&) const = default;
};

struct ChartView {
    double LeftLon = -179.9999;
    double TopLat = 89.9999;
    double RightLon = 179.9999;
    double BottomLat = -89.9999;
    int32_t WindowWidthPx = 0;   // outer size: border, caption and menu included
    int32_t WindowHeightPx = 0;
    int16_t ZoomLevel = 1;       // 1..20
    int16_t LinkOpen = 0;        // 16-bit boolean: open only when -1
};

inline constexpr int16_t kMinZoom = 1;
inline constexpr int16_t kMaxZoom = 20;
inline constexpr int16_t kLoadZoom = 9;

// The whole-world view at zoom level 1 that every load starts from.
void ResetWorldView(ChartView& view);

// round(((lon - Left) / (Right - Left)) * outer width), likewise for y from
// the top; halves to even, saturated to 32 bits (NaN gives 0).
PixelPoint GeoToPixel(const ChartView& view, double latitude, double longitude);
// The same transform before the rounding.
PointF GeoToPixelF(const ChartView& view, double latitude, double longitude);

// Halve both spans around the centre (levels 1..19 only).
void ZoomIn(ChartView& view);
// Double both spans around the centre (levels 2..20 only).
void ZoomOut(ChartView& view);
// The view change of Center_Airport: same spans, centred on (x longitude, y latitude).
void CenterView(ChartView& view, double x, double y);

// round(outer width x round(size) / 100), halves to even both times.
int32_t PercentOfWidth(const ChartView& view, float size);

// A mouse position in the client area as longitude and latitude; this
// mapping uses the client size, not the outer size. A client size below one
// pixel counts as one, so a degenerate window never divides by zero.
struct MouseGeo {
    float Longitude = 0;
    float Latitude = 0;
};
MouseGeo MouseToGeo(const ChartView& view, double clientX, double clientY, int32_t clientWidth, int32_t clientHeight);

}  // namespace qmr::chart
