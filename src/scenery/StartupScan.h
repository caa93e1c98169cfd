// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up scan the airport chooser runs at each load: the variation
// grid, scenery.cfg, the areas' folders, the airspace folder, then the
// airport database read or built and the list filled.
#include <vector>

#include "app/AppState.h"
#include "platform/FileSystem.h"
#include "scenery/ScanUi.h"

namespace qmr {

// What a start-up scan came to. Every scan ends with the list filled and the
// controls enabled.
enum class ScanOutcome {
    Done,
    // The database file, or the airport count in the settings file, could
    // not be written (the list is filled from memory).
    FileNotWritten,
    // scenery.cfg could not be read: the database was not built or written.
    SceneryUnreadable,
};

ScanOutcome Run_Startup_Scan(AppState& state, ScanUi& ui);

// Rewrites every area's Local into the folder that holds its BGL files:
// [LABEL] replaced by the drive that has that volume label, relative folders
// put under the simulator's folder, and "\scenery" added (except to the
// simulator's own Scenery folder). `drives` are the machine's drives.
void Resolve_Scenery_Paths(AppState& state, const std::vector<platform::DriveInfo>& drives);

}  // namespace qmr
