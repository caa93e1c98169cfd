// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Text1252.h"

#include <gtest/gtest.h>

#include <string>

namespace qmr {
namespace {

// Pairs of a small and a capital text; where both are the same the bytes
// have no case partner and must pass through unchanged.
TEST(Text1252, CaseMappingPairs) {
    struct Case {
        const char* name;
        std::string lower, upper;
    };
    const Case cases[] = {
        {"ascii", "abc xyz 09-_(gate)", "ABC XYZ 09-_(GATE)"},
        {"e acute", "\xE9", "\xC9"},
        {"a grave to y acute", "\xE0\xFD\xFE", "\xC0\xDD\xDE"},
        {"division sign", "\xF7", "\xF7"},
        {"multiplication sign", "\xD7", "\xD7"},
        {"sharp s", "\xDF", "\xDF"},
        {"y diaeresis", "\xFF", "\x9F"},
        {"s caron", "\x9A", "\x8A"},
        {"oe", "\x9C", "\x8C"},
        {"z caron", "\x9E", "\x8E"},
        {"mixed", "m\xFCnchen-riem \xE9t\xE9", "M\xDCNCHEN-RIEM \xC9T\xC9"},
        {"symbols", "\x80\xA3\xB5\x83", "\x80\xA3\xB5\x83"},
        {"embedded zero", std::string("a\0b", 3), std::string("A\0B", 3)},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpperCase1252(c.lower), c.upper);
        EXPECT_EQ(LowerCase1252(c.upper), c.lower);
        EXPECT_EQ(UpperCase1252(c.upper), c.upper);
        EXPECT_EQ(LowerCase1252(c.lower), c.lower);
    }
}

// Over all 256 bytes: a byte that changes case comes back when mapped the
// other way, so no two letters share one capital.
TEST(Text1252, EveryMappedByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string c(1, static_cast<char>(b));
        const std::string up = UpperCase1252(c);
        const std::string low = LowerCase1252(c);
        if (up != c) {
            EXPECT_EQ(LowerCase1252(up), c);
        }
        if (low != c) {
            EXPECT_EQ(UpperCase1252(low), c);
        }
        EXPECT_FALSE(up != c && low != c) << "byte changes both ways";
    }
}

}  // namespace
}  // namespace qmr
