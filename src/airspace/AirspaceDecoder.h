// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The airspace section of a facility BGL file: groups of boundary nodes,
// each a bounding box followed by the airspace's points, arcs, circles,
// limits and frequencies. The airspaces whose box strictly contains the
// current airport are appended to the list.
//
// Each node's contents are walked within the node: a group's inner nodes
// while they start before its container's end, a boundary node's records
// while they start before the node's end. In a well-formed file that is
// where they end anyway; in any file it visits each byte a bounded number of
// times, however the nodes' sizes point.
//
// Damage: a node, group or record whose size does not move the position
// forward ends what it is in (a top-level node the section, an inner node
// its group, a record its node); its own contents are then walked up to the
// end of what it is in. A structure whose fields run past the end of the
// buffer, or whose text length does not fit 16 bits, is not applied and
// ends the walk of the section; what was collected before it stays; so
// does a size that points past the end of the file, and a section that lies
// past it. Either way the damage is noted in the buffer with its position.
// A file may end right after its section, with or without its end word.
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

// Damaged when damage was found in the section (see WalkEnd).
WalkEnd Walk_Airspace_Section(BglBuffer& buffer, const SectionStart& section, AirspaceWalkState& state);

// The inner nodes from `group` (the position of the first) that start before
// `groupEnd` (the end of the group's container node).
WalkEnd Walk_Airspace_Group(BglBuffer& buffer, int64_t group, int64_t groupEnd, AirspaceWalkState& state);

// The records of the boundary node at `node` that start before `nodeEnd`.
WalkEnd Decode_Airspace_Node(BglBuffer& buffer, int64_t node, int64_t nodeEnd, AirspaceWalkState& state);

// Scenery words in degrees, rounded to 4 places (halves to even).
double AirspaceLatitude(int32_t word);
double AirspaceLongitude(int32_t word);

}  // namespace qmr
