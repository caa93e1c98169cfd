// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The setup window's work without the window: "NEXT STEP --->" writing the
// settings file for the folder the lists show, and the clean-up when the
// window is closed before that.
#include <string>

#include "session/AppState.h"

namespace qmr {

struct SetupWrite {
    bool Written = false;  // the file holds the new record; the setup is finished
    std::string Message;   // the text of the information message to show; empty for none
};

// Writes the settings file of a new setup (the record holds count 0). The
// database file of the folder set before, if any, is removed first: a
// database is read by the count it holds itself, and would otherwise be
// taken for the new folder's. On failure `reason` says why.
bool Write_New_Settings(const SettingsRecord& record, std::string& reason);

// `folderUtf8` is Text1 as shown. Empty: a reminder (only while the setup is
// not finished), nothing written. A name without a Windows-1252 form, or a
// write that fails, gives a message and writes nothing into the state.
SetupWrite Write_Settings(CatalogueState& state, const std::string& folderUtf8, bool option1Selected, bool setupFinished);

// The window closed before the setup finished: the partial settings file is
// deleted (a missing file is no error).
void Remove_Partial_Settings();

}  // namespace qmr
