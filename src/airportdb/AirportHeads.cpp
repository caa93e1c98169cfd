// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportHeads.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qmr {

namespace {

// A digest of the head's bytes, eight at a time: a change to any of them
// is seen (a digest, not a defence against a file made to match).
uint32_t DigestOf(const uint8_t* p, size_t n) {
    uint64_t h = 0x9E3779B97F4A7C15u ^ n;
    const auto mix = [&](uint64_t word) {
        h = (h ^ word) * 0xBF58476D1CE4E5B9u;
        h ^= h >> 31;
    };
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        mix(word);
    }
    uint64_t tail = 0;
    if (n > 0) std::memcpy(&tail, p, n);
    mix(tail);
    return static_cast<uint32_t>(h ^ (h >> 32));
}

// The writer's bytes of a head: a text's 16-bit length and its
// characters, a double's bits, little-endian.
void PutText(std::vector<uint8_t>& out, const std::string& text) {
    out.push_back(static_cast<uint8_t>(text.size()));
    out.push_back(static_cast<uint8_t>(text.size() >> 8));
    out.insert(out.end(), text.begin(), text.end());
}
void PutNumber(std::vector<uint8_t>& out, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

uint32_t HeadDigestOf(const AirportEntry& e) {
    std::vector<uint8_t> bytes;
    PutText(bytes, e.Ident);
    PutText(bytes, e.Name);
    PutNumber(bytes, e.Latitude);
    PutNumber(bytes, e.Longitude);
    for (const std::string* f : {&e.FreqClearance, &e.FreqGround, &e.FreqTower, &e.FreqDeparture, &e.FreqApproach,
                                 &e.FreqCenter, &e.FreqAtis})
        PutText(bytes, *f);
    return DigestOf(bytes.data(), bytes.size());
}

uint32_t HeadDigestOfBytes(const uint8_t* bytes, size_t size) { return DigestOf(bytes, size); }

void AirportHeads::Reserve(size_t count, size_t textBytes) {
    heads_.reserve(count);
    texts_.reserve(textBytes);
}

void AirportHeads::Add(std::string_view ident, std::string_view name, double latitude, double longitude,
                       uint32_t digest) {
    // The texts come from a file of at most 2 GiB (or the same airports in
    // memory): an offset past 32 bits is more than can be held.
    if (ident.size() > UINT16_MAX || name.size() > UINT16_MAX ||
        texts_.size() + ident.size() + name.size() > UINT32_MAX)
        throw std::bad_alloc();
    Head head;
    head.Text = static_cast<uint32_t>(texts_.size());
    head.IdentLength = static_cast<uint16_t>(ident.size());
    head.NameLength = static_cast<uint16_t>(name.size());
    head.Digest = digest;
    head.Latitude = latitude;
    head.Longitude = longitude;
    heads_.push_back(head);
    texts_.insert(texts_.end(), ident.begin(), ident.end());
    texts_.insert(texts_.end(), name.begin(), name.end());
}

void AirportHeads::Add(const AirportEntry& entry) {
    Add(entry.Ident, entry.Name, entry.Latitude, entry.Longitude, HeadDigestOf(entry));
}

void AirportHeads::clear() {
    heads_.clear();
    texts_.clear();
}

void AirportHeads::release() {
    std::vector<Head>().swap(heads_);
    std::vector<char>().swap(texts_);
}

bool AirportHeads::Matches(size_t i, const AirportEntry& entry) const {
    return i < size() && Ident(i) == entry.Ident && Name(i) == entry.Name && SameBits(Latitude(i), entry.Latitude) &&
           SameBits(Longitude(i), entry.Longitude) && Digest(i) == HeadDigestOf(entry);
}

AirportHeads AirportHeadsOf(const std::vector<AirportEntry>& db, int32_t count) {
    const size_t n = std::min(db.size(), static_cast<size_t>(std::max(count, 0)) + 1);
    size_t texts = 0;
    for (size_t i = 0; i < n; ++i) texts += db[i].Ident.size() + db[i].Name.size();
    AirportHeads heads;
    heads.Reserve(n, texts);
    for (size_t i = 0; i < n; ++i) heads.Add(db[i]);
    return heads;
}

}  // namespace qmr
