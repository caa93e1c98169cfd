// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenery/SceneryCfg.h"

#include <algorithm>
#include <array>
#include <random>
#include <unordered_map>

#include "common/Text1252.h"
#include "common/WideProduct.h"
#include "platform/FileSystem.h"

namespace qmr {

// The format's text is the file's lines joined with CR LF, and every search
// it makes (headers, "key=") is for a text that holds no line end. So all
// of them run on the file's own text, where a bare CR or LF ends a line as
// CR LF does: a match, a block's start and end, and a value's end (the end
// of its line) are the same there, and the joined copy is never made.

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Calls `line` for each line of `text` (CR LF, a bare CR and a bare LF each
// end one; a last line without an end counts) until it returns false.
template <typename Fn>
void ForEachLine(std::string_view text, Fn line) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        if (!line(text.substr(start, end - start)) || end == text.size()) return;
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

char Lower(char c) {
    static const std::array<char, 256> kLower = [] {
        std::array<char, 256> table{};
        for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = LowerCase1252(std::string(1, static_cast<char>(i)))[0];
        return table;
    }();
    return kLower[static_cast<unsigned char>(c)];
}

bool MatchesAt(std::string_view text, size_t at, std::string_view lowered) {
    for (size_t i = 0; i < lowered.size(); ++i)
        if (Lower(text[at + i]) != lowered[i]) return false;
    return true;
}

// The other byte that lower-cases to a lower-case byte (its upper case), or
// the byte itself when there is none.
char OtherCase(char c) {
    static const std::array<char, 256> kOther = [] {
        std::array<char, 256> table{};
        for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = static_cast<char>(i);
        for (int i = 0; i < 256; ++i) {
            const char lower = Lower(static_cast<char>(i));
            if (lower != static_cast<char>(i)) table[static_cast<unsigned char>(lower)] = static_cast<char>(i);
        }
        return table;
    }();
    return kOther[static_cast<unsigned char>(c)];
}

// The first position at or after `from` where `lowered` (a lower-cased
// text) stands in `text` without regard to case, or npos. The places the
// first character stands, in either case, are found by the library's fast
// search for one character.
size_t FindIgnoringCase(std::string_view text, std::string_view lowered, size_t from) {
    constexpr size_t npos = std::string_view::npos;
    if (lowered.empty()) return from <= text.size() ? from : npos;
    const char first = lowered[0], other = OtherCase(lowered[0]);
    size_t next = text.find(first, from);
    size_t nextOther = other == first ? npos : text.find(other, from);
    for (;;) {
        const size_t at = std::min(next, nextOther);
        if (at == npos || text.size() - at < lowered.size()) return npos;
        if (MatchesAt(text, at, lowered)) return at;
        if (at == next) next = text.find(first, at + 1);
        else nextOther = text.find(other, at + 1);
    }
}

// The value that starts at `at`, just after its "key=", in a block that ends
// at `end`: it runs to its line's end or the block's end. An over-long value
// is read as empty.
std::string ValueAt(std::string_view text, size_t at, size_t end) {
    const std::string_view value = text.substr(at, std::min(end, at + kMaxSceneryValueLength + 1) - at);
    const size_t length = std::min(value.find_first_of("\r\n"), value.size());
    if (length > kMaxSceneryValueLength) return {};
    return std::string(value.substr(0, length));
}

// Polynomial hashes modulo the prime 2^61 - 1.
constexpr uint64_t kHashPrime = (uint64_t{1} << 61) - 1;

uint64_t HashStep(uint64_t hash, uint64_t base, char c) {
    const WideProduct product = MultiplyAddWide(hash, base, uint64_t{static_cast<unsigned char>(c)} + 1);
    uint64_t folded = (product.Low & kHashPrime) + ((product.High << 3) | (product.Low >> 61));
    if (folded >= kHashPrime) folded -= kHashPrime;
    return folded;
}

// The first position in `text` of each of `headers` (npos when it does not
// stand there). A header begins with "[" and holds one "]", its last
// character, and no line end; so an occurrence of one ends at the first "]"
// after its start, inside its line. Each "]" is matched against the headers
// that can end there by walking back from it to the previous "]" or line
// end, with a hash of the text walked so far (read backwards), compared
// with the headers' hashes for the lengths headers have. The walks never
// overlap, so every character of the text is walked at most once; a header
// is compared character by character only when its hash matches and it has
// not been found yet.
std::vector<size_t> FirstOccurrences(std::string_view text, const std::vector<std::string_view>& headers) {
    // Each header once, however often it is named.
    std::unordered_map<std::string_view, size_t> ids;
    std::vector<std::string_view> distinct;
    std::vector<size_t> idOf;
    idOf.reserve(headers.size());
    for (std::string_view header : headers) {
        const auto [it, added] = ids.emplace(header, distinct.size());
        if (added) distinct.push_back(header);
        idOf.push_back(it->second);
    }

    // The base is drawn at random, so no file can be made to collide often.
    std::random_device random;
    const uint64_t base = 256 + ((static_cast<uint64_t>(random()) << 32 | random()) % (kHashPrime - 512));
    size_t longest = 0;
    for (std::string_view header : distinct) longest = std::max(longest, header.size());
    std::vector<bool> isLength(longest + 1, false);
    std::unordered_multimap<uint64_t, size_t> byHash;  // hash of the reversed header -> its id
    for (size_t id = 0; id < distinct.size(); ++id) {
        uint64_t hash = 0;
        for (size_t k = distinct[id].size(); k-- > 0;) hash = HashStep(hash, base, distinct[id][k]);
        byHash.emplace(hash, id);
        isLength[distinct[id].size()] = true;
    }

    std::vector<size_t> first(distinct.size(), std::string_view::npos);
    size_t missing = distinct.size();
    for (size_t close = text.find(']'); close != std::string_view::npos && missing > 0; close = text.find(']', close + 1)) {
        uint64_t hash = 0;
        for (size_t length = 1; length <= longest && length <= close + 1; ++length) {
            const size_t at = close + 1 - length;
            const char c = text[at];
            if (length > 1 && (c == ']' || IsLineEnd(c))) break;
            hash = HashStep(hash, base, c);
            if (c != '[' || !isLength[length]) continue;
            const auto [from, to] = byHash.equal_range(hash);
            for (auto it = from; it != to; ++it) {
                const size_t id = it->second;
                if (first[id] != std::string_view::npos || distinct[id].size() != length) continue;
                if (text.substr(at, length) != distinct[id]) continue;
                first[id] = at;
                --missing;
            }
        }
    }
    std::vector<size_t> positions;
    positions.reserve(headers.size());
    for (size_t id : idOf) positions.push_back(first[id]);
    return positions;
}

constexpr std::array<const char*, 7> kKeys = {"title=", "texture_id=", "active=", "layer=",
                                              "required=", "remote=", "local="};

std::string& Member(SceneryArea& area, size_t key) {
    switch (key) {
        case 0: return area.Title;
        case 1: return area.TextureId;
        case 2: return area.Active;
        case 3: return area.Layer;
        case 4: return area.Required;
        case 5: return area.Remote;
        default: return area.Local;
    }
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    ForEachLine(text, [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    return lines;
}

std::string Get_Key_Value(std::string_view block, std::string_view key) {
    // A block is cut from the joined text, where CR LF alone ends a line.
    const std::string needle = LowerCase1252(std::string(key)) + "=";
    const size_t found = FindIgnoringCase(block, needle, 0);
    if (found == std::string_view::npos) return {};
    const size_t start = found + needle.size();
    const std::string_view rest = block.substr(start, kMaxSceneryValueLength + 2);
    const size_t length = std::min(rest.find("\r\n"), rest.size());
    if (length > kMaxSceneryValueLength) return {};
    return std::string(rest.substr(0, length));
}

void Parse_Scenery_Cfg(std::string_view text, std::vector<SceneryArea>& areas, int16_t& count) {
    // First pass: the section headers, each up to and including its first
    // "]". Only the area headers that are kept, and the header after each
    // (where its block ends), are needed.
    struct AreaHeaders {
        std::string_view Header, Next;  // Next empty: the block runs to the end
    };
    std::vector<AreaHeaders> kept;
    const size_t room = count >= kMaxSceneryAreas ? 0 : static_cast<size_t>(kMaxSceneryAreas - std::max<int16_t>(count, 0));
    bool waitingForNext = false;
    ForEachLine(text, [&](std::string_view line) {
        if (line.empty() || line[0] != '[') return true;
        const size_t close = line.find(']');
        if (close == std::string_view::npos) return true;
        const std::string_view header = line.substr(0, close + 1);
        if (waitingForNext) {
            kept.back().Next = header;
            waitingForNext = false;
        }
        if (kept.size() == room) return false;
        if (FindIgnoringCase(header, "[area.", 0) != std::string_view::npos) {
            kept.push_back({header, {}});
            waitingForNext = true;
        }
        return true;
    });
    if (kept.empty()) return;

    std::vector<std::string_view> wanted;
    for (const AreaHeaders& k : kept) {
        wanted.push_back(k.Header);
        if (!k.Next.empty()) wanted.push_back(k.Next);
    }
    const std::vector<size_t> first = FirstOccurrences(text, wanted);

    // The blocks: from the header's first occurrence to the first occurrence
    // of the next header (a header that repeats an earlier one can end
    // before it starts, which gives an empty block).
    struct Block {
        size_t Start, End, Area;
    };
    std::vector<Block> blocks;
    const size_t firstArea = areas.size();
    areas.resize(firstArea + kept.size());
    for (size_t i = 0, w = 0; i < kept.size(); ++i) {
        const size_t start = first[w++];
        const size_t end = kept[i].Next.empty() ? text.size() : first[w++];
        if (start != std::string_view::npos && end != std::string_view::npos && end > start)
            blocks.push_back({start, end, firstArea + i});
    }
    count = static_cast<int16_t>(count + static_cast<int16_t>(kept.size()));

    // Each key's first occurrence in each block, for the blocks in the order
    // of their starts: the search for a key only ever moves forward.
    std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.Start < b.Start; });
    for (size_t key = 0; key < kKeys.size(); ++key) {
        const std::string_view needle = kKeys[key];
        size_t found = 0;
        bool searched = false;
        for (const Block& block : blocks) {
            if (!searched || found < block.Start) {
                found = FindIgnoringCase(text, needle, block.Start);
                searched = true;
            }
            if (found == std::string_view::npos) break;
            if (found > block.End || block.End - found < needle.size()) continue;
            Member(areas[block.Area], key) = ValueAt(text, found + needle.size(), block.End);
        }
    }
}

bool Read_Scenery_Cfg(const std::string& path, std::vector<SceneryArea>& areas, int16_t& count) {
    const auto bytes = platform::ReadFile(path);
    if (!bytes) return false;
    Parse_Scenery_Cfg(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), areas, count);
    return true;
}

}  // namespace qmr
