// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Text1252.h"

namespace qmr {

namespace {

unsigned char Upper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
    // 0xF7 is the division sign, not a letter, so it stays. 0xFF is left to the switch because
    // subtracting 0x20 would give 0xDF, the sharp s.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
        case 0x9A: return 0x8A;  // s caron
        case 0x9C: return 0x8C;  // oe
        case 0x9E: return 0x8E;  // z caron
        case 0xFF: return 0x9F;  // y diaeresis
        default: return c;
    }
}

unsigned char Lower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    // Mirrors Upper's range: 0xC9 becomes 0xE9, while 0xD7, the multiplication sign, stays. 0xDF
    // falls outside and is unchanged by both functions.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    switch (c) {
        case 0x8A: return 0x9A;
        case 0x8C: return 0x9C;
        case 0x8E: return 0x9E;
        case 0x9F: return 0xFF;
        default: return c;
    }
}

}  // namespace

std::string UpperCase1252(std::string text) {
    // Each byte maps to exactly one byte, so the length and any embedded zeros are kept.
    for (char& c : text) c = static_cast<char>(Upper(static_cast<unsigned char>(c)));
    return text;
}

std::string LowerCase1252(std::string text) {
    for (char& c : text) c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace qmr
