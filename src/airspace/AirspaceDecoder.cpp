// SPDX-License-Identifier: GPL-3.0-or-later
#include "airspace/AirspaceDecoder.h"

#include "bgl/FrequencyText.h"
#include "common/Numbers.h"

namespace qmr {

namespace {

constexpr int32_t kContainer = 1;
constexpr int32_t kSteppedOver = 0x00030001;
constexpr int32_t kHoldsGroup = 4;
constexpr int32_t kHoldsBoundary = 5;

constexpr int32_t kBox = 0x0001000B;
constexpr int32_t kName = 0x00010006;
constexpr int32_t kCentre = 0x00012001;
constexpr int32_t kStart = 0x00012002;
constexpr int32_t kSkipped = 0x00012003;
constexpr int32_t kLineEnd = 0x00012005;
constexpr int32_t kClockwiseArc = 0x00012006;
constexpr int32_t kCounterClockwiseArc = 0x00012007;
constexpr int32_t kCircle = 0x00012008;
constexpr int32_t kFrequency = 0x00020001;

// A size word that does not move the position forward (next = here + size + 8).
bool StandsStill(int32_t size) { return int64_t{size} + 8 <= 0; }

bool IsRecordType(int32_t t) {
    switch (t) {
        case kBox: case kName: case kCentre: case kStart: case kSkipped: case kLineEnd:
        case kClockwiseArc: case kCounterClockwiseArc: case kCircle: case kFrequency: return true;
        default: return false;
    }
}

bool IsNodeType(int32_t t) { return t == kContainer || t == kSteppedOver; }

// How the header at `position` of a list that ends at `end` at the latest
// (the end of the node the list is in) reads: an element follows (Read:
// `isElement` holds for its type), the list ends (End: `end` is reached,
// another type follows, or the file ends right there), or the header is
// cut or lies past the end of the file (Cut: damage, noted in the buffer;
// also where `end` lies before it, since a size pointed there).
enum class Header { Read, End, Cut };

Header ReadHeader(BglBuffer& buffer, int64_t position, int64_t end, bool (*isElement)(int32_t), int32_t& type,
                  int32_t& size) {
    const int64_t fileLength = FileLength(buffer);
    if (position >= end || position == fileLength) {
        if (position <= fileLength) return Header::End;
        NoteDamage(buffer, position);
        return Header::Cut;
    }
    if (!RequireBytes(buffer, position, 4)) return Header::Cut;
    type = Read_Int32(buffer, position);
    if (!isElement(type)) return Header::End;
    if (!RequireBytes(buffer, position, 8)) return Header::Cut;
    size = Read_Int32(buffer, position + 4);
    return Header::Read;
}

// Where the contents of a node of `size` at `position` end: at its own end,
// or, when the size does not move forward, at the end of what it is in
// (which that damage then ends too).
int64_t EndOf(int64_t position, int32_t size, int64_t parentEnd) {
    return StandsStill(size) ? parentEnd : position + size + 8;
}

// The top level has no end of its own: it runs until a type ends it.
constexpr int64_t kNoEnd = INT64_MAX;

void AddPoint(AirspaceRecord& airspace, const BoundaryPoint& point) {
    ++airspace.PointCount;
    airspace.Points.resize(static_cast<size_t>(airspace.PointCount));
    airspace.Points.back() = point;
}

// A point of `kind` at the latitude and longitude words at R + 12 and R + 20.
bool AddPositionPoint(BglBuffer& buffer, int64_t r, uint8_t kind, AirspaceRecord& airspace) {
    if (!RequireBytes(buffer, r, 24)) return false;
    BoundaryPoint point;
    point.Kind = kind;
    point.Latitude = AirspaceLatitude(Read_Int32(buffer, r + 12));
    point.Longitude = AirspaceLongitude(Read_Int32(buffer, r + 20));
    AddPoint(airspace, point);
    return true;
}

// Applies the record at R (type t, size S) to the entry; false on damage.
bool ApplyRecord(BglBuffer& buffer, int64_t r, int32_t t, int32_t s, AirspaceRecord& airspace) {
    switch (t) {
        case kCentre: return AddPositionPoint(buffer, r, 1, airspace);
        case kLineEnd: return AddPositionPoint(buffer, r, 5, airspace);
        case kClockwiseArc: return AddPositionPoint(buffer, r, 3, airspace);
        case kCounterClockwiseArc: return AddPositionPoint(buffer, r, 4, airspace);
        case kStart: {
            if (!RequireBytes(buffer, r, 32)) return false;
            if (!AddPositionPoint(buffer, r, 0, airspace)) return false;
            airspace.LowerLimit = Read_Int32(buffer, r + 24);
            airspace.UpperLimit = Read_Int32(buffer, r + 28);
            return true;
        }
        case kCircle: {
            if (!RequireBytes(buffer, r, 24)) return false;
            BoundaryPoint point;
            point.Kind = 2;
            point.RadiusNm = Read_Int32(buffer, r + 8);
            AddPoint(airspace, point);
            airspace.LowerLimit = Read_Int32(buffer, r + 16);
            airspace.UpperLimit = Read_Int32(buffer, r + 20);
            return true;
        }
        case kFrequency: {
            const int64_t nameLength = int64_t{s} - 8;
            if (!RequireBytes(buffer, r, 12)) return false;
            if (nameLength > INT16_MAX) {
                NoteDamage(buffer, r + 16);
                return false;
            }
            if (nameLength > 0 && !RequireBytes(buffer, r + 16, nameLength)) return false;
            // A word with hexadecimal letters is no frequency: nothing is
            // appended, but the record still names the facility.
            if (const auto mhz = FrequencyText(Read_Int32(buffer, r + 8))) airspace.Frequencies += *mhz + " Mhz  ";
            airspace.FacilityName =
                Read_Text(buffer, r + 16, nameLength > 0 ? static_cast<int16_t>(nameLength) : int16_t{0});
            return true;
        }
        default: return true;  // the name record and 0x00012003 are stepped over
    }
}

}  // namespace

double AirspaceLatitude(int32_t word) { return RoundToPlaces(word * 90.0 / 10001750.0, 4); }

double AirspaceLongitude(int32_t word) { return RoundToPlaces(word * 360.0 / 4294967296.0, 4); }

namespace {

WalkEnd WalkSection(BglBuffer& buffer, int64_t q, AirspaceWalkState& state) {
    // The section must lie inside the file; its end word may be all it holds.
    if (!RequireBytes(buffer, q, 4)) return WalkEnd::Damaged;
    for (int64_t node = q;;) {
        int32_t type = 0, size = 0;
        const Header header = ReadHeader(buffer, node, kNoEnd, IsNodeType, type, size);
        if (header == Header::End) return WalkEnd::Complete;
        if (header == Header::Cut) return WalkEnd::Damaged;
        if (type == kContainer) {
            if (!RequireBytes(buffer, node, 12)) return WalkEnd::Damaged;
            if (Read_Int32(buffer, node + 8) == kHoldsGroup &&
                Walk_Airspace_Group(buffer, node + 16, EndOf(node, size, kNoEnd), state) == WalkEnd::Damaged)
                return WalkEnd::Damaged;
        }
        if (StandsStill(size)) {
            NoteDamage(buffer, node);
            return WalkEnd::Complete;
        }
        node += int64_t{size} + 8;
    }
}

}  // namespace

WalkEnd Walk_Airspace_Section(BglBuffer& buffer, const SectionStart& section, AirspaceWalkState& state) {
    // The header step's words are read again here, checked as every later header is.
    const int64_t damagesBefore = buffer.Damages;
    const WalkEnd end = WalkSection(buffer, section.Position, state);
    return buffer.Damages > damagesBefore ? WalkEnd::Damaged : end;
}

WalkEnd Walk_Airspace_Group(BglBuffer& buffer, int64_t group, int64_t groupEnd, AirspaceWalkState& state) {
    for (int64_t node = group;;) {
        int32_t type = 0, size = 0;
        const Header header = ReadHeader(buffer, node, groupEnd, IsNodeType, type, size);
        if (header == Header::End) return WalkEnd::Complete;
        if (header == Header::Cut) return WalkEnd::Damaged;
        if (type == kContainer) {
            if (!RequireBytes(buffer, node, 12)) return WalkEnd::Damaged;
            if (Read_Int32(buffer, node + 8) == kHoldsBoundary &&
                Decode_Airspace_Node(buffer, node, EndOf(node, size, groupEnd), state) == WalkEnd::Damaged)
                return WalkEnd::Damaged;
        }
        if (StandsStill(size)) {
            NoteDamage(buffer, node);
            return WalkEnd::Complete;
        }
        node += int64_t{size} + 8;
    }
}

WalkEnd Decode_Airspace_Node(BglBuffer& buffer, int64_t node, int64_t nodeEnd, AirspaceWalkState& state) {
    bool inRange = false;
    for (int64_t r = node + 16;;) {
        int32_t t = 0, s = 0;
        const Header header = ReadHeader(buffer, r, nodeEnd, IsRecordType, t, s);
        if (header == Header::End) return WalkEnd::Complete;
        if (header == Header::Cut) return WalkEnd::Damaged;
        if (t == kBox) {
            if (!RequireBytes(buffer, r, 24)) return WalkEnd::Damaged;
            const double south = AirspaceLatitude(Read_Int32(buffer, r + 8));
            const double west = AirspaceLongitude(Read_Int32(buffer, r + 12));
            const double north = AirspaceLatitude(Read_Int32(buffer, r + 16));
            const double east = AirspaceLongitude(Read_Int32(buffer, r + 20));
            const double lat = state.AirportLatitude, lon = state.AirportLongitude;
            if (south < lat && lat < north && west < lon && lon < east) {
                ++state.AirspaceCount;
                state.Airspaces.resize(static_cast<size_t>(state.AirspaceCount));
                inRange = true;
            }
        } else if (inRange) {
            if (!ApplyRecord(buffer, r, t, s, state.Airspaces.back())) return WalkEnd::Damaged;
        }
        if (StandsStill(s)) {
            NoteDamage(buffer, r);
            return WalkEnd::Complete;
        }
        r += int64_t{s} + 8;
    }
}

}  // namespace qmr
