// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/AirportFind.h"

#include "common/Text1252.h"

namespace qmr {

namespace {

// Each character as UpperCase1252 has it, to compare without upper-casing
// every item at every keystroke.
struct UpperTable {
    unsigned char Of[256];
    UpperTable() {
        for (int c = 0; c < 256; ++c) Of[c] = static_cast<unsigned char>(UpperCase1252(std::string(1, char(c)))[0]);
    }
};

bool Contains(const std::string& item, const std::string& wanted, const UpperTable& upper) {
    if (wanted.size() > item.size()) return false;
    const auto* text = reinterpret_cast<const unsigned char*>(item.data());
    const auto* want = reinterpret_cast<const unsigned char*>(wanted.data());
    for (size_t at = 0; at + wanted.size() <= item.size(); ++at) {
        size_t k = 0;
        while (k < wanted.size() && upper.Of[text[at + k]] == want[k]) ++k;
        if (k == wanted.size()) return true;
    }
    return false;
}

}  // namespace

std::vector<size_t> FindAirportItems(const std::vector<std::string>& items, const std::string& typed) {
    static const UpperTable upper;
    std::vector<size_t> found;
    const std::string wanted = UpperCase1252(typed);
    for (size_t i = 0; i < items.size(); ++i)
        if (wanted.empty() || Contains(items[i], wanted, upper)) found.push_back(i);
    return found;
}

AirportFindIndex IndexAirportItems(const std::vector<std::string>& items) {
    AirportFindIndex index;
    index.Upper.reserve(items.size());
    for (const std::string& item : items) index.Upper.push_back(UpperCase1252(item));
    return index;
}

std::vector<size_t> FindAirportItems(const AirportFindIndex& index, const std::string& typed,
                                     const std::vector<size_t>* within) {
    const std::string wanted = UpperCase1252(typed);
    std::vector<size_t> found;
    const auto holds = [&](size_t i) { return wanted.empty() || index.Upper[i].find(wanted) != std::string::npos; };
    if (within) {
        for (const size_t i : *within)
            if (i < index.Upper.size() && holds(i)) found.push_back(i);
    } else {
        for (size_t i = 0; i < index.Upper.size(); ++i)
            if (holds(i)) found.push_back(i);
    }
    return found;
}

}  // namespace qmr
