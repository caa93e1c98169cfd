// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts on their way to the screen, as UTF-8: those of the 8-bit files
// (Windows-1252 on every platform) and those the system gives (an error's
// reason), which are UTF-8 when they are and else read as Windows-1252.
#include <string>

namespace qmr {

std::string Display1252(const std::string& text);
std::string DisplaySystemText(const std::string& text);

}  // namespace qmr
