// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scenery areas' folders as the start-up scan resolves them.
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "scenery/SceneryCfg.h"

namespace qmr {

// Rewrites every area's Local into the folder that holds its BGL files:
// [LABEL] replaced by the drive that has that volume label, relative folders
// put under the simulator's folder `fsPath`, and "\scenery" added (except to
// the simulator's own Scenery folder). `drives` are the machine's drives.
void Resolve_Scenery_Paths(std::vector<SceneryArea>& areas, const std::string& fsPath,
                           const std::vector<platform::DriveInfo>& drives);

}  // namespace qmr
