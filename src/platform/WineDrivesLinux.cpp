// SPDX-License-Identifier: GPL-3.0-or-later
// The drives of the Wine prefix: the entries of its dosdevices folder, their
// types from the prefix's registry (system.reg) and their labels.
#include "common/Text1252.h"
#include "platform/FileSystem.h"
#include "platform/FileSystemLinuxHost.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include <sys/stat.h>

namespace qmr::platform {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> ReadRegularFileBytes(const std::string& host) {
    std::string reason;
    return platform::ReadRegularFileBytes(host, reason);
}

std::optional<std::string> ReadRegularFile(const std::string& host) {
    auto bytes = ReadRegularFileBytes(host);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// The Wine prefix: $WINEPREFIX, else ~/.wine. Like Wine, a prefix that is not
// an absolute path is refused; an empty variable counts as unset.
std::optional<std::string> PrefixFolder() {
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') {
        if (*prefix != '/') return std::nullopt;
        return std::string(prefix);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        return Child(home, ".wine");
    }
    return std::nullopt;
}

// The dosdevices entry of a drive letter (any kind of entry, also a dangling
// link); Wine writes them in lower case, which wins over an upper-case twin.
std::optional<std::string> DriveRoot(const std::string& dosdevices, char letter) {
    for (char c : {AsciiLower(letter), AsciiUpper(letter)}) {
        const std::string entry = Child(dosdevices, std::string{c, ':'});
        if (Exists(entry)) return entry;
    }
    return std::nullopt;
}

std::string TrimLeft(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first);
}

// A quoted registry string at `pos`, advancing past its closing quote.
std::optional<std::string> Quoted(const std::string& line, std::size_t& pos) {
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    const auto end = line.find('"', pos + 1);
    if (end == std::string::npos) return std::nullopt;
    std::string text = line.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    return text;
}

// The letters (upper case) that system.reg marks "cdrom" under the drives key.
std::array<bool, 26> CdRomLetters(const std::string& prefix) {
    std::array<bool, 26> cdrom{};
    const auto text = ReadRegularFile(Child(prefix, "system.reg"));
    if (!text) return cdrom;
    static const std::string kKey = "[Software\\\\Wine\\\\Drives]";
    bool inKey = false;
    std::size_t start = 0;
    while (start < text->size()) {
        auto end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        // A prefix's registry runs to megabytes: only key names and the
        // drives key's own lines are worth a copy.
        const auto first = text->find_first_not_of(" \t", start);
        if (!inKey && (first >= end || (*text)[first] != '[')) {
            start = end + 1;
            continue;
        }
        std::string line = TrimLeft(text->substr(start, end - start));
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.pop_back();
        }
        if (!line.empty() && line[0] == '[') {
            // The key name, then nothing or blanks and a timestamp.
            inKey = line.size() >= kKey.size() &&
                    EqualsIgnoringAsciiCase(line.substr(0, kKey.size()), kKey) &&
                    (line.size() == kKey.size() || line[kKey.size()] == ' ' || line[kKey.size()] == '\t');
            continue;
        }
        if (!inKey) continue;
        std::size_t pos = 0;
        const auto name = Quoted(line, pos);
        if (!name || name->size() != 2 || !IsAsciiLetter((*name)[0]) || (*name)[1] != ':') continue;
        if (pos >= line.size() || line[pos] != '=') continue;
        ++pos;
        const auto value = Quoted(line, pos);
        if (value && EqualsIgnoringAsciiCase(*value, "cdrom")) {
            cdrom[static_cast<std::size_t>(AsciiUpper((*name)[0]) - 'A')] = true;
        }
    }
    return cdrom;
}

// The label of a drive whose root can be read: the first line of its
// .windows-label file, or empty when it has none. Nothing when the root
// cannot be read, or the label cannot be read or has no Windows-1252 form.
std::optional<std::string> DriveLabel(const std::string& root) {
    if (!Dir(root).IsOpen()) return std::nullopt;
    const std::string file = Child(root, ".windows-label");
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::string();
        return std::nullopt;
    }
    auto text = ReadRegularFile(file);
    if (!text) return std::nullopt;
    text->resize(std::min(text->find('\n'), text->size()));
    while (!text->empty() && (text->back() == '\r' || text->back() == ' ' || text->back() == '\t')) {
        text->pop_back();
    }
    return Windows1252FromUtf8(*text);
}

}  // namespace

std::optional<std::string> DriveRoot(char letter) {
    const auto prefix = PrefixFolder();
    if (!prefix) return std::nullopt;
    return DriveRoot(Child(*prefix, "dosdevices"), letter);
}

std::vector<DriveInfo> ListDrives() {
    std::vector<DriveInfo> drives;
    const auto prefix = PrefixFolder();
    if (!prefix) return drives;
    const std::string dosdevices = Child(*prefix, "dosdevices");
    std::array<bool, 26> present{};
    {
        Dir stream(dosdevices);
        if (!stream.IsOpen()) return drives;
        while (auto entry = stream.Next()) {
            // "c:" is a drive; "c::" (the raw device) and anything else is not.
            if (entry->size() == 2 && IsAsciiLetter((*entry)[0]) && (*entry)[1] == ':') {
                present[static_cast<std::size_t>(AsciiUpper((*entry)[0]) - 'A')] = true;
            }
        }
    }
    const auto cdrom = CdRomLetters(*prefix);
    for (std::size_t i = 0; i < present.size(); ++i) {
        if (!present[i]) continue;
        const char letter = static_cast<char>('A' + i);
        const auto root = DriveRoot(dosdevices, letter);
        if (!root) continue;  // vanished since the listing
        DriveInfo drive;
        drive.Name = std::string{letter, ':'};
        drive.Type = cdrom[i] ? DriveType::CdRom : DriveType::Fixed;
        drive.Label = DriveLabel(*root);
        drives.push_back(std::move(drive));
    }
    return drives;
}

}  // namespace qmr::platform
