// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportDbFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qmr {
namespace {

// Checks the byte format of the airport database by encoding entries built in memory, then
// decoding the bytes or inspecting them at computed offsets. A database is passed as a list plus a
// count of valid entries, and one empty entry follows the valid ones, so count 1 goes with two
// entries. Most tests encode through one helper and then expect a round trip, an exact size or a
// refusal. The last test compares the piecewise encoder with the whole one.
AirportEntry FullEntry() {
    AirportEntry e;
    e.Ident = "KSYR";
    e.Name = "SYRACUSE \xc9";
    e.Latitude = 43.111195;
    e.Longitude = -76.1063;
    e.FreqClearance = "125.05";
    e.FreqGround = "121.7";
    e.FreqTower = "120.3";
    e.FreqDeparture = "";
    e.FreqApproach = "126.125";
    e.FreqCenter = "132.8";
    e.FreqAtis = "132.05";
    RunwayRecord r{"10", "28", 43.1, -76.1, 43.2, -76.2, 410, 99, 279, 9013, 150};
    // The empty second runway is the spare element, so the list holds two while the count stays 1.
    // The taxi and parking lists here carry no spare.
    e.Runways = {r, RunwayRecord{}};
    e.RunwayCount = 1;
    e.IlsList = {IlsRecord{"ISYR", 43.1, -76.1, 279, "109.9"}, IlsRecord{}};
    e.IlsCount = 1;
    e.TaxiPoints = {{1, 43.11, -76.1}, {-7, 43.12, -76.11}};
    e.TaxiPointCount = 2;
    e.Parkings = {{"GATE A 5", 43.13, -76.12, 49}};
    e.ParkingCount = 1;
    e.TaxiPaths = {{0, 0, 1, "A"}, {1, 1, 0, "Runway 10"}, {2, 1, 0, "7"}};
    e.TaxiPathCount = 3;
    return e;
}

std::vector<uint8_t> Encode(const std::vector<AirportEntry>& db, int32_t count) {
    std::vector<uint8_t> bytes;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. A failed encoding is therefore reported, but the calling test
    // runs on.
    EXPECT_TRUE(EncodeAirportDb(db, count, bytes));
    return bytes;
}

TEST(AirportDbFile, TheEmptyEntryTakes64Bytes) {
    const std::vector<uint8_t> bytes = Encode({AirportEntry{}}, 0);
    // 34 bytes of texts and coordinates, then five lists of 6 bytes each: a 2-byte zero for an
    // absent list and its 4-byte count. 34 + 5 * 6 = 64.
    EXPECT_EQ(bytes, std::vector<uint8_t>(64, 0));
    const auto db = DecodeAirportDb(bytes, 0);
    ASSERT_TRUE(db);
    EXPECT_EQ(db->size(), 1u);
}

TEST(AirportDbFile, WritesListsAsArrayBlocksWithTheirSpareElements) {
    AirportEntry e;
    e.RunwayCount = 1;
    e.Runways = {RunwayRecord{"9L", "27R", 1, 2, 3, 4, 5, 6, 7, 8, 9}, RunwayRecord{}};
    const std::vector<uint8_t> bytes = Encode({e, AirportEntry{}}, 1);
    // Ident, Name, two doubles, seven frequencies: 34 bytes; then the runways' block.
    const size_t block = 34;
    EXPECT_EQ(bytes[block], 1);      // one dimension
    EXPECT_EQ(bytes[block + 2], 2);  // two elements: the runway and the spare one
    EXPECT_EQ(bytes[block + 6], 0);  // lower index 0
    // 48 bytes of numbers, then each designator with a 2-byte length before its text. The spare
    // runway has two empty texts, so 48 + 2 + 2 = 52.
    const size_t runway = 48 + 2 + 2 + 2 + 3;  // "9L" and "27R"
    const size_t spare = 52;
    const size_t counts = block + 10 + runway + spare;
    int32_t runwayCount;
    // The count starts at byte 34 + 10 + 57 + 52 = 153, which is not aligned for an int32_t, so it
    // is copied out instead of read through a cast pointer.
    std::memcpy(&runwayCount, &bytes[counts], 4);
    EXPECT_EQ(runwayCount, 1);
    // The rest of the entry is four absent lists and their counts, then the empty entry.
    EXPECT_EQ(bytes.size(), counts + 4 + 4 * 6 + 64);

    AirportEntry ils;
    ils.IlsCount = 1;
    ils.IlsList = {IlsRecord{}, IlsRecord{}};
    // A present list adds 8 bytes to the 2 already counted in the 64: the element count and the
    // lower index. An empty ILS takes 22 bytes: 18 of numbers and two 2-byte text lengths.
    EXPECT_EQ(Encode({ils, AirportEntry{}}, 1).size(), 64 + 8 + 2 * 22 + 64u);
}

TEST(AirportDbFile, ReadsBackWhatItWrites) {
    AirportEntry second = FullEntry();
    second.Ident = "EGLL";
    // With no paths the list is written as absent, so the round trip covers both forms of a list.
    second.TaxiPaths.clear();
    second.TaxiPathCount = 0;
    const std::vector<AirportEntry> db = {FullEntry(), second, AirportEntry{}};
    const auto back = DecodeAirportDb(Encode(db, 2), 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, db);
}

TEST(AirportDbFile, RefusesAnythingButExactlyTheRecordsItWrites) {
    const std::vector<AirportEntry> db = {FullEntry(), AirportEntry{}};
    const std::vector<uint8_t> good = Encode(db, 1);
    ASSERT_TRUE(DecodeAirportDb(good, 1));

    // Every cut, and every wrong count.
    for (size_t length = 0; length < good.size(); ++length)
        EXPECT_FALSE(DecodeAirportDb(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(length)), 1));
    EXPECT_FALSE(DecodeAirportDb(good, 0));
    EXPECT_FALSE(DecodeAirportDb(good, 2));
    EXPECT_FALSE(DecodeAirportDb(good, -1));
    EXPECT_FALSE(DecodeAirportDb(good, INT32_MAX));
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(DecodeAirportDb(longer, 1));

    // The last record must be the empty entry.
    EXPECT_FALSE(DecodeAirportDb(Encode({FullEntry(), FullEntry()}, 1), 1));

    // Each case patches its own copy of the good bytes, so a refusal comes from that one change.
    auto patched = [&](size_t at, std::vector<uint8_t> with) {
        std::vector<uint8_t> bytes = good;
        std::copy(with.begin(), with.end(), bytes.begin() + static_cast<long>(at));
        return bytes;
    };
    const AirportEntry& e = db[0];
    // Finds the runways' block by adding up what precedes it: 34 bytes for ident, name and
    // coordinates, then 48 for the frequencies, which gives 82. Changing a text in FullEntry moves
    // it.
    size_t runways = 2 + e.Ident.size() + 2 + e.Name.size() + 16;
    for (const std::string* f : {&e.FreqClearance, &e.FreqGround, &e.FreqTower, &e.FreqDeparture, &e.FreqApproach,
                                 &e.FreqCenter, &e.FreqAtis})
        runways += 2 + f->size();
    // Guards the patches below: they mean what they say only if this offset is the block's
    // dimension word.
    ASSERT_EQ(good[runways], 1);
    EXPECT_FALSE(DecodeAirportDb(patched(runways, {2, 0}), 1));                   // two dimensions
    EXPECT_FALSE(DecodeAirportDb(patched(runways + 6, {1, 0, 0, 0}), 1));         // lower index 1
    EXPECT_FALSE(DecodeAirportDb(patched(runways + 2, {0xFF, 0xFF, 0xFF, 0x7F}), 1));  // more than the bytes hold
    EXPECT_FALSE(DecodeAirportDb(patched(runways + 2, {0xFF, 0xFF, 0xFF, 0xFF}), 1));  // negative
}

TEST(AirportDbFile, RefusesCountsBeyondTheirLists) {
    AirportEntry e = FullEntry();
    e.TaxiPathCount = 4;  // three paths
    // The encoder accepts a count that disagrees with its list; it is the decoder that refuses it.
    EXPECT_FALSE(DecodeAirportDb(Encode({e, AirportEntry{}}, 1), 1));
    e = FullEntry();
    e.RunwayCount = -1;
    EXPECT_FALSE(DecodeAirportDb(Encode({e, AirportEntry{}}, 1), 1));
}

// Written a piece at a time: no piece is larger than the buffer, and
// together they are the whole file's bytes;
// a write that fails stops the encoding, and a database that does not fit
// hands on nothing.
TEST(AirportDbFile, WritesInPiecesTheSameBytes) {
    // Enough entries to fill more than three pieces, so that entries also have to continue across
    // piece boundaries.
    std::vector<AirportEntry> db(3000, FullEntry());
    db.emplace_back();
    const int32_t count = static_cast<int32_t>(db.size()) - 1;
    const std::vector<uint8_t> whole = Encode(db, count);
    ASSERT_GT(whole.size(), 3 * kEncodePieceBytes);
    std::vector<uint8_t> joined;
    size_t pieces = 0;
    ASSERT_TRUE(EncodeAirportDbInPieces(db, count, [&](const std::vector<uint8_t>& piece) {
        EXPECT_LE(piece.size(), kEncodePieceBytes);
        joined.insert(joined.end(), piece.begin(), piece.end());
        return ++pieces > 0;
    }));
    EXPECT_EQ(joined, whole);
    EXPECT_GT(pieces, 3u);

    pieces = 0;
    // The callback returns true for the first piece and false for the second, so exactly two calls
    // show that nothing is written after a failure.
    EXPECT_FALSE(EncodeAirportDbInPieces(db, count, [&](const std::vector<uint8_t>&) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2u);

    // count + 1 equals the list's size and would leave no entry after the valid ones.
    for (const int32_t wrong : {-1, count + 1}) {
        EXPECT_FALSE(AirportDbFits(db, wrong));
        EXPECT_FALSE(EncodeAirportDbInPieces(db, wrong, [](const std::vector<uint8_t>&) { return ADD_FAILURE(), true; }));
    }
    // The oversized text sits in the middle of the database, so a callback that is never called
    // shows that the fit is checked before the first piece is handed on.
    db[1500].TaxiPaths[2].Name = std::string(70000, 'N');  // longer than a text's length field
    EXPECT_FALSE(AirportDbFits(db, count));
    EXPECT_FALSE(EncodeAirportDbInPieces(db, count, [](const std::vector<uint8_t>&) { return ADD_FAILURE(), true; }));
    std::vector<uint8_t> out;
    EXPECT_FALSE(EncodeAirportDb(db, count, out));
}

}  // namespace
}  // namespace qmr
