// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillmere --user-folder: the program moves into its per-user folder
// before any window opens (see session/WorkFolder.h for why and where).
#include "qt_desktop/MessageSink.h"

namespace qmr::qt_desktop {

// False when the folder cannot be found, made or written: the user has then
// been told why (a message box, and standard error for a terminal) and the
// program ends with a non-zero status.
bool EnterUserFolder(const char* xdgDataHome, const char* home, MessageSink& messages);

}  // namespace qmr::qt_desktop
