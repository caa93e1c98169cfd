// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's aircraft as the link reads it: four values of the simulator,
// read one by one (latitude, longitude, heading, pressure setting), and the
// conversions of their raw words.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "simlink/FsuipcLink.h"

namespace qmr::simlink {

// Stored values; they start at 0 and outlive a chart window.
struct LiveAircraft {
    double AircraftLon = 0;       // degrees, east positive
    double AircraftLat = 0;       // degrees, north positive
    int16_t AircraftHeading = 0;  // whole degrees true, -180..180 as read
    double AltimeterSetting = 0;  // in the units of AltimeterUnits
};

// The simulator version the chart's link asks for: Flight Simulator 2002.
inline constexpr int32_t kRequestedSimulator = 6;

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
// "Altimeter: 29.92": the shortest decimal form, no unit, with the
// decimal separator given (UTF-8: the user's locale's, which may be more
// than one byte).
std::string AltimeterCaption(double setting, std::string_view decimalSeparator = ".");

// One of the values: one Queue_Read into a zeroed word and one
// Process_Requests; the raw bytes little-endian in `raw`.
bool Read_Aircraft_Value(FsuipcLink& link, IpcSystem& system, AircraftValue value, uint32_t& raw, LinkResult& code);

// The four values in their order, each converted and stored as soon as it
// is read, so a later failure keeps the earlier ones; the pressure setting
// in `altimeterUnits` (kept as it was for units other than 0 and 1). False
// at the first read that fails.
bool Read_Live_Aircraft(FsuipcLink& link, IpcSystem& system, LiveAircraft& aircraft, uint8_t altimeterUnits);

}  // namespace qmr::simlink
