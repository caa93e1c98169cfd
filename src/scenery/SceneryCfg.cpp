// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenery/SceneryCfg.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "common/Text1252.h"
#include "platform/FileSystem.h"

namespace qmr {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    bool pending = false;  // a line has started (so a final line without an end counts)
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(line));
            line.clear();
            pending = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            continue;
        }
        line.push_back(c);
        pending = true;
    }
    if (pending) lines.push_back(std::move(line));
    return lines;
}

namespace {

// The first position of every text that runs from a "[" to the next "]". A
// header holds one "]", its last character, so an occurrence of a header
// anywhere in the text is such a run: this finds the first occurrence of
// every header in one pass, where searching for each would take time
// growing with the square of the file's size.
// Runs longer than the longest header cannot be one and are not kept.
std::unordered_map<std::string_view, size_t> FirstOccurrences(const std::string& text, size_t longest) {
    std::unordered_map<std::string_view, size_t> first;
    size_t close = std::string::npos;
    for (size_t open = text.find('['); open != std::string::npos; open = text.find('[', open + 1)) {
        // The "]" found for an earlier "[" is still the next one when it lies ahead.
        if (close == std::string::npos || close < open) close = text.find(']', open);
        if (close == std::string::npos) break;
        if (close - open + 1 <= longest) first.emplace(std::string_view(text).substr(open, close - open + 1), open);
    }
    return first;
}

}  // namespace

std::string Get_Key_Value(const std::string& block, const std::string& key) {
    const std::string text = block + "\r\n";
    const std::string lowered = LowerCase1252(text);
    const std::string needle = LowerCase1252(key) + "=";
    const size_t found = lowered.find(needle);
    if (found == std::string::npos) return {};
    const size_t start = found + needle.size();
    const size_t end = text.find("\r\n", start);
    return text.substr(start, end - start);
}

void Parse_Scenery_Cfg(const std::string& text, std::vector<SceneryArea>& areas, int16_t& count) {
    const std::vector<std::string> lines = SplitLines(text);

    // First pass: the section headers, each up to and including its first "]".
    std::vector<std::string> headers;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] != '[') continue;
        const size_t close = line.find(']');
        if (close != std::string::npos) headers.push_back(line.substr(0, close + 1));
    }
    if (headers.empty()) return;

    // Second pass: the whole text joined with CR LF; leading empty lines leave no trace.
    std::string joined;
    for (const std::string& line : lines) {
        if (joined.empty()) joined = line;
        else joined += "\r\n" + line;
    }

    size_t longest = 0;
    for (const std::string& header : headers) longest = std::max(longest, header.size());
    const auto firstOccurrence = FirstOccurrences(joined, longest);
    auto find = [&](const std::string& header) {
        const auto found = firstOccurrence.find(header);
        return found == firstOccurrence.end() ? std::string::npos : found->second;
    };
    for (size_t i = 0; i < headers.size(); ++i) {
        if (LowerCase1252(headers[i]).find("[area.") == std::string::npos) continue;
        if (count >= kMaxSceneryAreas) break;
        // The block runs from the header's first occurrence to the first
        // occurrence of the next header; a header that repeats an earlier
        // one can end before it starts, which gives an empty block.
        const size_t start = find(headers[i]);
        size_t end = joined.size();
        if (i + 1 < headers.size()) end = find(headers[i + 1]);
        std::string block;
        if (start != std::string::npos && end != std::string::npos && end > start) block = joined.substr(start, end - start);

        SceneryArea area;
        area.Title = Get_Key_Value(block, "Title");
        area.TextureId = Get_Key_Value(block, "Texture_ID");
        area.Active = Get_Key_Value(block, "Active");
        area.Layer = Get_Key_Value(block, "Layer");
        area.Required = Get_Key_Value(block, "Required");
        area.Remote = Get_Key_Value(block, "Remote");
        area.Local = Get_Key_Value(block, "Local");
        areas.push_back(std::move(area));
        ++count;
    }
}

bool Read_Scenery_Cfg(const std::string& path, std::vector<SceneryArea>& areas, int16_t& count) {
    const auto bytes = platform::ReadFile(path);
    if (!bytes) return false;
    Parse_Scenery_Cfg(std::string(bytes->begin(), bytes->end()), areas, count);
    return true;
}

}  // namespace qmr
