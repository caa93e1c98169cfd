// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgl/FrequencyText.h"

#include "common/Numbers.h"

namespace qmr {

std::optional<std::string> FrequencyText(int32_t word) {
    uint32_t bits = static_cast<uint32_t>(word);
    int64_t decimal = 0;
    int64_t scale = 1;
    // Hex digits from the lowest up, each taken as a decimal digit.
    for (int i = 0; i < 8; ++i, bits >>= 4) {
        const uint32_t digit = bits & 0xF;
        if (digit > 9) return std::nullopt;
        decimal += digit * scale;
        scale *= 10;
    }
    return ShortestDecimal(static_cast<double>(decimal) / 10000.0);
}

}  // namespace qmr
