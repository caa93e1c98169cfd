// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StagingName.h"

#include <random>

namespace qmr::platform {

namespace {

constexpr const char* kSuffix = ".tmp";
// A 64-bit number at four bits a digit fills exactly 16; IsStagingName relies on the same width.
constexpr std::size_t kDigits = 16;

// Bytes outside A-Z, including those above 0x7F, pass unchanged whatever the locale.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

bool StartsWithIgnoringAsciiCase(const std::string& text, const std::string& start) {
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        if (AsciiLower(text[i]) != AsciiLower(start[i])) return false;
    }
    return true;
}

bool IsLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::string StagingName(const std::string& name, uint64_t number) {
    static const char kHex[] = "0123456789abcdef";
    std::string digits(kDigits, '0');
    // Fills from the last digit back, lowest four bits first, so 0x2F gives fourteen zeros and
    // then "2f".
    for (std::size_t i = kDigits; i-- > 0; number >>= 4) digits[i] = kHex[number & 0xF];
    return name + "." + digits + kSuffix;
}

uint64_t RandomStagingNumber() {
    std::random_device random;
    return (static_cast<uint64_t>(random()) << 32) ^ static_cast<uint64_t>(random());
}

bool IsStagingName(const std::string& entry, const std::string& name) {
    // An empty name would be a prefix of every entry, so it matches nothing.
    if (name.empty() || !StartsWithIgnoringAsciiCase(entry, name)) return false;
    const std::string rest = entry.substr(name.size());
    if (rest == kSuffix) return true;
    // Dot, 16 digits and the four characters of kSuffix make 21; checking the length first keeps
    // the later indexing in range.
    if (rest.size() != 1 + kDigits + 4 || rest[0] != '.' || rest.compare(1 + kDigits, 4, kSuffix) != 0) return false;
    // Upper-case digits are refused, since StagingName writes only lower-case ones.
    for (std::size_t i = 1; i <= kDigits; ++i) {
        if (!IsLowerHexDigit(rest[i])) return false;
    }
    return true;
}

}  // namespace qmr::platform
