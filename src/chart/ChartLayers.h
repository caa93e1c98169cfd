// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's layer drawers. Each reads the current airport (or the airspace
// list) and draws through GeoToPixel onto the surface, setting the parts of
// the drawing state it needs. Only the valid elements of a list are read:
// a count beyond the list's length, or below 0, is cut to what is there.
#include <cstdint>
#include <vector>

#include "airspace/AirspaceRecords.h"
#include "bgl/AirportRecords.h"
#include "bgl/MagVar.h"
#include "chart/ChartSurface.h"
#include "chart/ChartView.h"

namespace qmr::chart {

inline constexpr Rgb kParkingColour = 0x804040;  // RGB(128,64,64)
inline constexpr Rgb kTaxiwayColour = 0xC0C0C0;  // RGB(192,192,192)
inline constexpr Rgb kIlsColour = 0xFFFF00;      // RGB(255,255,0)
inline constexpr Rgb kClassBColour = 0x0000C0;   // RGB(0,0,192)
inline constexpr Rgb kClassCColour = 0xFF00FF;   // RGB(255,0,255)

inline constexpr const char* kClassB = "Airspace Class B";
inline constexpr const char* kClassC = "Airspace Class C";

inline constexpr int16_t kIlsWedgeFeet = 1800;
inline constexpr int16_t kIlsHalfAngle = 5;
// The largest circle radius whose diagonal (sqrt 2 x r) still fits 16 bits.
inline constexpr int32_t kMaxCircleRadiusNm = 23170;

// A filled circle per parking spot and "Position: NAME" at its centre.
void DrawParkings(const AirportEntry& airport, const ChartView& view, ChartSurface& surface);

// One grey line per taxi path; taxiway names (kind 0) at the path's middle
// when showTaxiwayIds is on. Paths of other kinds, or whose indices lie
// outside their lists, are skipped.
void DrawTaxiways(const AirportEntry& airport, bool showTaxiwayIds, const ChartView& view, ChartSurface& surface);

// One green line per runway and its two designators at its ends.
void DrawRunways(const AirportEntry& airport, const ChartView& view, ChartSurface& surface);

// A yellow wedge per ILS, 1800 feet long and 10 degrees wide, opening away
// from the runway.
void DrawIls(const AirportEntry& airport, const MagVarGrid& grid, const ChartView& view, ChartSurface& surface);

// The dashed outlines of the class B and C airspaces: lines, arcs, circles,
// in the classic pens unless others are given.
struct AirspacePens {
    Rgb ClassB = kClassBColour;
    Rgb ClassC = kClassCColour;
    int32_t Width = 1;
};
void DrawAirspaces(const std::vector<AirspaceRecord>& airspaces, int32_t airspaceCount, const ChartView& view,
                   ChartSurface& surface, const AirspacePens& pens = {});

// How many elements of a list may be read: count, but never beyond the list.
inline size_t ValidCount(int32_t count, size_t size) {
    return count <= 0 ? 0 : (size_t(count) < size ? size_t(count) : size);
}

}  // namespace qmr::chart
