// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/LoadSettings.h"

namespace qmr {

// Reads the settings file into the state; this form serves callers that need no reason text.
SettingsLoad Load_Settings(CatalogueState& state, const std::string& fileName) {
    std::string reason;
    return Load_Settings(state, fileName, reason);
}

SettingsLoad Load_Settings(CatalogueState& state, const std::string& fileName, std::string& reason) {
    // Reset first, so a failed load leaves default Settings, while FsVersion, FsPath and
    // AirportCount keep their earlier values.
    state.Settings = SettingsRecord{};
    const SettingsLoad result = ReadSettingsFile(fileName, state.Settings, reason);
    if (result != SettingsLoad::Loaded) return result;
    state.FsVersion = state.Settings.FsVersion;
    state.FsPath = state.Settings.FsPath;
    state.AirportCount = state.Settings.AirportCount;
    return result;
}

}  // namespace qmr
