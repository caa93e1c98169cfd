// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/AircraftOnSurface.h"

#include <algorithm>

namespace qmr::chart {

namespace {

// Room for any radius PercentOfWidth can give for a window up to 2^24 pixels wide.
constexpr int32_t kHeadroom = 1 << 24;

PixelPoint ToChart(simlink::Pixel p) { return {p.X, p.Y}; }

}  // namespace

simlink::Pixel AircraftOnSurface::GeoToPixel(double latitude, double longitude) {
    // The chart:: prefix is needed: inside this method the plain name finds the member itself,
    // which takes no view.
    const PixelPoint p = chart::GeoToPixel(view_, latitude, longitude);
    constexpr int32_t kLow = INT32_MIN + kHeadroom, kHigh = INT32_MAX - kHeadroom;
    return {std::clamp(p.X, kLow, kHigh), std::clamp(p.Y, kLow, kHigh)};
}

// Bounded by the kHeadroom that GeoToPixel keeps free at both ends of the range, so a point plus
// or minus this result fits 32 bits.
int32_t AircraftOnSurface::PercentOfWidth(double percent) {
    const float size = float(std::clamp(percent, -1.0e6, 1.0e6));
    return std::clamp(chart::PercentOfWidth(view_, size), -kHeadroom, kHeadroom);
}

void AircraftOnSurface::SetColours(uint32_t lineRgb, uint32_t fillRgb, bool solidFill) {
    surface_.SetLineColour(lineRgb);
    surface_.SetFillColour(fillRgb);
    surface_.SetFillStyle(solidFill ? FillStyle::Solid : FillStyle::Transparent);
}

void AircraftOnSurface::Ellipse(simlink::Pixel topLeft, simlink::Pixel bottomRight) {
    surface_.Ellipse(ToChart(topLeft), ToChart(bottomRight));
}

// Moves first, so the line does not depend on what was drawn before; the surface's position is
// left at the line's end.
void AircraftOnSurface::Line(simlink::Pixel from, simlink::Pixel to) {
    surface_.MoveTo(ToChart(from));
    surface_.LineTo(ToChart(to));
}

void AircraftOnSurface::Text(simlink::Pixel topLeft, const std::string& text) { surface_.Text(ToChart(topLeft), text); }

void DrawOwnAircraft(const simlink::LiveAircraft& aircraft, const ChartView& view, ChartSurface& surface) {
    // The canvas holds only references to the view and the surface, so it lives just for this
    // call.
    AircraftOnSurface canvas(view, surface);
    simlink::DrawOwnAircraft(aircraft, view.LinkOpen, canvas);
}

}  // namespace qmr::chart
