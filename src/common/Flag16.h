// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 16-bit booleans of the stored state (the display options, the
// chart's LinkOpen): true is -1, false 0, and a flag counts as set only
// when it holds -1.
#include <cstdint>

namespace qmr {

inline constexpr int16_t kOn = -1;
inline constexpr int16_t kOff = 0;

constexpr bool IsOn(int16_t flag) { return flag == kOn; }

}  // namespace qmr
