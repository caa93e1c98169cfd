// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Airport information": what the chart window's panel lists about the
// current airport, built here once so that every face shows the same rows.
// Texts are Windows-1252 bytes, as the records hold them.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "bgl/AirportRecords.h"

namespace qmr {

inline constexpr const char* kAirportInformationTitle = "Airport information";

// One row of the panel: a section's heading row has an empty Value.
struct InformationRow {
    std::string Label;
    std::string Value;
    bool Heading = false;
    bool operator==(const InformationRow&) const = default;
};

// The airport's name line, then sections: "Frequencies" (the services that
// have one, in the published order), "Runways" (per runway its length and
// width, magnetic headings and the ILS of either end), "Ground" (counts of
// gates, other parking spots, and named taxiways).
std::vector<InformationRow> AirportInformation(const AirportEntry& airport);

// The ILS that serves one end of a runway: its magnetic heading within 10
// degrees of that end's and its antenna within a nautical mile of the
// runway. Which end: 0 primary, 1 secondary.
std::optional<size_t> IlsOfRunwayEnd(const AirportEntry& airport, size_t runway, int end);
// The runway and end an ILS serves, by the same rule.
struct RunwayEnd {
    size_t Runway = 0;
    int End = 0;
};
std::optional<RunwayEnd> RunwayOfIls(const AirportEntry& airport, size_t ils);

// Texts shared by the panel and the chart's tooltips.
std::string RunwayName(const RunwayRecord& runway);        // "Runway 9/27"
std::string RunwaySizeText(const RunwayRecord& runway);    // "8,000 × 150 ft"
std::string RunwayHeadingsText(const RunwayRecord& runway);  // "Headings 090° / 270° magnetic"
std::string IlsText(const IlsRecord& ils);                  // "I9 110.30"
std::string HeadingText(int heading);                       // "090°"
std::string GroupedNumber(long long value);                 // "8,000"

}  // namespace qmr
