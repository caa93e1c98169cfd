// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menus' captions with their access keys (Alt+C for "Change", Alt+O
// for "Options", Alt+A for "About"...), marked as both toolkits read them:
// '&' before the key's letter. The words stay the menus' own.
#include <string>

namespace qmr {

// The caption with its key marked; a caption without a key of its own comes back as it is.
std::string WithAccessKey(const std::string& caption);

}  // namespace qmr
