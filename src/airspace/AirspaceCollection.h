// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GET AIRPORT's airspace: every facility BGL file of the airspace folder
// walked for the airspaces around the airport, then the list classified.
#include <cstdint>
#include <string>
#include <vector>

#include "airspace/AirspaceDecoder.h"
#include "airspace/AirspaceRecords.h"
#include "bgl/AirportDecoder.h"
#include "bgl/BglBuffer.h"
#include "bgl/FileProgress.h"

namespace qmr {

// What the collection reads and fills.
struct AirspaceCollection {
    const std::string& AtcFolder;
    BglBuffer& Bgl;
    AirspaceWalkState Airspace;  // the airport's position and the list it fills
    // The airport walk adds airports only while the database is being
    // built (Airports.DatabaseLoaded false); only then are airport sections walked.
    AirportWalkState Airports;
};

// Empties the airspace list and walks the airspace section of every BGL
// file of AtcFolder, one step of the progress bar per file (a maximum of at
// least 1). A file that cannot be read is skipped; a damaged one reported.
void Collect_Airspaces(AirspaceCollection& collection, FileProgress& progress);

// Gives each of the first `count` airspaces of the list its class name.
void Classify_Airspaces(std::vector<AirspaceRecord>& airspaces, int32_t count);

}  // namespace qmr
