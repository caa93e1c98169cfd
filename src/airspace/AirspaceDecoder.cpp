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

// How the header at `position` reads: the file ends exactly there (Ended:
// a file may end right after its section), it is cut or lies past the end
// (Cut: a read outside the file), or both words are inside (Read).
enum class Header { Read, Ended, Cut };

Header ReadHeader(BglBuffer& buffer, int64_t position, int32_t& type, int32_t& size) {
    const auto fileLength = static_cast<int64_t>(buffer.Bytes.empty() ? 0 : buffer.Bytes.size() - 1);
    if (position == fileLength) return Header::Ended;
    if (!RequireBytes(buffer, position, 8)) return Header::Cut;
    type = Read_Int32(buffer, position);
    size = Read_Int32(buffer, position + 4);
    return Header::Read;
}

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
            if (!RequireBytes(buffer, r, 12) || nameLength > INT16_MAX) return false;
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

WalkEnd Walk_Airspace_Section(BglBuffer& buffer, const SectionStart& section, AirspaceWalkState& state) {
    const int64_t q = section.Position;
    int64_t off = 0;
    int32_t type = section.Type;
    int32_t size = section.Size;
    // The header step read the first header with plain reads: it is checked
    // here as every later one is.
    const Header first = ReadHeader(buffer, q, type, size);
    if (first == Header::Ended) return WalkEnd::Complete;
    if (first == Header::Cut) return WalkEnd::Damaged;
    for (;;) {
        const int64_t node = q + off;
        if (type == kContainer) {
            if (!RequireBytes(buffer, node, 12)) return WalkEnd::Damaged;
            if (Read_Int32(buffer, node + 8) == kHoldsGroup) {
                int32_t innerType = 0, innerSize = 0;
                const Header inner = ReadHeader(buffer, node + 16, innerType, innerSize);
                if (inner == Header::Cut) return WalkEnd::Damaged;
                if (inner == Header::Read &&
                    Walk_Airspace_Group(buffer, node + 16, innerType, innerSize, state) == WalkEnd::Damaged)
                    return WalkEnd::Damaged;
            }
        } else if (type != kSteppedOver) {
            return WalkEnd::Complete;
        }
        if (StandsStill(size)) return WalkEnd::Complete;
        off += int64_t{size} + 8;
        const Header next = ReadHeader(buffer, q + off, type, size);
        if (next == Header::Ended) return WalkEnd::Complete;
        if (next == Header::Cut) return WalkEnd::Damaged;
    }
}

WalkEnd Walk_Airspace_Group(BglBuffer& buffer, int64_t group, int32_t type, int32_t size, AirspaceWalkState& state) {
    int64_t off = 0;
    for (;;) {
        const int64_t node = group + off;
        if (type == kContainer) {
            if (!RequireBytes(buffer, node, 12)) return WalkEnd::Damaged;
            if (Read_Int32(buffer, node + 8) == kHoldsBoundary &&
                Decode_Airspace_Node(buffer, node, state) == WalkEnd::Damaged)
                return WalkEnd::Damaged;
        } else if (type != kSteppedOver) {
            return WalkEnd::Complete;
        }
        if (StandsStill(size)) return WalkEnd::Complete;
        off += int64_t{size} + 8;
        const Header next = ReadHeader(buffer, group + off, type, size);
        if (next == Header::Ended) return WalkEnd::Complete;
        if (next == Header::Cut) return WalkEnd::Damaged;
    }
}

WalkEnd Decode_Airspace_Node(BglBuffer& buffer, int64_t node, AirspaceWalkState& state) {
    bool inRange = false;
    int64_t off = 0;
    for (;;) {
        const int64_t r = node + 16 + off;
        int32_t t = 0, s = 0;
        const Header header = ReadHeader(buffer, r, t, s);
        if (header == Header::Ended) return WalkEnd::Complete;
        if (header == Header::Cut) return WalkEnd::Damaged;
        if (!IsRecordType(t)) return WalkEnd::Complete;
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
        if (StandsStill(s)) return WalkEnd::Complete;
        off += int64_t{s} + 8;
    }
}

}  // namespace qmr
