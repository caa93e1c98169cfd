// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole airport records for the map, read from the database file when an
// airport is drawn in detail and kept while they are used, within a bound:
// the least recently used give way first. A record is read through the
// checks GET AIRPORT makes (the file of the same length, one sound record
// there, the same head), so a file changed meanwhile gives no record.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "airportdb/AirportPositionIndex.h"
#include "bgl/AirportRecords.h"

namespace qmr {

// The memory a whole entry holds, its own size included.
size_t AirportEntryBytes(const AirportEntry& entry);

class AirportRecordCache {
public:
    // What reading one record costs the map's memory; the default keeps
    // the index and the cache of a world of 200,000 airports within 12 MB.
    static constexpr size_t kDefaultBudgetBytes = size_t{4} << 20;
    explicit AirportRecordCache(size_t budgetBytes = kDefaultBudgetBytes) : budget_(budgetBytes) {}

    // The whole record of the index's airport `i`, read once and kept;
    // null when it has none or it could not be read (that too is kept, so
    // a bad record is not read again every frame).
    std::shared_ptr<const AirportEntry> Get(const AirportPositionIndex& index, uint32_t i);

    size_t MemoryBytes() const { return used_; }
    size_t Reads() const { return reads_; }
    size_t Size() const { return entries_.size(); }
    void Clear();

private:
    struct Held {
        std::shared_ptr<const AirportEntry> Entry;
        size_t Bytes = 0;
        std::list<uint32_t>::iterator Use;
    };
    size_t budget_;
    size_t used_ = 0;
    size_t reads_ = 0;
    std::list<uint32_t> uses_;  // most recent first
    std::unordered_map<uint32_t, Held> entries_;
};

}  // namespace qmr
