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
        // A digit above 9 rejects the whole word, as it would otherwise carry into the next
        // decimal place and give a plausible but wrong frequency.
        if (digit > 9) return std::nullopt;
        decimal += digit * scale;
        scale *= 10;
    }
    // For 0x01183000 the loop adds 3000, 80000, 100000 and 1000000, and 1183000 / 10000 gives
    // "118.3".
    return ShortestDecimal(static_cast<double>(decimal) / 10000.0);
}

std::string ComServiceName(int32_t type) {
    switch (type) {
        case 1: return "ATIS";
        case 2: return "MULTICOM";
        case 3: return "UNICOM";
        case 4: return "CTAF";
        case 5: return "GND CON";
        case 6: return "TWR";
        case 7: return "CLNC DEL";
        case 8: return "APP CON";
        case 9: return "DEP CON";
        case 10: return "CTR";
        case 11: return "FSS";
        case 12: return "AWOS";
        case 13: return "ASOS";
        // Zero and negative types also end here, as "COM 0" or "COM -1".
        default: return "COM " + std::to_string(type);
    }
}

}  // namespace qmr
