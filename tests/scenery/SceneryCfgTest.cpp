// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenery/SceneryCfg.h"

#include <gtest/gtest.h>

namespace qmr {
namespace {

std::vector<SceneryArea> Parse(const std::string& text, int16_t* countOut = nullptr) {
    std::vector<SceneryArea> areas;
    int16_t count = 0;
    Parse_Scenery_Cfg(text, areas, count);
    EXPECT_EQ(static_cast<size_t>(count), areas.size());
    if (countOut) *countOut = count;
    return areas;
}

TEST(SceneryCfg, ReadsAreaSectionsInFileOrder) {
    const auto areas = Parse(
        "[General]\r\nTitle=FS2002 World Scenery\r\n"
        "[Area.002]\r\nTitle=Default Terrain\r\nLocal=Scenery\\World\r\n"
        "[AREA.003] ; old\r\ntitle=Airport and Facilities Data\r\nTexture_ID=1\r\nActive=TRUE\r\nLayer=3\r\n"
        "Required=TRUE\r\nRemote=\\\\cd\\x\r\nlocal=Scenery\\NAMERICA\r\n"
        "[Other]\r\nLocal=not an area\r\n");
    ASSERT_EQ(areas.size(), 2u);
    SceneryArea first;
    first.Title = "Default Terrain";
    first.Local = "Scenery\\World";
    EXPECT_EQ(areas[0], first);
    EXPECT_EQ(areas[1].Title, "Airport and Facilities Data");
    EXPECT_EQ(areas[1].TextureId, "1");
    EXPECT_EQ(areas[1].Active, "TRUE");
    EXPECT_EQ(areas[1].Layer, "3");
    EXPECT_EQ(areas[1].Required, "TRUE");
    EXPECT_EQ(areas[1].Remote, "\\\\cd\\x");
    EXPECT_EQ(areas[1].Local, "Scenery\\NAMERICA");  // [Other] ends the block
}

TEST(SceneryCfg, FindsKeysAsTheFormatDoes) {
    struct Case { const char* block; const char* key; const char* value; };
    const Case cases[] = {
        {"[Area.1]\r\nActive = TRUE\r\n", "Active", ""},              // the = must follow the key
        {"[Area.1]\r\nTitle=A\r\nTitle=B\r\n", "Title", "A"},          // the first one counts
        {"[Area.1]\r\nSubTitle=X\r\nTitle=Y\r\n", "Title", "X"},       // a plain substring search
        {"[Area.1]\r\nLOCAL=Scenery\\X ; note \r\n", "Local", "Scenery\\X ; note "},
        {"[Area.1]\r\nLocal=", "Local", ""},
        {"[Area.1]\r\nLayer=5", "Layer", "5"},
    };
    for (const Case& c : cases) EXPECT_EQ(Get_Key_Value(c.block, c.key), c.value) << c.block;
}

TEST(SceneryCfg, SplitsLinesAtEveryLineEnd) {
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd\r\n\r\ne"), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
    const auto areas = Parse("\n\n[Area.001]\nTitle=LF only\nLocal=X\r[Area.002]\rTitle=CR only\r");
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].Title, "LF only");
    EXPECT_EQ(areas[0].Local, "X");
    EXPECT_EQ(areas[1].Title, "CR only");
}

TEST(SceneryCfg, EdgeCasesOfTheSections) {
    int16_t count = -1;
    EXPECT_TRUE(Parse("", &count).empty());
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(Parse("[General]\r\nTitle=x\r\n").empty());
    EXPECT_TRUE(Parse("no headers at all\r\nTitle=x").empty());

    // Blocks are cut at first occurrences: the area before a repeated header
    // ends where the repeated text first stands, before it starts, and so is
    // empty; the repeated header's own block is its first occurrence's.
    const auto repeated = Parse("[Area.001]\r\nTitle=One\r\n[Area.002]\r\nTitle=Two\r\n[Area.001]\r\nTitle=Three\r\n");
    ASSERT_EQ(repeated.size(), 3u);
    EXPECT_EQ(repeated[0].Title, "One");
    EXPECT_EQ(repeated[1].Title, "");
    EXPECT_EQ(repeated[2].Title, "One");
    const auto before = Parse("[Area.002]\r\nTitle=Two\r\n[Area.001]\r\nTitle=One\r\n[Area.002]\r\nTitle=Again\r\n");
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[1].Title, "");  // [Area.001]'s block ends at [Area.002], which comes before it
}

TEST(SceneryCfg, KeepsAtMost32767Areas) {
    std::string text;
    for (int i = 0; i < 32800; ++i) text += "[Area." + std::to_string(i) + "]\nTitle=T" + std::to_string(i) + "\n";
    int16_t count = 0;
    const auto areas = Parse(text, &count);
    EXPECT_EQ(count, 32767);
    EXPECT_EQ(areas.back().Title, "T32766");
}

}  // namespace
}  // namespace qmr
