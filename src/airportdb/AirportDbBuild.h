// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The airport database built from the BGL files of the airport areas, and
// its file written and read back whole.
#include <optional>
#include <string>
#include <vector>

#include "bgl/AirportDecoder.h"
#include "bgl/BglBuffer.h"
#include "bgl/FileProgress.h"
#include "scenery/SceneryCfg.h"

namespace qmr {

// An area that holds airports: titled "Airport and Facilities Data" and
// required, both compared without regard to case.
bool IsAirportArea(const SceneryArea& area);

// The BGL files of the airport areas among the first `areaCount` areas.
int32_t Count_Airport_Files(const std::vector<SceneryArea>& areas, int16_t areaCount);

// Decodes every BGL file of the airport areas among the first `areaCount`
// areas into the walk's database through `bgl`: the area's title as the
// status, one progress step per file, and a damage report for each file
// decoded only up to damage.
void Build_Airport_Db(const std::vector<SceneryArea>& areas, int16_t areaCount, BglBuffer& bgl,
                      const AirportWalkState& walk, FileProgress& progress);

// Writes entries 0 .. count of `db` to the database file (through a staging
// file of its own renamed into place: platform::WriteFileAtomically).
bool WriteAirportDbFile(const std::vector<AirportEntry>& db, int32_t count, std::string& reason);

// The database file's count + 1 records; nothing when it cannot be read or
// does not hold that many sound records.
std::optional<std::vector<AirportEntry>> ReadAirportDbFile(int32_t count);

}  // namespace qmr
