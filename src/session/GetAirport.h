// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GET AIRPORT without its window: the chosen airport made current, the
// database released, the airspace around the airport collected from the
// airspace folder and classified. Status and progress go through the same
// seam as the start-up scan. The chooser window calls Get_Airport and then,
// when it ran, closes itself and opens the chart, or runs the start-up scan
// again when the database changed.
#include <optional>
#include <string>

#include "session/AppState.h"
#include "session/ScanUi.h"

namespace qmr {

struct GetAirportOutcome {
    bool Ran = false;    // false when nothing was selected
    bool Found = false;  // the item matched a database entry, which is now current
    // The item matched, but its record is no longer in the database file as
    // the scan read it: DatabaseChanged() was shown, nothing was made
    // current and no airspace collected. The chart must not open; the
    // chooser runs the start-up scan again.
    bool DatabaseChanged = false;
};

// The click handler's work: nothing without a selection; otherwise controls
// locked, lookup, release, collection, classification, controls unlocked.
// Without a match CurrentAirport keeps what it held (the chart opens on it,
// as it always has); a record that cannot be read again is DatabaseChanged.
GetAirportOutcome Get_Airport(AppState& state, ScanUi& ui, const std::optional<std::string>& selectedItem);

}  // namespace qmr
