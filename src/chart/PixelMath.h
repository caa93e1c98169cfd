// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixel offsets that saturate instead of overflowing: a point far outside
// the view may already sit at the 32-bit limit.
#include <cstdint>
#include <limits>

#include "chart/ChartView.h"

namespace qmr::chart {

inline int32_t AddSaturated(int32_t a, int32_t b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

inline PixelPoint Offset(PixelPoint p, int32_t dx, int32_t dy) { return {AddSaturated(p.X, dx), AddSaturated(p.Y, dy)}; }

}  // namespace qmr::chart
