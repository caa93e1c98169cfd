// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/DisplayText.h"

#include "platform/FileSystem.h"
#include "session/FolderList.h"

namespace qmr {

// Converts text to UTF-8 for display; DisplaySystemText tests it first, so text that already is
// UTF-8 passes unchanged.
std::string Display1252(const std::string& text) { return platform::Utf8FromWindows1252(text); }

std::string DisplaySystemText(const std::string& text) {
    return IsUtf8(text) ? text : platform::Utf8FromWindows1252(text);
}

}  // namespace qmr
