// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportDbFile.h"

#include <cstring>

#include "common/ByteCursor.h"

namespace qmr {

namespace {

// The writer's fields: texts, doubles and integers as stored, and lists as
// array blocks (their counts are fields of their own). Each field grows the
// output once; the caller has checked that everything fits (Fits).
struct Writer {
    std::vector<uint8_t>& Out;

    uint8_t* Grow(size_t n) {
        const size_t at = Out.size();
        Out.resize(at + n);
        return Out.data() + at;
    }
    void Unsigned(uint64_t v, size_t n) {
        uint8_t* p = Grow(n);
        for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    void U16(uint16_t v) { Unsigned(v, 2); }
    void I32(int32_t v) { Unsigned(static_cast<uint32_t>(v), 4); }

    void Field(const char*, const std::string& text) {
        uint8_t* p = Grow(2 + text.size());
        p[0] = static_cast<uint8_t>(text.size());
        p[1] = static_cast<uint8_t>(text.size() >> 8);
        std::memcpy(p + 2, text.data(), text.size());
    }
    void Field(const char*, double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        Unsigned(bits, 8);
    }
    void Field(const char*, int32_t value) { I32(value); }
    void Field(const char*, int16_t value) { U16(static_cast<uint16_t>(value)); }

    template <typename T>
    void List(const char*, const std::vector<T>& items, int32_t) {
        if (items.empty()) {
            U16(0);
            return;
        }
        U16(1);
        I32(static_cast<int32_t>(items.size()));
        I32(0);
        for (const T& item : items) VisitFields(item, *this);
    }
};

// Whether every text and list fits its length field, as the writer needs.
struct Fits {
    bool Ok = true;
    void Field(const char*, const std::string& text) { Ok = Ok && text.size() <= UINT16_MAX; }
    void Field(const char*, double) {}
    void Field(const char*, int32_t) {}
    void Field(const char*, int16_t) {}
    template <typename T>
    void List(const char*, const std::vector<T>& items, int32_t) {
        if (items.size() > INT32_MAX) Ok = false;
        for (const T& item : items) {
            if (!Ok) return;
            VisitFields(item, *this);
        }
    }
};

// The fewest bytes a record can take: every text empty, every list absent.
struct MinimumBytes {
    size_t Bytes = 0;
    void Field(const char*, const std::string&) { Bytes += 2; }
    void Field(const char*, double) { Bytes += 8; }
    void Field(const char*, int32_t) { Bytes += 4; }
    void Field(const char*, int16_t) { Bytes += 2; }
    template <typename T>
    void List(const char*, const std::vector<T>&, int32_t) {
        Bytes += 2;
    }
};

template <typename T>
size_t MinimumBytesOf() {
    const T empty{};
    MinimumBytes minimum;
    VisitFields(empty, minimum);
    return minimum.Bytes;
}

// The reader's fields, the same as the writer's.
struct Reader : ByteReader {
    using ByteReader::ByteReader;

    void Field(const char*, std::string& text) { text = Text(); }
    void Field(const char*, double& value) { value = F64(); }
    void Field(const char*, int32_t& value) { value = I32(); }
    void Field(const char*, int16_t& value) { value = I16(); }

    // An array block. A damaged count cannot make us allocate more than the
    // bytes could hold: each element takes at least its record's smallest size.
    template <typename T>
    void List(const char*, std::vector<T>& items, int32_t) {
        static const size_t minimum = MinimumBytesOf<T>();
        const uint16_t dimensions = U16();
        if (dimensions == 0) return;
        const int32_t count = I32();
        const int32_t lower = I32();
        // A list that was sized holds at least one element: an empty one is absent.
        if (Failed || dimensions != 1 || lower != 0 || count <= 0 || static_cast<size_t>(count) > Left() / minimum) {
            Failed = true;
            return;
        }
        items.resize(static_cast<size_t>(count));
        for (T& item : items) {
            VisitFields(item, *this);
            if (Failed) return;
        }
    }
};

// Every count lies within its list, so users of the lists may index by it.
bool CountsFitLists(const AirportEntry& e) {
    auto fits = [](int32_t count, size_t length) { return count >= 0 && static_cast<size_t>(count) <= length; };
    return fits(e.RunwayCount, e.Runways.size()) && fits(e.IlsCount, e.IlsList.size()) &&
           fits(e.TaxiPointCount, e.TaxiPoints.size()) && fits(e.ParkingCount, e.Parkings.size()) &&
           fits(e.TaxiPathCount, e.TaxiPaths.size());
}

}  // namespace

bool AirportDbFits(const std::vector<AirportEntry>& db, int32_t count) {
    if (count < 0 || static_cast<size_t>(count) >= db.size()) return false;
    Fits fits;
    for (int32_t i = 0; i <= count && fits.Ok; ++i) VisitFields(db[static_cast<size_t>(i)], fits);
    return fits.Ok;
}

bool EncodeAirportDb(const std::vector<AirportEntry>& db, int32_t count, std::vector<uint8_t>& out) {
    if (!AirportDbFits(db, count)) return false;
    Writer w{out};
    for (int32_t i = 0; i <= count; ++i) VisitFields(db[static_cast<size_t>(i)], w);
    return true;
}

bool EncodeAirportDbInPieces(const std::vector<AirportEntry>& db, int32_t count,
                             const std::function<bool(const std::vector<uint8_t>& piece)>& write) {
    if (!AirportDbFits(db, count)) return false;
    std::vector<uint8_t> piece;
    piece.reserve(kEncodePieceBytes + kEncodePieceBytes / 2);
    Writer w{piece};
    for (int32_t i = 0; i <= count; ++i) {
        VisitFields(db[static_cast<size_t>(i)], w);
        if (piece.size() >= kEncodePieceBytes || i == count) {
            if (!write(piece)) return false;
            piece.clear();
        }
    }
    return true;
}

std::optional<std::vector<AirportEntry>> DecodeAirportDb(const std::vector<uint8_t>& bytes, int32_t count) {
    if (count < 0) return std::nullopt;
    const uint64_t records = uint64_t(count) + 1;
    if (bytes.size() / kEmptyEntryBytes < records) return std::nullopt;
    Reader r(bytes.data(), bytes.size());
    std::vector<AirportEntry> db(records);
    for (AirportEntry& entry : db) {
        VisitFields(entry, r);
        if (r.Failed || !CountsFitLists(entry)) return std::nullopt;
    }
    if (r.Position != bytes.size() || !(db.back() == AirportEntry{})) return std::nullopt;
    return db;
}

}  // namespace qmr
