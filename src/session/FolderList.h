// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The setup window's drive list and folder list as data. Paths are in the
// form the lists show (UTF-8): "C:\Program Files\Fs2002" under a drive of
// the platform layer, or "/home/me/fs2002" under the root folder entry
// that Linux adds (a folder to browse from, not a drive for the scan).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace qmr {

struct DriveEntry {
    std::string Text;  // "C: [LABEL]", "D:", "/"
    std::string Root;  // the path the folder list shows for it: "C:\" or "/"
};

// One entry per drive in the platform layer's order, then the root folder
// when asked for.
std::vector<DriveEntry> DriveEntries(const std::vector<platform::DriveInfo>& drives, bool withRootFolder);

// The drive list's first selection and the folder list's first path: the
// drive that holds `currentFolder` with that folder, else the first entry
// with its root. Nothing when there are no entries.
struct InitialFolder {
    size_t DriveIndex = 0;
    std::string Path;
};
std::optional<InitialFolder> ChooseInitialFolder(const std::vector<DriveEntry>& drives,
                                                 const std::string& currentFolder);

// The folder list: the path's folders from the root down (open folders),
// then the sub-folders of the path, sorted without regard to case. Hidden
// folders (names starting with '.') and names that are not UTF-8 are left
// out; a folder that cannot be read lists no sub-folders.
struct FolderEntry {
    std::string Path;
    std::string Name;   // as the list shows it: the root is its whole path
    int32_t Depth = 0;  // indentation level
    bool Open = false;  // the path itself or one of its parents
};
std::vector<FolderEntry> FolderListEntries(const std::string& path);

// The host folder for a listed path ("" when its drive is not there).
std::string HostFolder(const std::string& path);

// The path of a sub-folder.
std::string ChildPath(const std::string& path, const std::string& name);

bool IsUtf8(const std::string& text);

}  // namespace qmr
