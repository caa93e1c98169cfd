// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/SettingsFile.h"

#include "common/ByteCursor.h"
#include "platform/FileSystem.h"

namespace qmr {

// Turns a record into the file's bytes and back, and patches the count in place; the fields go out
// in the order DecodeSettings takes them in, so the two must change together, along with the
// offset SetAirportCount computes.
std::optional<std::vector<uint8_t>> EncodeSettings(const SettingsRecord& record) {
    std::vector<uint8_t> out;
    ByteWriter w{out};
    w.Text(record.ProgramTitle);
    w.U8(record.Marker);
    w.U8(record.FsVersion);
    w.Text(record.FsPath);
    w.I32(record.AirportCount);
    if (!w.Ok) return std::nullopt;
    return out;
}

std::optional<SettingsRecord> DecodeSettings(const std::vector<uint8_t>& bytes) {
    ByteReader in(bytes);
    SettingsRecord record;
    record.ProgramTitle = in.Text();
    record.Marker = in.U8();
    record.FsVersion = in.U8();
    record.FsPath = in.Text();
    record.AirportCount = in.I32();
    // One check after all the reads is enough, since the half-filled record is dropped here.
    if (in.Failed) return std::nullopt;
    return record;
}

SettingsLoad ReadSettingsFile(const std::string& fileName, SettingsRecord& record) {
    std::string reason;
    return ReadSettingsFile(fileName, record, reason);
}

SettingsLoad ReadSettingsFile(const std::string& fileName, SettingsRecord& record, std::string& reason) {
    std::vector<uint8_t> bytes;
    return ReadSettingsBytes(fileName, bytes, record, reason);
}

SettingsLoad ReadSettingsBytes(const std::string& fileName, std::vector<uint8_t>& bytes, SettingsRecord& record,
                               std::string& reason) {
    if (!platform::FileExists(fileName)) return SettingsLoad::Missing;
    auto read = platform::ReadFile(fileName, reason);
    if (!read) return SettingsLoad::Unreadable;
    auto decoded = DecodeSettings(*read);
    if (!decoded) return SettingsLoad::Damaged;
    // Both outputs are set only after decoding succeeded, so any other result leaves the caller's
    // record and bytes as they were.
    record = std::move(*decoded);
    bytes = std::move(*read);
    return SettingsLoad::Loaded;
}

void SetAirportCount(std::vector<uint8_t>& bytes, const SettingsRecord& record, int32_t count) {
    // The count follows the title, the two bytes and the folder (see the layout above).
    const size_t at = 2 + record.ProgramTitle.size() + 2 + 2 + record.FsPath.size();
    // With a 10-character title and a 5-character folder the count starts at 2 + 10 + 2 + 2 + 5 =
    // 21, so fewer than 25 bytes leave the buffer unchanged.
    if (at + 4 > bytes.size()) return;
    // Lowest byte first: 300 is stored as 2C 01 00 00. The unsigned cast keeps the shifts well
    // defined for a negative count.
    for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
}

bool WriteSettingsFile(const std::string& fileName, const SettingsRecord& record, std::string& reason) {
    // Encoded before the disk is touched, so a text that is too long leaves an existing file
    // alone.
    const auto bytes = EncodeSettings(record);
    if (!bytes) {
        reason = "a text is too long";
        return false;
    }
    return platform::WriteFileAtomically(fileName, *bytes, reason);
}

SettingsRecord NewSettings(uint8_t fsVersion, const std::string& fsPath) {
    SettingsRecord record;
    record.ProgramTitle = kProgramTitle;
    record.Marker = 1;
    record.FsVersion = fsVersion;
    record.FsPath = fsPath;
    // Stays 0 until a database build stores its own count.
    record.AirportCount = 0;
    return record;
}

}  // namespace qmr
