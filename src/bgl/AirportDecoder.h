// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The airport section of a facility BGL file: index blocks whose entries
// point at each airport's records (reference point, name, COM frequencies,
// runways with their ILS, ground layout), decoded into AirportEntry records.
//
// Damage: a structure whose size does not move the position forward ends
// what it is in (a block ends the section, an entry its block, a record the
// airport's records), and so does a ground layout count outside 0..32767
// (its block). A structure whose own fields run past the end of the buffer,
// or whose text length does not fit 16 bits, is not applied and ends the
// walk of the section; what was decoded before it stays. Either way the
// damage is noted in the buffer with its position. What follows the last
// element of a list is only looked at: a file may end right after a list,
// with or without its end word.
//
// What the walk decodes is bounded by the file's length (DecodeBudget): an
// airport whose records would take the walk past the bound is not applied,
// and its entry is noted as damage and ends the walk; the airports before it
// stay.
#include <cstdint>
#include <optional>
#include <vector>

#include "bgl/AirportRecords.h"
#include "bgl/BglBuffer.h"
#include "bgl/BglHeader.h"
#include "bgl/DecodeBudget.h"
#include "bgl/MagVar.h"

namespace qmr {

// What the section walk reads and writes. Airports are appended only while
// the database is being built (DatabaseLoaded false); AirportDb always keeps
// one spare, empty entry after the AirportCount valid ones.
struct AirportWalkState {
    bool DatabaseLoaded = true;
    std::vector<AirportEntry>& AirportDb;
    int32_t& AirportCount;
    const MagVarGrid& Grid;
    // The walk's budget in file bytes; kBudgetPerFileByte times the file's
    // length when not set.
    std::optional<int64_t> Budget = std::nullopt;
};

// How a walk ended. For a section: Damaged when damage was found in it,
// whether it ended the walk or only what it was in (the buffer's FirstDamage
// says where). For the parts of a section (an airport's records, a ground
// layout block): Damaged when damage ends the walk of the section.
enum class WalkEnd { Complete, Damaged };

WalkEnd Walk_Airport_Section(BglBuffer& buffer, const SectionStart& section, AirportWalkState& state);

// Fills `entry` (all but Ident) from the records whose header is at position A,
// paying for each part from `budget`. Damaged, with the budget's Overspent
// set, when the budget runs out; the entry then holds what was paid for.
WalkEnd Decode_Airport_Record(BglBuffer& buffer, int64_t recordsPosition, AirportEntry& entry,
                              const MagVarGrid& grid, DecodeBudget& budget);

// The two designator texts of a runway number and designator code. Numbers
// above 36 give the number's text and an empty secondary; codes outside 0..4
// add no letter.
struct RunwayDesignators {
    std::string Primary;
    std::string Secondary;
};
RunwayDesignators Designators(int32_t number, int32_t code);

}  // namespace qmr
