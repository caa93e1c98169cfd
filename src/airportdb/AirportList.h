// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The airport list's items: Ident + " (" + Name + ")" for each valid entry.
#include <cstdint>
#include <string>
#include <vector>

#include "bgl/AirportRecords.h"

namespace qmr {

std::string AirportItemText(const AirportEntry& entry);

// The items of entries 0 .. count - 1, in database order.
std::vector<std::string> Fill_Airport_List(const std::vector<AirportEntry>& db, int32_t count);

// The list's order: by the items' upper-cased Windows-1252 bytes, ordinal,
// ties by the raw bytes; duplicates are kept.
void SortAirportItems(std::vector<std::string>& items);

}  // namespace qmr
