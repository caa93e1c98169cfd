// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgl/AirportDecoder.h"

#include <cmath>

#include "bgl/FrequencyText.h"
#include "bgl/GroundLayout.h"
#include "common/Numbers.h"
#include "common/Text1252.h"

namespace qmr {

namespace {

constexpr int32_t kIndexBlock = 0x00030001;
constexpr int32_t kAirportEntry = 0x00030002;
constexpr int32_t kAddedAirport = 0x00050001;

constexpr int32_t kReferencePoint = 0x00010001;
constexpr int32_t kRunway = 0x00010002;
constexpr int32_t kSkipped3 = 0x00010003;
constexpr int32_t kIls = 0x00010004;
constexpr int32_t kSkipped5 = 0x00010005;
constexpr int32_t kName = 0x00010006;
constexpr int32_t kGroundLayout = 0x00011001;
constexpr int32_t kCom = 0x00020001;

constexpr double kDegreeToRadian = Pi / 180;
// An airport's COM records beyond its fields are kept up to this many (the
// frequencies file counts them in 16 bits).
constexpr size_t kMostOtherFrequencies = 1000;

// A size word that does not move the position forward (next = here + size + 8).
bool StandsStill(int32_t size) { return int64_t{size} + 8 <= 0; }

bool IsRecordType(int32_t type) {
    switch (type) {
        case kReferencePoint: case kRunway: case kSkipped3: case kIls: case kSkipped5:
        case kName: case kGroundLayout: case kCom:
            return true;
        default:
            return false;
    }
}

// Damage that ends only the structure it is in: noted, and the walk goes on.
WalkEnd PassOver(BglBuffer& buffer, int64_t position) {
    NoteDamage(buffer, position);
    return WalkEnd::Complete;
}

// A text whose length comes from the file: it must fit 16 bits and lie
// inside the buffer; either failure is damage at the text. A length of 0 or
// less is the empty text.
bool RequireText(BglBuffer& buffer, int64_t position, int64_t length) {
    if (length > INT16_MAX) {
        NoteDamage(buffer, position);
        return false;
    }
    return RequireBytes(buffer, position, length > 0 ? length : 0);
}

// Text of a length taken from the file, checked with RequireText.
std::string TextAt(BglBuffer& buffer, int64_t position, int64_t length) {
    return Read_Text(buffer, position, length <= 0 ? int16_t{0} : static_cast<int16_t>(length));
}

// What a text checked with RequireText costs: the bytes it is read from.
int64_t TextCost(int64_t length) { return length > 0 ? length : 0; }

double LatitudeOf(int32_t word) { return word * 90.0 / 10001750.0; }
double LongitudeOf(int32_t word) { return word * 360.0 / 4294967296.0; }
// Headings and ILS courses: (word / 65536) * 360 / 65536, in -180..180.
double HeadingOf(int32_t word) { return (word / 65536.0) * 360.0 / 65536.0; }

const char* PrimarySuffix(int32_t code) {
    static const char* const suffixes[] = {"", "L", "R", "C", "H"};
    return code >= 0 && code <= 4 ? suffixes[code] : "";
}

const char* SecondarySuffix(int32_t code) {
    static const char* const suffixes[] = {"", "R", "L", "C", "H"};
    return code >= 0 && code <= 4 ? suffixes[code] : "";
}

std::string* ComField(AirportEntry& entry, int32_t comType) {
    switch (comType) {
        case 1: return &entry.FreqAtis;
        case 5: return &entry.FreqGround;
        case 6: return &entry.FreqTower;
        case 7: return &entry.FreqClearance;
        case 8: return &entry.FreqApproach;
        case 9: return &entry.FreqDeparture;
        case 10: return &entry.FreqCenter;
        default: return nullptr;
    }
}

// Two whole-degree directions are the same when they differ by a multiple of 360.
bool SameDirection(double a, double b) {
    const int64_t difference = RoundTo<int64_t>(a) - RoundTo<int64_t>(b);
    return difference % 360 == 0;
}

// The runway being decoded, kept for the ILS records that follow it.
struct RunwayGeometry {
    double Heading = 0;
    double Reciprocal = 0;
    double PrimaryLat = 0, PrimaryLon = 0;
    double SecondaryLat = 0, SecondaryLon = 0;
};

double WrapLongitudeOnce(double longitude) {
    if (longitude > 180) return longitude - 360;
    if (longitude < -180) return longitude + 360;
    return longitude;
}

// Appends the runway record at R; returns false when its fields run past the end.
bool DecodeRunway(BglBuffer& buffer, int64_t r, AirportEntry& entry, const MagVarGrid& grid,
                  RunwayGeometry& geometry) {
    if (!RequireBytes(buffer, r, 56)) return false;
    const double latitude = LatitudeOf(Read_Int32(buffer, r + 12));
    const double longitude = LongitudeOf(Read_Int32(buffer, r + 20));
    const int32_t elevationWord = Read_Int32(buffer, r + 28);
    const int32_t headingWord = Read_Int32(buffer, r + 32);
    const int32_t lengthFt = Read_Int32(buffer, r + 40);
    const int32_t widthFt = Read_Int32(buffer, r + 44);
    const int32_t code = Read_Int32(buffer, r + 48);
    const int32_t number = Read_Int32(buffer, r + 52);

    const double h = HeadingOf(headingWord);
    const double reciprocal = (headingWord / 65536.0 - 32768) * 360.0 / 65536.0;
    double length = lengthFt * 0.3048;
    // Long runways are drawn 30 m inside each threshold.
    if (length > 300) length -= 60;
    const double dn = std::cos(h * kDegreeToRadian) * length;
    const double de = std::sin(h * kDegreeToRadian) * length;
    const double dLat = dn * 360 * 0.5 / 40007000;
    const double dLon = de * 360 * 0.5 / (std::cos(latitude * kDegreeToRadian) * 40007000);

    geometry.Heading = h;
    geometry.Reciprocal = reciprocal;
    geometry.PrimaryLat = latitude - dLat;
    geometry.PrimaryLon = WrapLongitudeOnce(longitude - dLon);
    geometry.SecondaryLat = latitude + dLat;
    geometry.SecondaryLon = WrapLongitudeOnce(longitude + dLon);

    RunwayDesignators designators = Designators(number, code);
    RunwayRecord runway;
    runway.PrimaryDesignator = std::move(designators.Primary);
    runway.SecondaryDesignator = std::move(designators.Secondary);
    runway.PrimaryLat = geometry.PrimaryLat;
    runway.PrimaryLon = geometry.PrimaryLon;
    runway.SecondaryLat = geometry.SecondaryLat;
    runway.SecondaryLon = geometry.SecondaryLon;
    runway.ElevationFt = RoundTo<int32_t>(elevationWord / 0.3048);
    runway.PrimaryMagHeading = Magnetic_From_True(grid, h, geometry.PrimaryLat, geometry.PrimaryLon);
    runway.SecondaryMagHeading = Magnetic_From_True(grid, reciprocal, geometry.SecondaryLat, geometry.SecondaryLon);
    runway.LengthFt = lengthFt;
    runway.WidthFt = widthFt;

    ++entry.RunwayCount;
    entry.Runways.resize(static_cast<size_t>(entry.RunwayCount) + 1);
    entry.Runways[static_cast<size_t>(entry.RunwayCount) - 1] = std::move(runway);
    return true;
}

// Appends the ILS record at R of size S when it is of kind 4; returns false
// on damage or when the budget cannot pay for its name.
bool DecodeIls(BglBuffer& buffer, int64_t r, int32_t size, AirportEntry& entry, const MagVarGrid& grid,
               const RunwayGeometry& runway, DecodeBudget& budget) {
    if (!RequireBytes(buffer, r, 44)) return false;
    if (Read_Int32(buffer, r + 40) != 4) return true;
    const int64_t nameLength = int64_t{size} + 8 - 56;
    if (!RequireText(buffer, r + 56, nameLength)) return false;
    if (!Spend(budget, TextCost(nameLength))) return false;

    IlsRecord ils;
    ils.Latitude = LatitudeOf(Read_Int32(buffer, r + 12));
    ils.Longitude = LongitudeOf(Read_Int32(buffer, r + 20));
    if (ils.Longitude > 180) ils.Longitude -= 360;
    const double course = HeadingOf(Read_Int32(buffer, r + 32));
    ils.Frequency = FrequencyText(Read_Int32(buffer, r + 36)).value_or(std::string());
    ils.Name = TextAt(buffer, r + 56, nameLength);
    ils.MagHeading = Magnetic_From_True(grid, RoundHalfEven(course), ils.Latitude, ils.Longitude);
    // An ILS serving one end of the runway is moved onto that end. Courses
    // and headings are compared as directions: the reciprocal lies in
    // -360..0 while a course lies in -180..180.
    if (SameDirection(course, runway.Heading)) {
        ils.Latitude = runway.PrimaryLat;
        ils.Longitude = runway.PrimaryLon;
    } else if (SameDirection(course, runway.Reciprocal)) {
        ils.Latitude = runway.SecondaryLat;
        ils.Longitude = runway.SecondaryLon;
    }

    ++entry.IlsCount;
    entry.IlsList.resize(static_cast<size_t>(entry.IlsCount) + 1);
    entry.IlsList[static_cast<size_t>(entry.IlsCount) - 1] = std::move(ils);
    return true;
}

}  // namespace

RunwayDesignators Designators(int32_t number, int32_t code) {
    RunwayDesignators result;
    if (number > 36) {
        result.Primary = std::to_string(number);
        return result;
    }
    int64_t opposite = int64_t{number} + 18;
    if (opposite > 36) opposite -= 36;
    result.Primary = std::to_string(number) + PrimarySuffix(code);
    result.Secondary = std::to_string(opposite) + SecondarySuffix(code);
    return result;
}

namespace {

WalkEnd DecodeRecords(BglBuffer& buffer, int64_t recordsPosition, AirportEntry& entry, const MagVarGrid& grid,
                      DecodeBudget& budget, TaxiPathNaming& naming) {
    GeoPoint referencePoint;
    int64_t off = 0;
    for (;;) {
        const int64_t r = recordsPosition + 16 + off;
        // Any other type, or the end of the file, ends the records.
        const int32_t type = Peek_Int32(buffer, r);
        if (!IsRecordType(type)) return WalkEnd::Complete;
        if (!RequireBytes(buffer, r, 8)) return WalkEnd::Damaged;
        if (!Spend(budget, kRecordHeaderCost)) return WalkEnd::Damaged;
        const int32_t size = Read_Int32(buffer, r + 4);
        if (StandsStill(size)) return PassOver(buffer, r);

        switch (type) {
            case kReferencePoint:
                if (!RequireBytes(buffer, r, 24)) return WalkEnd::Damaged;
                entry.Latitude = LatitudeOf(Read_Int32(buffer, r + 12));
                entry.Longitude = LongitudeOf(Read_Int32(buffer, r + 20));
                referencePoint = {entry.Latitude, entry.Longitude};
                break;
            case kName:
                if (!RequireText(buffer, r + 8, size)) return WalkEnd::Damaged;
                if (!Spend(budget, TextCost(size))) return WalkEnd::Damaged;
                entry.Name = UpperCase1252(TextAt(buffer, r + 8, size));
                break;
            case kCom: {
                if (!RequireBytes(buffer, r, 16)) return WalkEnd::Damaged;
                const int32_t type = Read_Int32(buffer, r + 12);
                std::string* field = ComField(entry, type);
                std::optional<std::string> text = FrequencyText(Read_Int32(buffer, r + 8));
                if (!text) break;
                if (field && field->empty()) *field = std::move(*text);
                else if (entry.OtherFrequencies.size() < kMostOtherFrequencies)
                    entry.OtherFrequencies.push_back({type, std::move(*text)});
                break;
            }
            case kGroundLayout:
                if (Decode_Ground_Layout(buffer, r, entry, referencePoint, budget, naming) == WalkEnd::Damaged)
                    return WalkEnd::Damaged;
                break;
            case kRunway: {
                RunwayGeometry geometry;
                if (!DecodeRunway(buffer, r, entry, grid, geometry)) return WalkEnd::Damaged;
                off += int64_t{size} + 8;
                // The ILS records right after a runway belong to it.
                for (;;) {
                    const int64_t ilsPosition = recordsPosition + 16 + off;
                    if (Peek_Int32(buffer, ilsPosition) != kIls) break;
                    if (!RequireBytes(buffer, ilsPosition, 8)) return WalkEnd::Damaged;
                    if (!Spend(budget, kRecordHeaderCost)) return WalkEnd::Damaged;
                    const int32_t ilsSize = Read_Int32(buffer, ilsPosition + 4);
                    if (StandsStill(ilsSize)) return PassOver(buffer, ilsPosition);
                    if (!DecodeIls(buffer, ilsPosition, ilsSize, entry, grid, geometry, budget))
                        return WalkEnd::Damaged;
                    off += int64_t{ilsSize} + 8;
                }
                continue;
            }
            default:  // the skipped record types
                break;
        }
        off += int64_t{size} + 8;
    }
}

}  // namespace

WalkEnd Decode_Airport_Record(BglBuffer& buffer, int64_t recordsPosition, AirportEntry& entry,
                              const MagVarGrid& grid, DecodeBudget& budget) {
    // Every names list of the records renames the paths decoded so far; the
    // names are final once the records end, damaged or not.
    TaxiPathNaming naming;
    const WalkEnd end = DecodeRecords(buffer, recordsPosition, entry, grid, budget, naming);
    FinishPathNames(naming, entry.TaxiPaths);
    return end;
}

namespace {

// The section's blocks, as Walk_Airport_Section describes.
WalkEnd WalkBlocks(BglBuffer& buffer, const SectionStart& section, AirportWalkState& state) {
    const int64_t p = section.Position;
    // The section must lie inside the file; its end word may be all it holds.
    if (!RequireBytes(buffer, p, 4)) return WalkEnd::Damaged;
    DecodeBudget budget{state.Budget.value_or(kBudgetPerFileByte * FileLength(buffer))};
    int64_t off = 0;
    int32_t type = section.Type;
    int32_t size = section.Size;
    while (type == kIndexBlock) {
        const int64_t block = p + off;
        if (!RequireBytes(buffer, block, 24)) return WalkEnd::Damaged;
        if (StandsStill(size)) {
            NoteDamage(buffer, block);
            return WalkEnd::Damaged;
        }
        const int64_t count = Read_Int32(buffer, block + 20);
        // The count is bounded by the bytes the block holds: entries are
        // examined only up to the block's end.
        const int64_t blockEnd = block + size + 8;

        int64_t e = 0;
        for (int64_t j = 0; j <= count; ++j) {
            const int64_t x = block + 24 + e;
            // One position past the last counted entry is examined, no further.
            if (x > blockEnd) break;
            // That position holds the next block, the section's end word or
            // nothing (the file may end there): it is looked at, and read
            // only when it holds an airport entry.
            if ((j == count || x == blockEnd) && Peek_Int32(buffer, x) != kAirportEntry) break;
            if (!RequireBytes(buffer, x, 8)) return WalkEnd::Damaged;
            const int32_t entryType = Read_Int32(buffer, x);
            const int32_t entrySize = Read_Int32(buffer, x + 4);
            if (StandsStill(entrySize)) {
                PassOver(buffer, x);  // ends the block
                break;
            }
            if (entryType != kAirportEntry) {
                e += int64_t{entrySize} + 8;
                continue;
            }
            if (!RequireBytes(buffer, x, 16)) return WalkEnd::Damaged;
            const int32_t kind = Read_Int32(buffer, x + 8);
            const int32_t recordsPosition = Read_Int32(buffer, x + 12);
            if (kind == kAddedAirport && recordsPosition > 0) {
                if (!RequireBytes(buffer, recordsPosition, 12)) return WalkEnd::Damaged;
                const bool header = Read_Int32(buffer, recordsPosition) == 1 &&
                                    Read_Int32(buffer, int64_t{recordsPosition} + 8) == 1;
                if (header && !state.DatabaseLoaded) {
                    const int64_t identLength = int64_t{entrySize} - 8;
                    if (!RequireText(buffer, x + 16, identLength)) return WalkEnd::Damaged;
                    AirportEntry entry;
                    entry.Ident = TextAt(buffer, x + 16, identLength);
                    const WalkEnd end = Decode_Airport_Record(buffer, recordsPosition, entry, state.Grid, budget);
                    if (budget.Overspent) {
                        // More than a file of this length holds: these records
                        // share their bytes with what was decoded before (most
                        // often, other entries point at them too).
                        NoteDamage(buffer, x);
                        return WalkEnd::Damaged;
                    }
                    ++state.AirportCount;
                    state.AirportDb.resize(static_cast<size_t>(state.AirportCount) + 1);
                    state.AirportDb[static_cast<size_t>(state.AirportCount) - 1] = std::move(entry);
                    if (end == WalkEnd::Damaged) return WalkEnd::Damaged;
                }
            }
            e += int64_t{entrySize} + 8;
        }
        off += int64_t{size} + 8;
        // Any other type, or the end of the file, ends the section.
        type = Peek_Int32(buffer, p + off);
        size = Peek_Int32(buffer, p + off + 4);
    }
    return WalkEnd::Complete;
}

}  // namespace

WalkEnd Walk_Airport_Section(BglBuffer& buffer, const SectionStart& section, AirportWalkState& state) {
    const int64_t damagesBefore = buffer.Damages;
    const WalkEnd end = WalkBlocks(buffer, section, state);
    return buffer.Damages > damagesBefore ? WalkEnd::Damaged : end;
}

}  // namespace qmr
