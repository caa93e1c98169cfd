// SPDX-License-Identifier: GPL-3.0-or-later
#include "simlink/LiveAircraft.h"

#include <algorithm>

#include "common/Numbers.h"
#include "geo/GreatCircle.h"
#include "simlink/LinkProtocol.h"

namespace qmr::simlink {

double LatitudeFromWord(int32_t word) { return double(word) * 90.0 / 10001750.0; }

double LongitudeFromWord(int32_t word) { return double(word) * 360.0 / 4294967296.0; }

int16_t HeadingFromWord(int32_t word) { return RoundTo<int16_t>(double(word) * 360.0 / 4294967296.0); }

std::optional<double> AltimeterFromWord(uint16_t raw, uint8_t units) {
    switch (units) {
        case 0: return RoundToPlaces(raw / 16.0, 0);
        case 1: return RoundToPlaces(raw / 16.0 / 33.86, 2);
        default: return std::nullopt;
    }
}

std::string AltimeterCaption(double setting, char decimalSeparator) {
    std::string number = ShortestDecimal(setting);
    std::replace(number.begin(), number.end(), '.', decimalSeparator);
    return "Altimeter: " + number;
}

bool Open_Chart_Link(FsuipcLink& link, IpcSystem& system, int16_t& linkOpen, AircraftChart& chart) {
    Reset_Link(link);
    LinkResult code;
    linkOpen = Open_Link(link, system, kRequestedSimulator, code) ? kOn : kOff;
    if (linkOpen != kOn) {
        chart.ShowLinkMessage(kLinkOpenFailure);
        Close_Link(link, system);
        linkOpen = kOff;
    }
    return linkOpen == kOn;
}

bool Read_Aircraft_Value(FsuipcLink& link, IpcSystem& system, AircraftValue value, uint32_t& raw, LinkResult& code) {
    uint8_t bytes[4] = {};
    if (!Queue_Read(link, value.Offset, std::span<uint8_t>(bytes, value.Size), code)) return false;
    if (!Process_Requests(link, system, code)) return false;
    raw = Get32(bytes);
    return true;
}

namespace {

bool ReadValue(FsuipcLink& link, IpcSystem& system, AircraftValue value, uint32_t& raw) {
    LinkResult code = LinkResult::Ok;
    return Read_Aircraft_Value(link, system, value, raw, code);
}

// Clears the re-entry mark however the tick ends.
struct TickMark {
    bool& Mark;
    ~TickMark() { Mark = false; }
};

}  // namespace

void Tick_Aircraft(FsuipcLink& link, IpcSystem& system, LiveAircraft& aircraft, const AircraftOptions& options,
                   int16_t& linkOpen, AircraftChart& chart) {
    if (aircraft.TickRunning) return;
    aircraft.TickRunning = true;
    const TickMark mark{aircraft.TickRunning};

    if (linkOpen == kOn) {
        // Each value is stored as soon as it is read, so a later failure keeps it.
        uint32_t raw = 0;
        bool ok = ReadValue(link, system, kLatitudeValue, raw);
        if (ok) aircraft.AircraftLat = LatitudeFromWord(int32_t(raw));
        ok = ok && ReadValue(link, system, kLongitudeValue, raw);
        if (ok) aircraft.AircraftLon = LongitudeFromWord(int32_t(raw));
        ok = ok && ReadValue(link, system, kHeadingValue, raw);
        if (ok) aircraft.AircraftHeading = HeadingFromWord(int32_t(raw));
        ok = ok && ReadValue(link, system, kPressureValue, raw);
        if (!ok) {
            chart.ShowLinkMessage(kLinkReadFailure);
            Close_Link(link, system);
            linkOpen = kOff;
            return;
        }
        if (const auto setting = AltimeterFromWord(uint16_t(raw), options.AltimeterUnits))
            aircraft.AltimeterSetting = *setting;
        chart.ShowAltimeter(AltimeterCaption(aircraft.AltimeterSetting));
    }

    if (options.FollowAircraft == kOn && linkOpen == kOn)
        chart.CenterOn(aircraft.AircraftLon, aircraft.AircraftLat);
    else
        chart.Redraw();
}

void DrawOwnAircraft(const LiveAircraft& aircraft, int16_t linkOpen, AircraftCanvas& canvas) {
    if (linkOpen != kOn) return;
    const Pixel p0 = canvas.GeoToPixel(aircraft.AircraftLat, aircraft.AircraftLon);
    const GeoPoint ahead =
        PointAtDistanceFeet(aircraft.AircraftLat, aircraft.AircraftLon, aircraft.AircraftHeading, kHeadingLineFeet);
    const Pixel p1 = canvas.GeoToPixel(ahead.Latitude, ahead.Longitude);
    const int32_t r = canvas.PercentOfWidth(0.8);
    canvas.SetColours(kAircraftColour, kAircraftColour, true);
    canvas.Ellipse({p0.X - r, p0.Y - r}, {p0.X + r, p0.Y + r});
    canvas.Line(p0, p1);
    canvas.Text(p0, "Your Plane");
}

}  // namespace qmr::simlink
