// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgl/GroundLayout.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "common/Numbers.h"
#include "common/Text1252.h"

namespace qmr {

namespace {

// Decodes a run of ground layout lists, each a count and an element size followed by its elements,
// into the airport entry. Decode_Ground_Layout walks the list headers, pays the budget for each
// list and lets the element size choose its decoder. Points and parkings go through OffsetPoint to
// become coordinates, while paths leave with number texts as names, which StartPathNames groups
// for a later names list to replace. The order of the lists therefore matters: a names list
// renames only paths decoded before it.
constexpr int32_t kPointSize = 12;
constexpr int32_t kParkingSize = 20;
constexpr int32_t kPathSize = 32;
constexpr int32_t kNameSize = 8;

// Indexed by name code. Element 0 has no text, so ParkingName must turn code 0 into another index
// before it reads the table.
const char* const kParkingNames[38] = {
    nullptr,      "Parking",    "N Parking", "NE Parking", "E Parking", "SE Parking", "S Parking",
    "SW Parking", "W Parking",  "NW Parking", "Gate",      "Dock",      "Gate A",     "Gate B",
    "Gate C",     "Gate D",     "Gate E",    "Gate F",     "Gate G",    "Gate H",     "Gate I",
    "Gate J",     "Gate K",     "Gate L",    "Gate M",     "Gate N",    "Gate O",     "Gate P",
    "Gate Q",     "Gate R",     "Gate S",    "Gate T",     "Gate U",    "Gate V",     "Gate W",
    "Gate X",     "Gate Y",     "Gate Z",
};

// The position of a point given in metres east (x) and north (y) of the
// reference point: two separate moves from the reference point, not chained.
struct Reference {
    // Supplies the coordinate that stays as it is when an offset is 0.
    GeoPoint Point;
    // Built from the same point once per block and shared by all its elements.
    OffsetOrigin Origin;
};

// The sign only picks the bearing and the distance passed on is positive: x = -50 becomes 50 m
// along 270.
GeoPoint OffsetPoint(const Reference& ref, double x, double y) {
    GeoPoint point = ref.Point;
    if (x < 0) point.Longitude = Offset_Longitude(ref.Origin, 270, -x);
    if (x > 0) point.Longitude = Offset_Longitude(ref.Origin, 90, x);
    if (y < 0) point.Latitude = Offset_Latitude(ref.Origin, 180, -y);
    if (y > 0) point.Latitude = Offset_Latitude(ref.Origin, 0, y);
    return point;
}

// Lists are decoded only as far as their elements lie wholly inside the
// buffer, so their fields are read without the checked reads' tests.
double SingleAt(const BglBuffer& buffer, int64_t position) {
    return Single_From_Bits(static_cast<uint32_t>(Word_Inside(buffer, position)));
}

// How many of a list's `count` elements of `size` bytes lie wholly inside the
// buffer. `position` is past a list header read as valid, so it is not negative.
int32_t CompleteElements(const BglBuffer& buffer, int64_t position, int32_t count, int32_t size) {
    // Signed 64-bit, so a list that starts past the end gives a negative number here and no
    // elements, not a huge unsigned one.
    const int64_t available = static_cast<int64_t>(buffer.Bytes.size()) - position;
    if (available <= 0) return 0;
    // The division drops a partial element: with 100 bytes left, a list of 10 points of 12 bytes
    // yields 8.
    const int64_t complete = available / size;
    return complete < count ? static_cast<int32_t>(complete) : count;
}

void DecodePoints(BglBuffer& buffer, int64_t at, int32_t count, AirportEntry& entry, const Reference& ref) {
    entry.TaxiPoints.assign(static_cast<size_t>(count), TaxiPointRecord{});
    entry.TaxiPointCount = count;
    for (int32_t i = 0; i < count; ++i, at += kPointSize) {
        TaxiPointRecord& point = entry.TaxiPoints[static_cast<size_t>(i)];
        point.Kind = Word_Inside(buffer, at);
        const GeoPoint position = OffsetPoint(ref, SingleAt(buffer, at + 4), SingleAt(buffer, at + 8));
        point.Latitude = position.Latitude;
        point.Longitude = position.Longitude;
    }
}

void DecodeParkings(BglBuffer& buffer, int64_t at, int32_t count, AirportEntry& entry, const Reference& ref) {
    entry.Parkings.assign(static_cast<size_t>(count), ParkingRecord{});
    entry.ParkingCount = count;
    for (int32_t i = 0; i < count; ++i, at += kParkingSize) {
        ParkingRecord& spot = entry.Parkings[static_cast<size_t>(i)];
        const GeoPoint position = OffsetPoint(ref, SingleAt(buffer, at), SingleAt(buffer, at + 4));
        spot.Latitude = position.Latitude;
        spot.Longitude = position.Longitude;
        spot.RadiusFt = RoundTo<int32_t>(SingleAt(buffer, at + 8) / 0.3048);
        const uint32_t packed = static_cast<uint32_t>(Word_Inside(buffer, at + 16));
        spot.Name = ParkingName(static_cast<int32_t>(packed & 0x7F), static_cast<int32_t>((packed >> 7) & 0x1FFF));
    }
}

void DecodePaths(BglBuffer& buffer, int64_t at, int32_t count, AirportEntry& entry) {
    entry.TaxiPaths.assign(static_cast<size_t>(count), TaxiPathRecord{});
    entry.TaxiPathCount = count;
    for (int32_t i = 0; i < count; ++i, at += kPathSize) {
        TaxiPathRecord& path = entry.TaxiPaths[static_cast<size_t>(i)];
        path.Kind = Word_Inside(buffer, at);
        path.Start = Word_Inside(buffer, at + 12);
        path.End = Word_Inside(buffer, at + 16);
        path.Name = std::to_string(Word_Inside(buffer, at + 28));
    }
}

// Taxiway and runway paths are named by the list's names; see TaxiPathNames.h.
void DecodeNames(BglBuffer& buffer, int64_t at, int32_t count, AirportEntry& entry, TaxiPathNaming& naming) {
    // Holds only the names that are complete, so in a cut-off list a path whose index lies beyond
    // them keeps its number text.
    std::vector<std::string> names(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) names[static_cast<size_t>(i)] = Read_Text(buffer, at + int64_t{i} * kNameSize, kNameSize);
    ApplyNamesList(naming, names, entry);
}

}  // namespace

double Single_From_Bits(uint32_t word) {
    const bool negative = (word >> 31) != 0;
    const uint32_t exponent = (word >> 23) & 0xFF;
    const uint32_t fraction = word & 0x7FFFFF;
    // Keeps infinities and not-a-number out of the offset arithmetic and the rounding of the
    // radius.
    if (exponent == 255) return 0;
    // Zero has to leave before the last branch, which would turn it into 2^-127.
    if (exponent == 0 && fraction == 0) return negative ? -0.0 : 0.0;
    if (exponent != 0) {
        float value;
        std::memcpy(&value, &word, sizeof value);
        return value;
    }
    // A zero exponent is read as if the leading 1 were present.
    const double value = std::ldexp(1.0 + fraction / 8388608.0, -127);
    // For example 0x80400000 has fraction 0.5 and gives -1.5 * 2^-127.
    return negative ? -value : value;
}

std::string ParkingName(int32_t nameCode, int32_t number) {
    // Upper-cased once: every parking spot of every airport takes one.
    static const std::vector<std::string> upper = [] {
        std::vector<std::string> names(38);
        for (size_t i = 1; i < names.size(); ++i) names[i] = UpperCase1252(kParkingNames[i]);
        return names;
    }();
    const bool known = nameCode >= 1 && nameCode <= 37;
    const std::string& text = upper[static_cast<size_t>(known ? nameCode : 1)];
    char digits[12];
    const auto printed = std::to_chars(digits, digits + sizeof digits, number);
    std::string name;
    name.reserve(text.size() + 1 + static_cast<size_t>(printed.ptr - digits));
    name.append(text).append(1, ' ').append(digits, printed.ptr);
    return name;
}

WalkEnd Decode_Ground_Layout(BglBuffer& buffer, int64_t blockPosition, AirportEntry& entry,
                             const GeoPoint& referencePoint, DecodeBudget& budget, TaxiPathNaming& naming) {
    const Reference ref{referencePoint, OffsetOrigin(referencePoint.Latitude, referencePoint.Longitude)};
    // Offset from the block's start; the first list header follows the block's first 8 bytes.
    int64_t k = 8;
    for (;;) {
        const int64_t header = blockPosition + k;
        const int32_t count = Read_Int32(buffer, header);
        const int32_t size = Read_Int32(buffer, header + 4);
        k += 8;
        // The element size is the only mark of a list's kind, so a value that is none of the four
        // is taken as the normal end of the lists.
        if (size != kPointSize && size != kParkingSize && size != kPathSize && size != kNameSize)
            return WalkEnd::Complete;
        // Checked before the count is used to size a vector or to work out a cost.
        if (count < 0 || count > kMaxGroundListCount) {
            NoteDamage(buffer, header);  // ends the block; the airport's records go on
            return WalkEnd::Complete;
        }

        const int64_t at = blockPosition + k;
        // Elements cut off by the end of the file are not applied.
        const int32_t complete = CompleteElements(buffer, at, count, size);
        // Paid before anything is allocated, and only for elements that are really there: 100
        // complete points cost 8 + 1200 = 1208 bytes.
        if (!Spend(budget, kListHeaderCost + int64_t{complete} * size)) return WalkEnd::Damaged;
        switch (size) {
            case kPointSize: DecodePoints(buffer, at, complete, entry, ref); break;
            case kParkingSize: DecodeParkings(buffer, at, complete, entry, ref); break;
            case kPathSize:
                DecodePaths(buffer, at, complete, entry);
                // Must follow DecodePaths, since it reads the new kinds and names. It also drops
                // the groups of the former list, whose positions would now point at other paths.
                StartPathNames(naming, entry.TaxiPaths);
                break;
            default: DecodeNames(buffer, at, complete, entry, naming); break;
        }
        // The complete elements have been applied by now; Damaged only tells the caller that the
        // list was cut short.
        if (complete < count) {
            RequireBytes(buffer, at + int64_t{complete} * size, size);  // notes where the file broke
            return WalkEnd::Damaged;
        }
        // The names list is the block's last.
        if (size == kNameSize) return WalkEnd::Complete;
        // Here every element was complete, so the full count leads to the next header.
        k += int64_t{count} * size;
    }
}

}  // namespace qmr
