// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/ConfigFolder.h"
#include "platform/FileSystem.h"

namespace qmr::platform {

// Finds the folder through LOCALAPPDATA, creates it from the top level down and writes files into
// it, all with ANSI calls. The variables passed to ConfigFolderFor play no part here.
std::string ConfigFolderFor(const char* xdgConfigHome, const char* home) {
    (void)xdgConfigHome;
    (void)home;
    return {};
}

std::string UserConfigFolder() {
    // In the ANSI code page, as the file calls take it.
    char value[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("LOCALAPPDATA", value, sizeof value);
    // When the buffer is too small the call returns the size needed, terminator included, so a
    // result of sizeof value or more means nothing usable was stored; 0 covers an unset variable.
    if (length == 0 || length >= sizeof value) return {};
    return std::string(value, length) + "\\Quillmere";
}

bool MakeConfigFolder(const std::string& folder, std::string& reason) {
    if (folder.empty()) {
        reason = "the local application data folder is not known";
        return false;
    }
    // Each level from the top; the levels that are there already are passed.
    for (size_t at = folder.find_first_of("\\/", 3);; at = folder.find_first_of("\\/", at + 1)) {
        // The search starts at index 3 to pass the root: "C:\A\B" gives "C:\A", then "C:\A\B" once
        // no separator is left and substr takes the whole text.
        const std::string level = folder.substr(0, at);
        if (!CreateDirectoryA(level.c_str(), nullptr)) {
            const DWORD error = GetLastError();
            // An upper level may refuse creation although it exists, so denied access is passed
            // over here and the attribute check after the loop decides.
            if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) {
                reason = "the folder " + level + " could not be made (error " + std::to_string(error) + ")";
                return false;
            }
        }
        if (at == std::string::npos) break;
    }
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        reason = folder + " is not a folder";
        return false;
    }
    return true;
}

bool ConfigEntryExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ConfigFilePath(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

bool WriteConfigFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason) {
    // The host-path variant reads its path as UTF-8 on Windows, while this one is in the ANSI code
    // page.
    return WriteFileAtomically(path, bytes, reason);
}

}  // namespace qmr::platform
