// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Linux file-system sources share: small host-path helpers, the
// folder stream, the drive roots of the Wine prefix and the case-blind
// mapping of Windows-1252 paths to host paths. Not for use outside
// src/platform.
#include "platform/FileSystem.h"
#include "platform/RegularFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace qmr::platform {

inline std::string Reason(int error) { return std::system_category().message(error); }

inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

inline bool Exists(const std::string& host) {
    struct stat st;
    return ::lstat(host.c_str(), &st) == 0;
}

inline std::string Child(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// A directory stream closed on every path out.
class Dir {
public:
    explicit Dir(const std::string& host) : dir_(::opendir(host.empty() ? "." : host.c_str())) {}
    ~Dir() {
        if (dir_ != nullptr) ::closedir(dir_);
    }
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    bool IsOpen() const { return dir_ != nullptr; }
    int Fd() const { return ::dirfd(dir_); }
    // The next entry's name other than "." and "..", or nothing at the end.
    std::optional<std::string> Next() {
        while (dirent* entry = ::readdir(dir_)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") return name;
        }
        return std::nullopt;
    }

private:
    DIR* dir_;
};

// The bytes of a regular file of at most 2 GiB; FIFOs, devices and folders
// are refused without waiting on them. On failure `reason` says why.
inline std::optional<std::vector<uint8_t>> ReadRegularFileBytes(const std::string& host, std::string& reason) {
    std::vector<uint8_t> bytes;
    if (ReadRegularFile(host, kMaxWholeFileLength, bytes, 0, &reason) != FileRead::Read) return std::nullopt;
    return bytes;
}

// The dosdevices entry of drive `letter` in the Wine prefix, if it has one
// (WineDrivesLinux.cpp).
std::optional<std::string> DriveRoot(char letter);

// The host path for a Windows-1252 path: "X:" through the drive list, "/..."
// as it is, anything else from the current directory. "\" and "/" separate,
// empty components and "." vanish, ".." goes up but never above a root.
// Each component that exists is taken with its case on the disk (an exact
// match first); one that does not is kept as written, and so is everything
// after it (nothing can exist below it). A path longer than the system
// takes, as written or as mapped, is refused (ENAMETOOLONG); so is one
// whose drive is not in the list, and an empty one (ENOENT). The path is
// built once, component by component: its cost grows with its length.
std::optional<std::string> Resolve(const std::string& path, int& error);
std::optional<std::string> Resolve(const std::string& path);

}  // namespace qmr::platform
