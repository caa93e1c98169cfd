// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The texts the program's own windows show in their message boxes. All are
// shown with the title "Quillmere Message" (kMessageTitle of common/MessageTitle.h).
#include <string>

#include "common/Version.h"

namespace qmr {

// "QUILLMERE VERSION 1.1", the splash's and the about window's name line.
inline const std::string kSplashText = std::string("QUILLMERE VERSION ") + kVersionShort;
inline constexpr const char* kEmptyFolderMessage = "Please enter the your fs directory";
inline constexpr const char* kSettingsCreatedMessage = "Settings file created successfully!";
inline constexpr const char* kSetupNotFinishedMessage = "You didn't finish setup process, program will end";
inline constexpr const char* kFolderNameNot1252Message =
    "This folder's name cannot be stored in the settings file. Please choose another folder.";
inline constexpr const char* kDamagedSettingsMessage =
    "The settings file qmr_config.cfg is damaged. Please enter your Flight Simulator's folder again.";
inline constexpr const char* kChartLoadFailureMessage =
    "Your Microsoft Windows Version doesn't support the current API used by this program. The program will "
    "shutdown.";
// The about window's licence line (the program is GPL-3.0-or-later).
inline constexpr const char* kAboutLicence =
    "Quillmere is free software: you may share and change it under the GNU General Public License, "
    "version 3 or later. It comes with no warranty.";
inline constexpr const char* kPleaseWait = "Please wait...";
inline constexpr const char* kChooserPlaceholder = "[Type and select an airport from the list]";

// A settings file that is there but cannot be read: the program leaves it
// as it is and ends (a setup would replace it unseen).
inline std::string UnreadableSettingsMessage(const std::string& reason) {
    return "The settings file qmr_config.cfg could not be read (" + reason +
           "). It is left as it is and the program will end: make the file readable, or delete it to enter your "
           "Flight Simulator's folder again, then start this program again.";
}

// "The settings file could not be written (REASON)."
inline std::string SettingsWriteFailedMessage(const std::string& reason) {
    return "The settings file could not be written (" + reason + ").";
}

}  // namespace qmr
