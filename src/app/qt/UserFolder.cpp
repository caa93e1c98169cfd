// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt/UserFolder.h"

#include <iostream>

#include "app/WorkFolder.h"

namespace qmr::app {

bool EnterUserFolder(const char* xdgDataHome, const char* home, MessageSink& messages) {
    const WorkFolderEntry entry = EnterWorkFolder(UserDataFolder(xdgDataHome, home));
    if (entry.Entered) return true;
    // Standard error gets the message as it came, the box gets it through DisplaySystemText. On
    // false, main returns 1 before any program state is created.
    std::cerr << entry.Message << '\n';
    messages.Show(nullptr, kMessageTitle, MessageIcon::Critical, DisplaySystemText(entry.Message));
    return false;
}

}  // namespace qmr::app
