// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/StartWindow.h"

#include "session/Messages.h"

namespace qmr {

StartChoice Choose_Start_Window(CatalogueState& state) {
    std::string reason;
    switch (Load_Settings(state, kSettingsFileName, reason)) {
        case SettingsLoad::Loaded: return {StartWindow::Chooser, std::nullopt};
        case SettingsLoad::Missing: return {StartWindow::Setup, std::nullopt};
        // A file shorter than one record holds no folder to scan: ask again.
        case SettingsLoad::Damaged: return {StartWindow::Setup, std::string(kDamagedSettingsMessage)};
        // The file may be sound (a permission, a drive that failed): the
        // setup would replace it without the user knowing, so nothing runs.
        case SettingsLoad::Unreadable: return {StartWindow::None, UnreadableSettingsMessage(reason)};
    }
    return {StartWindow::Setup, std::nullopt};
}

}  // namespace qmr
