// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgl/AirportDecoder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "DecodeFixture.h"

namespace qmr {
namespace {

using test::AirportNamed;
using test::Decode;
using test::FacilityOf;
using test::Idents;

constexpr int32_t kHeading90 = 0x40000000;
constexpr int32_t kHeadingMinus90 = static_cast<int32_t>(0xC0000000u);

mk::RunwaySpec RunwayAt(double lat, double lon, int32_t number = 9, int32_t code = 1) {
    mk::RunwaySpec r;
    r.Latitude = lat;
    r.Longitude = lon;
    r.TrueHeading = 90;
    r.LengthFt = 5000;
    r.WidthFt = 150;
    r.ElevationM = 100;
    r.Number = number;
    r.DesignatorCode = code;
    return r;
}

mk::IlsSpec IlsOn(double lat, double lon, double course, const std::string& name) {
    mk::IlsSpec ils;
    ils.Latitude = lat;
    ils.Longitude = lon;
    ils.TrueCourse = course;
    ils.FrequencyWord = mk::FrequencyWord(110.3);
    ils.Name = name;
    return ils;
}

AirportEntry DecodeOne(std::vector<mk::Record> records, const MagVarGrid& grid = test::ZeroGrid()) {
    mk::Airport airport;
    airport.Ident = "KTST";
    airport.Records = std::move(records);
    const auto d = Decode(FacilityOf({airport}), grid);
    EXPECT_EQ(d->Count, 1);
    EXPECT_EQ(d->End, WalkEnd::Complete);
    return d->Count == 1 ? d->Db[0] : AirportEntry{};
}

// Metres between two points of a runway's ends, on the decoder's own earth
// (40007000 m around): exact for the north-south and east-west runways here.
double MetresNorthSouth(double lat1, double lat2) { return std::fabs(lat2 - lat1) * 40007000 / 360; }

TEST(AirportDecoder, DecodesAWholeAirport) {
    mk::GroundList points = mk::TaxiPointList({{1, 0, 0}, {2, 100, 0}});
    mk::GroundList paths = mk::TaxiPathList({{0, 0, 1, 0}});
    mk::GroundList names = mk::TaxiNameList({"A"});
    const AirportEntry a = DecodeOne({
        mk::ReferencePointRecord(43.1112, -76.1063),
        mk::NameRecord("Syracuse Hancock \xe9"),
        mk::ComRecord(6, mk::FrequencyWord(118.3)),
        mk::ComRecord(6, mk::FrequencyWord(119.1)),
        mk::ComRecord(1, mk::FrequencyWord(121)),
        mk::ComRecord(5, mk::FrequencyWord(121.25)),
        mk::ComRecord(3, mk::FrequencyWord(122.1)),
        mk::ComRecord(7, mk::FrequencyWord(124.5)),
        mk::ComRecord(8, mk::FrequencyWord(126.35)),
        mk::ComRecord(9, mk::FrequencyWord(127.05)),
        mk::ComRecord(10, mk::FrequencyWord(132.8)),
        mk::ComRecord(11, mk::FrequencyWord(133.1)),
        mk::RunwayRecord(RunwayAt(43.11, -76.10, 10, 0)),
        mk::IlsRecord(IlsOn(43.11, -76.09, 90, "ISYR")),
        mk::GroundLayoutRecord({points, paths, names}),
    });
    EXPECT_EQ(a.Ident, "KTST");
    EXPECT_EQ(a.Name, "SYRACUSE HANCOCK \xc9");
    EXPECT_NEAR(a.Latitude, 43.1112, 1e-5);
    EXPECT_NEAR(a.Longitude, -76.1063, 1e-5);
    EXPECT_EQ(a.FreqTower, "118.3");  // the first of its type wins
    EXPECT_EQ(a.FreqAtis, "121");
    EXPECT_EQ(a.FreqGround, "121.25");
    EXPECT_EQ(a.FreqClearance, "124.5");
    EXPECT_EQ(a.FreqApproach, "126.35");
    EXPECT_EQ(a.FreqDeparture, "127.05");
    EXPECT_EQ(a.FreqCenter, "132.8");
    // The ones without a field left, in the scenery's order, for the frequencies file.
    EXPECT_EQ(a.OtherFrequencies, (std::vector<ComFrequency>{{6, "119.1"}, {3, "122.1"}, {11, "133.1"}}));
    ASSERT_EQ(a.RunwayCount, 1);
    ASSERT_EQ(a.Runways.size(), 2u);
    EXPECT_EQ(a.Runways[1], RunwayRecord{});
    EXPECT_EQ(a.Runways[0].PrimaryDesignator, "10");
    EXPECT_EQ(a.Runways[0].SecondaryDesignator, "28");
    EXPECT_EQ(a.Runways[0].ElevationFt, 328);  // 100 m
    EXPECT_EQ(a.Runways[0].LengthFt, 5000);
    EXPECT_EQ(a.Runways[0].WidthFt, 150);
    ASSERT_EQ(a.IlsCount, 1);
    ASSERT_EQ(a.IlsList.size(), 2u);
    EXPECT_EQ(a.IlsList[0].Name, "ISYR");
    EXPECT_EQ(a.IlsList[0].Frequency, "110.3");
    EXPECT_EQ(a.IlsList[0].MagHeading, 90);
    EXPECT_EQ(a.TaxiPointCount, 2);
    EXPECT_EQ(a.TaxiPathCount, 1);
    EXPECT_EQ(a.TaxiPaths[0].Name, "A");
    EXPECT_EQ(a.ParkingCount, 0);
    EXPECT_TRUE(a.Parkings.empty());
}

TEST(AirportDecoder, FormsRunwayDesignators) {
    struct Case { int32_t number, code; const char* primary; const char* secondary; };
    const Case cases[] = {
        {9, 1, "9L", "27R"}, {18, 0, "18", "36"}, {36, 3, "36C", "18C"}, {27, 2, "27R", "9L"},
        {4, 4, "4H", "22H"}, {0, 0, "0", "18"},   {-3, 1, "-3L", "15R"}, {5, 7, "5", "23"},
        {37, 1, "37", ""},   {99, 0, "99", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << "/" << c.code);
        const AirportEntry a = DecodeOne({mk::RunwayRecord(RunwayAt(0, 0, c.number, c.code))});
        ASSERT_EQ(a.RunwayCount, 1);
        EXPECT_EQ(a.Runways[0].PrimaryDesignator, c.primary);
        EXPECT_EQ(a.Runways[0].SecondaryDesignator, c.secondary);
    }
    // A runway numbered above 36 never takes the previous runway's texts.
    const AirportEntry two = DecodeOne(
        {mk::RunwayRecord(RunwayAt(0, 0, 9, 1)), mk::RunwayRecord(RunwayAt(0, 0, 40, 1))});
    ASSERT_EQ(two.RunwayCount, 2);
    EXPECT_EQ(two.Runways.size(), 3u);
    EXPECT_EQ(two.Runways[1].PrimaryDesignator, "40");
    EXPECT_EQ(two.Runways[1].SecondaryDesignator, "");
}

TEST(AirportDecoder, PlacesRunwayEndsInsideLongRunways) {
    struct Case { int32_t lengthFt; double metresApart; };
    for (const Case c : {Case{1000, 244.8}, Case{900, 274.32}}) {
        mk::RunwaySpec spec = RunwayAt(45, 7);
        spec.TrueHeading = 0;
        spec.LengthFt = c.lengthFt;
        const AirportEntry a = DecodeOne({mk::RunwayRecord(spec)});
        const RunwayRecord& r = a.Runways[0];
        // Heading north: the primary end lies south of the centre, the secondary north.
        EXPECT_LT(r.PrimaryLat, 45);
        EXPECT_GT(r.SecondaryLat, 45);
        EXPECT_NEAR(MetresNorthSouth(r.PrimaryLat, r.SecondaryLat), c.metresApart, 1e-6);
        EXPECT_NEAR(r.PrimaryLat + r.SecondaryLat, 90, 1e-9);
        EXPECT_NEAR(r.PrimaryLon, 7, 1e-8);
    }
}

TEST(AirportDecoder, ConvertsRunwayHeadingsToMagnetic) {
    auto grid = std::make_unique<MagVarGrid>();
    struct Case { int32_t word; int16_t primary, secondary; };
    const Case cases[] = {
        {kHeading90, 90, 270},
        {kHeadingMinus90, 270, 90},  // -90 and its reciprocal -270
        {0, 0, 180},
    };
    for (const Case& c : cases) {
        const AirportEntry a = DecodeOne({mk::RunwayRecordRaw(RunwayAt(0, 0), c.word)}, *grid);
        EXPECT_EQ(a.Runways[0].PrimaryMagHeading, c.primary);
        EXPECT_EQ(a.Runways[0].SecondaryMagHeading, c.secondary);
    }
    // An easterly variation of 5 degrees at the runway's ends.
    (*grid)[(0 + 90) + 0 * 181] = 1000;
    const AirportEntry a = DecodeOne({mk::RunwayRecordRaw(RunwayAt(0, 0), kHeading90)}, *grid);
    EXPECT_EQ(a.Runways[0].PrimaryMagHeading, 85);
    EXPECT_EQ(a.Runways[0].SecondaryMagHeading, 265);
}

// The ILS serving an end of the runway is moved onto that end, for runway
// headings on both sides of 180 degrees true.
TEST(AirportDecoder, MovesAnIlsOntoTheRunwayEndItServes) {
    enum Place { Primary, Secondary, Own };
    struct Case { double runwayHeading, ilsCourse; Place place; };
    const Case cases[] = {
        {90, 90, Primary}, {90, 270, Secondary}, {270, 270, Primary}, {270, 90, Secondary},
        {200, 200, Primary}, {200, 20, Secondary}, {10, 190, Secondary}, {90, 45, Own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.runwayHeading << " " << c.ilsCourse);
        mk::RunwaySpec runway = RunwayAt(30, 40);
        runway.TrueHeading = c.runwayHeading;
        const AirportEntry a = DecodeOne({mk::RunwayRecord(runway), mk::IlsRecord(IlsOn(30.05, 40.05, c.ilsCourse, "I"))});
        ASSERT_EQ(a.IlsCount, 1);
        const IlsRecord& ils = a.IlsList[0];
        const RunwayRecord& r = a.Runways[0];
        switch (c.place) {
            case Primary: EXPECT_EQ(ils.Latitude, r.PrimaryLat); EXPECT_EQ(ils.Longitude, r.PrimaryLon); break;
            case Secondary: EXPECT_EQ(ils.Latitude, r.SecondaryLat); EXPECT_EQ(ils.Longitude, r.SecondaryLon); break;
            case Own: EXPECT_NEAR(ils.Latitude, 30.05, 1e-5); EXPECT_NEAR(ils.Longitude, 40.05, 1e-5); break;
        }
        EXPECT_EQ(ils.MagHeading, NormalizeAngle360(static_cast<int16_t>(c.ilsCourse >= 180 ? c.ilsCourse - 360 : c.ilsCourse)));
    }
}

TEST(AirportDecoder, KeepsOnlyIlsOfKindFourRightAfterARunway) {
    mk::IlsSpec kind3 = IlsOn(0, 0, 90, "K3");
    kind3.Kind = 3;
    mk::IlsSpec hexFrequency = IlsOn(0, 0, 90, "HEX");
    hexFrequency.FrequencyWord = 0x0110A000;
    const AirportEntry a = DecodeOne({
        mk::RunwayRecord(RunwayAt(0, 0)),
        mk::IlsRecord(kind3),
        mk::IlsRecord(IlsOn(0, 0, 90, "FIRST")),
        mk::IlsRecord(hexFrequency),
        mk::ComRecord(6, mk::FrequencyWord(118.3)),
        mk::IlsRecord(IlsOn(0, 0, 90, "AFTERCOM")),
        mk::ComRecord(5, 0x0121A000),  // hex letters: stores nothing
        mk::ComRecord(5, mk::FrequencyWord(121.9)),
    });
    ASSERT_EQ(a.IlsCount, 2);
    EXPECT_EQ(a.IlsList.size(), 3u);
    EXPECT_EQ(a.IlsList[0].Name, "FIRST");
    EXPECT_EQ(a.IlsList[1].Name, "HEX");
    EXPECT_EQ(a.IlsList[1].Frequency, "");
    EXPECT_EQ(a.FreqTower, "118.3");
    EXPECT_EQ(a.FreqGround, "121.9");
}

TEST(AirportDecoder, AddsOnlyAcceptedEntriesWhileTheDatabaseIsBuilt) {
    mk::Airport wrongKind = AirportNamed("KIND");
    wrongKind.EntryKind = 0x00050002;
    mk::Airport wrongHeader = AirportNamed("HEAD");
    wrongHeader.Header8 = 2;
    mk::Airport wrongType = AirportNamed("TYPE");
    wrongType.EntryType = 0x00030003;
    mk::Airport noRecords = AirportNamed("ZERO");
    noRecords.RecordsPosition = 0;
    const mk::Bytes file = FacilityOf({AirportNamed("KAAA"), wrongKind, wrongHeader, wrongType, noRecords,
                                       AirportNamed("KBBB")});
    const auto d = Decode(file);
    EXPECT_EQ(Idents(*d), (std::vector<std::string>{"KAAA", "KBBB"}));
    EXPECT_EQ(d->Db.size(), 3u);
    EXPECT_EQ(d->Db[2], AirportEntry{});
    EXPECT_EQ(d->Db[1].Name, "KBBB FIELD");

    const auto loaded = Decode(file, test::ZeroGrid(), /*databaseLoaded=*/true);
    EXPECT_EQ(loaded->Count, 0);
    EXPECT_EQ(loaded->Db.size(), 1u);
}

TEST(AirportDecoder, WalksEveryIndexBlock) {
    mk::Facility facility;
    for (const char* ident : {"A1", "B1", "C1"}) {
        facility.Blocks.push_back({});
        facility.Blocks.back().Airports.push_back(AirportNamed(ident));
        facility.Blocks.back().Airports.push_back(AirportNamed(std::string(ident) + "x"));
    }
    const auto d = Decode(mk::WriteFacility(facility));
    EXPECT_EQ(Idents(*d), (std::vector<std::string>{"A1", "A1x", "B1", "B1x", "C1", "C1x"}));
    EXPECT_EQ(d->End, WalkEnd::Complete);
    // A file may end right after its last block.
    facility.TerminateSection = false;
    mk::FacilityLayout layout;
    mk::Bytes file = mk::WriteFacility(facility, &layout);
    EXPECT_EQ(Decode(file)->Count, 6);
}

TEST(AirportDecoder, GroundLayoutBeforeTheReferencePointLiesAroundZero) {
    const AirportEntry a = DecodeOne({mk::GroundLayoutRecord({mk::TaxiPointList({{0, 0, 0}, {0, 1852, 0}})}),
                                      mk::ReferencePointRecord(50, 8)});
    ASSERT_EQ(a.TaxiPointCount, 2);
    EXPECT_EQ(a.TaxiPoints[0].Latitude, 0);
    EXPECT_EQ(a.TaxiPoints[0].Longitude, 0);
    EXPECT_EQ(a.TaxiPoints[1].Longitude, 0.016667);
    EXPECT_NEAR(a.Latitude, 50, 1e-5);
}

// Sizes that do not move forward end what they are in; the rest of the file
// is still read, and the file is reported damaged where the size is.
TEST(AirportDecoder, EndsWhatAStandingSizeIsIn) {
    mk::FacilityLayout layout;
    {  // a record: that airport's records end, the next airport is decoded
        mk::Airport broken = AirportNamed("KBRK", {mk::RunwayRecord(RunwayAt(0, 0))});
        broken.Records[1].Size = -8;  // the name record
        const auto d = Decode(FacilityOf({broken, AirportNamed("KNXT")}, &layout));
        EXPECT_EQ(Idents(*d), (std::vector<std::string>{"KBRK", "KNXT"}));
        EXPECT_NEAR(d->Db[0].Latitude, 10, 1e-5);
        EXPECT_EQ(d->Db[0].Name, "");
        EXPECT_EQ(d->Db[0].RunwayCount, 0);
        EXPECT_EQ(d->Db[1].Name, "KNXT FIELD");
        EXPECT_EQ(d->End, WalkEnd::Damaged);
        EXPECT_EQ(d->Buffer.FirstDamage, layout.RecordPositions[0][0][1]);
    }
    {  // an entry: its block ends, the next block is walked
        mk::Facility facility;
        facility.Blocks.resize(2);
        facility.Blocks[0].Airports = {AirportNamed("A1"), AirportNamed("A2"), AirportNamed("A3")};
        facility.Blocks[0].Airports[1].EntrySize = -8;
        facility.Blocks[1].Airports = {AirportNamed("B1")};
        const auto d = Decode(mk::WriteFacility(facility, &layout));
        EXPECT_EQ(Idents(*d), (std::vector<std::string>{"A1", "B1"}));
        EXPECT_EQ(d->End, WalkEnd::Damaged);
        EXPECT_EQ(d->Buffer.FirstDamage, layout.EntryPositions[0][1]);
    }
    {  // a block: the section ends, the blocks before it stay
        mk::Facility facility;
        facility.Blocks.resize(3);
        facility.Blocks[0].Airports = {AirportNamed("A1")};
        facility.Blocks[1].Airports = {AirportNamed("B1")};
        facility.Blocks[1].Size = -100;
        facility.Blocks[2].Airports = {AirportNamed("C1")};
        const auto d = Decode(mk::WriteFacility(facility, &layout));
        EXPECT_EQ(Idents(*d), std::vector<std::string>{"A1"});
        EXPECT_EQ(d->End, WalkEnd::Damaged);
        EXPECT_EQ(d->Buffer.FirstDamage, layout.BlockPositions[1]);
    }
}

// Damage is reported where it is, not where a look at what comes next
// after a list found the end of the file. Here the first entry's records
// are the file's last bytes (their end is looked for past the end) and the
// second entry's name record runs past the end.
TEST(AirportDecoder, ReportsDamageWhereItIsNotWhereAListEnded) {
    mk::Airport cut = AirportNamed("KCUT");
    cut.Records[1].Size = 1000;  // the name record
    mk::Airport last = AirportNamed("KEND");
    last.Terminate = false;
    mk::FacilityLayout layout;
    FacilityOf({cut, last}, &layout);
    // The first entry names the records written last, the second the others.
    cut.RecordsPosition = layout.RecordsPositions[0][1];
    last.RecordsPosition = layout.RecordsPositions[0][0];
    const mk::Bytes file = FacilityOf({cut, last});
    const auto d = Decode(file);
    EXPECT_EQ(Idents(*d), (std::vector<std::string>{"KCUT", "KEND"}));
    EXPECT_EQ(d->Db[0].Name, "KEND FIELD");
    EXPECT_EQ(d->End, WalkEnd::Damaged);
    EXPECT_EQ(d->Buffer.FirstDamage, layout.RecordPositions[0][0][1] + 8);  // the name's text
    EXPECT_LT(d->Buffer.FirstDamage, static_cast<int64_t>(file.size()));
}

// A file may end right after its airport section: with its 8-byte end
// word, with half of it, or with none.
TEST(AirportDecoder, AFileMayEndWithTheSectionsEndWord) {
    mk::Facility facility;
    facility.Blocks.resize(2);
    facility.Blocks[0].Airports = {AirportNamed("A1"), AirportNamed("A2")};
    facility.Blocks[1].Airports = {AirportNamed("B1")};
    facility.RecordsBeforeSection = true;
    const mk::Bytes whole = mk::WriteFacility(facility);
    for (const size_t endWord : {8, 4, 0}) {
        SCOPED_TRACE(endWord);
        const auto d = Decode(mk::Bytes(whole.begin(), whole.end() - static_cast<long>(8 - endWord)));
        EXPECT_EQ(Idents(*d), (std::vector<std::string>{"A1", "A2", "B1"}));
        EXPECT_EQ(d->End, WalkEnd::Complete);
        EXPECT_EQ(d->Buffer.FirstDamage, -1);
    }
}

// An airport section said to lie where the file has no bytes is damage at
// that position.
TEST(AirportDecoder, ASectionPastTheEndIsDamage) {
    mk::Facility facility;
    facility.Blocks.resize(1);
    facility.Blocks[0].Airports = {AirportNamed("A1")};
    const int32_t length = static_cast<int32_t>(mk::WriteFacility(facility).size());
    for (const int32_t position : {length, length + 3, 0x7FFFFFF0}) {
        SCOPED_TRACE(position);
        facility.AirportSectionPosition = position;
        const auto d = Decode(mk::WriteFacility(facility));
        EXPECT_EQ(d->AirportWalks, 1);
        EXPECT_EQ(d->Count, 0);
        EXPECT_EQ(d->End, WalkEnd::Damaged);
        EXPECT_EQ(d->Buffer.FirstDamage, position);
    }
}

TEST(AirportDecoder, BoundsTheEntryCountByTheBlock) {
    mk::Facility facility;
    facility.Blocks.resize(2);
    facility.Blocks[0].Airports = {AirportNamed("A1")};
    facility.Blocks[0].Count = INT32_MAX;
    facility.Blocks[1].Airports = {AirportNamed("B1")};
    const auto d = Decode(mk::WriteFacility(facility));
    EXPECT_EQ(Idents(*d), (std::vector<std::string>{"A1", "B1"}));
}

// A file cut off inside an airport's records keeps what the complete records
// gave and the airports before it; nothing after the cut is read.
TEST(AirportDecoder, KeepsWhatCameBeforeTheEndOfACutFile) {
    mk::FacilityLayout layout;
    const mk::Bytes whole = FacilityOf(
        {AirportNamed("KAAA"), AirportNamed("KCUT", {mk::RunwayRecord(RunwayAt(1, 2)), mk::RunwayRecord(RunwayAt(1, 2))}),
         AirportNamed("KLST")},
        &layout);
    // Cut inside the second runway of the second airport; the third airport's
    // records lie after it in the file.
    const int32_t secondRunway = layout.RecordPositions[0][1][3];
    ASSERT_LT(secondRunway, layout.RecordsPositions[0][2]);
    const mk::Bytes cut(whole.begin(), whole.begin() + secondRunway + 30);
    const auto d = Decode(cut);
    EXPECT_EQ(d->End, WalkEnd::Damaged);
    EXPECT_EQ(Idents(*d), (std::vector<std::string>{"KAAA", "KCUT"}));
    EXPECT_EQ(d->Db[1].Name, "KCUT FIELD");
    EXPECT_EQ(d->Db[1].RunwayCount, 1);
    EXPECT_EQ(d->Db.size(), 3u);
    EXPECT_GE(d->Buffer.FirstDamage, secondRunway);
}

TEST(AirportDecoder, TreatsTextsLongerThan16BitsAsDamage) {
    mk::Airport airport = AirportNamed("KAAA");
    airport.Records[1].Size = 40000;
    airport.Records[1].Body.resize(40000, 'x');
    mk::FacilityLayout layout;
    const auto d = Decode(FacilityOf({airport, AirportNamed("KBBB")}, &layout));
    EXPECT_EQ(d->End, WalkEnd::Damaged);
    EXPECT_EQ(d->Buffer.FirstDamage, layout.RecordPositions[0][0][1] + 8);  // the text
    EXPECT_EQ(Idents(*d), std::vector<std::string>{"KAAA"});
    EXPECT_EQ(d->Db[0].Name, "");
}

}  // namespace
}  // namespace qmr
