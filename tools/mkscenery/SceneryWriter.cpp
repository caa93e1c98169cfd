// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkscenery/SceneryWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace qmr::mk {

// ---------------------------------------------------------------------------
// Little-endian appends and patches

void Put8(Bytes& out, uint8_t v) { out.push_back(v); }

// The cast to unsigned makes the right shift bring in zeros, so negative values keep their two's
// complement bytes: -2 becomes FE FF.
void Put16(Bytes& out, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
}

// Low byte first whatever the host's byte order: 0x00010006 goes out as 06 00 01 00.
void Put32(Bytes& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((v >> shift) & 0xFF));
}

void PutF32(Bytes& out, float v) {
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof v);
    // Copies the bit pattern rather than converting the value: 1.0f is 0x3F800000 and goes out as
    // 00 00 80 3F.
    std::memcpy(&bits, &v, sizeof bits);
    Put32(out, bits);
}

// A text of `width` bytes or more fills the field and leaves no zero byte at its end.
void PutFixedText(Bytes& out, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

void Patch32(Bytes& out, size_t at, uint32_t v) {
    // A patch that reaches past the end grows the buffer with zeros instead of failing, so the
    // size can change here but not shrink.
    if (out.size() < at + 4) out.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

uint32_t Get32(const Bytes& in, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        const size_t p = at + i;
        // p >= at catches at + i wrapping around for a huge offset, which would otherwise read
        // bytes from the start of the buffer.
        if (p >= at && p < in.size()) v |= static_cast<uint32_t>(in[p]) << (8 * i);
    }
    return v;
}

namespace {

void PutI32(Bytes& out, int32_t v) { Put32(out, static_cast<uint32_t>(v)); }

void PutZeros(Bytes& out, size_t count) { out.insert(out.end(), count, 0); }

void AppendBytes(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

void PutText(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// A position too large for a signed word is held at 2147483647 instead of turning negative.
int32_t ToWord(size_t position) {
    return position > static_cast<size_t>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(position);
}

int32_t SizeWord(size_t bytes) { return ToWord(bytes); }

// Rounds to the nearest whole number, halves to even, saturating at the
// int32 range; not-a-number gives 0.
int32_t RoundSaturated(double v) {
    if (std::isnan(v)) return 0;
    // nearbyint follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5
    // gives 4.
    const double r = std::nearbyint(v);
    // The limits are compared as doubles, before the cast, because casting an out-of-range double
    // to int32_t is undefined. Infinities end here too.
    if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

// An angle on the scale full circle = 2^bits, rounded, wrapped into the
// signed range of that many bits.
int64_t WrappedAngle(double degrees, int bits) {
    // fmod has no usable result for an infinity or not-a-number, so these become angle 0.
    if (!std::isfinite(degrees)) return 0;
    const double circle = std::ldexp(1.0, bits);
    // Rounding comes before the wrap so that an angle just under a full turn cannot end up equal
    // to circle. With 32 bits, 359.9999999999 rounds to 4294967296, which wraps to 0.
    double v = std::fmod(std::nearbyint(degrees * circle / 360.0), circle);
    // fmod keeps the sign of its first operand: with 32 bits, -90 degrees arrives as -1073741824
    // and becomes 3221225472.
    if (v < 0) v += circle;  // 0 <= v < circle
    auto u = static_cast<int64_t>(v);
    // The upper half of the circle maps to negative values: with 32 bits, 270 degrees is
    // 3221225472 and becomes -1073741824, the same as -90 degrees.
    if (u >= static_cast<int64_t>(circle / 2)) u -= static_cast<int64_t>(circle);
    return u;
}

}  // namespace

// ---------------------------------------------------------------------------
// Encodings

int32_t LatitudeWord(double degrees) { return RoundSaturated(degrees * 10001750.0 / 90.0); }

// 90 degrees gives 1073741824. Both 180 and -180 give -2147483648, so the two names of that
// meridian share one word.
int32_t LongitudeWord(double degrees) { return static_cast<int32_t>(WrappedAngle(degrees, 32)); }

// 270 degrees gives -1073741824, and 360 gives 0 just as 0 does.
int32_t HeadingWord(double degrees) { return static_cast<int32_t>(WrappedAngle(degrees, 32)); }

// The decimal digits of MHz * 10000 become hexadecimal digits. Values below
// 0 give 0; values above 9999.9999 MHz (more than eight digits) saturate.
uint32_t FrequencyWord(double mhz) {
    // Rounding removes the binary residue of a decimal frequency, so 118.3 becomes exactly
    // 1183000. Not-a-number becomes 0.
    int64_t n = RoundSaturated(mhz * 10000.0);
    n = std::clamp<int64_t>(n, 0, 99999999);
    uint32_t word = 0;
    // Takes the lowest decimal digit in each pass and puts it in the next higher four bits:
    // 1183000 gives 0x01183000. The clamp to eight digits keeps the shift at 28 or less.
    for (int shift = 0; n > 0; shift += 4, n /= 10) word |= static_cast<uint32_t>(n % 10) << shift;
    return word;
}

// Wraps like the heading word: 180 degrees gives -32768.
int16_t VariationValue(double degreesEast) { return static_cast<int16_t>(WrappedAngle(degreesEast, 16)); }

// ---------------------------------------------------------------------------
// Airport records. A record's Body is its bytes from offset 8 on; fields not
// listed in a record's layout are written 0.

Record ReferencePointRecord(double latitude, double longitude) {
    // Size is left unset, so PutRecord derives it from Body. The offsets in these comments count
    // the type and size words, but the size does not: this record has size 16 and takes 24 bytes
    // in the file.
    Record r{0x00010001, {}, {}};
    PutZeros(r.Body, 4);                       // 8
    PutI32(r.Body, LatitudeWord(latitude));    // 12
    PutZeros(r.Body, 4);                       // 16
    PutI32(r.Body, LongitudeWord(longitude));  // 20
    return r;
}

// The text has no terminator or padding, so its length is known from the size word alone. An empty
// name gives size 0.
Record NameRecord(const std::string& name) {
    Record r{0x00010006, {}, {}};
    PutText(r.Body, name);  // 8 .. 8 + S
    return r;
}

// The frequency must already be encoded, for example by FrequencyWord. It goes out before the
// type, the reverse of the parameter order.
Record ComRecord(int32_t comType, uint32_t frequencyWord) {
    Record r{0x00020001, {}, {}};
    Put32(r.Body, frequencyWord);  // 8
    PutI32(r.Body, comType);       // 12
    return r;
}

// headingWord is written unconverted, while latitude and longitude still go through their
// encoders. The twelve words make a body of 48 bytes.
Record RunwayRecordRaw(const RunwaySpec& runway, int32_t headingWord) {
    Record r{0x00010002, {}, {}};
    PutZeros(r.Body, 4);                               // 8
    PutI32(r.Body, LatitudeWord(runway.Latitude));     // 12
    PutZeros(r.Body, 4);                               // 16
    PutI32(r.Body, LongitudeWord(runway.Longitude));   // 20
    PutZeros(r.Body, 4);                               // 24
    PutI32(r.Body, runway.ElevationM);                 // 28
    PutI32(r.Body, headingWord);                       // 32
    PutZeros(r.Body, 4);                               // 36
    PutI32(r.Body, runway.LengthFt);                   // 40
    PutI32(r.Body, runway.WidthFt);                    // 44
    PutI32(r.Body, runway.DesignatorCode);             // 48
    PutI32(r.Body, runway.Number);                     // 52
    return r;
}

Record RunwayRecord(const RunwaySpec& runway) { return RunwayRecordRaw(runway, HeadingWord(runway.TrueHeading)); }

Record IlsRecord(const IlsSpec& ils) {
    Record r{0x00010004, {}, {}};
    PutZeros(r.Body, 4);                            // 8
    PutI32(r.Body, LatitudeWord(ils.Latitude));     // 12
    PutZeros(r.Body, 4);                            // 16
    PutI32(r.Body, LongitudeWord(ils.Longitude));   // 20
    PutZeros(r.Body, 8);                            // 24
    PutI32(r.Body, HeadingWord(ils.TrueCourse));    // 32
    Put32(r.Body, ils.FrequencyWord);               // 36
    PutI32(r.Body, ils.Kind);                       // 40
    PutZeros(r.Body, 12);                           // 44
    // The fixed fields fill 48 bytes of the body, so a reader gets the name's length as the size
    // minus 48.
    PutText(r.Body, ils.Name);                      // 56 .. end
    return r;
}

// ---------------------------------------------------------------------------
// Ground layout lists

uint32_t ParkingWord(int32_t nameCode, int32_t number, int32_t typeCode) {
    // Each field is masked to its own bits, so an oversized value loses its high bits instead of
    // spilling into the next field: number 8192 becomes 0. Name 1, number 5 and type 2 give
    // 0x00200281.
    return (static_cast<uint32_t>(nameCode) & 0x7F) | ((static_cast<uint32_t>(number) & 0x1FFF) << 7) |
           ((static_cast<uint32_t>(typeCode) & 0xF) << 20);
}

GroundList TaxiPointList(const std::vector<TaxiPointSpec>& points) {
    // The 12 is the three 4-byte writes of the loop below. Changing the fields means changing this
    // number too, since nothing derives one from the other.
    GroundList list{static_cast<int32_t>(points.size()), 12, {}};
    for (const TaxiPointSpec& p : points) {
        PutI32(list.Elements, p.Kind);
        PutF32(list.Elements, p.X);
        PutF32(list.Elements, p.Y);
    }
    return list;
}

GroundList ParkingList(const std::vector<ParkingSpec>& spots) {
    GroundList list{static_cast<int32_t>(spots.size()), 20, {}};
    for (const ParkingSpec& s : spots) {
        PutF32(list.Elements, s.X);
        PutF32(list.Elements, s.Y);
        PutF32(list.Elements, s.Radius);
        // The word at element offset 12 is written 0. It keeps the packed word at offset 16 and
        // the element at 20 bytes.
        PutZeros(list.Elements, 4);
        Put32(list.Elements, ParkingWord(s.NameCode, s.Number, s.TypeCode));
    }
    return list;
}

GroundList TaxiPathList(const std::vector<TaxiPathSpec>& paths) {
    GroundList list{static_cast<int32_t>(paths.size()), 32, {}};
    for (const TaxiPathSpec& p : paths) {
        PutI32(list.Elements, p.Kind);       // 0
        PutZeros(list.Elements, 8);          // 4, 8
        // Start, End and NameIndex are written as given and not checked against the point or name
        // lists, so they must match the order of those lists.
        PutI32(list.Elements, p.Start);      // 12
        PutI32(list.Elements, p.End);        // 16
        PutZeros(list.Elements, 8);          // 20, 24
        PutI32(list.Elements, p.NameIndex);  // 28
    }
    return list;
}

GroundList TaxiNameList(const std::vector<std::string>& names) {
    // Element size 8 is also how GroundLayoutRecord recognises a names list.
    GroundList list{static_cast<int32_t>(names.size()), 8, {}};
    for (const std::string& name : names) PutFixedText(list.Elements, name, 8);
    return list;
}

Record GroundLayoutRecord(const std::vector<GroundList>& lists) {
    Record r{0x00011001, {}, {}};
    bool hasNames = false;
    for (const GroundList& list : lists) {
        PutI32(r.Body, list.Count);
        PutI32(r.Body, list.ElementSize);
        // The bytes are appended as they are, whatever Count and ElementSize claim, so a changed
        // field produces a mismatched list.
        AppendBytes(r.Body, list.Elements);
        // The element size alone decides, so a names list with no names still counts and no extra
        // list header is added.
        hasNames = hasNames || list.ElementSize == 8;
    }
    if (!hasNames) PutZeros(r.Body, 8);  // count 0, element size 0: the reader stops here
    return r;
}

// ---------------------------------------------------------------------------
// Facility files

namespace {

// One byte past the last position word, which lies at 0xA4. What WriteFacility appends therefore
// starts at 0xA8.
constexpr size_t kHeaderSize = 0xA8;

void PutRecord(Bytes& out, const Record& record) {
    PutI32(out, record.Type);
    // An override changes this word alone. The whole body still follows, so the next record's real
    // place does not move.
    PutI32(out, record.Size.value_or(SizeWord(record.Body.size())));
    AppendBytes(out, record.Body);
}

// Writes an airport's entry and returns the offset of its records-position
// word, to be patched once the records are placed.
size_t PutAirportEntry(Bytes& out, const Airport& airport) {
    PutI32(out, airport.EntryType);
    // The 8 covers the kind and position words. Type and size are not counted, so an entry with a
    // four-letter ident has size 12 and takes 20 bytes.
    PutI32(out, airport.EntrySize.value_or(SizeWord(8 + airport.Ident.size())));
    PutI32(out, airport.EntryKind);
    const size_t positionAt = out.size();
    // Without an override this 0 is a placeholder that WriteFacility replaces once the area's
    // position is known.
    PutI32(out, airport.RecordsPosition.value_or(0));
    PutText(out, airport.Ident);
    return positionAt;
}

void PutRawEntry(Bytes& out, const RawEntry& entry) {
    PutI32(out, entry.Type);
    PutI32(out, entry.Size.value_or(SizeWord(entry.Body.size())));
    AppendBytes(out, entry.Body);
}

struct PendingPosition {
    // An offset rather than a pointer, because the buffer may move in memory as it grows.
    size_t PatchAt = 0;       // where the records-position word of the entry is
    // Points into the caller's Facility, which has to stay unchanged until the patches are done.
    const Airport* Owner = nullptr;
    // The place of the airport in layout.RecordsPositions, where the value to patch in is found.
    size_t Block = 0, Index = 0;
};

// Writes one index block; collects the entries whose records position is to
// be filled in later.
void PutIndexBlock(Bytes& out, const IndexBlock& block, size_t blockIndex, FacilityLayout& layout,
                   std::vector<PendingPosition>& pending) {
    const size_t start = out.size();
    layout.BlockPositions.push_back(ToWord(start));
    PutI32(out, block.Type);
    PutI32(out, 0);  // size, patched below
    PutZeros(out, 12);
    const size_t entryCount = block.Airports.size() + block.ExtraEntries.size();
    // Counts the extra entries as well as the airports. An override changes the word and not what
    // is written.
    PutI32(out, block.Count.value_or(static_cast<int32_t>(entryCount)));  // 20

    // Each call adds one list, so the blocks must be written in order for the list's index to
    // equal the block's.
    std::vector<int32_t>& entries = layout.EntryPositions.emplace_back();
    for (size_t i = 0; i < block.Airports.size(); ++i) {
        entries.push_back(ToWord(out.size()));
        // PutAirportEntry writes the entry while this element is being built. Its position was
        // therefore recorded on the line before, while out.size() was still the entry's start.
        pending.push_back({PutAirportEntry(out, block.Airports[i]), &block.Airports[i], blockIndex, i});
    }
    // Extra entries get no place in the layout and nothing to patch.
    for (const RawEntry& entry : block.ExtraEntries) PutRawEntry(out, entry);

    // 24 is the block's own header: type, size, 12 zero bytes and the count.
    const size_t entryBytes = out.size() - start - 24;
    // The size leaves out the type and size words, hence 16 and not 24. A block with one airport
    // of a four-letter ident has a 20-byte entry and so size 36.
    Patch32(out, start + 4, static_cast<uint32_t>(block.Size.value_or(SizeWord(16 + entryBytes))));
}

// Writes one airport's records area: the 16-byte header, its records and,
// when asked, a zero word pair. Returns the area's position A.
size_t PutRecordsArea(Bytes& out, const Airport& airport, std::vector<int32_t>& recordPositions) {
    const size_t a = out.size();
    PutI32(out, airport.Header0);
    PutI32(out, 0);
    PutI32(out, airport.Header8);
    PutI32(out, 0);
    for (const Record& record : airport.Records) {
        // Taken before the write, so the position is that of the record's type word.
        recordPositions.push_back(ToWord(out.size()));
        PutRecord(out, record);
    }
    if (airport.Terminate) PutZeros(out, 8);
    return a;
}

void PutFacilityHeader(Bytes& out, const Facility& facility) {
    // Replaces whatever the buffer held, so this has to run before anything is appended.
    out.assign(kHeaderSize, 0);
    Patch32(out, 0x76, facility.Marker);
    Patch32(out, 0x90, static_cast<uint32_t>(facility.Word90));
}

}  // namespace

// Writes the header, the section and the records areas in the chosen order, then the airspace
// section, and fills in positions as they become known. The layout is built locally and handed
// over at the end, so an exception leaves the caller's copy untouched.
Bytes WriteFacility(const Facility& facility, FacilityLayout* layoutOut) {
    FacilityLayout layout;
    Bytes out;
    PutFacilityHeader(out, facility);

    // Sized in advance because putRecordsAreas stores by block and airport index. That also leaves
    // a sharer with an empty list of record positions.
    layout.RecordsPositions.resize(facility.Blocks.size());
    layout.RecordPositions.resize(facility.Blocks.size());
    for (size_t b = 0; b < facility.Blocks.size(); ++b) {
        layout.RecordsPositions[b].resize(facility.Blocks[b].Airports.size());
        layout.RecordPositions[b].resize(facility.Blocks[b].Airports.size());
    }
    // The records areas in block and airport order, before or after the section.
    const auto putRecordsAreas = [&] {
        for (size_t b = 0; b < facility.Blocks.size(); ++b) {
            for (size_t i = 0; i < facility.Blocks[b].Airports.size(); ++i) {
                if (facility.Blocks[b].Airports[i].SharesRecordsOf) continue;
                const size_t a = PutRecordsArea(out, facility.Blocks[b].Airports[i], layout.RecordPositions[b][i]);
                layout.RecordsPositions[b][i] = ToWord(a);
            }
        }
        // The sharers take their owners' areas, once every area is placed.
        for (size_t b = 0; b < facility.Blocks.size(); ++b) {
            // A second pass is needed because an owner may come later in the file than its sharer,
            // when its position would still be 0.
            for (size_t i = 0; i < facility.Blocks[b].Airports.size(); ++i) {
                const std::optional<AirportIndex>& owner = facility.Blocks[b].Airports[i].SharesRecordsOf;
                if (!owner) continue;
                // at() throws std::out_of_range for an owner that does not exist. Refusing an
                // owner that shares also rules out chains and an airport naming itself.
                if (facility.Blocks.at(owner->Block).Airports.at(owner->Index).SharesRecordsOf)
                    throw std::invalid_argument("an airport shares the records of an airport that writes none");
                layout.RecordsPositions[b][i] = layout.RecordsPositions[owner->Block][owner->Index];
            }
        }
    };
    // In this order the first area lies directly after the header, at 0xA8. The entries are still
    // patched later, by the same loop as in the other order.
    if (facility.RecordsBeforeSection) putRecordsAreas();

    std::vector<PendingPosition> pending;
    // With no blocks there is no terminator either, even if TerminateSection is set, and the
    // section position stays 0.
    if (!facility.Blocks.empty()) {
        layout.AirportSection = ToWord(out.size());
        for (size_t b = 0; b < facility.Blocks.size(); ++b) PutIndexBlock(out, facility.Blocks[b], b, layout, pending);
        if (facility.TerminateSection) PutZeros(out, 8);
    }

    if (!facility.RecordsBeforeSection) putRecordsAreas();
    for (const PendingPosition& p : pending) {
        // An overridden position was already written by PutAirportEntry and must survive, while
        // the layout still records the real one.
        if (!p.Owner->RecordsPosition) {
            Patch32(out, p.PatchAt, static_cast<uint32_t>(layout.RecordsPositions[p.Block][p.Index]));
        }
    }

    // A value that is set but empty still counts as a section: it adds no bytes, and its position
    // is the end of the file.
    if (facility.AirspaceSection) {
        layout.AirspaceSection = ToWord(out.size());
        AppendBytes(out, *facility.AirspaceSection);
    }

    // Both words lie inside the zeroed header, so patching them moves nothing. Overrides reach
    // these words but not the layout.
    Patch32(out, 0x9C, static_cast<uint32_t>(facility.AirportSectionPosition.value_or(layout.AirportSection)));
    Patch32(out, 0xA4, static_cast<uint32_t>(facility.AirspaceSectionPosition.value_or(layout.AirspaceSection)));
    // The move comes after the last use of layout, as the two patches above still read it.
    if (layoutOut) *layoutOut = std::move(layout);
    return out;
}

// ---------------------------------------------------------------------------
// Airspace section

Record AirspaceBoxRecord(double south, double west, double north, double east) {
    Record r{0x0001000B, {}, {}};
    // The south-west corner comes first, then the north-east. The corners are not compared or
    // sorted, so a box across 180 degrees is written as given.
    PutI32(r.Body, LatitudeWord(south));   // 8
    PutI32(r.Body, LongitudeWord(west));   // 12
    PutI32(r.Body, LatitudeWord(north));   // 16
    PutI32(r.Body, LongitudeWord(east));   // 20
    return r;
}

Record AirspaceNameRecord(const std::string& name) {
    Record r{0x00010006, {}, {}};
    PutText(r.Body, name);  // 8 .. 8 + S
    return r;
}

Record AirspacePointRecord(int32_t type, double latitude, double longitude) {
    Record r{type, {}, {}};
    PutZeros(r.Body, 4);                       // 8
    PutI32(r.Body, LatitudeWord(latitude));    // 12
    PutZeros(r.Body, 4);                       // 16
    PutI32(r.Body, LongitudeWord(longitude));  // 20
    return r;
}

Record BoundaryStartRecord(double latitude, double longitude, int32_t lowerLimit, int32_t upperLimit) {
    // The point record's body ends at offset 24, which is where the two limits continue.
    Record r = AirspacePointRecord(0x00012002, latitude, longitude);
    PutI32(r.Body, lowerLimit);  // 24
    PutI32(r.Body, upperLimit);  // 28
    return r;
}

Record AirspaceCircleRecord(int32_t radiusNm, int32_t lowerLimit, int32_t upperLimit) {
    Record r{0x00012008, {}, {}};
    // The radius goes out unscaled. The record holds no position of its own.
    PutI32(r.Body, radiusNm);    // 8
    PutZeros(r.Body, 4);         // 12
    PutI32(r.Body, lowerLimit);  // 16
    PutI32(r.Body, upperLimit);  // 20
    return r;
}

// Shares its type with ComRecord but not its layout: offset 12 is zero here instead of the com
// type, and text follows.
Record AirspaceFrequencyRecord(uint32_t frequencyWord, const std::string& facilityName) {
    Record r{0x00020001, {}, {}};
    Put32(r.Body, frequencyWord);  // 8
    PutZeros(r.Body, 4);           // 12
    PutText(r.Body, facilityName); // 16 .. 8 + S
    return r;
}

namespace {

void PutAirspaceNode(Bytes& out, const AirspaceNode& node) {
    const size_t start = out.size();
    PutI32(out, node.Type);
    PutI32(out, 0);  // size, patched below
    // With Raw set, Kind, Records and Nodes are ignored, and not even the kind and zero words are
    // added.
    if (node.Raw) {
        AppendBytes(out, *node.Raw);
    } else {
        PutI32(out, node.Kind);
        PutZeros(out, 4);
        for (const Record& record : node.Records) PutRecord(out, record);
        // Inner nodes are finished, sizes included, before the outer size is patched. A boundary
        // node with one circle record has size 8 + 24 = 32 and takes 40 bytes, so a group holding
        // just that node has size 8 + 40 = 48.
        for (const AirspaceNode& inner : node.Nodes) PutAirspaceNode(out, inner);
    }
    Patch32(out, start + 4, static_cast<uint32_t>(node.Size.value_or(SizeWord(out.size() - start - 8))));
}

}  // namespace

// The result contains sizes but no file positions, so it can be placed at any offset, as
// WriteFacility does with Facility::AirspaceSection.
Bytes WriteAirspaceSection(const AirspaceSection& section) {
    Bytes out;
    for (const AirspaceNode& node : section.Nodes) PutAirspaceNode(out, node);
    if (section.Terminate) PutZeros(out, 8);
    return out;
}

AirspaceNode AirspaceGroup(std::vector<AirspaceNode> boundaries) {
    AirspaceNode group;
    // Set explicitly because a node's default kind is 5, which BoundaryNode relies on.
    group.Kind = 4;
    group.Nodes = std::move(boundaries);
    return group;
}

AirspaceNode BoundaryNode(std::vector<Record> records) {
    AirspaceNode node;
    node.Records = std::move(records);
    return node;
}

// ---------------------------------------------------------------------------
// magdec.bgl

Bytes WriteMagdec(const std::vector<int16_t>& grid, int32_t tablePosition) {
    // 0x72 is 0x6E + 4, just enough to hold the position word.
    Bytes out(0x72, 0);
    // For zero or a negative position the table is left out, but the word is still written below.
    if (tablePosition >= 1) {
        const size_t table = static_cast<size_t>(tablePosition) + 8;
        // max keeps the header's bytes when the table would end inside them. With the default
        // position the table starts at 136, and a full grid of 65160 values gives 136 + 130320 =
        // 130456 bytes.
        out.resize(std::max(out.size(), table + 2 * grid.size()), 0);
        for (size_t i = 0; i < grid.size(); ++i) {
            const auto u = static_cast<uint16_t>(grid[i]);
            out[table + 2 * i] = static_cast<uint8_t>(u & 0xFF);
            out[table + 2 * i + 1] = static_cast<uint8_t>(u >> 8);
        }
    }
    // Written last, so that a table placed over the header cannot hide it.
    Patch32(out, 0x6E, static_cast<uint32_t>(tablePosition));
    return out;
}

// ---------------------------------------------------------------------------
// Simulator folders

namespace {

void AddKey(std::string& text, const char* key, const std::string& value, bool keepEmpty) {
    // Lets optional keys disappear when empty, while Title and Local are written with nothing
    // after the equals sign.
    if (value.empty() && !keepEmpty) return;
    text += key;
    text += '=';
    text += value;
    text += "\r\n";
}

std::string AreaHeader(size_t number) {
    char header[32];
    // Three digits is a minimum width, not a limit: 1 gives 001 and 1000 stays 1000. Even a
    // 20-digit number fits the buffer.
    std::snprintf(header, sizeof header, "[Area.%03zu]\r\n", number);
    return header;
}

// The folder a Local value names under root; empty when it would leave root.
std::optional<std::filesystem::path> LocalFolder(const std::filesystem::path& root, const std::string& local) {
    std::filesystem::path folder = root;
    std::string part;
    auto takePart = [&]() {
        // Refuses ".." wherever it stands, even where the path as a whole would stay under root,
        // as in "a/../b".
        if (part == "..") return false;
        // Skipping empty parts makes leading, doubled and trailing separators harmless:
        // "\Scenery\\World\" names the same folder as "Scenery\World".
        if (!part.empty() && part != ".") folder /= part;
        part.clear();
        return true;
    };
    for (char c : local) {
        if (c == '\\' || c == '/') {
            if (!takePart()) return std::nullopt;
        } else {
            part += c;
        }
    }
    // The last part has no separator after it and needs its own call. An empty Local ends up as
    // root itself.
    if (!takePart()) return std::nullopt;
    return folder;
}

// "PATH: the system's reason", for a file or folder that could not be written.
std::string Why(const std::filesystem::path& path, const std::string& reason) { return path.string() + ": " + reason; }

bool WriteFile(const std::filesystem::path& path, const void* data, size_t size, std::string& reason) {
    // stdio, for errno on every system: the reason of a failed open, write or close.
    errno = 0;
    // Binary mode replaces an existing file and keeps line ends as given, so the CR LF of
    // scenery.cfg is not translated.
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file) {
        reason = Why(path, std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    // Saved now because fclose may change errno before the reason is put together.
    const int writeError = errno;
    // Closed even after a failed write, to release the file. Its result matters because buffered
    // data may reach the disk only here, so a full disk can first show up at this point.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        reason = Why(path, std::strerror(!written ? writeError : errno));
        return false;
    }
    return true;
}

bool MakeFolder(const std::filesystem::path& folder, std::string& reason) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Success is judged by whether the folder is there, so one that already existed is fine. The
    // error code serves just for the reason.
    if (std::filesystem::is_directory(folder)) return true;
    reason = Why(folder, ec ? ec.message() : "not a folder");
    return false;
}

bool WriteAreaFiles(const std::filesystem::path& root, const Area& area, std::string& reason) {
    const auto local = LocalFolder(root, area.Local);
    if (!local) {
        reason = "the area folder " + area.Local + " leaves the simulator folder";
        return false;
    }
    const std::filesystem::path folder = *local / "scenery";
    // Made before the loop, so an area without files still gets its scenery folder.
    if (!MakeFolder(folder, reason)) return false;
    for (const AreaFile& file : area.Files) {
        // A separator in the name would put the file in some other folder than the one just made.
        // Files written before the refused one stay on disk.
        if (file.Name.empty() || file.Name.find_first_of("/\\") != std::string::npos) {
            reason = "the file name '" + file.Name + "' is not a plain name";
            return false;
        }
        if (!WriteFile(folder / file.Name, file.Content.data(), file.Content.size(), reason)) return false;
    }
    return true;
}

}  // namespace

std::string SceneryCfgText(const std::vector<Area>& areas) {
    std::string text = "[General]\r\nTitle=FS2002 World Scenery\r\nClean_on_Exit=TRUE\r\n";
    for (size_t i = 0; i < areas.size(); ++i) {
        const Area& area = areas[i];
        text += "\r\n";
        // Sections are numbered from 1 in list order, so moving an area in the list changes its
        // number.
        text += AreaHeader(i + 1);
        AddKey(text, "Title", area.Title, true);
        AddKey(text, "Texture_ID", area.TextureId, false);
        AddKey(text, "Remote", area.Remote, false);
        AddKey(text, "Local", area.Local, true);
        AddKey(text, "Layer", area.Layer, false);
        AddKey(text, "Active", area.Active, false);
        AddKey(text, "Required", area.Required, false);
    }
    return text;
}

// Works from the root inwards and stops at the first failure, with `reason` set by the step that
// failed. Nothing is rolled back, so a failed call can leave a partly filled folder.
bool WriteSimFolder(const std::filesystem::path& root, const SimFolder& folder, std::string& reason) {
    if (!MakeFolder(root, reason)) return false;
    const std::string cfg = SceneryCfgText(folder.Areas);
    // Written before the areas' folders are checked, so a Local that is refused afterwards already
    // stands in scenery.cfg.
    if (!WriteFile(root / "scenery.cfg", cfg.data(), cfg.size(), reason)) return false;
    for (const Area& area : folder.Areas) {
        if (!WriteAreaFiles(root, area, reason)) return false;
    }
    if (folder.Magdec) {
        // The areas may not have created this folder, for instance when there are none.
        if (!MakeFolder(root / "Scenery", reason)) return false;
        if (!WriteFile(root / "Scenery" / "magdec.bgl", folder.Magdec->data(), folder.Magdec->size(), reason))
            return false;
    }
    return true;
}

// For callers that need just success or failure; the reason is dropped.
bool WriteSimFolder(const std::filesystem::path& root, const SimFolder& folder) {
    std::string reason;
    return WriteSimFolder(root, folder, reason);
}

}  // namespace qmr::mk
