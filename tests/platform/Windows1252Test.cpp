// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace qmr::platform {
namespace {

// Bytes of the code page and their UTF-8 forms, including every byte of
// 0x80-0x9F that is unassigned (they stand for the C1 controls).
TEST(Windows1252, TableEntries) {
    struct Case {
        unsigned char byte;
        std::string utf8;
    };
    const Case cases[] = {
        {0x00, std::string(1, '\0')}, {0x41, "A"},          {0x7F, "\x7F"},
        {0x80, "\xE2\x82\xAC"},       {0x81, "\xC2\x81"},   {0x82, "\xE2\x80\x9A"},
        {0x83, "\xC6\x92"},           {0x8A, "\xC5\xA0"},   {0x8C, "\xC5\x92"},
        {0x8D, "\xC2\x8D"},           {0x8E, "\xC5\xBD"},   {0x8F, "\xC2\x8F"},
        {0x90, "\xC2\x90"},           {0x91, "\xE2\x80\x98"}, {0x96, "\xE2\x80\x93"},
        {0x98, "\xCB\x9C"},           {0x99, "\xE2\x84\xA2"}, {0x9D, "\xC2\x9D"},
        {0x9F, "\xC5\xB8"},           {0xA0, "\xC2\xA0"},   {0xE9, "\xC3\xA9"},
        {0xFF, "\xC3\xBF"},
    };
    for (const auto& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(Utf8FromWindows1252(byte), c.utf8);
        EXPECT_EQ(Windows1252FromUtf8(c.utf8), byte);
    }
}

TEST(Windows1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = Utf8FromWindows1252(all);
    EXPECT_EQ(Windows1252FromUtf8(utf8), all);
    EXPECT_EQ(Utf8FromWindows1252("Caf\xE9 \x80 5"), "Caf\xC3\xA9 \xE2\x82\xAC 5");
}

// Texts with no Windows-1252 form, and texts that are not UTF-8.
TEST(Windows1252, RefusedTexts) {
    const char* cases[] = {
        "\xD0\x96",          // Cyrillic Zhe
        "ok \xD0\x96",       // after good text
        "\xC2\x80",          // U+0080: its byte is the euro sign
        "\xC2\x9F",          // U+009F: its byte is Y diaeresis
        "\xEF\xBF\xBD",      // U+FFFD
        "\xF0\x9F\x98\x80",  // outside the basic plane
        "\xC3",              // truncated
        "\xE2\x82",          // truncated
        "\x80",              // stray continuation byte
        "\xC0\x80",          // overlong NUL
        "\xC1\xBF",          // overlong
        "\xE0\x80\xAF",      // overlong
        "\xED\xA0\x80",      // surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xF8\x88\x80\x80\x80",
        "\xFF",
        "\xC3\x28",          // bad continuation
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Windows1252FromUtf8(text), std::nullopt);
    }
    EXPECT_EQ(Windows1252FromUtf8(""), "");
}

}  // namespace
}  // namespace qmr::platform
