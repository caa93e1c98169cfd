// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/SetupSettings.h"

#include "airportdb/AirportDbFile.h"
#include "airportdb/AirportDbSource.h"
#include "platform/FileSystem.h"
#include "session/Messages.h"

namespace qmr {

bool Write_New_Settings(const SettingsRecord& record, std::string& reason) {
    // Removed before the settings are written, so that no moment has the
    // new settings beside the old database. A file that cannot be removed
    // also takes no new database: the build then says so.
    platform::RemoveFile(kAirportDbFileName);
    platform::RemoveFile(kAirportDbSourceFileName);  // its record, of the old folder's scenery
    return WriteSettingsFile(kSettingsFileName, record, reason);
}

SetupWrite Write_Settings(CatalogueState& state, const std::string& folderUtf8, bool option1Selected, bool setupFinished) {
    SetupWrite out;
    if (folderUtf8.empty()) {
        if (!setupFinished) out.Message = kEmptyFolderMessage;
        return out;
    }
    // The file keeps the folder in the 8-bit code page; a name that has no
    // form there would be stored as a different folder.
    const auto folder = platform::Windows1252FromUtf8(folderUtf8);
    if (!folder) {
        out.Message = kFolderNameNot1252Message;
        return out;
    }
    const uint8_t version = option1Selected ? 1 : 0;
    const SettingsRecord record = NewSettings(version, *folder);
    std::string reason;
    if (!Write_New_Settings(record, reason)) {
        out.Message = SettingsWriteFailedMessage(reason.empty() ? "unknown error" : reason);
        return out;
    }
    state.Settings = record;
    if (option1Selected) state.FsVersion = 1;
    state.FsPath = *folder;
    out.Written = true;
    out.Message = kSettingsCreatedMessage;
    return out;
}

void Remove_Partial_Settings() { platform::RemoveFile(kSettingsFileName); }

}  // namespace qmr
