// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgl/DecodeBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "DecodeFixture.h"
#include "airportdb/AirportDbFile.h"
#include "mkscenery/Json.h"
#include "mkscenery/WorldJson.h"

namespace qmr {
namespace {

using test::AirportNamed;
using test::Decode;
using test::Decoded;
using test::FacilityOf;
using test::Idents;

std::vector<uint8_t> DatabaseBytes(const Decoded& d) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(EncodeAirportDb(d.Db, d.Count, bytes));
    return bytes;
}

// The bytes of the decoded lists and texts that come from the airports'
// records, each element at its size in the file: what a file can hold.
int64_t DecodedBytes(const Decoded& d) {
    int64_t bytes = 0;
    for (int32_t i = 0; i < d.Count; ++i) {
        const AirportEntry& a = d.Db[static_cast<size_t>(i)];
        bytes += int64_t{a.TaxiPointCount} * 12 + int64_t{a.ParkingCount} * 20 + int64_t{a.TaxiPathCount} * 32;
        bytes += 8 * (int64_t{a.RunwayCount} + a.IlsCount) + static_cast<int64_t>(a.Name.size());
        for (int32_t k = 0; k < a.IlsCount; ++k) bytes += static_cast<int64_t>(a.IlsList[static_cast<size_t>(k)].Name.size());
    }
    return bytes;
}

mk::Airport Sharer(const std::string& ident) {
    mk::Airport sharer;
    sharer.Ident = ident;
    sharer.SharesRecordsOf = mk::AirportIndex{0, 0};
    return sharer;
}

// An airport with a bit of everything.
mk::Airport SmallAirport(const std::string& ident) {
    mk::RunwaySpec runway;
    runway.Latitude = 10;
    runway.Longitude = 20;
    runway.TrueHeading = 90;
    runway.LengthFt = 5000;
    runway.Number = 9;
    mk::IlsSpec ils;
    ils.Latitude = 10;
    ils.Longitude = 20.02;
    ils.TrueCourse = 90;
    ils.FrequencyWord = mk::FrequencyWord(110.3);
    ils.Name = "IOWN";
    return AirportNamed(ident, {mk::ComRecord(6, mk::FrequencyWord(118.3)), mk::RunwayRecord(runway),
                                mk::IlsRecord(ils),
                                mk::GroundLayoutRecord({mk::TaxiPointList({{0, 0, 0}, {0, 50, 0}}),
                                                        mk::ParkingList({{10, 10, 15, 12, 1, 0}}),
                                                        mk::TaxiPathList({{0, 0, 1, 0}, {1, 0, 1, 0}}),
                                                        mk::TaxiNameList({"A"})})});
}

// A few entries that share one airport's records decode them as copies:
// the same database as a file where each airport has records of its own.
TEST(DecodeBudget, AFewEntriesSharingRecordsDecodeThemAsCopies) {
    mk::Facility shared;
    shared.Blocks.resize(2);
    shared.Blocks[0].Airports = {SmallAirport("KOWN"), Sharer("KSH1"), Sharer("KSH2")};
    shared.Blocks[1].Airports = {Sharer("KSH3")};
    mk::Facility copies = shared;
    for (auto& block : copies.Blocks) {
        for (auto& airport : block.Airports) {
            airport.SharesRecordsOf.reset();
            airport.Records = shared.Blocks[0].Airports[0].Records;
        }
    }
    const mk::Bytes sharedFile = mk::WriteFacility(shared);
    const mk::Bytes copiesFile = mk::WriteFacility(copies);
    ASSERT_LT(sharedFile.size(), copiesFile.size());

    const auto fromShared = Decode(sharedFile);
    const auto fromCopies = Decode(copiesFile);
    ASSERT_TRUE(fromShared && fromCopies);
    // Asserted: the entry and its path are read below.
    ASSERT_EQ(Idents(*fromShared), (std::vector<std::string>{"KOWN", "KSH1", "KSH2", "KSH3"}));
    EXPECT_EQ(fromShared->End, WalkEnd::Complete);
    EXPECT_EQ(fromShared->Buffer.FirstDamage, -1);
    ASSERT_GE(fromShared->Db.size(), 4u);
    ASSERT_GE(fromShared->Db[3].TaxiPaths.size(), 2u);
    EXPECT_EQ(fromShared->Db[3].TaxiPaths[1].Name, "Runway 9");
    EXPECT_EQ(DatabaseBytes(*fromShared), DatabaseBytes(*fromCopies));
}

// Ordinary files never reach the budget: the demo world, and a ground layout
// with every list at its largest count, decode as they do without one.
TEST(DecodeBudget, FilesWhosePartsHaveBytesOfTheirOwnDecodeInFull) {
    std::ifstream in(QMR_DEMO_DIR "/world.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const mk::JsonResult world = mk::ParseJson(text);
    ASSERT_TRUE(world.Value) << world.Error;
    mk::Facility demo;
    std::string error;
    ASSERT_TRUE(mk::FacilityFromWorld(*world.Value, demo, error)) << error;

    std::vector<mk::TaxiPointSpec> points(32767, {1, 5, 5});
    std::vector<mk::ParkingSpec> spots(32767, {1, 1, 10, 12, 3, 0});
    std::vector<mk::TaxiPathSpec> paths(32767, {0, 0, 1, 0});
    std::vector<std::string> names(32767, "TWY");
    mk::Airport full = AirportNamed("KBIG", {mk::GroundLayoutRecord({mk::TaxiPointList(points), mk::ParkingList(spots),
                                                                     mk::TaxiPathList(paths), mk::TaxiNameList(names)})});
    full.Records[1] = mk::NameRecord(std::string(32767, 'N'));
    mk::Facility largest;
    largest.Blocks.resize(1);
    largest.Blocks[0].Airports = {full};

    for (const mk::Facility* facility : {&demo, &largest}) {
        const mk::Bytes file = mk::WriteFacility(*facility);
        const auto bounded = Decode(file);
        const auto unbounded = Decode(file, test::ZeroGrid(), false, INT64_MAX);
        EXPECT_EQ(bounded->End, WalkEnd::Complete);
        EXPECT_EQ(bounded->Buffer.FirstDamage, -1);
        EXPECT_GT(bounded->Count, 0);
        EXPECT_EQ(bounded->Count, unbounded->Count);
        EXPECT_EQ(DatabaseBytes(*bounded), DatabaseBytes(*unbounded));
    }
}

// Many entries pointing at one airport's records would each decode a full
// copy: a small file could fill the memory and the database file, or take
// minutes over one chain of records. Copies are decoded while the budget
// pays for them; the entry that would overspend is damage, and ends the walk.
TEST(DecodeBudget, ManyEntriesSharingRecordsDecodeNoMoreThanTheFileHolds) {
    std::vector<mk::TaxiPointSpec> points(2000, {1, 10, 20});
    mk::Record commons{0x00020001, mk::Bytes(8, 0), std::nullopt};  // a COM record of no stored type
    const struct {
        const char* Shape;
        std::vector<mk::Record> Records;
    } cases[] = {
        {"a large ground layout", {mk::GroundLayoutRecord({mk::TaxiPointList(points)})}},
        {"a long name", {mk::NameRecord(std::string(30000, 'N'))}},
        {"many records", std::vector<mk::Record>(2000, commons)},
    };
    constexpr int kSharers = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shape);
        mk::Facility facility;
        facility.Blocks.resize(2);
        facility.Blocks[0].Airports = {AirportNamed("KOWN", c.Records)};
        for (int i = 0; i < kSharers; ++i) facility.Blocks[0].Airports.push_back(Sharer("S" + std::to_string(i)));
        facility.Blocks[1].Airports = {AirportNamed("KLST")};
        mk::FacilityLayout layout;
        const mk::Bytes file = mk::WriteFacility(facility, &layout);
        const auto d = Decode(file);

        ASSERT_GE(d->Count, 1);
        ASSERT_LT(d->Count, 1 + kSharers);
        EXPECT_LE(DecodedBytes(*d), kBudgetPerFileByte * static_cast<int64_t>(file.size()));
        EXPECT_EQ(d->End, WalkEnd::Damaged);
        EXPECT_EQ(d->Buffer.FirstDamage, layout.EntryPositions[0][static_cast<size_t>(d->Count)]);
        // The copies before stay whole; nothing after the damage is read.
        for (int32_t i = 1; i < d->Count; ++i) {
            AirportEntry copy = d->Db[static_cast<size_t>(i)];
            copy.Ident = "KOWN";
            EXPECT_EQ(copy, d->Db[0]);
        }
        const std::vector<std::string> idents = Idents(*d);
        EXPECT_EQ(std::count(idents.begin(), idents.end(), "KLST"), 0);
        EXPECT_EQ(d->Db.size(), static_cast<size_t>(d->Count) + 1);
        EXPECT_EQ(d->Db.back(), AirportEntry{});
    }
}

}  // namespace
}  // namespace qmr
