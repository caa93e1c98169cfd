// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportDbFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "bgl/TaxiPathNames.h"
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

// The most elements a list can hold as the build makes it: the ground
// layout's lists are bounded by the scenery's own counts; runways and ILS
// come one record at a time, bounded only by the file.
template <typename T>
constexpr int32_t kMaxListCount = INT32_MAX;
template <>
constexpr int32_t kMaxListCount<TaxiPointRecord> = kMaxGroundListCount;
template <>
constexpr int32_t kMaxListCount<ParkingRecord> = kMaxGroundListCount;
template <>
constexpr int32_t kMaxListCount<TaxiPathRecord> = kMaxGroundListCount;

// Whether an array block's header can be a list of T with `rest` bytes of
// the file left after it: one dimension, lower index 0, at least one element
// (an empty list is absent), no more than the build makes and no more than
// the rest could hold, each element taking at least its smallest size.
template <typename T>
bool ListHeaderFits(uint16_t dimensions, int32_t count, int32_t lower, uint64_t rest, size_t minimum) {
    return dimensions == 1 && lower == 0 && count > 0 && count <= kMaxListCount<T> &&
           static_cast<uint64_t>(count) <= rest / minimum;
}

// The bytes every element of a list of T takes when its layout has a
// fixed size (no text in it), else 0.
struct FixedBytes {
    size_t Bytes = 0;
    bool Fixed = true;
    void Field(const char*, const std::string&) { Fixed = false; }
    void Field(const char*, double) { Bytes += 8; }
    void Field(const char*, int32_t) { Bytes += 4; }
    void Field(const char*, int16_t) { Bytes += 2; }
    template <typename T>
    void List(const char*, const std::vector<T>&, int32_t) {
        Fixed = false;
    }
};

template <typename T>
size_t FixedBytesOf() {
    const T empty{};
    FixedBytes fixed;
    VisitFields(empty, fixed);
    return fixed.Fixed ? fixed.Bytes : 0;
}

// An element's layout as steps, in order: fixed-size fields, then a text
// or nothing. A list of them is checked step by step, not field by field.
struct LayoutStep {
    size_t Fixed = 0;
    bool Text = false;
};
struct Layout {
    std::vector<LayoutStep> Steps;
    void Fixed(size_t n) {
        if (Steps.empty() || Steps.back().Text) Steps.push_back({});
        Steps.back().Fixed += n;
    }
    void Field(const char*, const std::string&) {
        if (Steps.empty() || Steps.back().Text) Steps.push_back({});
        Steps.back().Text = true;
    }
    void Field(const char*, double) { Fixed(8); }
    void Field(const char*, int32_t) { Fixed(4); }
    void Field(const char*, int16_t) { Fixed(2); }
    template <typename T>
    void List(const char*, const std::vector<T>&, int32_t) {}
};

template <typename T>
std::vector<LayoutStep> LayoutOf() {
    const T empty{};
    Layout layout;
    VisitFields(empty, layout);
    return layout.Steps;
}

// The 16-bit little-endian number at `p`.
inline size_t U16At(const uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    } else {
        return size_t{p[0]} | size_t{p[1]} << 8;
    }
}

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
        if (Failed || !ListHeaderFits<T>(dimensions, count, lower, Left(), minimum)) {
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

// A checker keeps the longest runway of the entry's own list (the position
// index orders airports by it).
template <typename C, typename T>
void NoteRunway(C& c, const T& element, int depth) {
    if constexpr (std::is_same_v<T, RunwayRecord>)
        if (depth == 1) c.LongestRunwayFt = std::max(c.LongestRunwayFt, element.LengthFt);
}

// The reader's checks without the records: one pass over the bytes that
// moves exactly as the reader does and fails where it would. Only the counts
// are kept, and the lengths of the entry's own lists, to check them against
// each other.
struct Checker : ByteReader {
    using ByteReader::ByteReader;

    std::vector<size_t> EntryListLengths;
    // The file's bytes after the checked ones (when they are a window on
    // it), which bound a list's count with the rest; and whether a failure
    // was a list header that cannot be, not a field that ran past the bytes.
    uint64_t Beyond = 0;
    bool Malformed = false;
    // Where the entry's head ends: its first list's header.
    size_t HeadEnd = 0;
    int32_t LongestRunwayFt = 0;  // of the entry's runway list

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
        if (EntryListLengths.empty()) HeadEnd = Position;
        EntryListLengths.push_back(0);
        const uint16_t dimensions = U16();
        if (dimensions == 0) return;
        const int32_t count = I32();
        const int32_t lower = I32();
        if (Failed) return;
        if (!ListHeaderFits<T>(dimensions, count, lower, Left() + Beyond, minimum)) {
            Failed = Malformed = true;
            return;
        }
        EntryListLengths.back() = static_cast<size_t>(count);
        // Elements of a fixed size hold nothing that can be malformed: their
        // bytes are only counted (the header's bound above keeps the product
        // within the file).
        static const size_t fixed = FixedBytesOf<T>();
        if (fixed > 0) {
            const size_t bytes = static_cast<size_t>(count) * fixed;
            if (Has(bytes)) Position += bytes;
            return;
        }
        // The elements hold only fields (no list): each is checked a step
        // at a time, as its fields would be, failing where they would.
        static const std::vector<LayoutStep> steps = LayoutOf<T>();
        const uint8_t* const data = Data;
        const size_t size = Size;
        size_t at = Position;
        for (int32_t i = 0; i < count; ++i) {
            for (const LayoutStep& step : steps) {
                if (size - at < step.Fixed + (step.Text ? 2 : 0)) return Fail(size);
                at += step.Fixed;
                if (step.Text) {
                    const size_t n = U16At(data + at);
                    at += 2;
                    if (size - at < n) return Fail(size);
                    at += n;
                }
            }
            // A runway ends with its length and width (32 bits each): the
            // position index orders airports by the longest.
            if constexpr (std::is_same_v<T, RunwayRecord>) {
                int32_t length = 0;
                std::memcpy(&length, data + at - 8, 4);
                LongestRunwayFt = std::max(LongestRunwayFt, length);
            }
        }
        Position = at;
    }

private:
    // A field ran past the bytes.
    void Fail(size_t at) {
        Position = at;
        Failed = true;
    }
};

// The file read a piece at a time into a window that holds the field being
// read and what was read after it. Bytes already checked are let go before
// more are read, so the window grows only when one field is longer than it
// (a text takes at most 65537 bytes), however long a record is. The file's
// length as it was opened is its end: nothing past it is read.
class PieceWindow {
public:
    PieceWindow(const PieceSource& read, uint64_t length, platform::ByteImage& bytes)
        : read_(read), length_(length), bytes_(bytes) {}

    // Whether the next `n` bytes are in the window, reading them when they
    // are not; false when the file ends first, a read fails or the window
    // cannot grow to `n`.
    bool Ensure(size_t n) {
        if (end_ - begin_ >= n) return true;
        if (Rest() < n) return false;
        if (begin_ > 0) {
            std::memmove(bytes_.data(), bytes_.data() + begin_, end_ - begin_);
            base_ += begin_;
            end_ -= begin_;
            begin_ = 0;
        }
        if (n > bytes_.size()) {
            try {
                bytes_.resize(n);
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        while (end_ < n) {
            const uint64_t unread = length_ - (base_ + end_);
            const size_t room = static_cast<size_t>(std::min<uint64_t>(bytes_.size() - end_, unread));
            const std::ptrdiff_t got = read_(bytes_.data() + end_, room);
            if (got <= 0) return false;  // cut while it was read, or a read error
            end_ += static_cast<size_t>(got);
        }
        return true;
    }
    // Fills the window from its next byte on, as far as it or the file
    // goes; false when a read fails or the file was cut meanwhile.
    bool Fill() {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(bytes_.size(), Rest()));
        return want == 0 || Ensure(want);
    }
    // Whether the window holds all it can: it is full from its next byte on,
    // or holds the file's end.
    bool Full() const { return (begin_ == 0 && end_ == bytes_.size()) || Available() == Rest(); }
    const uint8_t* Here() const { return bytes_.data() + begin_; }
    size_t Available() const { return end_ - begin_; }
    void Advance(size_t n) { begin_ += n; }
    // Where the next byte is in the file, and how many the file has from there.
    uint64_t Offset() const { return base_ + begin_; }
    uint64_t Rest() const { return length_ - Offset(); }

private:
    const PieceSource& read_;
    const uint64_t length_;
    platform::ByteImage& bytes_;
    uint64_t base_ = 0;  // the file offset of the window's first byte
    size_t begin_ = 0, end_ = 0;
};

// The Checker's pass over a PieceWindow. A field the window lacks is read
// in, so only a field that runs past the file's end, or a list header that
// cannot be (see ListHeaderFits, with the file's rest), fails: either is
// damage at once, never a reason to hold more of the file. The entry's own
// texts and position are read into the entry passed, its counts too, so
// the pass gives each record's head.
struct PieceChecker {
    explicit PieceChecker(PieceWindow& in) : In(in) {}
    PieceWindow& In;
    bool Failed = false;
    std::vector<size_t> EntryListLengths;
    int32_t LongestRunwayFt = 0;  // of the entry's runway list

    bool Take(size_t n) {
        if (!Failed && In.Ensure(n)) return true;
        Failed = true;
        return false;
    }
    uint64_t Unsigned(size_t n) {
        if (!Take(n)) return 0;
        uint64_t v = 0;
        for (size_t i = n; i-- > 0;) v = (v << 8) | In.Here()[i];
        In.Advance(n);
        return v;
    }
    void Skip(size_t n) {
        if (Take(n)) In.Advance(n);
    }

    void Field(const char*, std::string& text) {
        const size_t n = static_cast<size_t>(Unsigned(2));
        if (depth_ > 0) return Skip(n);
        if (!Take(n)) return text.clear();
        text.assign(reinterpret_cast<const char*>(In.Here()), n);
        In.Advance(n);
    }
    void Field(const char*, double& value) {
        if (depth_ > 0) return Skip(8);
        const uint64_t bits = Unsigned(8);
        std::memcpy(&value, &bits, 8);
    }
    void Field(const char*, int32_t& value) { value = static_cast<int32_t>(static_cast<uint32_t>(Unsigned(4))); }
    void Field(const char*, int16_t&) { Skip(2); }

    template <typename T>
    void List(const char*, std::vector<T>&, int32_t) {
        static const size_t minimum = MinimumBytesOf<T>();
        if (depth_ == 0) EntryListLengths.push_back(0);
        const auto dimensions = static_cast<uint16_t>(Unsigned(2));
        if (dimensions == 0) return;
        const auto count = static_cast<int32_t>(static_cast<uint32_t>(Unsigned(4)));
        const auto lower = static_cast<int32_t>(static_cast<uint32_t>(Unsigned(4)));
        if (Failed || !ListHeaderFits<T>(dimensions, count, lower, In.Rest(), minimum)) {
            Failed = true;
            return;
        }
        if (depth_ == 0) EntryListLengths.back() = static_cast<size_t>(count);
        ++depth_;
        T scratch{};
        for (int32_t i = 0; i < count && !Failed; ++i) {
            VisitFields(scratch, *this);
            NoteRunway(*this, scratch, depth_);
        }
        --depth_;
    }

private:
    int depth_ = 0;
};

// Checks the record at the checker's position and moves past it: false
// where the reader would refuse it, or when an entry's counts exceed its lists.
template <typename C>
bool CheckRecord(C& c, AirportEntry& scratch) {
    c.EntryListLengths.clear();
    c.LongestRunwayFt = 0;
    VisitFields(scratch, c);
    if (c.Failed) return false;
    const std::vector<size_t>& n = c.EntryListLengths;
    auto fits = [](int32_t count, size_t length) { return count >= 0 && static_cast<size_t>(count) <= length; };
    return n.size() == 5 && fits(scratch.RunwayCount, n[0]) && fits(scratch.IlsCount, n[1]) &&
           fits(scratch.TaxiPointCount, n[2]) && fits(scratch.ParkingCount, n[3]) && fits(scratch.TaxiPathCount, n[4]);
}

// What a check of the record at the start of a window found: a sound
// record, damage, or a record that runs past the window (the file's rest
// may hold it).
enum class RecordCheck { Sound, Damaged, PastWindow };

RecordCheck CheckRecordInWindow(Checker& c, AirportEntry& scratch) {
    c.Malformed = false;
    if (CheckRecord(c, scratch)) return RecordCheck::Sound;
    return c.Failed && !c.Malformed && c.Beyond > 0 ? RecordCheck::PastWindow : RecordCheck::Damaged;
}

// The database's last record is the empty entry.
bool IsEmptyRecord(const uint8_t* bytes, size_t size) {
    Reader last(bytes, size);
    AirportEntry spare;
    VisitFields(spare, last);
    return spare == AirportEntry{};
}

// Whether a record the PieceChecker passed, its head and counts in `head`,
// is the empty entry: what IsEmptyRecord says of its bytes.
bool IsEmptyHead(const AirportEntry& head, const std::vector<size_t>& listLengths) {
    return std::all_of(listLengths.begin(), listLengths.end(), [](size_t n) { return n == 0; }) &&
           head == AirportEntry{};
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

// The head of a sound record, its `headBytes` (up to its first list) in
// `bytes`, kept compact: its texts read in place, the digest of those bytes.
void AddHeadAt(const uint8_t* bytes, size_t headBytes, AirportHeads& heads) {
    ByteReader r(bytes, headBytes);
    const auto text = [&] {
        const uint16_t n = r.U16();
        const size_t at = r.Position;
        if (r.Has(n)) r.Position += n;
        return std::string_view(reinterpret_cast<const char*>(bytes) + at, r.Failed ? 0 : n);
    };
    const std::string_view ident = text();
    const std::string_view name = text();
    const double latitude = r.F64();
    const double longitude = r.F64();
    heads.Add(ident, name, latitude, longitude, HeadDigestOfBytes(bytes, headBytes));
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

std::optional<CheckedAirportDbPieces> CheckAirportDbPieces(uint64_t length, const PieceSource& read, size_t window,
                                                           int32_t expected) {
    CheckedAirportDbPieces result;
    platform::ByteImage bytes;
    // Heads for the count the settings give, never more than the file could
    // hold. A file that holds more records is counted on without keeping
    // their heads: the lists never grow (a move would hold them twice), and
    // the caller checks it again with its own count. The room is only
    // reserved: what the file does not fill is never touched. (It is left
    // in small pages: advised into huge ones, each first touch had the
    // kernel find and clear 2 MiB, which on a busy machine took some runs
    // several times as long as others.)
    const uint64_t most = length / kEmptyEntryBytes;
    size_t room = static_cast<size_t>(std::min<uint64_t>(most, expected >= 0 ? uint64_t(expected) + 1 : 1));
    // The texts of a head take at most what its record does beyond the
    // fixed fields; about 48 bytes is generous for real ones.
    const auto textRoom = [&](size_t heads) { return static_cast<size_t>(std::min<uint64_t>(length, uint64_t(heads) * 48)); };
    try {
        try {
            result.Heads.Reserve(room, textRoom(room));
        } catch (const std::bad_alloc&) {
            // A count far above the file's own (the settings damaged) asks
            // for more room than there is: the file is counted first.
            room = 1;
            result.Heads.Reserve(room, textRoom(room));
        }
        result.Image.Starts.reserve(room);
        result.LongestRunwaysFt.reserve(room);
        bytes.resize(std::max<size_t>(window, 1));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    PieceWindow in(read, length, bytes);
    PieceChecker slow(in);
    Checker c(nullptr, 0);
    c.EntryListLengths.reserve(5);
    slow.EntryListLengths.reserve(5);
    AirportEntry scratch;
    bool lastEmpty = false;
    try {
        // The records up to the file's end: as many as it holds. Each is
        // checked in the window when it lies there whole, which is the rule;
        // one that runs past a full window is read through it field by field.
        while (in.Offset() < length) {
            if (in.Rest() < kEmptyEntryBytes) return std::nullopt;
            const uint64_t start = in.Offset();
            const bool keep = result.Heads.size() < room;
            RecordCheck found = RecordCheck::PastWindow;
            for (bool filled = false; found == RecordCheck::PastWindow;) {
                c.Data = in.Here();
                c.Size = in.Available();
                c.Position = 0;
                c.Failed = false;
                c.Beyond = in.Rest() - in.Available();
                found = CheckRecordInWindow(c, scratch);
                if (found != RecordCheck::PastWindow || filled || in.Full()) break;
                if (!in.Fill()) return std::nullopt;
                filled = true;
            }
            if (found == RecordCheck::Damaged) return std::nullopt;
            if (found == RecordCheck::Sound) {
                // Only the empty entry's record is as small as 64 bytes with its position 0.
                lastEmpty = c.Position == kEmptyEntryBytes && IsEmptyRecord(in.Here(), c.Position);
                if (keep) AddHeadAt(in.Here(), c.HeadEnd, result.Heads);
                in.Advance(c.Position);
            } else {
                AirportEntry head;
                slow.Failed = false;
                if (!CheckRecord(slow, head)) return std::nullopt;
                lastEmpty = IsEmptyHead(head, slow.EntryListLengths);
                if (keep) result.Heads.Add(head);
            }
            result.Image.Starts.push_back(static_cast<size_t>(start));
            if (keep) {
                const int32_t longest = found == RecordCheck::Sound ? c.LongestRunwayFt : slow.LongestRunwayFt;
                const auto longestFt = static_cast<uint16_t>(std::clamp<int32_t>(longest, 0, UINT16_MAX));
                result.LongestRunwaysFt.push_back(longestFt);
            }
        }
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    // The last record is the spare, empty entry, and the count fits the settings' field.
    if (!lastEmpty || result.Image.Starts.size() - 1 > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    result.Image.Length = length;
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
