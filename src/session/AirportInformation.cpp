// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/AirportInformation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>

#include "bgl/FrequencyText.h"
#include "chart/ChartLayers.h"
#include "common/Text1252.h"

namespace qmr {

namespace {

// One degree of latitude is 60 nautical miles of 6076.12 ft, so 364,567.2 ft.
constexpr double kFeetPerDegree = 60 * 6076.12;
constexpr double kIlsReachFt = 6076.12;  // one nautical mile
// Inclusive: a gap of 10 degrees still fits, 11 does not.
constexpr int kIlsHeadingSlack = 10;

// Degrees between two magnetic headings, 0..180.
int HeadingGap(int a, int b) {
    // The remainder keeps d below 360 whatever the headings. 355 and 5 give d = 350, which is more
    // than half a circle, so the gap is 10; 360 and 0 give 0.
    const int d = std::abs((a - b) % 360);
    return d > 180 ? 360 - d : d;
}

// Feet from a point to the runway's centre line, on a plane around the runway.
double FeetFromRunway(const RunwayRecord& r, double lat, double lon) {
    // A degree of longitude shrinks with the cosine of the latitude. The primary end is the
    // plane's origin, so only the secondary end and the point need converting.
    const double cosLat = std::cos(r.PrimaryLat * std::numbers::pi / 180);
    const auto x = [&](double lo) { return (lo - r.PrimaryLon) * cosLat * kFeetPerDegree; };
    const auto y = [&](double la) { return (la - r.PrimaryLat) * kFeetPerDegree; };
    const double bx = x(r.SecondaryLon), by = y(r.SecondaryLat), px = x(lon), py = y(lat);
    const double len2 = bx * bx + by * by;
    // t is how far along the runway the nearest point lies, 0 at the primary end and 1 at the
    // secondary. Clamping it measures a point beyond an end to that end, not to the line extended.
    // When both ends coincide len2 is 0, and t = 0 avoids the division and gives the distance to
    // that one point.
    const double t = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(px - t * bx, py - t * by);
}

// How well an ILS fits a runway end: the heading gap, or nothing.
std::optional<int> Fit(const RunwayRecord& r, int end, const IlsRecord& ils) {
    const int gap = HeadingGap(ils.MagHeading, end == 0 ? r.PrimaryMagHeading : r.SecondaryMagHeading);
    if (gap > kIlsHeadingSlack) return std::nullopt;
    const double feet = FeetFromRunway(r, ils.Latitude, ils.Longitude);
    // A NaN distance would pass the > test, as every ordered comparison with NaN is false, so it
    // is refused first.
    if (!std::isfinite(feet) || feet > kIlsReachFt) return std::nullopt;
    return gap;
}

bool IsGate(const std::string& name) { return UpperCase1252(name).starts_with("GATE"); }

}  // namespace

std::optional<RunwayEnd> RunwayOfIls(const AirportEntry& airport, size_t ils) {
    if (ils >= chart::ValidCount(airport.IlsCount, airport.IlsList.size())) return std::nullopt;
    std::optional<RunwayEnd> best;
    int bestGap = 0;
    const size_t runways = chart::ValidCount(airport.RunwayCount, airport.Runways.size());
    // Distance only admits a runway end; the heading gap alone ranks those admitted. The strict <
    // keeps the earlier end in list order on a tie: gaps of 3, 1 and 1 choose the second.
    for (size_t i = 0; i < runways; ++i)
        for (int end : {0, 1})
            if (const auto gap = Fit(airport.Runways[i], end, airport.IlsList[ils]); gap && (!best || *gap < bestGap)) {
                best = RunwayEnd{i, end};
                bestGap = *gap;
            }
    return best;
}

// Asks each ILS for its best end instead of testing this end directly, so an ILS that also fits
// here but fits another end better is not listed twice. The first match in list order wins.
std::optional<size_t> IlsOfRunwayEnd(const AirportEntry& airport, size_t runway, int end) {
    const size_t count = chart::ValidCount(airport.IlsCount, airport.IlsList.size());
    for (size_t i = 0; i < count; ++i) {
        const auto served = RunwayOfIls(airport, i);
        if (served && served->Runway == runway && served->End == end) return i;
    }
    return std::nullopt;
}

std::string GroupedNumber(long long value) {
    // The magnitude in unsigned arithmetic: the most negative value has no positive twin.
    const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
    std::string digits = std::to_string(magnitude);
    // Works from the right, so inserted commas do not shift the positions still to come: 1234567
    // becomes 1234,567 and then 1,234,567. i must be signed, as it starts at 0 or below for up to
    // three digits. The minus sign goes in afterwards, so it is not counted as a digit.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(size_t(i), 1, ',');
    if (value < 0) digits.insert(0, 1, '-');
    return digits;
}

std::string HeadingText(int heading) {
    // % keeps the sign of its left operand, so -10 stays -10 until 360 is added, giving 350. North
    // is shown as 360, not 000.
    const int h = ((heading % 360) + 360) % 360;
    char text[8];
    // 0xB0 is the degree sign in Windows-1252. h is 1 to 360 here, so the text takes five bytes
    // with its terminator.
    std::snprintf(text, sizeof text, "%03d\xB0", h == 0 ? 360 : h);
    return text;
}

std::string RunwayName(const RunwayRecord& runway) {
    return "Runway " + runway.PrimaryDesignator + "/" + runway.SecondaryDesignator;
}

std::string RunwaySizeText(const RunwayRecord& runway) {
    return GroupedNumber(runway.LengthFt) + " \xD7 " + GroupedNumber(runway.WidthFt) + " ft";
}

std::string RunwayHeadingsText(const RunwayRecord& runway) {
    return "Headings " + HeadingText(runway.PrimaryMagHeading) + " / " + HeadingText(runway.SecondaryMagHeading) +
           " magnetic";
}

std::string IlsText(const IlsRecord& ils) { return ils.Name + " " + ils.Frequency; }

std::vector<InformationRow> AirportInformation(const AirportEntry& airport) {
    std::vector<InformationRow> rows;
    const auto heading = [&](const char* label) { rows.push_back({label, "", true}); };
    rows.push_back({airport.Ident, airport.Name, false});

    heading("Frequencies");
    const std::pair<const char*, const std::string*> services[] = {
        {"ATIS", &airport.FreqAtis},         {"Clearance", &airport.FreqClearance},
        {"Ground", &airport.FreqGround},     {"Tower", &airport.FreqTower},
        {"Approach", &airport.FreqApproach}, {"Departure", &airport.FreqDeparture},
        {"Center", &airport.FreqCenter},
    };
    bool anyFrequency = false;
    for (const auto& [service, mhz] : services)
        if (!mhz->empty()) {
            rows.push_back({service, *mhz, false});
            anyFrequency = true;
        }
    // Then the scenery's others the database has no field for.
    for (const ComFrequency& other : airport.OtherFrequencies) {
        rows.push_back({ComServiceName(other.Type), other.Mhz, false});
        anyFrequency = true;
    }
    // This row's Value is empty like a heading's, so the Heading flag is what tells the two apart.
    if (!anyFrequency) rows.push_back({"None", "", false});

    heading("Runways");
    const size_t runways = chart::ValidCount(airport.RunwayCount, airport.Runways.size());
    for (size_t i = 0; i < runways; ++i) {
        const RunwayRecord& r = airport.Runways[i];
        rows.push_back({RunwayName(r), RunwaySizeText(r) + ", " + RunwayHeadingsText(r), false});
        for (int end : {0, 1})
            if (const auto ils = IlsOfRunwayEnd(airport, i, end))
                rows.push_back({"ILS " + (end == 0 ? r.PrimaryDesignator : r.SecondaryDesignator),
                                IlsText(airport.IlsList[*ils]), false});
    }
    if (runways == 0) rows.push_back({"None", "", false});

    heading("Ground");
    const size_t parkings = chart::ValidCount(airport.ParkingCount, airport.Parkings.size());
    // Counts only the valid leading records; the rest of that same number becomes "Other parking",
    // so the two rows always add up to parkings.
    const auto gates =
        std::count_if(airport.Parkings.begin(), airport.Parkings.begin() + std::ptrdiff_t(parkings),
                      [](const ParkingRecord& p) { return IsGate(p.Name); });
    // Several path records can share one taxiway name; the set counts each distinct name once.
    std::set<std::string> taxiways;
    const size_t paths = chart::ValidCount(airport.TaxiPathCount, airport.TaxiPaths.size());
    for (size_t i = 0; i < paths; ++i) {
        const TaxiPathRecord& p = airport.TaxiPaths[i];
        if (p.Kind == 0 && !p.Name.empty() && p.Name != " ") taxiways.insert(p.Name);
    }
    rows.push_back({"Gates", std::to_string(gates), false});
    rows.push_back({"Other parking", std::to_string(parkings - size_t(gates)), false});
    rows.push_back({"Taxiways", std::to_string(taxiways.size()), false});
    return rows;
}

}  // namespace qmr
