// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file read into the state at start.
#include <string>

#include "session/AppState.h"
#include "session/SettingsFile.h"

namespace qmr {

// Reads the settings file into Settings and copies its version, folder and
// airport count into the state. For Unreadable, `reason` says why.
SettingsLoad Load_Settings(CatalogueState& state, const std::string& fileName, std::string& reason);
SettingsLoad Load_Settings(CatalogueState& state, const std::string& fileName);

}  // namespace qmr
