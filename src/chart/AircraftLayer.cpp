// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/AircraftLayer.h"

#include <algorithm>

#include "common/Flag16.h"
#include "geo/GreatCircle.h"

namespace qmr::chart {

namespace {

// Room for any radius PercentOfWidth can give for a window up to 2^24 pixels wide.
constexpr int32_t kHeadroom = 1 << 24;

PixelPoint SymbolPixel(const ChartView& view, double latitude, double longitude) {
    const PixelPoint p = GeoToPixel(view, latitude, longitude);
    constexpr int32_t kLow = INT32_MIN + kHeadroom, kHigh = INT32_MAX - kHeadroom;
    return {std::clamp(p.X, kLow, kHigh), std::clamp(p.Y, kLow, kHigh)};
}

int32_t SymbolRadius(const ChartView& view, double percent) {
    const float size = float(std::clamp(percent, -1.0e6, 1.0e6));
    return std::clamp(PercentOfWidth(view, size), -kHeadroom, kHeadroom);
}

}  // namespace

AircraftSymbol AircraftSymbolOf(const AircraftMark& aircraft, const ChartView& view) {
    return {SymbolPixel(view, aircraft.Latitude, aircraft.Longitude), SymbolRadius(view, 0.8)};
}

void DrawAircraftSymbol(const AircraftMark& aircraft, const ChartView& view, ChartSurface& surface) {
    const AircraftSymbol symbol = AircraftSymbolOf(aircraft, view);
    const PixelPoint p0 = symbol.Centre;
    const GeoPoint ahead = PointAtDistanceFeet(aircraft.Latitude, aircraft.Longitude, aircraft.Heading, kHeadingLineFeet);
    const PixelPoint p1 = SymbolPixel(view, ahead.Latitude, ahead.Longitude);
    const int32_t r = symbol.Radius;
    surface.SetLineColour(kAircraftColour);
    surface.SetFillColour(kAircraftColour);
    surface.SetFillStyle(FillStyle::Solid);
    surface.Ellipse({p0.X - r, p0.Y - r}, {p0.X + r, p0.Y + r});
    surface.MoveTo(p0);
    surface.LineTo(p1);
}

void DrawOwnAircraft(const AircraftMark& aircraft, const ChartView& view, ChartSurface& surface) {
    if (!IsOn(view.LinkOpen)) return;
    DrawAircraftSymbol(aircraft, view, surface);
    surface.Text(AircraftSymbolOf(aircraft, view).Centre, kAircraftName);
}

}  // namespace qmr::chart
