// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/WorkFolder.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

namespace qmr {
namespace fs = std::filesystem;

namespace {

fs::path AbsoluteOrEmpty(const char* value) {
    if (value == nullptr || *value == '\0') return {};
    fs::path path(value);
    return path.is_absolute() ? path : fs::path();
}

std::string CannotUse(const fs::path& folder, const std::string& reason) {
    return "Quillmere cannot keep its files in " + folder.string() + " (" + reason + ").";
}

// Creates the missing levels of `folder`, top first; each one private to the user.
std::error_code CreateLevels(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path level = folder; !level.empty() && !fs::exists(level, error); level = level.parent_path()) {
        if (error) return error;
        missing.push_back(level);
        if (level == level.parent_path()) break;
    }
    if (error) return error;
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        // false without an error: made at the same moment by another start; kept as it is.
        if (!fs::create_directory(*level, error)) {
            if (error) return error;
            continue;
        }
        fs::permissions(*level, fs::perms::owner_all, fs::perm_options::replace, error);
        if (error) return error;
    }
    return {};
}

// A folder can be listed and entered but still refuse new files; the
// settings write would fail much later, so try one now.
std::string WriteCheck(const fs::path& folder) {
    const fs::path probe = folder / ".quillmere-write-check";
    errno = 0;
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (file == nullptr) {
        return errno != 0 ? std::generic_category().message(errno) : std::string("no file can be made in it");
    }
    std::fclose(file);
    std::error_code ignored;
    fs::remove(probe, ignored);
    return {};
}

}  // namespace

fs::path UserDataFolder(const char* xdgDataHome, const char* home) {
    fs::path data = AbsoluteOrEmpty(xdgDataHome);
    if (data.empty()) {
        const fs::path homeFolder = AbsoluteOrEmpty(home);
        if (homeFolder.empty()) return {};
        data = homeFolder / ".local" / "share";
    }
    return data / "quillmere";
}

WorkFolderEntry EnterWorkFolder(const fs::path& folder) {
    if (folder.empty()) {
        return {false,
                "Quillmere cannot find your per-user folder: neither XDG_DATA_HOME nor HOME names an absolute "
                "folder."};
    }
    if (const std::error_code error = CreateLevels(folder)) return {false, CannotUse(folder, error.message())};
    std::error_code error;
    if (!fs::is_directory(folder, error)) return {false, CannotUse(folder, error ? error.message() : "not a folder")};
    if (const std::string reason = WriteCheck(folder); !reason.empty()) return {false, CannotUse(folder, reason)};
    fs::current_path(folder, error);
    if (error) return {false, CannotUse(folder, error.message())};
    return {true, {}};
}

}  // namespace qmr
