// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The title of the program's message boxes (the CD prompt alone has its own).
namespace qmr {

inline constexpr const char* kMessageTitle = "Quillmere Message";

}  // namespace qmr
