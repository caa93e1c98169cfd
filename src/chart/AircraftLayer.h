// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's aircraft, the chart's last layer: a filled circle at its
// position, a heading line 500 feet long and "Your Plane".
#include <cstdint>

#include "chart/ChartStyle.h"
#include "chart/ChartSurface.h"
#include "chart/ChartView.h"

namespace qmr::chart {

// Where the aircraft is, as the simulator link last read it.
struct AircraftMark {
    double Latitude = 0;   // degrees, north positive
    double Longitude = 0;  // degrees, east positive
    int16_t Heading = 0;   // whole degrees true, -180..180 as read
};

inline constexpr Rgb kAircraftColour = 0x00C000;  // RGB(0,192,0)
inline constexpr int16_t kHeadingLineFeet = 500;

// Nothing while the view's link is not open (LinkOpen other than -1). The
// symbol's pixels are kept a little inside the 32-bit range, so that its box
// (the point plus or minus the radius) cannot overflow however far away the
// aircraft is.
void DrawOwnAircraft(const AircraftMark& aircraft, const ChartView& view, ChartSurface& surface);

inline constexpr const char* kAircraftName = "Your Plane";

// Where the symbol goes: its centre and its circle's radius in pixels. The
// Diagram style places it, and the heading line's end, through its own
// projection.
struct AircraftSymbol {
    PixelPoint Centre;
    int32_t Radius = 0;
};
AircraftSymbol AircraftSymbolOf(const AircraftMark& aircraft, const ChartView& view,
                                ChartStyle style = ChartStyle::Classic);
// The circle and the heading line without the name, whatever the link.
void DrawAircraftSymbol(const AircraftMark& aircraft, const ChartView& view, ChartSurface& surface,
                        ChartStyle style = ChartStyle::Classic);

}  // namespace qmr::chart
