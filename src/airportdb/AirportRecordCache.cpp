// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportRecordCache.h"

#include "airportdb/AirportDbBuild.h"

namespace qmr {

namespace {

size_t TextBytes(const std::string& text) { return text.capacity() > 15 ? text.capacity() + 1 : 0; }

template <typename T, typename F>
size_t ListBytes(const std::vector<T>& list, F texts) {
    size_t bytes = list.capacity() * sizeof(T);
    for (const T& item : list) bytes += texts(item);
    return bytes;
}

// A held entry's bookkeeping: its place in the map and the use list.
constexpr size_t kHeldBytes = 96;

}  // namespace

size_t AirportEntryBytes(const AirportEntry& e) {
    size_t bytes = sizeof(AirportEntry);
    for (const std::string* t : {&e.Ident, &e.Name, &e.FreqClearance, &e.FreqGround, &e.FreqTower, &e.FreqDeparture,
                                 &e.FreqApproach, &e.FreqCenter, &e.FreqAtis})
        bytes += TextBytes(*t);
    bytes += ListBytes(e.Runways, [](const RunwayRecord& r) {
        return TextBytes(r.PrimaryDesignator) + TextBytes(r.SecondaryDesignator);
    });
    bytes += ListBytes(e.IlsList, [](const IlsRecord& r) { return TextBytes(r.Name) + TextBytes(r.Frequency); });
    bytes += ListBytes(e.TaxiPoints, [](const TaxiPointRecord&) { return size_t{0}; });
    bytes += ListBytes(e.Parkings, [](const ParkingRecord& r) { return TextBytes(r.Name); });
    bytes += ListBytes(e.TaxiPaths, [](const TaxiPathRecord& r) { return TextBytes(r.Name); });
    return bytes;
}

std::shared_ptr<const AirportEntry> AirportRecordCache::Get(const AirportPositionIndex& index, uint32_t i) {
    if (i >= index.Size()) return nullptr;
    if (auto found = entries_.find(i); found != entries_.end()) {
        uses_.splice(uses_.begin(), uses_, found->second.Use);
        return found->second.Entry;
    }
    const IndexedAirport& a = index.At(i);
    std::shared_ptr<const AirportEntry> entry;
    if (a.RecordBytes > 0) {
        ++reads_;
        auto read = ReadAirportDbRecordAt(index.FileLength(), a.RecordStart(), a.RecordStart() + a.RecordBytes);
        // The same checks as GET AIRPORT's: a sound record in a file of the
        // same length, with the same head (its identifier and digest).
        if (read && HeadDigestOf(*read) == a.HeadHash && read->Ident.substr(0, a.IdentText().size()) == a.IdentText())
            entry = std::make_shared<const AirportEntry>(std::move(*read));
    }
    const size_t bytes = kHeldBytes + (entry ? AirportEntryBytes(*entry) : 0);
    // The least recently used give way; one record larger than the whole
    // bound is still given to the caller, but not kept.
    while (!uses_.empty() && used_ + bytes > budget_) {
        auto last = entries_.find(uses_.back());
        used_ -= last->second.Bytes;
        entries_.erase(last);
        uses_.pop_back();
    }
    if (bytes > budget_) return entry;
    uses_.push_front(i);
    entries_.emplace(i, Held{entry, bytes, uses_.begin()});
    used_ += bytes;
    return entry;
}

void AirportRecordCache::Clear() {
    entries_.clear();
    uses_.clear();
    used_ = 0;
}

}  // namespace qmr
