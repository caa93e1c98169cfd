// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The airspace section of a facility BGL file: groups of boundary nodes,
// each a bounding box followed by the airspace's points, arcs, circles,
// limits and frequencies. The airspaces whose box strictly contains the
// current airport are appended to the list.
//
// Damage: a node, group or record whose size does not move the position
// forward ends what it is in (a top-level node the section, an inner node
// its group, a record its node). A structure whose fields run past the end
// of the buffer, or whose text length does not fit 16 bits, is not applied
// and ends the walk of the section; what was collected before it stays; so
// does a size that points past the end of the file. A header that starts
// exactly where the file ends is the end of the list (a file may end right
// after its section).
#include <cstdint>
#include <vector>

#include "airspace/AirspaceRecords.h"
#include "bgl/AirportDecoder.h"
#include "bgl/BglBuffer.h"
#include "bgl/BglHeader.h"

namespace qmr {

// What the walk reads (the airport's position) and writes (the list).
struct AirspaceWalkState {
    double AirportLatitude = 0;
    double AirportLongitude = 0;
    std::vector<AirspaceRecord>& Airspaces;
    int32_t& AirspaceCount;
};

WalkEnd Walk_Airspace_Section(BglBuffer& buffer, const SectionStart& section, AirspaceWalkState& state);

// `group` is the position of the group's first inner node; type and size its header words.
WalkEnd Walk_Airspace_Group(BglBuffer& buffer, int64_t group, int32_t type, int32_t size, AirspaceWalkState& state);

// The records of the boundary node at `node`.
WalkEnd Decode_Airspace_Node(BglBuffer& buffer, int64_t node, AirspaceWalkState& state);

// Scenery words in degrees, rounded to 4 places (halves to even).
double AirspaceLatitude(int32_t word);
double AirspaceLongitude(int32_t word);

}  // namespace qmr
