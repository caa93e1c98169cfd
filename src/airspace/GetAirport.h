// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GET AIRPORT without its window: the chosen airport made current, the
// database released, the airspace around the airport collected from the
// airspace folder and classified. Status and progress go through the same
// seam as the start-up scan. The chooser window calls Get_Airport and then,
// when it ran, closes itself and opens the chart.
#include <optional>
#include <string>

#include "app/AppState.h"
#include "scenery/ScanUi.h"

namespace qmr {

// Copies the database entry whose item text (Ident + " (" + Name + ")")
// equals `itemText` byte for byte into CurrentAirport; when several do, the
// last in database order. Returns whether one did; without a match
// CurrentAirport keeps what it held.
bool Find_Airport(AppState& state, const std::string& itemText);

// Cuts the database down to its one empty entry (AirportCount is kept).
void Release_Airport_Db(AppState& state);

// Empties the airspace list and walks the airspace section of every BGL
// file of AtcFolder around CurrentAirport, one step of the progress bar per
// file (a maximum of at least 1). A file that cannot be read is skipped.
void Collect_Airspaces(AppState& state, ScanUi& ui);

// Gives every airspace of the list its class name.
void Classify_Airspaces(AppState& state);

struct GetAirportOutcome {
    bool Ran = false;    // false when nothing was selected
    bool Found = false;  // the item matched a database entry
};

// The click handler's work: nothing without a selection; otherwise controls
// locked, lookup, release, collection, classification, controls unlocked.
GetAirportOutcome Get_Airport(AppState& state, ScanUi& ui, const std::optional<std::string>& selectedItem);

}  // namespace qmr
