// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The airport list's items: Ident + " (" + Name + ")" for each valid entry,
// and the entry an item names.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "airportdb/AirportHeads.h"
#include "bgl/AirportRecords.h"

namespace qmr {

std::string AirportItemText(const AirportEntry& entry);

// The items of entries 0 .. count - 1, in database order.
std::vector<std::string> Fill_Airport_List(const std::vector<AirportEntry>& db, int32_t count);

// The list's order: by the items' upper-cased Windows-1252 bytes, ordinal,
// ties by the raw bytes; duplicates are kept.
void SortAirportItems(std::vector<std::string>& items);

// GET AIRPORT's lookup: the entry among 0 .. count - 1 whose item text
// equals `itemText` byte for byte; when several do, the last in database
// order. Null when none does.
const AirportEntry* Find_Airport(const std::vector<AirportEntry>& db, int32_t count, const std::string& itemText);

// The items of the entries whose identifier is `ident` (case ignored, as
// the system's upper-casing does it), each item once, in the list's order:
// what a bare identifier names.
std::vector<std::string> ItemsWithIdent(const std::vector<AirportEntry>& db, int32_t count, const std::string& ident);

// The same over the compact heads: head `index`'s item, the items of heads
// 0 .. count - 1, the index of the head an item names (the last when
// several do), the items of an identifier.
std::string AirportItemText(const AirportHeads& heads, size_t index);
std::vector<std::string> Fill_Airport_List(const AirportHeads& heads, int32_t count);
std::optional<size_t> Find_Airport(const AirportHeads& heads, int32_t count, const std::string& itemText);
std::vector<std::string> ItemsWithIdent(const AirportHeads& heads, int32_t count, const std::string& ident);

// Cuts the database down to its one empty entry (the count is kept apart).
void Release_Airport_Db(std::vector<AirportEntry>& db);

}  // namespace qmr
