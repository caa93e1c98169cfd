// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which window follows the splash: the setup when there is no settings file
// (or a damaged one, after a message); none, after a message, when the file
// is there but cannot be read (the program ends and leaves the file as it
// is); otherwise the airport chooser with the settings loaded into the state.
#include <optional>
#include <string>

#include "session/LoadSettings.h"

namespace qmr {

enum class StartWindow { Setup, Chooser, None };

struct StartChoice {
    StartWindow Window = StartWindow::Setup;
    std::optional<std::string> Message;  // shown before the window as an information message
};

StartChoice Choose_Start_Window(CatalogueState& state);

}  // namespace qmr
