// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's aircraft on the chart: once a second the chart's timer reads
// its position, heading and pressure setting through the link, shows the
// altimeter setting and redraws the chart with the aircraft on top, or
// recentres it on the aircraft in follow mode. The chart window is reached
// through two small interfaces, so the tick runs the same in the window,
// in `qmr aircraft` and in tests.
#include <cstdint>
#include <optional>
#include <string>

#include "common/MessageTitle.h"
#include "simlink/FsuipcLink.h"

namespace qmr::simlink {

// Stored values; they start at 0 and outlive a chart window.
struct LiveAircraft {
    double AircraftLon = 0;       // degrees, east positive
    double AircraftLat = 0;       // degrees, north positive
    int16_t AircraftHeading = 0;  // whole degrees true, -180..180 as read
    double AltimeterSetting = 0;  // in the units of AltimeterUnits
    bool TickRunning = false;     // a tick is under way (its message may be open): no second one enters
};

// The display options the tick reads (16-bit boolean: set only when -1).
struct AircraftOptions {
    int16_t FollowAircraft = -1;
    uint8_t AltimeterUnits = 1;  // 0 millibars, 1 inches of mercury
};

inline constexpr int16_t kOn = -1;
inline constexpr int16_t kOff = 0;
inline constexpr int32_t kRequestedSimulator = 6;

inline constexpr const char* kLinkOpenFailure =
    "This program couldn't connect to the FS2002. Anyway this program will still display the currently "
    "airport's chart.";
inline constexpr const char* kLinkReadFailure =
    "Error while receiving data from FSUIPC. Anyway this program will still display the currently airport's "
    "chart.";
using qmr::kMessageTitle;

// The values read, in the order of reading.
struct AircraftValue {
    uint32_t Offset;
    uint32_t Size;
};
inline constexpr AircraftValue kLatitudeValue{0x0564, 4};
inline constexpr AircraftValue kLongitudeValue{0x056C, 4};
inline constexpr AircraftValue kHeadingValue{0x0580, 4};
inline constexpr AircraftValue kPressureValue{0x0EC6, 2};

// Conversions of the raw words.
double LatitudeFromWord(int32_t word);   // x 90 / 10001750
double LongitudeFromWord(int32_t word);  // x 360 / 2^32
int16_t HeadingFromWord(int32_t word);   // x 360 / 2^32, rounded
// Millibars x 16 in the chosen units; nothing for units other than 0 and 1.
std::optional<double> AltimeterFromWord(uint16_t raw, uint8_t units);
// "Altimeter: 29.92": the shortest decimal form, no unit.
std::string AltimeterCaption(double setting, char decimalSeparator = '.');

// One of the tick's values: one Queue_Read into a zeroed word and one
// Process_Requests; the raw bytes little-endian in `raw`.
bool Read_Aircraft_Value(FsuipcLink& link, IpcSystem& system, AircraftValue value, uint32_t& raw, LinkResult& code);

// What the tick needs of the chart window.
class AircraftChart {
public:
    virtual ~AircraftChart() = default;
    virtual void ShowAltimeter(const std::string& caption) = 0;    // the label's caption, repainted at once
    virtual void CenterOn(double longitude, double latitude) = 0;  // recentre, redraw, draw the aircraft
    virtual void Redraw() = 0;                                     // clear, redraw, draw the aircraft
    virtual void ShowLinkMessage(const std::string& text) = 0;    // modal, exclamation icon, kMessageTitle
};

// The chart load's part: reset and open the link for the simulator version 6;
// on failure the message, closing, and linkOpen off. Returns linkOpen == kOn.
bool Open_Chart_Link(FsuipcLink& link, IpcSystem& system, int16_t& linkOpen, AircraftChart& chart);

// One tick of the chart's timer.
void Tick_Aircraft(FsuipcLink& link, IpcSystem& system, LiveAircraft& aircraft, const AircraftOptions& options,
                   int16_t& linkOpen, AircraftChart& chart);

// Drawing of the aircraft symbol, on the chart's surface.
struct Pixel {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const Pixel&) const = default;
};

class AircraftCanvas {
public:
    virtual ~AircraftCanvas() = default;
    virtual Pixel GeoToPixel(double latitude, double longitude) = 0;
    virtual int32_t PercentOfWidth(double percent) = 0;
    virtual void SetColours(uint32_t lineRgb, uint32_t fillRgb, bool solidFill) = 0;
    virtual void Ellipse(Pixel topLeft, Pixel bottomRight) = 0;
    virtual void Line(Pixel from, Pixel to) = 0;
    virtual void Text(Pixel topLeft, const std::string& text) = 0;
};

inline constexpr uint32_t kAircraftColour = 0x00C000;  // RGB(0,192,0) as 0xRRGGBB
inline constexpr int16_t kHeadingLineFeet = 500;

// A filled circle, a heading line 500 feet long and "Your Plane"; nothing when the link is not open.
void DrawOwnAircraft(const LiveAircraft& aircraft, int16_t linkOpen, AircraftCanvas& canvas);

}  // namespace qmr::simlink
