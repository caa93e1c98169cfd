// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding airports in the chooser's list by what the user types: any part
// of an item (the identifier's start, a word of the name, a few letters
// inside one), without regard to case.
#include <cstddef>
#include <string>
#include <vector>

namespace qmr {

// The positions of the items (Windows-1252) that hold `typed` (Windows-1252)
// anywhere, compared in upper case, in the list's order. An empty text
// finds every item.
std::vector<size_t> FindAirportItems(const std::vector<std::string>& items, const std::string& typed);

// The same search over items upper-cased once, for a list searched at every
// keystroke: among the positions `within` only, when given (the matches of
// a text the new one holds, such as the text before the letter typed last).
struct AirportFindIndex {
    std::vector<std::string> Upper;  // the items in upper case, in their order
};
AirportFindIndex IndexAirportItems(const std::vector<std::string>& items);
std::vector<size_t> FindAirportItems(const AirportFindIndex& index, const std::string& typed,
                                     const std::vector<size_t>* within = nullptr);

}  // namespace qmr
