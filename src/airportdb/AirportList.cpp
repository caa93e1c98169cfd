// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportList.h"

#include <algorithm>

#include "common/Text1252.h"

namespace qmr {

// Formats airports as list texts and finds airports again from such a text, once over full entries
// and once over AirportHeads. The two halves build the same bytes, so an item filled from one
// source can be looked up in the other. Filling keeps database order and sorting is a separate
// call, while the search by identifier sorts its own result. Nothing is kept between calls, and a
// negative count is treated as zero throughout.
std::string AirportItemText(const AirportEntry& entry) {
    std::string item;
    item.reserve(entry.Ident.size() + entry.Name.size() + 3);
    item += entry.Ident;
    item += " (";
    item += entry.Name;
    item += ')';
    return item;
}

std::vector<std::string> Fill_Airport_List(const std::vector<AirportEntry>& db, int32_t count) {
    std::vector<std::string> items;
    // The negative count is raised to 0 before the cast, which would otherwise turn -1 into a huge
    // size; the vector's size then bounds the loop.
    const size_t n = std::min(db.size(), static_cast<size_t>(std::max(count, 0)));
    items.reserve(n);
    for (size_t i = 0; i < n; ++i) items.push_back(AirportItemText(db[i]));
    return items;
}

// Upper-cases each item once up front rather than at every comparison, sorts keys with pointers,
// then moves the strings out in that order. The pointers go into `items`, so it must not grow or
// shrink until the moves are done.
void SortAirportItems(std::vector<std::string>& items) {
    struct Keyed {
        std::string Key;
        std::string* Item;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(items.size());
    for (std::string& item : items) keyed.push_back({UpperCase1252(item), &item});
    // std::string compares char as signed on this platform: compare bytes unsigned.
    auto bytesLess = [](const std::string& a, const std::string& b) {
        // For example byte C4 is 196 unsigned and sorts after Z (90); as a signed char it would be
        // -60 and sort before A.
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    };
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.Key != b.Key) return bytesLess(a.Key, b.Key);
        return bytesLess(*a.Item, *b.Item);
    });
    std::vector<std::string> sorted;
    sorted.reserve(items.size());
    for (Keyed& k : keyed) sorted.push_back(std::move(*k.Item));
    items = std::move(sorted);
}

// The loop runs on after a hit, which is how the last of several equal items wins. The pointer
// goes into `db` and dies with its storage, for instance at Release_Airport_Db.
const AirportEntry* Find_Airport(const std::vector<AirportEntry>& db, int32_t count, const std::string& itemText) {
    const AirportEntry* match = nullptr;
    const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), db.size());
    for (size_t i = 0; i < n; ++i) {
        if (AirportItemText(db[i]) == itemText) match = &db[i];
    }
    return match;
}

std::vector<std::string> ItemsWithIdent(const std::vector<AirportEntry>& db, int32_t count, const std::string& ident) {
    std::vector<std::string> items;
    // An empty identifier gives an empty result, even where an entry's own identifier is empty.
    const std::string wanted = UpperCase1252(ident);
    const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), db.size());
    for (size_t i = 0; i < n; ++i)
        if (!wanted.empty() && UpperCase1252(db[i].Ident) == wanted) items.push_back(AirportItemText(db[i]));
    SortAirportItems(items);
    // std::unique drops only neighbours that are equal; the sort just before has put them side by
    // side.
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

namespace {

std::string ItemText(std::string_view ident, std::string_view name) {
    std::string item;
    item.reserve(ident.size() + name.size() + 3);
    item += ident;
    item += " (";
    item += name;
    item += ')';
    return item;
}

size_t HeadsIn(const AirportHeads& heads, int32_t count) {
    return std::min(heads.size(), static_cast<size_t>(std::max(count, 0)));
}

}  // namespace

// The index is not checked here: it must be below heads.size().
std::string AirportItemText(const AirportHeads& heads, size_t index) {
    return ItemText(heads.Ident(index), heads.Name(index));
}

std::vector<std::string> Fill_Airport_List(const AirportHeads& heads, int32_t count) {
    std::vector<std::string> items;
    const size_t n = HeadsIn(heads, count);
    items.reserve(n);
    for (size_t i = 0; i < n; ++i) items.push_back(AirportItemText(heads, i));
    return items;
}

std::optional<size_t> Find_Airport(const AirportHeads& heads, int32_t count, const std::string& itemText) {
    std::optional<size_t> match;
    const std::string_view item = itemText;
    for (size_t i = 0, n = HeadsIn(heads, count); i < n; ++i) {
        // Ident + " (" + Name + ")", compared in place.
        const std::string_view ident = heads.Ident(i), name = heads.Name(i);
        // The length test comes first and keeps the later substr and back calls within the text.
        // "ABCD (Town)" has 4 + 4 + 3 = 11 characters, so a head with other lengths is passed over
        // at once.
        if (item.size() == ident.size() + name.size() + 3 && item.substr(0, ident.size()) == ident &&
            item.substr(ident.size(), 2) == " (" && item.substr(ident.size() + 2, name.size()) == name &&
            item.back() == ')')
            match = i;
    }
    return match;
}

std::vector<std::string> ItemsWithIdent(const AirportHeads& heads, int32_t count, const std::string& ident) {
    std::vector<std::string> items;
    const std::string wanted = UpperCase1252(ident);
    for (size_t i = 0, n = HeadsIn(heads, count); i < n; ++i)
        if (!wanted.empty() && UpperCase1252(std::string(heads.Ident(i))) == wanted)
            items.push_back(AirportItemText(heads, i));
    SortAirportItems(items);
    items.erase(std::unique(items.begin(), items.end()), items.end());
    return items;
}

// Swapping with a fresh one-entry vector frees the old storage at the end of the statement, where
// clear() would keep the capacity.
void Release_Airport_Db(std::vector<AirportEntry>& db) { std::vector<AirportEntry>(1).swap(db); }

}  // namespace qmr
