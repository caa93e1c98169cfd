// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file qmr_config.cfg: one packed little-endian record. Its
// byte layout is fixed: a 16-bit length and the characters of the program
// title, the marker byte, the simulator version byte, a 16-bit length and the
// characters of the simulator folder, and the airport count (32-bit). The
// program title it starts with is kProgramTitle.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "session/Messages.h"

namespace qmr {

struct SettingsRecord {
    std::string ProgramTitle;
    uint8_t Marker = 0;
    uint8_t FsVersion = 0;
    std::string FsPath;
    int32_t AirportCount = 0;
    bool operator==(const SettingsRecord&) const = default;
};

inline constexpr const char* kSettingsFileName = "qmr_config.cfg";

// The record's bytes. Texts longer than 65535 characters cannot be stored:
// nothing is returned for them.
std::optional<std::vector<uint8_t>> EncodeSettings(const SettingsRecord& record);

// The record at the start of `bytes`; nothing when the bytes are shorter
// than one record (a damaged file). Bytes after the record are ignored.
std::optional<SettingsRecord> DecodeSettings(const std::vector<uint8_t>& bytes);

// Damaged: shorter than one record. Unreadable: the file is there but could
// not be read (no permission, a read error).
enum class SettingsLoad { Loaded, Missing, Damaged, Unreadable };

// Reads the record from the file (a path in the program's Windows form,
// relative to the current folder); `record` is set only when it is Loaded.
// For Unreadable, `reason` gives the system's words for the failure.
SettingsLoad ReadSettingsFile(const std::string& fileName, SettingsRecord& record, std::string& reason);
SettingsLoad ReadSettingsFile(const std::string& fileName, SettingsRecord& record);

// ReadSettingsFile keeping the file's bytes as well, for a rewrite that
// changes only the airport count (SetAirportCount).
SettingsLoad ReadSettingsBytes(const std::string& fileName, std::vector<uint8_t>& bytes, SettingsRecord& record,
                               std::string& reason);

// Puts `count` in the airport count's place in `bytes`, the bytes `record`
// was decoded from; every other byte, any after the record too, stays.
void SetAirportCount(std::vector<uint8_t>& bytes, const SettingsRecord& record, int32_t count);

// Writes the record through a staging file of its own renamed over the
// file (platform::WriteFileAtomically), so an interrupted write never leaves
// a cut-off settings file and two writers never share a staging file. On
// failure `reason` says why.
bool WriteSettingsFile(const std::string& fileName, const SettingsRecord& record, std::string& reason);

// The record a finished setup writes for a simulator folder.
SettingsRecord NewSettings(uint8_t fsVersion, const std::string& fsPath);

}  // namespace qmr
