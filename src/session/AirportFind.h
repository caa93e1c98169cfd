// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding airports by what a pilot types, the one rule of both windows'
// lists and of the command line's airport words: case, punctuation and
// spaces are ignored ("ohare", "o hare" and "O'HARE" all find O'HARE;
// "palmbeach" finds PALM BEACH), and the text found must start the
// identifier, the name or a word of the name (and may run on from there:
// "hancock intl" finds SYRACUSE HANCOCK INTL). The airports whose
// identifier matches come first, then those matched by their name, each in
// the list's order.
#include <cstddef>
#include <string>
#include <vector>

namespace qmr {

// What the find compares of a Windows-1252 text: its letters and digits,
// upper-cased, and nothing else.
std::string FindKey(const std::string& text1252);

// The positions of the items (list items "IDENT (NAME)", Windows-1252)
// that `typed` (Windows-1252) finds. A text with no letter or digit
// (nothing typed) finds every item, in the list's order.
std::vector<size_t> FindAirportItems(const std::vector<std::string>& items, const std::string& typed);

// The items' keys made once, for a list searched at every keystroke.
struct AirportFindIndex {
    struct Keys {
        std::string Item;                // the identifier's key followed by the name's
        size_t NameStart = 0;            // where the name's key starts in Item
        std::vector<size_t> WordStarts;  // where each later word of the name starts in Item
    };
    std::vector<Keys> Items;  // in the items' order
};
AirportFindIndex IndexAirportItems(const std::vector<std::string>& items);
// The same search over the index; among the positions `within` only, when
// given: the matches of a text whose key the new text's key starts with
// (the text before the letter typed last; see FindKey).
std::vector<size_t> FindAirportItems(const AirportFindIndex& index, const std::string& typed,
                                     const std::vector<size_t>* within = nullptr);

}  // namespace qmr
