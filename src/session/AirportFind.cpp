// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/AirportFind.h"

#include <algorithm>

#include "common/Text1252.h"

namespace qmr {

namespace {

// Letters and digits of Windows-1252 in either case: ASCII's, the letters
// among 0x80-0x9F (ƒ Š Œ Ž š œ ž Ÿ), ª µ º, and 0xC0-0xFF but × and ÷.
bool IsLetterOrDigit(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    switch (c) {
        case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
        case 0xAA: case 0xB5: case 0xBA: return true;
        default: break;
    }
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

AirportFindIndex::Keys KeysOf(const std::string& item) {
    // "IDENT (NAME)": the name is what the outer parentheses hold; an item
    // without them is all identifier.
    const size_t open = item.find(" (");
    std::string name;
    if (open != std::string::npos) {
        name = item.substr(open + 2);
        if (!name.empty() && name.back() == ')') name.pop_back();
    }
    AirportFindIndex::Keys keys;
    keys.Item = FindKey(item.substr(0, open));
    keys.NameStart = keys.Item.size();
    // A word starts at a letter or digit that follows anything else.
    bool inWord = false;
    for (const char c : UpperCase1252(name)) {
        const bool letter = IsLetterOrDigit(static_cast<unsigned char>(c));
        if (letter) {
            if (!inWord && keys.Item.size() > keys.NameStart) keys.WordStarts.push_back(keys.Item.size());
            keys.Item += c;
        }
        inWord = letter;
    }
    return keys;
}

enum class Match { None, Ident, Name };

Match MatchOf(const AirportFindIndex::Keys& k, const std::string& wanted) {
    const auto startsAt = [&](size_t at) { return k.Item.compare(at, wanted.size(), wanted) == 0; };
    if (wanted.empty() || (k.NameStart > 0 && startsAt(0))) return Match::Ident;
    if (k.Item.size() == k.NameStart) return Match::None;
    if (startsAt(k.NameStart)) return Match::Name;
    for (const size_t w : k.WordStarts)
        if (startsAt(w)) return Match::Name;
    return Match::None;
}

}  // namespace

std::string FindKey(const std::string& text1252) {
    std::string key;
    for (const char c : UpperCase1252(text1252))
        if (IsLetterOrDigit(static_cast<unsigned char>(c))) key += c;
    return key;
}

AirportFindIndex IndexAirportItems(const std::vector<std::string>& items) {
    AirportFindIndex index;
    index.Items.reserve(items.size());
    for (const std::string& item : items) index.Items.push_back(KeysOf(item));
    return index;
}

std::vector<size_t> FindAirportItems(const AirportFindIndex& index, const std::string& typed,
                                     const std::vector<size_t>* within) {
    const std::string wanted = FindKey(typed);
    std::vector<size_t> byIdent, byName;
    const auto consider = [&](size_t i) {
        switch (MatchOf(index.Items[i], wanted)) {
            case Match::Ident: byIdent.push_back(i); break;
            case Match::Name: byName.push_back(i); break;
            case Match::None: break;
        }
    };
    if (within) {
        for (const size_t i : *within)
            if (i < index.Items.size()) consider(i);
        // `within` lists its own identifier matches first: each part goes
        // back to the list's order.
        std::sort(byIdent.begin(), byIdent.end());
        std::sort(byName.begin(), byName.end());
    } else {
        for (size_t i = 0; i < index.Items.size(); ++i) consider(i);
    }
    byIdent.insert(byIdent.end(), byName.begin(), byName.end());
    return byIdent;
}

std::vector<size_t> FindAirportItems(const std::vector<std::string>& items, const std::string& typed) {
    return FindAirportItems(IndexAirportItems(items), typed);
}

}  // namespace qmr
