// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1252 paths mapped to host paths: every component is looked up
// without regard to case. The kernel follows symbolic links and bounds their
// loops (ELOOP); nothing here follows a link by itself.
#include "common/Text1252.h"
#include "platform/FileSystem.h"
#include "platform/FileSystemLinuxHost.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <utility>

namespace qmr::platform {

namespace {

// How many folders FindWithoutCase has read (a scan's tests bound it).
std::atomic<uint64_t> gCaseBlindFolderReads{0};

// The entry of `dir` whose Windows-1252 name equals `name` without regard to
// case; among several, the smallest by bytes, so the choice never depends on
// the order the disk returns entries in.
std::optional<std::string> FindWithoutCase(const std::string& dir, const std::string& name) {
    gCaseBlindFolderReads.fetch_add(1, std::memory_order_relaxed);
    Dir stream(dir);
    if (!stream.IsOpen()) return std::nullopt;
    const std::string wanted = UpperCase1252(name);
    std::optional<std::string> best;
    while (auto entry = stream.Next()) {
        const auto converted = Windows1252FromUtf8(*entry);
        if (!converted || UpperCase1252(*converted) != wanted) continue;
        if (!best || *entry < *best) best = *entry;
    }
    return best;
}

// The longest path the system takes: PATH_MAX less its terminating zero.
constexpr std::size_t kMaxPathLength = PATH_MAX - 1;

}  // namespace

// Documented in FileSystemLinuxHost.h.
std::optional<std::string> Resolve(const std::string& path, int& error) {
    error = ENOENT;
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    if (path.size() > kMaxPathLength) {
        error = ENAMETOOLONG;
        return std::nullopt;
    }
    std::string current;
    std::size_t begin = 0;
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
        auto drive = DriveRoot(path[0]);
        if (!drive) return std::nullopt;
        current = *drive;
        begin = 2;
    } else if (path[0] == '/' || path[0] == '\\') {
        current = "/";
    }
    const bool relative = current.empty();

    // Below the root: where each component began in `current`, whether the
    // ones before it were all found, and whether it is a kept "..".
    struct Level {
        std::size_t Start;
        bool MissingBefore;
        bool Up;
    };
    std::vector<Level> levels;
    bool missing = false;
    const auto append = [&](const std::string& name, bool up) {
        levels.push_back({current.size(), missing, up});
        if (!current.empty() && current.back() != '/') current += '/';
        current += name;
    };
    while (begin <= path.size()) {
        auto end = path.find_first_of("\\/", begin);
        if (end == std::string::npos) end = path.size();
        const std::string component = path.substr(begin, end - begin);
        begin = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (!levels.empty() && !levels.back().Up) {
                current.resize(levels.back().Start);
                missing = levels.back().MissingBefore;
                levels.pop_back();
            } else if (relative) {
                append("..", true);
            }
            continue;
        }
        std::string name = Utf8FromWindows1252(component);
        if (!missing && !Exists(Child(current, name))) {
            if (auto found = FindWithoutCase(current, component)) {
                name = std::move(*found);
            } else {
                missing = true;
            }
        }
        append(name, false);
        if (current.size() > kMaxPathLength) {
            error = ENAMETOOLONG;
            return std::nullopt;
        }
    }
    return current.empty() ? std::string(".") : current;
}

std::optional<std::string> Resolve(const std::string& path) {
    int error = 0;
    return Resolve(path, error);
}

std::string HostPath(const std::string& path) { return Resolve(path).value_or(std::string()); }

std::string HostPathText(const std::string& host) { return host; }

uint64_t CaseBlindFolderReads() { return gCaseBlindFolderReads.load(std::memory_order_relaxed); }

}  // namespace qmr::platform
