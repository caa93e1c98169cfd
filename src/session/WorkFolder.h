// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder the desktop program keeps its settings and database files in.
// Started from a terminal it is the current folder, so a pilot can keep one
// folder per simulator. Started from the desktop's menu the current folder
// would be the home folder, and a menu entry cannot expand variables, so the
// entry passes --user-folder and the program moves itself into the per-user
// folder $XDG_DATA_HOME/quillmere (default ~/.local/share/quillmere),
// creating it on the first start.
#include <filesystem>
#include <string>

namespace qmr {

// The per-user folder. A relative XDG_DATA_HOME counts as unset, as the XDG
// base-directory rules say. Empty when neither variable gives an absolute folder.
std::filesystem::path UserDataFolder(const char* xdgDataHome, const char* home);

struct WorkFolderEntry {
    bool Entered = false;
    std::string Message;  // why not, for the user; empty when entered
};

// Creates `folder` where it is missing (each created level with mode 0700,
// private to the user), checks that a file can be made in it, and makes it
// the process's current folder. An empty path is the folder that cannot be
// found.
WorkFolderEntry EnterWorkFolder(const std::filesystem::path& folder);

}  // namespace qmr
