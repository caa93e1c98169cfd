// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts read from BGL files and stored in the program's own files are
// Windows-1252 bytes held in std::string as they are.
#include <string>

namespace qmr {

// Upper-case a Windows-1252 text the way the system's ANSI upper-casing
// does: a-z, the accented small letters, and the few letters in 0x80-0x9F.
std::string UpperCase1252(std::string text);

// Lower-case counterpart.
std::string LowerCase1252(std::string text);

}  // namespace qmr
