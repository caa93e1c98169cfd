/*
 * Turns a settings record into bytes and back, and stores those bytes in a file. The layout has no
 * field tags: title, marker byte, version byte, folder, then a 32-bit airport count, each text
 * preceded by its 16-bit length and numbers stored low byte first. EncodeSettings and
 * DecodeSettings must therefore keep the same field order. Reading runs through a Cursor whose
 * failure is checked once at the end; writing goes to a temporary file that then replaces the real
 * one.
 */
#include "app/SettingsFile.h"

#include "platform/FileSystem.h"

namespace qmr {

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

bool PutText(std::vector<uint8_t>& out, const std::string& text) {
    if (text.size() > UINT16_MAX) return false;
    Put16(out, static_cast<uint16_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return true;
}

// A cursor over the file's bytes that fails, and stays failed, at its end.
struct Cursor {
    const std::vector<uint8_t>& Bytes;
    size_t Position = 0;
    bool Failed = false;

    // Compares n with the bytes left instead of adding it to Position; the subtraction cannot wrap
    // because Position never passes the end. Once failed, even a request for 0 bytes is refused.
    bool Has(size_t n) {
        if (!Failed && Bytes.size() - Position >= n) return true;
        Failed = true;
        return false;
    }
    uint8_t U8() { return Has(1) ? Bytes[Position++] : 0; }
    uint16_t U16() {
        if (!Has(2)) return 0;
        const uint16_t v = static_cast<uint16_t>(Bytes[Position] | (Bytes[Position + 1] << 8));
        Position += 2;
        return v;
    }
    int32_t I32() {
        if (!Has(4)) return 0;
        uint32_t v = 0;
        // Starts from the last byte, the highest one: 2C 01 00 00 builds up to 0x12C, which is
        // 300.
        for (int i = 3; i >= 0; --i) v = (v << 8) | Bytes[Position + static_cast<size_t>(i)];
        Position += 4;
        return static_cast<int32_t>(v);
    }
    std::string Text() {
        const uint16_t length = U16();
        if (!Has(length)) return {};
        std::string text(Bytes.begin() + static_cast<long>(Position), Bytes.begin() + static_cast<long>(Position + length));
        Position += length;
        return text;
    }
};

}  // namespace

std::optional<std::vector<uint8_t>> EncodeSettings(const SettingsRecord& record) {
    std::vector<uint8_t> out;
    if (!PutText(out, record.ProgramTitle)) return std::nullopt;
    out.push_back(record.Marker);
    out.push_back(record.FsVersion);
    if (!PutText(out, record.FsPath)) return std::nullopt;
    const auto count = static_cast<uint32_t>(record.AirportCount);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(count >> (8 * i)));
    return out;
}

std::optional<SettingsRecord> DecodeSettings(const std::vector<uint8_t>& bytes) {
    Cursor in{bytes};
    SettingsRecord record;
    record.ProgramTitle = in.Text();
    record.Marker = in.U8();
    record.FsVersion = in.U8();
    record.FsPath = in.Text();
    record.AirportCount = in.I32();
    // One check covers every read above, since a failed cursor yields only zeros and empty texts.
    // Bytes left after the count are ignored.
    if (in.Failed) return std::nullopt;
    return record;
}

SettingsLoad ReadSettingsFile(const std::string& fileName, SettingsRecord& record) {
    if (!platform::FileExists(fileName)) return SettingsLoad::Missing;
    const auto bytes = platform::ReadFile(fileName);
    if (!bytes) return SettingsLoad::Damaged;
    auto decoded = DecodeSettings(*bytes);
    if (!decoded) return SettingsLoad::Damaged;
    // Assigned only after a full decode, so the caller's record is unchanged on any other result.
    record = std::move(*decoded);
    return SettingsLoad::Loaded;
}

bool WriteSettingsFile(const std::string& fileName, const SettingsRecord& record, std::string& reason) {
    const auto bytes = EncodeSettings(record);
    if (!bytes) {
        reason = "a text is too long";
        return false;
    }
    // The settings file is not touched until the new bytes are completely written, so a failed
    // write leaves the old settings in place.
    const std::string temporary = fileName + ".tmp";
    if (!platform::WriteFile(temporary, *bytes, reason)) {
        platform::RemoveFile(temporary);
        return false;
    }
    if (!platform::ReplaceFile(temporary, fileName, reason)) {
        platform::RemoveFile(temporary);
        return false;
    }
    return true;
}

SettingsRecord NewSettings(uint8_t fsVersion, const std::string& fsPath) {
    SettingsRecord record;
    record.ProgramTitle = kProgramTitle;
    record.Marker = 1;
    record.FsVersion = fsVersion;
    record.FsPath = fsPath;
    record.AirportCount = 0;
    return record;
}

}  // namespace qmr
