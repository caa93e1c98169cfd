// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/DiagramTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bgl/FrequencyText.h"
#include "common/Numbers.h"

namespace qmr::chart {

// The grouping works on the digits of the magnitude, and the sign is put in front only at the end,
// so it never counts as a digit: -123 stays "-123" with no comma after the sign. The runway sizes
// and the field elevation below both go through here.
std::string GroupThousands(int64_t value) {
    const bool negative = value < 0;
    // The magnitude as unsigned, so the lowest value has one too.
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: in 8600 that is
        // at i = 1, with three left. The test on i keeps one from leading, as in 123.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string RunwaySizeText(const RunwayRecord& runway) {
    // A runway without a length has no size to write, and DrawDiagramRunways skips its size label
    // on the empty text. A missing width only drops the second figure: "8,600 ft".
    if (runway.LengthFt <= 0) return {};
    std::string text = GroupThousands(runway.LengthFt);
    if (runway.WidthFt > 0) text += " \xD7 " + GroupThousands(runway.WidthFt);
    return text + " ft";
}

std::string ElevationText(const AirportEntry& airport) {
    // The record's count may be negative or larger than the list, so it is held to 0 and to the
    // list's size before it is used as a bound.
    const size_t count = std::min(size_t(std::max(airport.RunwayCount, 0)), airport.Runways.size());
    if (count == 0) return {};
    // Starts from the first runway and not from 0, so a field below sea level keeps its sign: -210
    // and -200 give "ELEV -200 FT".
    int32_t highest = airport.Runways[0].ElevationFt;
    for (size_t i = 1; i < count; ++i) highest = std::max(highest, airport.Runways[i].ElevationFt);
    return "ELEV " + GroupThousands(highest) + " FT";
}

std::vector<std::pair<std::string, std::string>> FrequencyRows(const AirportEntry& airport, bool complete) {
    // The COM types of the database's fields, in the published order.
    const std::pair<int32_t, const std::string*> fields[] = {
        {1, &airport.FreqAtis},     {7, &airport.FreqClearance}, {5, &airport.FreqGround}, {6, &airport.FreqTower},
        {8, &airport.FreqApproach}, {9, &airport.FreqDeparture}, {10, &airport.FreqCenter},
    };
    std::vector<int32_t> order;
    for (const auto& [type, field] : fields) order.push_back(type);
    // Types that have no field of their own, each taken once however many frequencies it has.
    std::vector<int32_t> more;
    for (const ComFrequency& other : airport.OtherFrequencies)
        if (std::find(order.begin(), order.end(), other.Type) == order.end() &&
            std::find(more.begin(), more.end(), other.Type) == more.end())
            more.push_back(other.Type);
    std::sort(more.begin(), more.end());
    order.insert(order.end(), more.begin(), more.end());

    std::vector<std::pair<std::string, std::string>> rows;
    for (const int32_t type : order) {
        std::vector<std::string> list;
        // Duplicates are found by comparing the text, so "118.5" and "118.50" would both stay.
        const auto add = [&](const std::string& mhz) {
            if (!mhz.empty() && std::find(list.begin(), list.end(), mhz) == list.end()) list.push_back(mhz);
        };
        for (const auto& [fieldType, field] : fields)
            if (fieldType == type) add(*field);
        for (const ComFrequency& other : airport.OtherFrequencies)
            if (other.Type == type) add(other.Mhz);
        // Three frequencies give a named row with two and then an unnamed row with one. A service
        // with none adds no row, as the loop doesn't run.
        for (size_t i = 0; i < list.size(); i += 2)
            rows.emplace_back(i == 0 ? ComServiceName(type) : std::string(),
                              i + 1 < list.size() ? list[i] + "  " + list[i + 1] : list[i]);
    }
    if (!complete) rows.emplace_back(kFrequenciesNotRead, std::string());
    return rows;
}

std::string VariationText(double variationDeg) {
    if (!std::isfinite(variationDeg)) return {};
    // Rounding the magnitude treats both sides alike: 0.25 and -0.25 both come to 2 tenths.
    const double tenths = RoundHalfEven(std::fabs(variationDeg) * 10);
    char text[48];
    std::snprintf(text, sizeof text, "VAR %.1f\xB0", tenths / 10);
    // Tested after the rounding, so -0.04 gives no side either.
    if (tenths == 0) return text;
    return std::string(text) + (variationDeg < 0 ? " W" : " E");
}

std::vector<std::string> AirspaceLabelLines(const AirspaceRecord& airspace) {
    std::string name = airspace.ClassName;
    const std::string prefix = "Airspace Class ";
    // A class name without the prefix is written whole.
    if (name.rfind(prefix, 0) == 0) name = name.substr(prefix.size());
    const std::string floor = airspace.LowerLimit == 0 ? "SFC" : std::to_string(airspace.LowerLimit);
    std::vector<std::string> lines{name + " " + floor + "\x96" + std::to_string(airspace.UpperLimit)};
    // The record keeps each frequency as its text, " Mhz" and two blanks.
    std::string frequencies;
    size_t at = 0;
    // Each pass takes the text up to the next " Mhz" and steps over those four characters. The
    // blanks that follow fall into the next piece and are dropped there, and a last piece of
    // blanks alone adds nothing. Text after the last mark still counts as a frequency.
    while (at < airspace.Frequencies.size()) {
        size_t end = airspace.Frequencies.find(" Mhz", at);
        const std::string one = airspace.Frequencies.substr(at, end == std::string::npos ? std::string::npos : end - at);
        std::string trimmed;
        for (const char c : one)
            if (c != ' ') trimmed += c;
        if (!trimmed.empty()) frequencies += (frequencies.empty() ? "" : " ") + trimmed;
        at = end == std::string::npos ? airspace.Frequencies.size() : end + 4;
    }
    if (!frequencies.empty()) lines.push_back(frequencies);
    return lines;
}

std::string ShortDecimal(double value) {
    char text[48];
    // Takes the first number of places that reads back as the value: 0.25 fails with none and with
    // one and passes with two. The tolerance is absolute up to 1 and relative above it.
    for (int places = 0; places <= 6; ++places) {
        std::snprintf(text, sizeof text, "%.*f", places, value);
        if (std::fabs(std::strtod(text, nullptr) - value) <= 1e-9 * std::max(1.0, std::fabs(value))) return text;
    }
    // No form up to six places was close enough, so the six-place one stands: a third gives
    // "0.333333".
    return text;
}

}  // namespace qmr::chart
