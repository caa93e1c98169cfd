// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user folder a program keeps its preferences in, and whole-file
// reads and writes there. Its paths are host paths the program makes
// itself: on Linux POSIX paths in UTF-8, on Windows paths in the ANSI code
// page (the calls here and ReadRegularFile take them so).
#include <cstdint>
#include <string>
#include <vector>

namespace qmr::platform {

// Linux: $XDG_CONFIG_HOME/quillmere when that is an absolute folder (a
// relative one counts as unset, as the XDG rules say), else
// $HOME/.config/quillmere. Windows: the user's local application data
// folder (%LOCALAPPDATA%) followed by \Quillmere. Empty when the
// environment names none.
std::string UserConfigFolder();
// The Linux rule on the variables' values, for the tests.
std::string ConfigFolderFor(const char* xdgConfigHome, const char* home);

// Creates the folder where it is missing, and the levels above it (on Linux
// each created level private to the user). False with the reason when it
// cannot be made.
bool MakeConfigFolder(const std::string& folder, std::string& reason);

// Whether anything (a file, a folder, a link) is at the path.
bool ConfigEntryExists(const std::string& path);

// The folder's file `name` (a host path).
std::string ConfigFilePath(const std::string& folder, const std::string& name);

// Replaces the file whole through a staging file beside it (a reader finds
// the old file or the new one). False with the reason when it cannot be
// written; the file is then left as it was.
bool WriteConfigFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason);

}  // namespace qmr::platform
