// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// scenery.cfg: one section per scenery area, read into SceneryArea records
// in file order. Values are kept as written; nothing is interpreted here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qmr {

struct SceneryArea {
    std::string Title;
    std::string TextureId;
    std::string Active;
    std::string Layer;
    std::string Required;
    std::string Remote;
    std::string Local;
    bool operator==(const SceneryArea&) const = default;
};

// More areas than a signed 16-bit count holds are ignored.
inline constexpr int16_t kMaxSceneryAreas = 32767;

// A value longer than this is read as empty: no title, flag or folder the
// program can use is that long (Windows' paths end at 260 characters), and
// so the areas stay small however many of them share one block of text.
inline constexpr size_t kMaxSceneryValueLength = 1024;

// Splits text into lines: CR LF, a bare CR and a bare LF each end one.
std::vector<std::string> SplitLines(std::string_view text);

// Parses the text of a scenery.cfg and appends one area per [Area.NNN]
// section to `areas`, counting them in `count`. Time and memory grow in
// proportion to the text's size, whatever it holds.
void Parse_Scenery_Cfg(std::string_view text, std::vector<SceneryArea>& areas, int16_t& count);

// Reads the file at `path` (Windows form) and parses it. Returns false when
// the file cannot be read; the areas are then left as they were.
bool Read_Scenery_Cfg(const std::string& path, std::vector<SceneryArea>& areas, int16_t& count);

// The value of `key` in an area's block: the text after the first "key="
// (key matched without regard to case, as a plain substring) up to the end
// of its line; empty when the key is absent (or the value over-long).
std::string Get_Key_Value(std::string_view block, std::string_view key);

}  // namespace qmr
