// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scenery frequency words: the word's hexadecimal digits, read as a decimal
// number and divided by 10000, give MHz (0x01183000 is 118.3 MHz).
#include <cstdint>
#include <optional>
#include <string>

namespace qmr {

// The frequency's shortest decimal text in MHz ("118.3", "121", "118.25"),
// or nothing when the word's hexadecimal digits include A to F.
std::optional<std::string> FrequencyText(int32_t word);

// The service a COM record's type is published under, as charts write it:
// 1 "ATIS", 2 "MULTICOM", 3 "UNICOM", 4 "CTAF", 5 "GND CON", 6 "TWR",
// 7 "CLNC DEL", 8 "APP CON", 9 "DEP CON", 10 "CTR", 11 "FSS", 12 "AWOS",
// 13 "ASOS"; "COM n" for another type.
std::string ComServiceName(int32_t type);

}  // namespace qmr
