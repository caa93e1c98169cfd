// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgl/GroundLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DecodeFixture.h"

namespace qmr {
namespace {

using test::Decode;
using test::FacilityOf;

constexpr double kRefLat = 43.1112;
constexpr double kRefLon = -76.1063;

struct Layout {
    AirportEntry Airport;
    WalkEnd End = WalkEnd::Complete;
    int64_t Block = 0;         // the ground layout block's position
    int64_t DamageAt = -1;
};

// One airport with a reference point, optional runways, then the given ground layout lists.
Layout DecodeLayout(std::vector<mk::GroundList> lists, std::vector<mk::Record> runways = {}) {
    mk::Airport airport;
    airport.Ident = "KSYR";
    airport.Records.push_back(mk::ReferencePointRecord(kRefLat, kRefLon));
    for (auto& r : runways) airport.Records.push_back(std::move(r));
    airport.Records.push_back(mk::GroundLayoutRecord(lists));
    airport.Records.push_back(mk::NameRecord("after the layout"));
    mk::FacilityLayout layout;
    const auto d = Decode(FacilityOf({airport}, &layout));
    EXPECT_EQ(d->Count, 1);
    return {d->Count ? d->Db[0] : AirportEntry{}, d->End, layout.RecordPositions[0][0][1 + runways.size()],
            d->Buffer.FirstDamage};
}

mk::Record Runway(int32_t number, int32_t code) {
    mk::RunwaySpec spec;
    spec.Latitude = kRefLat;
    spec.Longitude = kRefLon;
    spec.LengthFt = 3000;
    spec.Number = number;
    spec.DesignatorCode = code;
    return mk::RunwayRecord(spec);
}

uint32_t BitsOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

TEST(GroundLayout, ReadsSinglesFromTheirBits) {
    struct Case { uint32_t bits; double value; };
    const Case cases[] = {
        {0, 0},
        {BitsOf(1.0f), 1},
        {BitsOf(-100.5f), -100.5},
        {BitsOf(15.0f), 15},
        {0x7F800000, 0},                                    // infinity
        {0xFF800000, 0},                                    // minus infinity
        {0x7FC00000, 0},                                    // not a number
        {0x00000001, std::ldexp(1.0 + 1.0 / 8388608, -127)},  // zero exponent: leading 1 assumed
        {0x80400000, -std::ldexp(1.5, -127)},
    };
    for (const Case& c : cases) EXPECT_EQ(Single_From_Bits(c.bits), c.value) << std::hex << c.bits;
}

TEST(GroundLayout, NamesParkingSpots) {
    struct Case { int32_t code, number; const char* name; };
    const Case cases[] = {
        {12, 5, "GATE A 5"}, {1, 7, "PARKING 7"},  {10, 0, "GATE 0"},     {37, 104, "GATE Z 104"},
        {2, 3, "N PARKING 3"}, {11, 1, "DOCK 1"},  {9, 8191, "NW PARKING 8191"},
        {0, 3, "PARKING 3"},  {38, 1, "PARKING 1"}, {127, 9, "PARKING 9"},  // codes without a text
    };
    for (const Case& c : cases) EXPECT_EQ(ParkingName(c.code, c.number), c.name);
}

TEST(GroundLayout, PlacesPointsAndSpotsByTwoSeparateMoves) {
    const Layout l = DecodeLayout({
        mk::TaxiPointList({{7, 0, 0}, {1, -100, 0}, {2, -100, 50}, {3, 0, 50}, {4, 250, -75}}),
        mk::ParkingList({{-100, 50, 15, 12, 5, 3}, {0, 0, 18.5f, 0, 2, 0}}),
        mk::TaxiNameList({}),
    });
    ASSERT_EQ(l.Airport.TaxiPointCount, 5);
    const auto& p = l.Airport.TaxiPoints;
    // The reference point as decoded from its words.
    const double refLat = l.Airport.Latitude;
    const double refLon = l.Airport.Longitude;
    EXPECT_EQ(p[0].Kind, 7);
    EXPECT_EQ(p[0].Latitude, refLat);
    EXPECT_EQ(p[0].Longitude, refLon);
    EXPECT_EQ(p[1].Latitude, refLat);
    EXPECT_LT(p[1].Longitude, refLon);
    EXPECT_EQ(p[1].Longitude, Offset_Position(refLat, refLon, 270, 100).Longitude);
    // The north move starts from the reference point, not from the moved point.
    EXPECT_EQ(p[2].Longitude, p[1].Longitude);
    EXPECT_EQ(p[2].Latitude, p[3].Latitude);
    EXPECT_EQ(p[3].Latitude, Offset_Position(refLat, refLon, 0, 50).Latitude);
    EXPECT_EQ(p[4].Latitude, Offset_Position(refLat, refLon, 180, 75).Latitude);
    EXPECT_EQ(p[4].Longitude, Offset_Position(refLat, refLon, 90, 250).Longitude);

    ASSERT_EQ(l.Airport.ParkingCount, 2);
    const auto& s = l.Airport.Parkings;
    EXPECT_EQ(s[0].Name, "GATE A 5");
    EXPECT_EQ(s[0].RadiusFt, 49);  // 15 m
    EXPECT_EQ(s[0].Latitude, p[2].Latitude);
    EXPECT_EQ(s[0].Longitude, p[2].Longitude);
    EXPECT_EQ(s[1].Name, "PARKING 2");
    EXPECT_EQ(s[1].RadiusFt, 61);  // 18.5 m is 60.70 ft
    EXPECT_EQ(l.Airport.Name, "AFTER THE LAYOUT");  // the records go on after the block
}

TEST(GroundLayout, NamesTaxiPaths) {
    const Layout l = DecodeLayout(
        {
            mk::TaxiPathList({
                {0, 1, 2, 2},   // third taxiway name
                {1, 3, 4, 0},   // on the first runway
                {2, 5, 0, 7},   // to a parking spot: keeps its index text
                {1, 3, 4, 2},   // index RunwayCount: the spare runway element
                {1, 3, 4, 3},   // beyond the runways: keeps its index text
                {1, 3, 4, -1},
                {0, 1, 2, 9},   // no such name
                {5, 0, 0, 1},   // an unknown kind keeps its index
            }),
            mk::TaxiNameList({"A", "B", "K1"}),
        },
        {Runway(9, 1), Runway(14, 0)});
    ASSERT_EQ(l.Airport.TaxiPathCount, 8);
    const auto& t = l.Airport.TaxiPaths;
    EXPECT_EQ(t[0].Name, "K1");
    EXPECT_EQ(t[0].Start, 1);
    EXPECT_EQ(t[0].End, 2);
    EXPECT_EQ(t[1].Name, "Runway 9L");
    EXPECT_EQ(t[2].Name, "7");
    EXPECT_EQ(t[2].Kind, 2);
    EXPECT_EQ(t[3].Name, "Runway ");
    EXPECT_EQ(t[4].Name, "3");
    EXPECT_EQ(t[5].Name, "-1");
    EXPECT_EQ(t[6].Name, "9");
    EXPECT_EQ(t[7].Name, "1");
}

TEST(GroundLayout, RenamesInPlaceAndOnlyWithANamesList) {
    // Name 0 is the text "2", so the path is matched again by index 2.
    // A name that is the text of an index already passed, or not written as
    // the index is ("01"), stays.
    const Layout renamed = DecodeLayout({mk::TaxiPathList({{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 3}, {2, 0, 0, 0}}),
                                         mk::TaxiNameList({"2", "0", "FINAL", "01"})});
    EXPECT_EQ(renamed.Airport.TaxiPaths[0].Name, "FINAL");
    EXPECT_EQ(renamed.Airport.TaxiPaths[1].Name, "0");
    EXPECT_EQ(renamed.Airport.TaxiPaths[2].Name, "01");
    EXPECT_EQ(renamed.Airport.TaxiPaths[3].Name, "0");  // not a taxiway

    // Chains of several links: each stops at the first name that is not the
    // text of an index after the one it came from.
    struct Chain { std::vector<std::string> Names; std::vector<std::string> Expected; };
    const Chain chains[] = {
        {{"1", "3", "X", "2"}, {"2", "2", "X", "2"}},
        {{"2", "0", "1"}, {"1", "0", "1"}},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "END"}, {"END", "END", "END", "END", "END", "END", "END", "END", "END", "END"}},
    };
    for (const Chain& c : chains) {
        std::vector<mk::TaxiPathSpec> byIndex;
        for (int32_t i = 0; i < static_cast<int32_t>(c.Names.size()); ++i) byIndex.push_back({0, 0, 0, i});
        const Layout l = DecodeLayout({mk::TaxiPathList(byIndex), mk::TaxiNameList(c.Names)});
        std::vector<std::string> got;
        for (const TaxiPathRecord& path : l.Airport.TaxiPaths) got.push_back(path.Name);
        EXPECT_EQ(got, c.Expected) << testing::PrintToString(c.Names);
    }

    mk::GroundList paths = mk::TaxiPathList({{0, 0, 0, 1}, {1, 0, 0, 0}});
    const Layout unnamed = DecodeLayout({paths}, {Runway(9, 1)});
    EXPECT_EQ(unnamed.Airport.TaxiPaths[0].Name, "1");
    EXPECT_EQ(unnamed.Airport.TaxiPaths[1].Name, "0");

    // Runway paths in an airport without runways: index 0 is the spare element.
    const Layout noRunways = DecodeLayout({mk::TaxiPathList({{1, 0, 0, 0}, {1, 0, 0, 1}}), mk::TaxiNameList({"A"})});
    EXPECT_EQ(noRunways.Airport.TaxiPaths[0].Name, "Runway ");
    EXPECT_EQ(noRunways.Airport.TaxiPaths[1].Name, "1");

    // A names list with no paths names nothing.
    const Layout namesOnly = DecodeLayout({mk::TaxiNameList({"A"})});
    EXPECT_EQ(namesOnly.Airport.TaxiPathCount, 0);
}

TEST(GroundLayout, HandlesCountsAndListKinds) {
    mk::GroundList points = mk::TaxiPointList({{1, 0, 0}, {2, 10, 10}});
    mk::GroundList emptyPoints = mk::TaxiPointList({});
    mk::GroundList negative = mk::TaxiPointList({{1, 0, 0}});
    negative.Count = -1;
    mk::GroundList tooMany = mk::ParkingList({{0, 0, 1, 1, 1, 0}});
    tooMany.Count = 32768;
    mk::GroundList unknownSize = mk::ParkingList({{0, 0, 1, 1, 1, 0}});
    unknownSize.ElementSize = 24;

    // An empty list replaces an earlier one with an absent list.
    const Layout empty = DecodeLayout({points, emptyPoints, mk::TaxiNameList({})});
    EXPECT_EQ(empty.Airport.TaxiPointCount, 0);
    EXPECT_TRUE(empty.Airport.TaxiPoints.empty());

    // A second list of a kind replaces the first.
    const Layout replaced = DecodeLayout({points, mk::TaxiPointList({{9, 0, 0}}), mk::TaxiNameList({})});
    ASSERT_EQ(replaced.Airport.TaxiPointCount, 1);
    EXPECT_EQ(replaced.Airport.TaxiPoints[0].Kind, 9);

    // Damaged counts and unknown element sizes end the block; earlier lists
    // stay, and the airport's next records are read. A count outside
    // 0..32767 is damage, reported at its list's header.
    const struct {
        mk::GroundList List;
        bool Damaged;
    } bad[] = {{negative, true}, {tooMany, true}, {unknownSize, false}};
    for (const auto& b : bad) {
        SCOPED_TRACE(testing::Message() << b.List.Count << " of size " << b.List.ElementSize);
        const Layout l = DecodeLayout({points, b.List, mk::TaxiPathList({{0, 0, 1, 0}})});
        EXPECT_EQ(l.End, b.Damaged ? WalkEnd::Damaged : WalkEnd::Complete);
        EXPECT_EQ(l.DamageAt, b.Damaged ? l.Block + 8 + 8 + 24 : -1);
        EXPECT_EQ(l.Airport.TaxiPointCount, 2);
        EXPECT_EQ(l.Airport.ParkingCount, 0);
        EXPECT_EQ(l.Airport.TaxiPathCount, 0);
        EXPECT_EQ(l.Airport.Name, "AFTER THE LAYOUT");
    }
}

TEST(GroundLayout, KeepsTheCompleteElementsOfAListCutByTheEnd) {
    mk::Airport airport;
    airport.Ident = "KCUT";
    airport.Records.push_back(mk::ReferencePointRecord(kRefLat, kRefLon));
    airport.Records.push_back(mk::GroundLayoutRecord({mk::TaxiPointList({{1, 0, 0}, {2, 5, 5}, {3, 9, 9}})}));
    mk::FacilityLayout layout;
    const mk::Bytes whole = FacilityOf({airport}, &layout);
    // The third point (at block + 16 + 24) loses its last byte.
    const int32_t block = layout.RecordPositions[0][0][1];
    const mk::Bytes cut(whole.begin(), whole.begin() + block + 16 + 24 + 10);
    const auto d = Decode(cut);
    EXPECT_EQ(d->End, WalkEnd::Damaged);
    ASSERT_EQ(d->Count, 1);
    EXPECT_EQ(d->Db[0].TaxiPointCount, 2);
    EXPECT_EQ(d->Db[0].TaxiPoints.size(), 2u);
    EXPECT_EQ(d->Db[0].TaxiPoints[1].Kind, 2);
}

}  // namespace
}  // namespace qmr
