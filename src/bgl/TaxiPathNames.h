// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names of an airport's taxi paths while its records are decoded.
//
// Every names list the airport's records hold renames the airport's current
// taxi paths: a taxiway path (kind 0) whose name is the text of one of the
// list's indexes takes that index's name, following the chain of names that
// are again the text of a later index; a runway path (kind 1) whose name is
// a runway index takes that runway's designator. A path renamed to an index
// text can be renamed again by a later list, so a path's name is only known
// once the airport's records end.
//
// Going over every path for every list would make a file of many small
// layout records cost the square of its size. Instead the taxiway paths are
// kept in groups by the index their name is the text of: a list moves whole
// groups, one step each, and a path's name is written when its group takes
// a name no list can change again, or when the records end. Runway paths
// wait in the order of their runway index, as the runway list only grows.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "bgl/AirportRecords.h"

namespace qmr {

// The most elements a ground layout list may hold.
inline constexpr int32_t kMaxGroundListCount = 32767;

struct TaxiPathNaming {
    // Taxiway paths whose name is the text of an index a list can hold,
    // as lists through Next (positions in the path list, -1 ends a group).
    struct Group {
        int32_t First = -1;
        int32_t Last = -1;
    };
    std::unordered_map<int32_t, Group> Groups;  // by that index
    std::vector<int32_t> Next;
    // Runway paths not named yet, with a runway index of 0 or more: in
    // ascending order of index from NextRunwayPath on.
    struct RunwayPath {
        int64_t Runway = 0;
        int32_t Path = 0;
    };
    std::vector<RunwayPath> RunwayPaths;
    size_t NextRunwayPath = 0;
};

// Starts over with a new path list (it replaces the paths named so far),
// every path named by the decimal text of its name index.
void StartPathNames(TaxiPathNaming& naming, const std::vector<TaxiPathRecord>& paths);

// Applies one names list to the current paths. Names that can still change
// are kept in `naming`; the others are written into entry.TaxiPaths.
void ApplyNamesList(TaxiPathNaming& naming, const std::vector<std::string>& names, AirportEntry& entry);

// Writes the names kept in `naming` into the paths. Called once the
// airport's records end, however they end.
void FinishPathNames(TaxiPathNaming& naming, std::vector<TaxiPathRecord>& paths);

}  // namespace qmr
