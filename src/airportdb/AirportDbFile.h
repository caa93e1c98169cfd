// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The airport database file all_fs_airports.dat: the entries 0 .. count of
// the database (the valid ones and the spare, empty one) back to back, with
// no header and no count of its own: the settings file keeps the count.
// Texts are a 16-bit length and their characters; lists are array blocks (a
// 16-bit number of dimensions, 0 for an absent list or 1 followed by the
// element count, the lower index 0 and the elements).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "airportdb/AirportHeads.h"
#include "bgl/AirportRecords.h"
#include "platform/ByteImage.h"

namespace qmr {

inline constexpr const char* kAirportDbFileName = "all_fs_airports.dat";

// The bytes an entry with everything empty takes: the size of the smallest record.
inline constexpr size_t kEmptyEntryBytes = 64;

// Whether entries 0 .. count of `db` can be stored: count names an entry of
// `db`, and no text or list is too long for its length field.
bool AirportDbFits(const std::vector<AirportEntry>& db, int32_t count);

// Appends entries 0 .. count of `db` as records. Returns false when they do
// not fit (AirportDbFits).
bool EncodeAirportDb(const std::vector<AirportEntry>& db, int32_t count, std::vector<uint8_t>& out);

// The most bytes EncodeAirportDbInPieces hands on at once.
inline constexpr size_t kEncodePieceBytes = size_t{1} << 18;

// The same records handed to `write` a piece at a time through one buffer,
// so the file is written without the whole of it in memory. Returns false,
// having handed on nothing, when they do not fit, and as soon as `write`
// returns false.
bool EncodeAirportDbInPieces(const std::vector<AirportEntry>& db, int32_t count,
                             const std::function<bool(const std::vector<uint8_t>& piece)>& write);

// Records encoded one at a time, as they come, through one piece buffer
// that is handed to `write` whenever it fills: the bytes are those
// EncodeAirportDbInPieces gives for the same entries.
class AirportDbEncoder {
public:
    using PieceSink = std::function<bool(const std::vector<uint8_t>& piece)>;
    explicit AirportDbEncoder(PieceSink write);
    ~AirportDbEncoder();
    AirportDbEncoder(const AirportDbEncoder&) = delete;
    AirportDbEncoder& operator=(const AirportDbEncoder&) = delete;

    // Whether `entry` can be stored: no text or list too long for its length field.
    static bool Fits(const AirportEntry& entry);
    // Encodes `entry`, which fits, as the next record.
    void Add(const AirportEntry& entry);
    // Hands on what the buffer holds; false once any `write` has failed.
    bool Flush();
    // The bytes encoded so far: where the next record starts.
    uint64_t Encoded() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Reads count + 1 records. Nothing is returned, and nothing large is
// allocated, unless the bytes hold exactly that many well-formed records
// and the last one is the empty entry.
std::optional<std::vector<AirportEntry>> DecodeAirportDb(const std::vector<uint8_t>& bytes, int32_t count);

// The same checks in one pass that builds no record: where each of the
// count + 1 records starts, or nothing when DecodeAirportDb would refuse
// the bytes.
std::optional<std::vector<size_t>> CheckAirportDb(const std::vector<uint8_t>& bytes, int32_t count);
std::optional<std::vector<size_t>> CheckAirportDb(const uint8_t* bytes, size_t size, int32_t count);

// A database file that passed the checks: where each record starts, and
// its bytes when they are held (else the file is read again for a record).
struct AirportDbImage {
    platform::ByteImage Bytes;
    std::vector<size_t> Starts;  // where each record starts
    uint64_t Length = 0;         // the file's length
};

// The image of the bytes when they pass the checks.
std::optional<AirportDbImage> CheckedAirportDbImage(platform::ByteImage bytes, int32_t count);
// The same for bytes held elsewhere, copied into the image.
std::optional<AirportDbImage> CheckedAirportDbImage(const std::vector<uint8_t>& bytes, int32_t count);

// Record `index` of an image that holds its bytes, whole.
AirportEntry DecodeAirportRecord(const AirportDbImage& image, size_t index);
// Its fields before the lists (ident, name, position, frequencies); the
// lists empty and their counts 0. What the list and the lookup need.
AirportEntry DecodeAirportHead(const AirportDbImage& image, size_t index);
// The head of a whole entry: the same fields, the lists dropped.
AirportEntry AirportHeadOf(const AirportEntry& entry);
// Whether two entries' heads hold the same values, positions compared by
// their bits (as stored, so a NaN matches itself).
bool SameAirportHead(const AirportEntry& a, const AirportEntry& b);

// One record that takes exactly `size` bytes, whole; nothing when the bytes
// are not one well-formed record.
std::optional<AirportEntry> DecodeOneAirportRecord(const uint8_t* bytes, size_t size);

// Hands the caller up to `room` bytes of the file at `out`: how many, 0 at
// its end, below 0 when the read failed.
using PieceSource = std::function<std::ptrdiff_t(uint8_t* out, size_t room)>;

// The checks of CheckAirportDb on bytes read a piece at a time through a
// window of `window` bytes, on as many records as the file holds up to its
// `length` as it was opened: the database's own count, the last record the
// empty entry. A record is checked in the window when it lies there whole;
// one longer than the window is read through it field by field, so the
// window grows only for one long field. A list header that cannot be (more
// elements than the build makes, or than the rest of the file could hold)
// or a field past the file's end is damage at once: a damaged file never
// costs more memory than a sound one. `expected`, the count the settings
// file gives, sizes the lists up front: the heads of that many records are
// kept, and a file that holds more is checked whole but keeps no more
// heads (Heads is then shorter than Image.Starts: check it again with its
// own count), so the lists never grow by a move that holds them twice.
// Gives the image without its bytes, and the head of every record kept
// (the spare entry's last), compact. A list whose elements have a fixed
// size (no text) is passed over by its count, its elements not visited.
// Each kept head comes with its longest runway (feet, 0..65535), for the
// airports' position index.
struct CheckedAirportDbPieces {
    AirportDbImage Image;
    AirportHeads Heads;
    std::vector<uint16_t> LongestRunwaysFt;  // one per head
};
std::optional<CheckedAirportDbPieces> CheckAirportDbPieces(uint64_t length, const PieceSource& read,
                                                           size_t window = size_t{1} << 20, int32_t expected = 0);

}  // namespace qmr
