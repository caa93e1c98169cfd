// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/AircraftLayer.h"

#include <algorithm>

#include "chart/DiagramProjection.h"
#include "common/Flag16.h"
#include "common/Numbers.h"
#include "geo/GreatCircle.h"

namespace qmr::chart {

namespace {

// Room for any radius PercentOfWidth can give for a window up to 2^24 pixels wide.
constexpr int32_t kHeadroom = 1 << 24;

// Both projections end in the same clamp, so callers can add or subtract a radius whichever style
// is drawn. Only the non-Classic path starts from fractional pixels and needs rounding.
PixelPoint SymbolPixel(const ChartView& view, ChartStyle style, double latitude, double longitude) {
    const PixelPoint p = style == ChartStyle::Classic
                             ? GeoToPixel(view, latitude, longitude)
                             : [&] {
                                   const PointF f = PlaceToPixel(view, style, latitude, longitude);
                                   return PixelPoint{RoundTo<int32_t>(f.X), RoundTo<int32_t>(f.Y)};
                               }();
    // Worked at the low edge: INT32_MIN + 16777216 is -2130706432, and taking off the largest
    // radius, 16777216, lands exactly on INT32_MIN.
    constexpr int32_t kLow = INT32_MIN + kHeadroom, kHigh = INT32_MAX - kHeadroom;
    return {std::clamp(p.X, kLow, kHigh), std::clamp(p.Y, kLow, kHigh)};
}

int32_t SymbolRadius(const ChartView& view, double percent) {
    // Bounded before the cast, since a double beyond float's range has no defined conversion.
    const float size = float(std::clamp(percent, -1.0e6, 1.0e6));
    // This limit must stay equal to the margin SymbolPixel keeps, or the circle's box could
    // overflow.
    return std::clamp(PercentOfWidth(view, size), -kHeadroom, kHeadroom);
}

}  // namespace

AircraftSymbol AircraftSymbolOf(const AircraftMark& aircraft, const ChartView& view, ChartStyle style) {
    return {SymbolPixel(view, style, aircraft.Latitude, aircraft.Longitude), SymbolRadius(view, 0.8)};
}

void DrawAircraftSymbol(const AircraftMark& aircraft, const ChartView& view, ChartSurface& surface,
                        ChartStyle style) {
    const AircraftSymbol symbol = AircraftSymbolOf(aircraft, view, style);
    const PixelPoint p0 = symbol.Centre;
    // The line's end is found on the ground and then projected, so its pixel length follows the
    // map's scale, while the circle's radius comes from the view's width.
    const GeoPoint ahead = PointAtDistanceFeet(aircraft.Latitude, aircraft.Longitude, aircraft.Heading, kHeadingLineFeet);
    const PixelPoint p1 = SymbolPixel(view, style, ahead.Latitude, ahead.Longitude);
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
    // Both calls leave the style at its Classic default, so the name is anchored at the centre of
    // the circle just drawn.
    surface.Text(AircraftSymbolOf(aircraft, view).Centre, kAircraftName);
}

}  // namespace qmr::chart
