// SPDX-License-Identifier: GPL-3.0-or-later
#include "simlink/LiveAircraft.h"

#include <algorithm>

#include "common/Numbers.h"
#include "simlink/LinkProtocol.h"

namespace qmr::simlink {

// The word is signed, so south comes out negative: 5000875 gives 45.0 and -10001750 gives -90.0.
double LatitudeFromWord(int32_t word) { return double(word) * 90.0 / 10001750.0; }

// The full 32-bit range is one turn: 0x40000000 as a signed word gives 90, and the lowest value
// gives -180.
double LongitudeFromWord(int32_t word) { return double(word) * 360.0 / 4294967296.0; }

// The signed word makes westerly headings negative: a three-quarter turn reads as -90, not 270.
int16_t HeadingFromWord(int32_t word) { return RoundTo<int16_t>(double(word) * 360.0 / 4294967296.0); }

std::optional<double> AltimeterFromWord(uint16_t raw, uint8_t units) {
    switch (units) {
        case 0: return RoundToPlaces(raw / 16.0, 0);
        // A raw 16211 is 1013.1875 millibars, which gives 29.92 here and 1013 for units 0.
        case 1: return RoundToPlaces(raw / 16.0 / 33.86, 2);
        default: return std::nullopt;
    }
}

std::string AltimeterCaption(double setting, std::string_view decimalSeparator) {
    std::string caption = "Altimeter: ";
    for (const char c : ShortestDecimal(setting)) {
        if (c == '.') caption += decimalSeparator;
        else caption += c;
    }
    return caption;
}

bool Read_Aircraft_Value(FsuipcLink& link, IpcSystem& system, AircraftValue value, uint32_t& raw, LinkResult& code) {
    // A two-byte value fills only the low bytes, so the zeroed upper ones let Get32 return it
    // unchanged; Size must not exceed 4.
    uint8_t bytes[4] = {};
    if (!Queue_Read(link, value.Offset, std::span<uint8_t>(bytes, value.Size), code)) return false;
    if (!Process_Requests(link, system, code)) return false;
    raw = Get32(bytes);
    return true;
}

namespace {

bool ReadValue(FsuipcLink& link, IpcSystem& system, AircraftValue value, uint32_t& raw) {
    // The result code is dropped here, so Read_Live_Aircraft reports that a read failed but not
    // why.
    LinkResult code = LinkResult::Ok;
    return Read_Aircraft_Value(link, system, value, raw, code);
}

}  // namespace

bool Read_Live_Aircraft(FsuipcLink& link, IpcSystem& system, LiveAircraft& aircraft, uint8_t altimeterUnits) {
    uint32_t raw = 0;
    if (!ReadValue(link, system, kLatitudeValue, raw)) return false;
    aircraft.AircraftLat = LatitudeFromWord(int32_t(raw));
    if (!ReadValue(link, system, kLongitudeValue, raw)) return false;
    aircraft.AircraftLon = LongitudeFromWord(int32_t(raw));
    if (!ReadValue(link, system, kHeadingValue, raw)) return false;
    aircraft.AircraftHeading = HeadingFromWord(int32_t(raw));
    if (!ReadValue(link, system, kPressureValue, raw)) return false;
    // Unknown units skip the store, yet the call still returns true.
    if (const auto setting = AltimeterFromWord(uint16_t(raw), altimeterUnits)) aircraft.AltimeterSetting = *setting;
    return true;
}

}  // namespace qmr::simlink
