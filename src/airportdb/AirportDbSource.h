// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the airport database was built from, kept beside it in a small text
// file so that a start can tell when the scenery has changed since: each
// airport area's folder with the length and modification time of each of
// its BGL files, and those of magdec.bgl (whose variation is in the
// runways' magnetic headings). The database file itself carries nothing of
// this: its bytes stay as they are.
#include <string>
#include <vector>

#include "scenery/SceneryCfg.h"

namespace qmr {

inline constexpr const char* kAirportDbSourceFileName = "all_fs_airports.scenery";

// The record of the scenery a build over the first `areaCount` areas would
// read, and of the magdec.bgl at `magdecHost` (a host path). Each folder is
// listed once while consecutive areas name it, as the build lists it.
std::string DescribeAirportDbSource(const std::vector<SceneryArea>& areas, int16_t areaCount,
                                    const std::string& magdecHost);

enum class SourceCheck {
    Same,
    Changed,
    // No record beside the database (one built by an earlier version), or one
    // that cannot be read: the database is trusted as it is.
    Unknown,
};

// The record kept beside the database compared with `described`.
SourceCheck CheckAirportDbSource(const std::string& described);

// Keeps `described` beside the database, through a staging file. When it
// cannot be written, the old record is removed: the database just built
// follows the scenery, and an old record would have it built again at every
// start. On failure `reason` says why.
bool WriteAirportDbSource(const std::string& described, std::string& reason);

}  // namespace qmr
