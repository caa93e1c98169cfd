// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgl/BglHeader.h"

#include <gtest/gtest.h>

#include "DecodeFixture.h"

namespace qmr {
namespace {

using test::Decode;

// The sixteen bytes start with two little-endian words: 44 33 22 11 reads as type 0x11223344 and
// 08 00 00 00 as size 8. The facility is taken by value, so the caller's copy stays without the
// section.
mk::Bytes WithAirspace(mk::Facility facility) {
    facility.AirspaceSection = mk::Bytes{0x44, 0x33, 0x22, 0x11, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return mk::WriteFacility(facility);
}

TEST(BglHeader, TellsFacilityFilesByTheirMarker) {
    mk::Facility facility;
    EXPECT_TRUE(Is_Facility_Bgl(Decode(mk::WriteFacility(facility))->Buffer));
    // Decode loads the buffer before it checks the marker, so a file it refuses to walk can still
    // be checked here.
    facility.Marker = 0x87654320;
    EXPECT_FALSE(Is_Facility_Bgl(Decode(mk::WriteFacility(facility))->Buffer));
    // A file too short for the marker is no facility file, and reading it is safe.
    BglBuffer shortFile;
    Load_Bgl_Bytes(shortFile, std::vector<uint8_t>(0x78, 0));
    EXPECT_FALSE(Is_Facility_Bgl(shortFile));
}

TEST(BglHeader, HandsEachSectionToItsWalker) {
    mk::Facility facility;
    facility.Blocks.push_back({});
    facility.Blocks[0].Airports.push_back(test::AirportNamed("KAAA"));
    mk::FacilityLayout layout;
    mk::WriteFacility(facility, &layout);

    const auto both = Decode(WithAirspace(facility));
    EXPECT_EQ(both->AirportWalks, 1);
    EXPECT_EQ(both->Count, 1);
    ASSERT_EQ(both->AirspaceWalks.size(), 1u);
    // The position depends on how the writer lays out the file, so only its sign is checked, while
    // type and size must match the bytes from WithAirspace.
    EXPECT_GT(both->AirspaceWalks[0].Position, 0);
    EXPECT_EQ(both->AirspaceWalks[0].Type, 0x11223344);
    EXPECT_EQ(both->AirspaceWalks[0].Size, 8);

    const auto airportOnly = Decode(mk::WriteFacility(facility));
    EXPECT_EQ(airportOnly->Count, 1);
    EXPECT_TRUE(airportOnly->AirspaceWalks.empty());
}

TEST(BglHeader, DecodesNothingWithoutSectionsOrTheWordAt0x90) {
    mk::Facility facility;
    facility.Blocks.push_back({});
    facility.Blocks[0].Airports.push_back(test::AirportNamed("KAAA"));

    mk::Facility noSections = facility;
    // Only the two positions become zero. The marker still matches, so the missing walks come from
    // the header reading and not from Decode's early return.
    noSections.AirportSectionPosition = 0;
    noSections.AirspaceSectionPosition = 0;
    const auto none = Decode(WithAirspace(noSections));
    EXPECT_TRUE(Is_Facility_Bgl(none->Buffer));
    EXPECT_EQ(none->AirportWalks, 0);
    EXPECT_TRUE(none->AirspaceWalks.empty());

    mk::Facility notOne = facility;
    // The section positions stay as they were, so this word alone must stop both walks.
    notOne.Word90 = 2;
    const auto skipped = Decode(WithAirspace(notOne));
    EXPECT_EQ(skipped->AirportWalks, 0);
    EXPECT_TRUE(skipped->AirspaceWalks.empty());

    mk::Facility negative = facility;
    // A negative position counts as no section, just as zero does.
    negative.AirportSectionPosition = -4;
    EXPECT_EQ(Decode(mk::WriteFacility(negative))->AirportWalks, 0);
}

TEST(BglHeader, WalksTheAirspaceSectionAfterADamagedAirportSection) {
    mk::Facility facility;
    facility.Blocks.push_back({});
    facility.Blocks[0].Airports.push_back(test::AirportNamed("KAAA"));
    facility.Blocks[0].Airports.push_back(test::AirportNamed("KBBB"));
    // KAAA comes first and is kept. The bad position of KBBB ends the airport walk as damaged, yet
    // the airspace walker must still be called, and FirstDamage must still hold 0x7FFFFFF0
    // afterwards.
    facility.Blocks[0].Airports[1].RecordsPosition = 0x7FFFFFF0;  // far past the end
    const auto d = Decode(WithAirspace(facility));
    EXPECT_EQ(d->End, WalkEnd::Damaged);
    EXPECT_EQ(test::Idents(*d), std::vector<std::string>{"KAAA"});
    EXPECT_EQ(d->AirspaceWalks.size(), 1u);
    EXPECT_EQ(d->Buffer.FirstDamage, 0x7FFFFFF0);
}

}  // namespace
}  // namespace qmr
