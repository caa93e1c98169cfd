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

}  // namespace qmr
