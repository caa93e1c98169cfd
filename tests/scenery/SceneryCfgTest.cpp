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

    // Values up to the longest kept; a longer one is read as empty.
    const std::string longest(kMaxSceneryValueLength, 'x');
    EXPECT_EQ(Get_Key_Value("Local=" + longest + "\r\nx", "Local"), longest);
    EXPECT_EQ(Get_Key_Value("Local=" + longest + "x\r\n", "Local"), "");
    EXPECT_EQ(Get_Key_Value("Local=" + longest + "x", "Local"), "");
}

// Where a block ends inside a line (the next header first stands in a
// value), the value ends there too; a key cut by the block's end is not in it.
TEST(SceneryCfg, BlocksEndWhereTheNextHeaderFirstStands) {
    const auto areas = Parse(
        "[Area.1]\r\nTitle=see [Area.2] there\r\nLocal=X\r\n"
        "[Area.2]\r\nTitle=Two\r\n"
        "[Area.3]\r\nRemote=[Area.4]\r\nLocal=[Area.4]Y\r\n[Area.4]\r\nTitle=Four\r\n");
    ASSERT_EQ(areas.size(), 4u);
    EXPECT_EQ(areas[0].Title, "see ");
    EXPECT_EQ(areas[0].Local, "");  // after the block's end
    EXPECT_EQ(areas[1].Title, "Two");  // from area 1's value to [Area.3]
    EXPECT_EQ(areas[1].Local, "X");
    EXPECT_EQ(areas[2].Remote, "");  // the block ends right after "Remote="
    EXPECT_EQ(areas[2].Local, "");
    EXPECT_EQ(areas[3].Title, "Four");  // from area 3's value to the end
    EXPECT_EQ(areas[3].Local, "[Area.4]Y");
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

// Shapes whose cost grew faster than their size, at a size where that took
// minutes: each is read in a moment now.
TEST(SceneryCfgScale, HeadersFirstStandingInsideAValueLine) {
    // Every odd header first stands in [General]'s title: its block runs
    // from there to the even header after it, and finds area 1's keys.
    const int n = 20000;
    std::string text = "[General]\r\nTitle=";
    for (int i = 1; i <= n; i += 2) text += "[Area." + std::to_string(i) + "]";
    for (int i = 1; i <= n; ++i) text += "\r\n[Area." + std::to_string(i) + "]\r\nTitle=T" + std::to_string(i) + "\r\nLocal=L";
    const auto areas = Parse(text);
    ASSERT_EQ(areas.size(), static_cast<size_t>(n));
    for (int i = 1; i < n; ++i) {
        // Even headers' blocks end at the next odd one's first stand, before they start.
        ASSERT_EQ(areas[static_cast<size_t>(i - 1)].Title, i % 2 == 1 ? "T1" : "") << i;
    }
    EXPECT_EQ(areas.back().Title, "T20000");
    EXPECT_EQ(areas.back().Local, "L");
}

TEST(SceneryCfgScale, ALongRunOfOpeningBrackets) {
    const std::string run(1'000'000, '[');
    const auto areas = Parse(run + "]\r\n[Area." + run + "]\r\nTitle=Run\r\n" + run);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].Title, "Run");
}

TEST(SceneryCfgScale, ManyAreasSharingOneBlock) {
    // A header named again and again, each time followed by [General]: all
    // of them get the first one's block, whose title is too long to keep.
    const std::string longTitle(64 * 1024, 'T');
    std::string text = "[Area.1]\r\nTitle=" + longTitle + "\r\nLocal=Scenery\\World\r\n";
    for (int i = 0; i < 30000; ++i) text += "[General]\r\n[Area.1]\r\n";
    const auto areas = Parse(text);
    ASSERT_EQ(areas.size(), 30001u);
    for (const SceneryArea& area : areas) {
        ASSERT_EQ(area.Title, "");
        ASSERT_EQ(area.Local, "Scenery\\World");
    }
}

}  // namespace
}  // namespace qmr
