// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/UserFolder.h"

#include <iostream>

#include "session/WorkFolder.h"

namespace qmr::qt_desktop {

// Moves the program into the per-user folder; on failure it reports the reason on standard error
// and through `messages`.
bool EnterUserFolder(const char* xdgDataHome, const char* home, MessageSink& messages) {
    const WorkFolderEntry entry = EnterWorkFolder(UserDataFolder(xdgDataHome, home));
    if (entry.Entered) return true;
    // Written first, as a message box would hold it back.
    std::cerr << entry.Message << '\n';
    messages.Show(nullptr, WorkFolderFailure(DisplaySystemText(entry.Message)));
    return false;
}

}  // namespace qmr::qt_desktop
