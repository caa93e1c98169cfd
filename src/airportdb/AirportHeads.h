// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The airports' heads as the chooser and GET AIRPORT use them, compact: for
// each airport its identifier and name (the list's item), its position, and
// a digest of its head's stored bytes, by which a record read again from the
// file is known to be the same one. The texts of all heads share one
// buffer; an airport's record is found again by its index (the database
// image's Starts). Per airport: 32 bytes and its two texts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bgl/AirportRecords.h"

namespace qmr {

// The digest of an entry's head (ident, name, position, frequencies) as the
// database file stores it; the same bytes give the same digest wherever
// they are read (HeadDigestOfBytes).
uint32_t HeadDigestOf(const AirportEntry& entry);
// The same of a head's stored bytes (the record up to its first list).
uint32_t HeadDigestOfBytes(const uint8_t* bytes, size_t size);

class AirportHeads {
public:
    // Room for `count` heads and `textBytes` bytes of their texts.
    void Reserve(size_t count, size_t textBytes);
    void Add(std::string_view ident, std::string_view name, double latitude, double longitude, uint32_t digest);
    void Add(const AirportEntry& entry);

    size_t size() const { return heads_.size(); }
    bool empty() const { return heads_.empty(); }
    size_t capacity() const { return heads_.capacity(); }
    void clear();
    // The memory given back.
    void release();

    std::string_view Ident(size_t i) const { return TextAt(heads_[i].Text, heads_[i].IdentLength); }
    std::string_view Name(size_t i) const {
        return TextAt(size_t{heads_[i].Text} + heads_[i].IdentLength, heads_[i].NameLength);
    }
    double Latitude(size_t i) const { return heads_[i].Latitude; }
    double Longitude(size_t i) const { return heads_[i].Longitude; }
    uint32_t Digest(size_t i) const { return heads_[i].Digest; }

    // Whether `entry`'s head is head `i`: its texts equal, its position the
    // same bits (a NaN matches itself), its digest the same.
    bool Matches(size_t i, const AirportEntry& entry) const;

    // The bytes held, for the benchmark's and the tests' accounts.
    size_t HeldBytes() const { return heads_.capacity() * sizeof(Head) + texts_.capacity(); }

private:
    // More per airport (a record's offset for a moving map, say) goes here.
    struct Head {
        uint32_t Text = 0;  // where the identifier starts in texts_, the name after it
        uint16_t IdentLength = 0;
        uint16_t NameLength = 0;
        uint32_t Digest = 0;
        double Latitude = 0;
        double Longitude = 0;
    };
    // An empty text is never a pointer into texts_ (which may be no memory at all).
    std::string_view TextAt(size_t at, size_t n) const {
        return n == 0 ? std::string_view() : std::string_view(texts_.data() + at, n);
    }
    std::vector<Head> heads_;
    std::vector<char> texts_;
};

// The heads of entries 0 .. count of `db` (its valid entries and the spare).
AirportHeads AirportHeadsOf(const std::vector<AirportEntry>& db, int32_t count);

}  // namespace qmr
