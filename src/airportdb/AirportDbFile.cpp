// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportDbFile.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "common/ByteCursor.h"

namespace qmr {

namespace {

// The writer's fields: texts, doubles and integers as stored, and lists as
// array blocks (their counts are fields of their own), copied into a piece
// of fixed size that is handed on whenever the next field would not fit.
// The caller has checked that everything fits its length field (Fits), so
// no field is larger than a piece.
struct Writer {
    const std::function<bool(const std::vector<uint8_t>& piece)>& Write;
    std::vector<uint8_t> Piece = std::vector<uint8_t>(kEncodePieceBytes);
    size_t Used = 0;
    uint64_t Flushed = 0;  // bytes handed on (or lost to a failed write) before the piece's
    bool Ok = true;

    // Hands on the bytes written so far.
    void Flush() {
        if (Ok && Used > 0) {
            Piece.resize(Used);
            Ok = Write(Piece);
            Piece.resize(kEncodePieceBytes);
        }
        Flushed += Used;
        Used = 0;
    }
    uint8_t* Room(size_t n) {
        if (Used + n > Piece.size()) Flush();
        uint8_t* p = Piece.data() + Used;
        Used += n;
        return p;
    }
    void Unsigned(uint64_t v, size_t n) {
        uint8_t* p = Room(n);
        for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
    void U16(uint16_t v) { Unsigned(v, 2); }
    void I32(int32_t v) { Unsigned(static_cast<uint32_t>(v), 4); }

    void Field(const char*, const std::string& text) {
        uint8_t* p = Room(2 + text.size());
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

// The reader's checks without the records: one pass over the bytes that
// moves exactly as the reader does and fails where it would. Only the counts
// are kept, and the lengths of the entry's own lists, to check them against
// each other.
struct Checker : ByteReader {
    using ByteReader::ByteReader;

    std::vector<size_t> EntryListLengths;

    void Field(const char*, std::string&) {
        const uint16_t n = U16();
        if (Has(n)) Position += n;
    }
    void Field(const char*, double&) {
        if (Has(8)) Position += 8;
    }
    void Field(const char*, int32_t& value) { value = I32(); }
    void Field(const char*, int16_t&) {
        if (Has(2)) Position += 2;
    }

    template <typename T>
    void List(const char*, std::vector<T>&, int32_t) {
        static const size_t minimum = MinimumBytesOf<T>();
        if (depth_ == 0) EntryListLengths.push_back(0);
        const uint16_t dimensions = U16();
        if (dimensions == 0) return;
        const int32_t count = I32();
        const int32_t lower = I32();
        if (Failed || dimensions != 1 || lower != 0 || count <= 0 || static_cast<size_t>(count) > Left() / minimum) {
            Failed = true;
            return;
        }
        if (depth_ == 0) EntryListLengths.back() = static_cast<size_t>(count);
        ++depth_;
        T scratch{};
        for (int32_t i = 0; i < count; ++i) {
            VisitFields(scratch, *this);
            if (Failed) break;
        }
        --depth_;
    }

private:
    int depth_ = 0;
};

// Checks the record at the checker's position and moves past it: false
// where the reader would refuse it, or when an entry's counts exceed its lists.
bool CheckRecord(Checker& c, AirportEntry& scratch) {
    c.EntryListLengths.clear();
    VisitFields(scratch, c);
    if (c.Failed) return false;
    const std::vector<size_t>& n = c.EntryListLengths;
    auto fits = [](int32_t count, size_t length) { return count >= 0 && static_cast<size_t>(count) <= length; };
    return n.size() == 5 && fits(scratch.RunwayCount, n[0]) && fits(scratch.IlsCount, n[1]) &&
           fits(scratch.TaxiPointCount, n[2]) && fits(scratch.ParkingCount, n[3]) && fits(scratch.TaxiPathCount, n[4]);
}

// The database's last record is the empty entry.
bool IsEmptyRecord(const uint8_t* bytes, size_t size) {
    Reader last(bytes, size);
    AirportEntry spare;
    VisitFields(spare, last);
    return spare == AirportEntry{};
}

// The fields VisitFields lists before the first list, in its order, into
// an entry made empty.
void ReadHead(const uint8_t* bytes, size_t size, AirportEntry& entry) {
    Reader r(bytes, size);
    r.Field("Ident", entry.Ident);
    r.Field("Name", entry.Name);
    r.Field("Latitude", entry.Latitude);
    r.Field("Longitude", entry.Longitude);
    for (std::string* f : {&entry.FreqClearance, &entry.FreqGround, &entry.FreqTower, &entry.FreqDeparture,
                           &entry.FreqApproach, &entry.FreqCenter, &entry.FreqAtis})
        r.Field("Freq", *f);
}

AirportEntry HeadAt(const uint8_t* bytes, size_t size) {
    AirportEntry entry;
    ReadHead(bytes, size, entry);
    return entry;
}

}  // namespace

bool AirportDbFits(const std::vector<AirportEntry>& db, int32_t count) {
    if (count < 0 || static_cast<size_t>(count) >= db.size()) return false;
    Fits fits;
    for (int32_t i = 0; i <= count && fits.Ok; ++i) VisitFields(db[static_cast<size_t>(i)], fits);
    return fits.Ok;
}

bool EncodeAirportDb(const std::vector<AirportEntry>& db, int32_t count, std::vector<uint8_t>& out) {
    return EncodeAirportDbInPieces(db, count, [&](const std::vector<uint8_t>& piece) {
        out.insert(out.end(), piece.begin(), piece.end());
        return true;
    });
}

bool EncodeAirportDbInPieces(const std::vector<AirportEntry>& db, int32_t count,
                             const std::function<bool(const std::vector<uint8_t>& piece)>& write) {
    static_assert(kEncodePieceBytes >= 2 + UINT16_MAX, "a piece holds the longest text");
    if (!AirportDbFits(db, count)) return false;
    Writer w{write};
    for (int32_t i = 0; i <= count && w.Ok; ++i) VisitFields(db[static_cast<size_t>(i)], w);
    w.Flush();
    return w.Ok;
}

struct AirportDbEncoder::State {
    explicit State(PieceSink sink) : Sink(std::move(sink)) {}
    PieceSink Sink;
    Writer W{Sink};
};

AirportDbEncoder::AirportDbEncoder(PieceSink write) : state_(std::make_unique<State>(std::move(write))) {}
AirportDbEncoder::~AirportDbEncoder() = default;

bool AirportDbEncoder::Fits(const AirportEntry& entry) {
    qmr::Fits fits;
    VisitFields(entry, fits);
    return fits.Ok;
}

void AirportDbEncoder::Add(const AirportEntry& entry) {
    VisitFields(entry, state_->W);
}

bool AirportDbEncoder::Flush() {
    state_->W.Flush();
    return state_->W.Ok;
}

uint64_t AirportDbEncoder::Encoded() const { return state_->W.Flushed + state_->W.Used; }

std::optional<std::vector<size_t>> CheckAirportDb(const std::vector<uint8_t>& bytes, int32_t count) {
    return CheckAirportDb(bytes.data(), bytes.size(), count);
}

std::optional<std::vector<size_t>> CheckAirportDb(const uint8_t* bytes, size_t size, int32_t count) {
    if (count < 0) return std::nullopt;
    const uint64_t records = uint64_t(count) + 1;
    if (size / kEmptyEntryBytes < records) return std::nullopt;
    std::vector<size_t> starts(records);
    Checker c(bytes, size);
    c.EntryListLengths.reserve(5);
    AirportEntry scratch;
    for (size_t& start : starts) {
        start = c.Position;
        if (!CheckRecord(c, scratch)) return std::nullopt;
    }
    if (c.Position != size) return std::nullopt;
    if (!IsEmptyRecord(bytes + starts.back(), size - starts.back())) return std::nullopt;
    return starts;
}

AirportEntry DecodeAirportRecord(const AirportDbImage& image, size_t index) {
    Reader r(image.Bytes.data() + image.Starts[index], image.Bytes.size() - image.Starts[index]);
    AirportEntry entry;
    VisitFields(entry, r);
    return entry;
}

AirportEntry DecodeAirportHead(const AirportDbImage& image, size_t index) {
    return HeadAt(image.Bytes.data() + image.Starts[index], image.Bytes.size() - image.Starts[index]);
}

AirportEntry AirportHeadOf(const AirportEntry& entry) {
    AirportEntry head;
    head.Ident = entry.Ident;
    head.Name = entry.Name;
    head.Latitude = entry.Latitude;
    head.Longitude = entry.Longitude;
    head.FreqClearance = entry.FreqClearance;
    head.FreqGround = entry.FreqGround;
    head.FreqTower = entry.FreqTower;
    head.FreqDeparture = entry.FreqDeparture;
    head.FreqApproach = entry.FreqApproach;
    head.FreqCenter = entry.FreqCenter;
    head.FreqAtis = entry.FreqAtis;
    return head;
}

bool SameAirportHead(const AirportEntry& a, const AirportEntry& b) {
    const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return a.Ident == b.Ident && a.Name == b.Name && same(a.Latitude, b.Latitude) && same(a.Longitude, b.Longitude) &&
           a.FreqClearance == b.FreqClearance && a.FreqGround == b.FreqGround && a.FreqTower == b.FreqTower &&
           a.FreqDeparture == b.FreqDeparture && a.FreqApproach == b.FreqApproach && a.FreqCenter == b.FreqCenter &&
           a.FreqAtis == b.FreqAtis;
}

std::optional<AirportEntry> DecodeOneAirportRecord(const uint8_t* bytes, size_t size) {
    // Checked first, so a damaged count allocates nothing.
    Checker c(bytes, size);
    AirportEntry scratch;
    if (!CheckRecord(c, scratch) || c.Position != size) return std::nullopt;
    Reader r(bytes, size);
    AirportEntry entry;
    VisitFields(entry, r);
    return entry;
}

std::optional<CheckedAirportDbPieces> CheckAirportDbPieces(int32_t count, uint64_t length, const PieceSource& read,
                                                           size_t window) {
    if (count < 0) return std::nullopt;
    const uint64_t records = uint64_t(count) + 1;
    if (length / kEmptyEntryBytes < records) return std::nullopt;
    CheckedAirportDbPieces result;
    platform::ByteImage bytes;
    try {
        result.Image.Starts.reserve(records);
        result.Heads.reserve(records);
        platform::AdviseLargePages(result.Heads.data(), result.Heads.capacity() * sizeof(AirportEntry));
        bytes.resize(std::max<size_t>(window, 1));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    // The window holds the file's bytes from `base` on; `begin` is where the
    // next record starts in it, `end` where its bytes end.
    uint64_t base = 0;
    size_t begin = 0, end = 0;
    bool atEnd = false;
    // Reads more behind what the window holds, moving the unchecked bytes to
    // its front first, and doubling it when they fill it.
    auto more = [&]() -> bool {
        if (begin > 0) {
            std::memmove(bytes.data(), bytes.data() + begin, end - begin);
            base += begin;
            end -= begin;
            begin = 0;
        }
        try {
            if (end == bytes.size()) bytes.resize(bytes.size() * 2);
        } catch (const std::bad_alloc&) {
            return false;
        }
        const std::ptrdiff_t got = read(bytes.data() + end, bytes.size() - end);
        if (got < 0) return false;
        if (got == 0) atEnd = true;
        end += static_cast<size_t>(got);
        return true;
    };
    AirportEntry scratch;
    for (uint64_t i = 0; i < records; ++i) {
        // A record that runs past the window is checked again with more bytes
        // behind it; once the file has ended, the verdict is the one on the
        // whole file, as a count is only ever bounded by the bytes after it.
        for (;;) {
            Checker c(bytes.data() + begin, end - begin);
            if (CheckRecord(c, scratch)) {
                const uint8_t* record = bytes.data() + begin;
                if (i + 1 == records && !IsEmptyRecord(record, c.Position)) return std::nullopt;
                result.Image.Starts.push_back(static_cast<size_t>(base + begin));
                ReadHead(record, c.Position, result.Heads.emplace_back());
                begin += c.Position;
                break;
            }
            if (atEnd || !more()) return std::nullopt;
        }
    }
    // Nothing follows the last record.
    while (begin == end && !atEnd)
        if (!more()) return std::nullopt;
    if (begin != end) return std::nullopt;
    result.Image.Length = base + end;
    return result;
}

std::optional<AirportDbImage> CheckedAirportDbImage(platform::ByteImage bytes, int32_t count) {
    auto starts = CheckAirportDb(bytes.data(), bytes.size(), count);
    if (!starts) return std::nullopt;
    const uint64_t length = bytes.size();
    return AirportDbImage{std::move(bytes), std::move(*starts), length};
}

std::optional<AirportDbImage> CheckedAirportDbImage(const std::vector<uint8_t>& bytes, int32_t count) {
    platform::ByteImage image;
    image.resize(bytes.size());
    if (!bytes.empty()) std::memcpy(image.data(), bytes.data(), bytes.size());
    return CheckedAirportDbImage(std::move(image), count);
}

std::optional<std::vector<AirportEntry>> DecodeAirportDb(const std::vector<uint8_t>& bytes, int32_t count) {
    const auto starts = CheckAirportDb(bytes, count);
    if (!starts) return std::nullopt;
    std::vector<AirportEntry> db(starts->size());
    for (size_t i = 0; i < db.size(); ++i) {
        Reader r(bytes.data() + (*starts)[i], bytes.size() - (*starts)[i]);
        VisitFields(db[i], r);
    }
    return db;
}

}  // namespace qmr
