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

// Returns false when the database file, or the airport count in the
// settings file, could not be written.
bool Run_Startup_Scan(AppState& state, ScanUi& ui);

// Rewrites every area's Local into the folder that holds its BGL files:
// [LABEL] replaced by the drive that has that volume label, relative folders
// put under the simulator's folder, and "\scenery" added (except to the
// simulator's own Scenery folder). `drives` are the machine's drives.
void Resolve_Scenery_Paths(AppState& state, const std::vector<platform::DriveInfo>& drives);

}  // namespace qmr
