// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkscenery/SceneryWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>

namespace qmr::mk {
namespace {

// Pins down the bytes and text that the scenery writer produces, from single encoded numbers up to
// a whole folder tree. SmallFacility gives a minimal facility; tests change their own copy, write
// it with WriteFacility and use the returned FacilityLayout to find the words to check. One test
// fixes the offsets as literal numbers, and later ones can then follow size words and layout
// positions instead. The ground layout, magdec and scenery.cfg tests have their own inputs, and
// the folder tests write to a temporary directory that is deleted afterwards.
int32_t Word(const Bytes& b, size_t at) { return static_cast<int32_t>(Get32(b, at)); }

// The two bytes are joined as an int and then narrowed, so E0 B1 is 0xB1E0 = 45536 and becomes
// -20000. Unlike Get32, which gives zero past the end, at() throws there.
int16_t Half(const Bytes& b, size_t at) { return static_cast<int16_t>(b.at(at) | (b.at(at + 1) << 8)); }

// The range must lie inside the buffer, since nothing is checked here. Zero bytes are kept, so
// padding can be compared too.
std::string TextAt(const Bytes& b, size_t at, size_t n) {
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// ---------------------------------------------------------------------------
// Encodings

struct AngleCase {
    double Degrees;
    int32_t Word;
};

// 90 degrees is 10001750 units: 47.5 gives 5278701.39, rounded to 5278701. The value isn't limited
// to 90, as -122.25 shows.
TEST(SceneryEncodings, LatitudeWordScalesAndRounds) {
    const AngleCase cases[] = {
        {0, 0}, {90, 10001750}, {-90, -10001750}, {45, 5000875}, {47.5, 5278701}, {-122.25, -13585710},
    };
    for (const auto& c : cases) EXPECT_EQ(LatitudeWord(c.Degrees), c.Word) << c.Degrees;
}

// A full circle is 2^32 units, so one degree is 11930464.71 and rounds to 11930465. Only the low
// 32 bits are kept and read as signed: 270 and -90 share a word, 360 is 0 again, and 180 is 2^31,
// which reads as INT32_MIN. Both functions must agree on every case.
TEST(SceneryEncodings, LongitudeAndHeadingWordsWrapToSigned) {
    const AngleCase cases[] = {
        {0, 0},
        {90, 0x40000000},
        {-90, static_cast<int32_t>(0xC0000000)},
        {270, static_cast<int32_t>(0xC0000000)},  // written as the word of -90
        {180, INT32_MIN},
        {-180, INT32_MIN},
        {360, 0},
        {450, 0x40000000},
        {1, 11930465},
        {-122.25, -1458499311},
        {359.9999999, -1},
        {-1e-7, -1},
        {std::ldexp(45.0, -30), 0},   // exactly half a unit: to even
        {std::ldexp(135.0, -30), 2},  // one and a half units: to even
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LongitudeWord(c.Degrees), c.Word) << c.Degrees;
        EXPECT_EQ(HeadingWord(c.Degrees), c.Word) << c.Degrees;
    }
}

// Each decimal digit takes one hex digit, with four digits after the point: 118.3 is 1183000
// ten-thousandths, written 0x01183000. A negative frequency gives 0 and one that is too large
// gives all nines.
TEST(SceneryEncodings, FrequencyWordWritesDecimalDigitsAsHex) {
    const struct {
        double Mhz;
        uint32_t Word;
    } cases[] = {
        {118.3, 0x01183000},  {110.3, 0x01103000}, {121.0, 0x01210000}, {118.25, 0x01182500},
        {119.15, 0x01191500}, {108.1, 0x01081000}, {0, 0},              {-5, 0},
        {1e9, 0x99999999},
    };
    for (const auto& c : cases) EXPECT_EQ(FrequencyWord(c.Mhz), c.Word) << c.Mhz;
}

// Here a full circle is 2^16, about 182.04 per degree: 5.49 gives 999.4 and so 999. 180 is 32768,
// one more than int16_t holds, and wraps to -32768.
TEST(SceneryEncodings, VariationValueScalesRoundsAndWraps) {
    const struct {
        double Degrees;
        int16_t Value;
    } cases[] = {
        {0, 0}, {90, 16384}, {-90, -16384}, {1, 182}, {-1, -182}, {5.49, 999}, {179.99, 32766}, {180, -32768},
    };
    for (const auto& c : cases) EXPECT_EQ(VariationValue(c.Degrees), c.Value) << c.Degrees;
}

TEST(SceneryEncodings, Get32ReadsLittleEndianAndZeroPastTheEnd) {
    const Bytes b = {0x21, 0x43, 0x65, 0x87, 0xFF};
    EXPECT_EQ(Get32(b, 0), 0x87654321u);
    EXPECT_EQ(Get32(b, 2), 0x00FF8765u);
    EXPECT_EQ(Get32(b, 5), 0u);
    // Adding 2 to this index wraps round to 0, so a bounds check made after the addition would
    // pick up the first bytes of the buffer. All four bytes must read as zero.
    EXPECT_EQ(Get32(b, SIZE_MAX - 1), 0u);
}

// ---------------------------------------------------------------------------
// One small facility file, byte by byte

Facility SmallFacility() {
    // The offsets in the byte-by-byte test depend on these values, above all on the lengths of the
    // names: one more letter in a name moves everything behind it.
    RunwaySpec rw;
    rw.Latitude = 47.51;
    rw.Longitude = -122.26;
    rw.TrueHeading = 270;
    rw.LengthFt = 9000;
    rw.WidthFt = 150;
    rw.ElevationM = 131;
    rw.Number = 27;
    rw.DesignatorCode = 2;
    IlsSpec ils;
    ils.Latitude = 47.505;
    ils.Longitude = -122.255;
    ils.TrueCourse = 270;
    ils.FrequencyWord = 0x01103000;
    ils.Name = "ITST";

    Airport ap;
    ap.Ident = "KTST";
    ap.Records = {ReferencePointRecord(47.5, -122.25), NameRecord("Test Field"), ComRecord(6, 0x01183000),
                  RunwayRecord(rw), IlsRecord(ils)};
    Facility f;
    f.Blocks.push_back({});
    f.Blocks[0].Airports.push_back(ap);
    return f;
}

TEST(FacilityFile, SmallFileHasEveryFieldAtItsOffset) {
    FacilityLayout layout;
    const Bytes b = WriteFacility(SmallFacility(), &layout);

    // Header.
    EXPECT_EQ(Get32(b, 0x76), 0x87654321u);
    EXPECT_EQ(Word(b, 0x90), 1);
    EXPECT_EQ(Word(b, 0x9C), 0xA8);
    EXPECT_EQ(Word(b, 0xA4), 0);

    // Index block at 0xA8 with one 20-byte entry at 0xC0.
    EXPECT_EQ(Word(b, 0xA8), 0x00030001);
    EXPECT_EQ(Word(b, 0xA8 + 4), 36);  // next block at 0xA8 + 36 + 8 = 0xD4
    EXPECT_EQ(Word(b, 0xA8 + 20), 1);
    EXPECT_EQ(Word(b, 0xC0), 0x00030002);
    // 8 bytes of kind and position plus the four letters of the ident.
    EXPECT_EQ(Word(b, 0xC0 + 4), 12);
    EXPECT_EQ(Word(b, 0xC0 + 8), 0x00050001);
    EXPECT_EQ(Word(b, 0xC0 + 12), 0xDC);
    EXPECT_EQ(TextAt(b, 0xC0 + 16, 4), "KTST");
    EXPECT_EQ(Word(b, 0xD4), 0);  // end of the section
    EXPECT_EQ(Word(b, 0xD8), 0);

    // Records header at A = 0xDC, records from 0xEC.
    EXPECT_EQ(Word(b, 0xDC), 1);
    EXPECT_EQ(Word(b, 0xE0), 0);
    EXPECT_EQ(Word(b, 0xE4), 1);
    EXPECT_EQ(Word(b, 0xE8), 0);

    // Each position is the one before plus the size word plus 8: 0xEC + 16 + 8 = 0x104, then + 10
    // + 8 = 0x116. The ten-letter name isn't padded, so the records after it don't start on a
    // multiple of four.
    const size_t ref = 0xEC, name = 0x104, com = 0x116, runway = 0x126, ils = 0x15E, end = 0x19A;
    EXPECT_EQ(Word(b, ref), 0x00010001);
    EXPECT_EQ(Word(b, ref + 4), 16);
    EXPECT_EQ(Word(b, ref + 12), 5278701);
    EXPECT_EQ(Word(b, ref + 20), -1458499311);

    EXPECT_EQ(Word(b, name), 0x00010006);
    EXPECT_EQ(Word(b, name + 4), 10);
    EXPECT_EQ(TextAt(b, name + 8, 10), "Test Field");

    EXPECT_EQ(Word(b, com), 0x00020001);
    EXPECT_EQ(Word(b, com + 4), 8);
    EXPECT_EQ(Get32(b, com + 8), 0x01183000u);
    EXPECT_EQ(Word(b, com + 12), 6);

    EXPECT_EQ(Word(b, runway), 0x00010002);
    EXPECT_EQ(Word(b, runway + 4), 48);
    EXPECT_EQ(Word(b, runway + 12), 5279813);
    EXPECT_EQ(Word(b, runway + 20), -1458618616);
    EXPECT_EQ(Word(b, runway + 28), 131);
    EXPECT_EQ(Get32(b, runway + 32), 0xC0000000u);
    EXPECT_EQ(Word(b, runway + 40), 9000);
    EXPECT_EQ(Word(b, runway + 44), 150);
    EXPECT_EQ(Word(b, runway + 48), 2);
    EXPECT_EQ(Word(b, runway + 52), 27);

    EXPECT_EQ(Word(b, ils), 0x00010004);
    EXPECT_EQ(Word(b, ils + 4), 52);  // name: 52 + 8 - 56 = 4 bytes
    EXPECT_EQ(Word(b, ils + 12), 5279257);
    EXPECT_EQ(Word(b, ils + 20), -1458558963);
    EXPECT_EQ(Get32(b, ils + 32), 0xC0000000u);
    EXPECT_EQ(Get32(b, ils + 36), 0x01103000u);
    EXPECT_EQ(Word(b, ils + 40), 4);
    EXPECT_EQ(TextAt(b, ils + 56, 4), "ITST");

    EXPECT_EQ(Word(b, end), 0);  // end of the records
    EXPECT_EQ(Word(b, end + 4), 0);
    EXPECT_EQ(b.size(), end + 8);

    EXPECT_EQ(layout.AirportSection, 0xA8);
    EXPECT_EQ(layout.AirspaceSection, 0);
    EXPECT_EQ(layout.BlockPositions, std::vector<int32_t>{0xA8});
    EXPECT_EQ(layout.EntryPositions, std::vector<std::vector<int32_t>>{{0xC0}});
    EXPECT_EQ(layout.RecordsPositions, std::vector<std::vector<int32_t>>{{0xDC}});
    const std::vector<int32_t> records = {int32_t(ref), int32_t(name), int32_t(com), int32_t(runway), int32_t(ils)};
    EXPECT_EQ(layout.RecordPositions.at(0).at(0), records);
}

TEST(FacilityFile, BlocksFollowEachOtherAndRecordsFollowTheSection) {
    Facility f = SmallFacility();
    // push_back may take an element of the same vector, even when the vector has to grow.
    f.Blocks.push_back(f.Blocks[0]);
    f.Blocks[1].Airports.push_back(f.Blocks[0].Airports[0]);
    f.Blocks[1].Airports[1].Ident = "KTS2X";
    FacilityLayout layout;
    const Bytes b = WriteFacility(f, &layout);

    ASSERT_EQ(layout.BlockPositions.size(), 2u);
    const int32_t second = layout.BlockPositions[1];
    EXPECT_EQ(second, 0xA8 + Word(b, 0xA8 + 4) + 8);
    EXPECT_EQ(Word(b, second + 20), 2);
    const int32_t entry2 = layout.EntryPositions[1][1];
    EXPECT_EQ(entry2, layout.EntryPositions[1][0] + Word(b, layout.EntryPositions[1][0] + 4) + 8);
    // 8 + 5 letters; the ident is not padded, so an odd length gives an odd size.
    EXPECT_EQ(Word(b, entry2 + 4), 13);
    EXPECT_EQ(TextAt(b, entry2 + 16, 5), "KTS2X");
    const int32_t sectionEnd = second + Word(b, second + 4) + 8;
    EXPECT_EQ(Word(b, sectionEnd), 0);
    // The records areas, in block order, right after the section's end pair.
    EXPECT_EQ(layout.RecordsPositions[0][0], sectionEnd + 8);
    for (size_t blk = 0; blk < 2; ++blk) {
        for (size_t i = 0; i < layout.RecordsPositions[blk].size(); ++i) {
            EXPECT_EQ(Word(b, layout.EntryPositions[blk][i] + 12), layout.RecordsPositions[blk][i]);
        }
    }
}

// ---------------------------------------------------------------------------
// Ground layout

TEST(GroundLayout, ListsAreWrittenInOrderWithTheirElements) {
    const Record r = GroundLayoutRecord({
        TaxiPointList({{1, 10.5f, -20.25f}}),
        ParkingList({{1.5f, 2.5f, 18.0f, 12, 5, 3}}),
        TaxiPathList({{1, 3, 7, 2}}),
        TaxiNameList({"A", "K1", "LONGNAME9"}),
    });
    // Body offsets are record offsets less 8.
    const Bytes& b = r.Body;
    EXPECT_EQ(r.Type, 0x00011001);
    // Each list is an 8-byte head, count and element size, followed by its elements: 8 + 12, 8 +
    // 20, 8 + 32 and 8 + 3 * 8.
    ASSERT_EQ(b.size(), 20u + 28u + 40u + 32u);
    // memcpy turns the word's bits into a float; a pointer cast would break the aliasing rules.
    auto f32 = [&](size_t at) {
        float v;
        uint32_t w = Get32(b, at);
        std::memcpy(&v, &w, 4);
        return v;
    };
    // Points.
    EXPECT_EQ(Word(b, 0), 1);
    EXPECT_EQ(Word(b, 4), 12);
    EXPECT_EQ(Word(b, 8), 1);
    EXPECT_EQ(f32(12), 10.5f);
    EXPECT_EQ(f32(16), -20.25f);
    // Parking spots.
    EXPECT_EQ(Word(b, 20), 1);
    EXPECT_EQ(Word(b, 24), 20);
    EXPECT_EQ(f32(28), 1.5f);
    EXPECT_EQ(f32(32), 2.5f);
    EXPECT_EQ(f32(36), 18.0f);
    EXPECT_EQ(Word(b, 40), 0);
    // 12 + 5 * 128 + 3 * 1048576 = 3146380: name in the low 7 bits, number from bit 7, type from
    // bit 20.
    EXPECT_EQ(Get32(b, 44), 12u | (5u << 7) | (3u << 20));
    // Paths.
    EXPECT_EQ(Word(b, 48), 1);
    EXPECT_EQ(Word(b, 52), 32);
    // The four numbers sit at bytes 0, 12, 16 and 28 of the 32-byte element, and the rest are
    // zero.
    const Bytes path(b.begin() + 56, b.begin() + 88);
    EXPECT_EQ(path, (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0,
                           7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
    // Names: eight bytes each, padded with zeros or cut.
    EXPECT_EQ(Word(b, 88), 3);
    EXPECT_EQ(Word(b, 92), 8);
    // The length is given because the text has zero bytes inside. LONGNAME9 loses its ninth letter
    // and has no terminating zero.
    EXPECT_EQ(TextAt(b, 96, 24), std::string("A\0\0\0\0\0\0\0K1\0\0\0\0\0\0LONGNAME", 24));
}

TEST(GroundLayout, BlockWithoutNamesEndsWithAnEmptyListHeader) {
    const Record withoutNames = GroundLayoutRecord({TaxiPointList({{0, 0, 0}})});
    EXPECT_EQ(withoutNames.Body.size(), 20u + 8u);
    EXPECT_EQ(Word(withoutNames.Body, 20), 0);
    EXPECT_EQ(Word(withoutNames.Body, 24), 0);

    // A damaged names list still counts as the names list: nothing is added.
    GroundList names = TaxiNameList({"A"});
    // Only the count word changes; the body still holds one 8-byte name after its head, 16 bytes
    // in all.
    names.Count = 40;
    const Record damaged = GroundLayoutRecord({names});
    EXPECT_EQ(damaged.Body.size(), 16u);
    EXPECT_EQ(Word(damaged.Body, 0), 40);
}

// The name has 7 bits, the number 13 and the type 4, so the largest values fill 24 bits:
// 0x00FFFFFF. Each value in the last case is one above its maximum, and masking leaves 0 instead
// of letting it spill into the next field.
TEST(GroundLayout, ParkingWordPacksAndMasksItsFields) {
    const struct {
        int32_t Name, Number, Type;
        uint32_t Word;
    } cases[] = {
        {10, 0, 0, 10}, {37, 104, 0, 37u | (104u << 7)}, {127, 8191, 15, 0x00FFFFFF}, {128, 8192, 16, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParkingWord(c.Name, c.Number, c.Type), c.Word) << c.Name;
}

// ---------------------------------------------------------------------------
// Overrides: every structure can be written wrong on purpose

struct OverrideCase {
    const char* Name;
    std::function<void(Facility&)> Change;
    // Evaluated after writing, since positions come from the finished layout.
    std::function<size_t(const FacilityLayout&)> At;
    uint32_t Expected;
};

TEST(FacilityFile, OverridesAreWrittenAsGiven) {
    auto block = [](const FacilityLayout& l) { return size_t(l.BlockPositions[0]); };
    auto entry = [](const FacilityLayout& l) { return size_t(l.EntryPositions[0][0]); };
    auto records = [](const FacilityLayout& l) { return size_t(l.RecordsPositions[0][0]); };
    auto record0 = [](const FacilityLayout& l) { return size_t(l.RecordPositions[0][0][0]); };
    // Captures the offset by value, because the returned lambda outlives the parameter.
    auto fixed = [](size_t at) { return [at](const FacilityLayout&) { return at; }; };
    // The return type must be written out as a reference. Without it the lambda would return a
    // copy, and the changes in the cases would be lost.
    auto airport = [](Facility& f) -> Airport& { return f.Blocks[0].Airports[0]; };

    // A false size or position must be written without steering the layout, which is why values
    // like -8 and 0x7FFF0000 can be used here.
    const OverrideCase cases[] = {
        {"marker", [](Facility& f) { f.Marker = 0x12345678; }, fixed(0x76), 0x12345678},
        {"word at 0x90", [](Facility& f) { f.Word90 = 2; }, fixed(0x90), 2},
        {"airport section position", [](Facility& f) { f.AirportSectionPosition = 0x7FFF0000; }, fixed(0x9C), 0x7FFF0000},
        {"airspace section position", [](Facility& f) { f.AirspaceSectionPosition = -1; }, fixed(0xA4), 0xFFFFFFFF},
        {"block type", [](Facility& f) { f.Blocks[0].Type = 0x00030009; }, block, 0x00030009},
        {"block size", [](Facility& f) { f.Blocks[0].Size = -8; }, [=](auto& l) { return block(l) + 4; }, uint32_t(-8)},
        {"block count", [](Facility& f) { f.Blocks[0].Count = 100000; }, [=](auto& l) { return block(l) + 20; }, 100000},
        {"entry type", [=](Facility& f) { airport(f).EntryType = 0x00030003; }, entry, 0x00030003},
        {"entry size", [=](Facility& f) { airport(f).EntrySize = 0x7FFF; }, [=](auto& l) { return entry(l) + 4; }, 0x7FFF},
        {"entry kind", [=](Facility& f) { airport(f).EntryKind = 0x00050002; }, [=](auto& l) { return entry(l) + 8; }, 0x00050002},
        {"records position", [=](Facility& f) { airport(f).RecordsPosition = 0x10; }, [=](auto& l) { return entry(l) + 12; }, 0x10},
        {"records header word 0", [=](Facility& f) { airport(f).Header0 = 2; }, records, 2},
        {"records header word 8", [=](Facility& f) { airport(f).Header8 = 0; }, [=](auto& l) { return records(l) + 8; }, 0},
        {"record type", [=](Facility& f) { airport(f).Records[0].Type = 0x00010099; }, record0, 0x00010099},
        {"record size", [=](Facility& f) { airport(f).Records[0].Size = -8; }, [=](auto& l) { return record0(l) + 4; }, uint32_t(-8)},
    };
    const Bytes plain = WriteFacility(SmallFacility());
    for (const auto& c : cases) {
        Facility f = SmallFacility();
        c.Change(f);
        FacilityLayout layout;
        const Bytes b = WriteFacility(f, &layout);
        EXPECT_EQ(Get32(b, c.At(layout)), c.Expected) << c.Name;
        // The override changes that word only; the bytes stay where they were.
        EXPECT_EQ(b.size(), plain.size()) << c.Name;
        size_t differing = 0;
        for (size_t i = 0; i < b.size(); ++i) differing += b[i] != plain[i];
        // At most 4, not exactly 4, because old and new values may share bytes: 1 to 2 at 0x90
        // changes just one.
        EXPECT_LE(differing, 4u) << c.Name;
    }
}

// The two flags are separate: one drops the pair after the blocks, the other the pair after one
// airport's records.
TEST(FacilityFile, EndPairsCanBeLeftOut) {
    Facility f = SmallFacility();
    f.TerminateSection = false;
    f.Blocks[0].Airports[0].Terminate = false;
    FacilityLayout layout;
    const Bytes b = WriteFacility(f, &layout);
    const int32_t blockEnd = 0xA8 + Word(b, 0xA8 + 4) + 8;
    EXPECT_EQ(layout.RecordsPositions[0][0], blockEnd);  // the records header right after the block
    EXPECT_EQ(Word(b, blockEnd), 1);
    const int32_t last = layout.RecordPositions[0][0].back();
    EXPECT_EQ(b.size(), size_t(last + Word(b, last + 4) + 8));  // no end pair after the last record
}

TEST(FacilityFile, RecordsCanComeBeforeTheSection) {
    Facility f = SmallFacility();
    f.Blocks[0].Airports.push_back(f.Blocks[0].Airports[0]);
    f.Blocks[0].Airports[1].Ident = "KTS2";
    f.RecordsBeforeSection = true;
    FacilityLayout layout;
    const Bytes b = WriteFacility(f, &layout);
    EXPECT_EQ(layout.RecordsPositions[0][0], 0xA8);  // right after the header
    const int32_t second = layout.RecordsPositions[0][1];
    EXPECT_EQ(Word(b, second), 1);
    EXPECT_LT(second, layout.AirportSection);
    EXPECT_EQ(Word(b, 0x9C), layout.AirportSection);
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Word(b, layout.EntryPositions[0][i] + 12), layout.RecordsPositions[0][i]);
    // The file ends with the section's end pair.
    const int32_t sectionEnd = layout.AirportSection + Word(b, layout.AirportSection + 4) + 8;
    EXPECT_EQ(b.size(), size_t(sectionEnd + 8));
}

TEST(FacilityFile, ExtraEntriesFollowTheAirportsAndCount) {
    Facility f = SmallFacility();
    f.Blocks[0].ExtraEntries.push_back({0x00030003, {9, 9, 9, 9}, {}});
    FacilityLayout layout;
    const Bytes b = WriteFacility(f, &layout);
    EXPECT_EQ(Word(b, 0xA8 + 20), 2);
    // The last 16 bytes of the block's head, the 20-byte airport entry and the 12-byte extra one.
    EXPECT_EQ(Word(b, 0xA8 + 4), 16 + 20 + 12);
    const size_t extra = 0xC0 + 20;
    EXPECT_EQ(Word(b, extra), 0x00030003);
    EXPECT_EQ(Word(b, extra + 4), 4);
    EXPECT_EQ(Get32(b, extra + 8), 0x09090909u);
}

// Entries that share an airport's records point at its area, in any block,
// and add no area of their own.
TEST(FacilityFile, EntriesCanShareAnAirportsRecords) {
    Facility f = SmallFacility();
    const Bytes alone = WriteFacility(f);
    Airport sharer;
    sharer.Ident = "KSHR";
    sharer.SharesRecordsOf = AirportIndex{0, 0};
    sharer.Records = f.Blocks[0].Airports[0].Records;  // not written
    f.Blocks[0].Airports.push_back(sharer);
    f.Blocks.push_back({});
    f.Blocks[1].Airports = {sharer, sharer};
    FacilityLayout layout;
    const Bytes b = WriteFacility(f, &layout);

    const int32_t a = layout.RecordsPositions[0][0];
    EXPECT_EQ(layout.RecordsPositions, (std::vector<std::vector<int32_t>>{{a, a}, {a, a}}));
    for (size_t blk = 0; blk < 2; ++blk) {
        for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Word(b, layout.EntryPositions[blk][i] + 12), a);
    }
    EXPECT_TRUE(layout.RecordPositions[0][1].empty());
    // Three more 20-byte entries and one more block header: no records area.
    EXPECT_EQ(b.size(), alone.size() + 3 * 20 + 24);

    // A position override still wins; an owner that writes no area of its own is refused.
    f.Blocks[1].Airports[0].RecordsPosition = 0x10;
    FacilityLayout overridden;
    const Bytes c = WriteFacility(f, &overridden);
    EXPECT_EQ(Word(c, overridden.EntryPositions[1][0] + 12), 0x10);
    // Names an airport that is itself a sharer, so links are not followed from one sharer to the
    // next.
    f.Blocks[1].Airports[1].SharesRecordsOf = AirportIndex{0, 1};
    EXPECT_THROW(WriteFacility(f), std::invalid_argument);
}

TEST(FacilityFile, AirspaceSectionIsAppendedRawAndPointedTo) {
    Facility f = SmallFacility();
    // Nine arbitrary bytes, to show that they are copied without being parsed or padded.
    const Bytes airspace = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    f.AirspaceSection = airspace;
    FacilityLayout layout;
    const Bytes b = WriteFacility(f, &layout);
    EXPECT_EQ(size_t(layout.AirspaceSection), b.size() - airspace.size());
    EXPECT_EQ(Word(b, 0xA4), layout.AirspaceSection);
    EXPECT_EQ(Bytes(b.end() - 9, b.end()), airspace);

    Facility onlyAirspace;
    onlyAirspace.AirspaceSection = airspace;
    const Bytes c = WriteFacility(onlyAirspace);
    EXPECT_EQ(c.size(), 0xA8u + airspace.size());
    EXPECT_EQ(Word(c, 0x9C), 0);
    EXPECT_EQ(Word(c, 0xA4), 0xA8);
}

// ---------------------------------------------------------------------------
// magdec.bgl

TEST(Magdec, TableValuesSitAtTheirGridOffsets) {
    // 181 latitudes from -90 to 90 times 360 longitudes.
    std::vector<int16_t> grid(65160);
    // Runs from -20000 to 19999 and repeats only after 40000 cells, so both signs are covered and
    // adjacent cells differ.
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<int16_t>(int(i % 40000) - 20000);
    const struct {
        int La, Lo;
    } points[] = {{-90, 0}, {90, 0}, {0, 1}, {47, 237}, {-33, 151}, {90, 359}};
    for (int32_t g : {0x80, 0x1000}) {
        const Bytes b = WriteMagdec(grid, g);
        EXPECT_EQ(Word(b, 0x6E), g);
        EXPECT_EQ(b.size(), size_t(g) + 8 + 2 * 65160);
        for (const auto& p : points) {
            // Latitude runs fastest: 47, 237 is 137 + 237 * 181 = 43034, whose value is 3034 -
            // 20000 = -16966. The corner 90, 359 is the last cell, 65159.
            const size_t index = size_t(p.La + 90) + size_t(p.Lo) * 181;
            EXPECT_EQ(Half(b, size_t(g) + 8 + 2 * index), grid[index]) << p.La << "," << p.Lo;
        }
    }
    // Position 0 means no table, so the file ends before 0x80.
    const Bytes none = WriteMagdec(grid, 0);
    EXPECT_EQ(Word(none, 0x6E), 0);
    EXPECT_LT(none.size(), 0x80u);
}

// ---------------------------------------------------------------------------
// scenery.cfg and the folder on disk

std::vector<Area> TwoAreas() {
    Area world;
    world.Title = "Default Terrain";
    world.Local = "Scenery\\World";
    world.Layer = "1";
    Area other;
    other.Title = "Addon";
    other.TextureId = "5";
    other.Remote = "\\Scenery\\Addon";
    // An empty Active leaves its line out of the file, while the empty Local is still written as
    // "Local=".
    other.Active = "";
    other.Required = "FALSE";
    return {world, other};
}

TEST(SceneryCfg, TwoAreasFollowTheGeneralSection) {
    const std::string expected =
        "[General]\r\n"
        "Title=FS2002 World Scenery\r\n"
        "Clean_on_Exit=TRUE\r\n"
        "\r\n"
        "[Area.001]\r\n"
        "Title=Default Terrain\r\n"
        "Local=Scenery\\World\r\n"
        "Layer=1\r\n"
        "Active=TRUE\r\n"
        "Required=TRUE\r\n"
        "\r\n"
        "[Area.002]\r\n"
        "Title=Addon\r\n"
        "Texture_ID=5\r\n"
        "Remote=\\Scenery\\Addon\r\n"
        "Local=\r\n"
        "Required=FALSE\r\n";
    EXPECT_EQ(SceneryCfgText(TwoAreas()), expected);
}

// Only picks a path; nothing is created, so WriteSimFolder has to make the folders itself. The
// destructor removes the tree even when an ASSERT ends the test early.
class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("qmr_mkscenery_" + std::to_string(rd()) + std::to_string(rd()));
    }
    ~TempFolder() {
        // The error_code form doesn't report failures by throwing, which would end the program if
        // it left a destructor. A path that was never created counts as zero removals, not as an
        // error.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Binary mode keeps the CR LF pairs of scenery.cfg as they are on disk. A file that can't be
// opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SimFolder, FilesLandUnderTheAreasLocalFolders) {
    TempFolder tmp;
    SimFolder folder;
    folder.Areas = TwoAreas();
    folder.Areas[0].Files = {{"A.BGL", {1, 2, 3}}, {"B.BGL", {}}};
    // The trailing backslash must not produce an extra empty folder.
    folder.Areas[1].Local = "Addon\\Deep\\";
    folder.Areas[1].Files = {{"C.BGL", {0x43}}};
    folder.Magdec = Bytes{7, 7};
    ASSERT_TRUE(WriteSimFolder(tmp.Path(), folder));

    const auto& root = tmp.Path();
    EXPECT_EQ(ReadAll(root / "scenery.cfg"), SceneryCfgText(folder.Areas));
    EXPECT_EQ(ReadAll(root / "Scenery" / "World" / "scenery" / "A.BGL"), std::string("\1\2\3"));
    // ReadAll couldn't tell an empty file from a missing one, so existence is checked.
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "Scenery" / "World" / "scenery" / "B.BGL"));
    // The backslashes of Local must separate folders even where the system uses slashes, and a
    // scenery folder is added below them.
    EXPECT_EQ(ReadAll(root / "Addon" / "Deep" / "scenery" / "C.BGL"), "C");
    EXPECT_EQ(ReadAll(root / "Scenery" / "magdec.bgl"), "\7\7");
}

TEST(SimFolder, RefusesFoldersOutsideTheRoot) {
    TempFolder tmp;
    SimFolder folder;
    folder.Areas = TwoAreas();
    folder.Areas[0].Local = "Scenery\\..\\..\\Escape";
    // With root one level down, the two .. steps lead from root/Scenery to Escape beside root,
    // which is still in the temporary folder. If the refusal failed, the stray folder would be
    // found by the next line and removed afterwards.
    EXPECT_FALSE(WriteSimFolder(tmp.Path() / "root", folder));
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "Escape"));
}

}  // namespace
}  // namespace qmr::mk
