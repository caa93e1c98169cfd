// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which window follows the splash: the setup when there is no settings file
// (or a damaged one, after a message), otherwise the airport chooser with
// the settings loaded into the state.
#include <optional>
#include <string>

#include "app/AppState.h"

namespace qmr {

enum class StartWindow { Setup, Chooser };

struct StartChoice {
    StartWindow Window = StartWindow::Setup;
    std::optional<std::string> Message;  // shown before the window, information icon
};

StartChoice Choose_Start_Window(AppState& state);

}  // namespace qmr
