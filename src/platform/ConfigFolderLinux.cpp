// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/ConfigFolder.h"
#include "platform/FileSystem.h"

namespace qmr::platform {

namespace fs = std::filesystem;

// Picks the per-user folder from the environment, creates it level by level and writes files into
// it. The folder text is passed from call to call, nothing is cached, and an empty text means no
// folder was found, which MakeConfigFolder turns into a reason.
std::string ConfigFolderFor(const char* xdgConfigHome, const char* home) {
    // With "cfg" here and "/home/u" as home, the result is "/home/u/.config/quillmere".
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') return (fs::path(xdgConfigHome) / "quillmere").string();
    if (home != nullptr && home[0] == '/') return (fs::path(home) / ".config" / "quillmere").string();
    return {};
}

std::string UserConfigFolder() { return ConfigFolderFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

bool MakeConfigFolder(const std::string& folder, std::string& reason) {
    if (folder.empty()) {
        reason = "neither XDG_CONFIG_HOME nor HOME names an absolute folder";
        return false;
    }
    std::error_code error;
    std::vector<fs::path> missing;
    // Walks upwards to the first level that exists, so the deepest missing one is stored first;
    // creation then runs in reverse, parents before children. The root is its own parent, hence
    // the break below.
    for (fs::path level = folder; !level.empty() && !fs::exists(level, error) && !error; level = level.parent_path()) {
        missing.push_back(level);
        if (level == level.parent_path()) break;
    }
    for (auto level = missing.rbegin(); !error && level != missing.rend(); ++level) {
        // Made at the same moment by another start: kept as it is.
        if (fs::create_directory(*level, error))
            fs::permissions(*level, fs::perms::owner_all, fs::perm_options::replace, error);
    }
    // Catches a path that exists but is, say, a regular file: no level was missing then, and no
    // error was set.
    if (!error && !fs::is_directory(folder, error) && !error) error = std::make_error_code(std::errc::not_a_directory);
    if (error) {
        reason = error.message();
        return false;
    }
    return true;
}

bool ConfigEntryExists(const std::string& path) {
    std::error_code error;
    // Looks at a link itself, so one whose target is gone still counts as an entry.
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

std::string ConfigFilePath(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

bool WriteConfigFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason) {
    return WriteHostFileAtomically(path, bytes, reason);
}

}  // namespace qmr::platform
