// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Diagram style's texts, in Windows-1252 as every chart text is.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "airspace/AirspaceRecords.h"
#include "bgl/AirportRecords.h"

namespace qmr::chart {

// 8600 gives "8,600"; negative numbers keep their sign.
std::string GroupThousands(int64_t value);

// "8,600 \xD7 150 ft" (the multiplication sign); empty without a length.
std::string RunwaySizeText(const RunwayRecord& runway);

// The field elevation, "ELEV 421 FT": the highest of the runways'
// elevations (a field's elevation is its highest runway point); empty for
// an airport without runways.
std::string ElevationText(const AirportEntry& airport);

// The airport's frequencies in the published order, each service with its
// frequencies, two a row: ATIS, CLNC DEL, GND CON, TWR, APP CON, DEP CON,
// CTR, each the database's field and then the scenery's others of that
// type (OtherFrequencies), then the services without a field (MULTICOM,
// UNICOM, CTAF, ...) by their type; a frequency listed twice for a service
// is written once, a row continuing a service has no name. Without
// `complete` (the scenery's other frequencies are not known) a last row
// says so: kFrequenciesNotRead.
std::vector<std::pair<std::string, std::string>> FrequencyRows(const AirportEntry& airport, bool complete = true);
inline constexpr const char* kFrequenciesNotRead = "OTHER FREQS NOT READ";

// "VAR 13.1\xB0 W" from a variation in degrees, east positive, to one
// decimal (halves to even); "VAR 0.0\xB0" without a side.
std::string VariationText(double variationDeg);

// An airspace's label lines: the class and limits, "B 3000\x967000" with
// "SFC" for a floor of 0, then its frequencies ("120.5 124.35"), if any.
std::vector<std::string> AirspaceLabelLines(const AirspaceRecord& airspace);

// A length in the shortest decimal form: 0.25 gives "0.25", 2 gives "2".
std::string ShortDecimal(double value);

// Text wrapped at blanks into lines no wider than `maxWidth` by `width`;
// a word wider than that stands on its own line.
template <class Width>
std::vector<std::string> WrapWords(const std::string& text, double maxWidth, Width width) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        const size_t blank = text.find(' ', at);
        const std::string word = text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
        at = blank == std::string::npos ? text.size() : blank + 1;
        if (word.empty()) continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && width(longer) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace qmr::chart
