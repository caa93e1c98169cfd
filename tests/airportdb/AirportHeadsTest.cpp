// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportHeads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "airportdb/AirportDbFile.h"
#include "airportdb/AirportList.h"

namespace qmr {
namespace {

AirportEntry Entry(const std::string& ident, const std::string& name, double lat, double lon) {
    AirportEntry e;
    e.Ident = ident;
    e.Name = name;
    e.Latitude = lat;
    e.Longitude = lon;
    e.FreqTower = "118.3";
    e.FreqAtis = "127.25";
    e.Runways = {RunwayRecord{"10", "28", 43.1, -76.1, 43.2, -76.2, 410, 99, 279, 9013, 150}, RunwayRecord{}};
    e.RunwayCount = 1;
    e.TaxiPoints = {{1, 43.11, -76.1}, {-7, 43.12, -76.11}, {2, 43.13, -76.12}};
    e.TaxiPointCount = 3;
    e.TaxiPaths = {{0, 0, 1, "A"}, {1, 1, 2, ""}, {2, 2, 0, "Runway 10"}};
    e.TaxiPathCount = 3;
    return e;
}

// The heads kept from a file's bytes are those of the entries written: the
// texts, the positions and the digest of the head's stored bytes, which is
// the digest of the entry's head wherever it was computed.
TEST(AirportHeads, HeadsReadFromTheFileMatchTheEntriesWritten) {
    std::vector<AirportEntry> db = {Entry("KSYR", "SYRACUSE", 43.1, -76.1), Entry("EGLL", "", -0.0, 51.4),
                                    Entry("", "NO IDENT", std::numeric_limits<double>::quiet_NaN(), 1), AirportEntry{}};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeAirportDb(db, 3, bytes));
    size_t fed = 0;
    const auto checked = CheckAirportDbPieces(bytes.size(), [&](uint8_t* out, size_t room) {
        const size_t take = std::min(room, bytes.size() - fed);
        std::copy_n(bytes.begin() + static_cast<long>(fed), take, out);
        fed += take;
        return static_cast<std::ptrdiff_t>(take);
    }, size_t{1} << 10, 3);
    ASSERT_TRUE(checked);
    const AirportHeads& heads = checked->Heads;
    ASSERT_EQ(heads.size(), 4u);
    for (size_t i = 0; i < db.size(); ++i) {
        EXPECT_EQ(heads.Ident(i), db[i].Ident);
        EXPECT_EQ(heads.Name(i), db[i].Name);
        EXPECT_EQ(heads.Digest(i), HeadDigestOf(db[i])) << i;
        EXPECT_TRUE(heads.Matches(i, db[i])) << i;
    }
    EXPECT_TRUE(std::signbit(heads.Latitude(1)));
    EXPECT_TRUE(std::isnan(heads.Latitude(2)));
    EXPECT_EQ(heads.Longitude(0), -76.1);
    // The heads made from the entries in memory are the same.
    const AirportHeads fromMemory = AirportHeadsOf(db, 3);
    for (size_t i = 0; i < db.size(); ++i) EXPECT_EQ(fromMemory.Digest(i), heads.Digest(i));
}

// GET AIRPORT takes a record read again only when it is the same entry:
// any field of its head changed is seen, the frequencies too, which the
// compact heads do not hold.
TEST(AirportHeads, AChangedHeadFieldIsNoMatch) {
    const AirportEntry kept = Entry("KSYR", "SYRACUSE", 43.1, -76.1);
    AirportHeads heads;
    heads.Add(kept);
    const auto changed = [&](auto change) {
        AirportEntry e = kept;
        change(e);
        return e;
    };
    EXPECT_TRUE(heads.Matches(0, kept));
    // The lists are not the head's: a record read again with other lists is
    // still the entry (as it always was).
    EXPECT_TRUE(heads.Matches(0, changed([](AirportEntry& e) { e.TaxiPaths.clear(); })));
    EXPECT_FALSE(heads.Matches(0, changed([](AirportEntry& e) { e.Ident = "KSYX"; })));
    EXPECT_FALSE(heads.Matches(0, changed([](AirportEntry& e) { e.Name = "SYRACUSE "; })));
    EXPECT_FALSE(heads.Matches(0, changed([](AirportEntry& e) { e.Latitude = 43.1000001; })));
    EXPECT_FALSE(heads.Matches(0, changed([](AirportEntry& e) { e.Longitude = -0.0 - 76.1 + 1e-9; })));
    EXPECT_FALSE(heads.Matches(0, changed([](AirportEntry& e) { e.FreqAtis = "127.20"; })));
    EXPECT_FALSE(heads.Matches(0, changed([](AirportEntry& e) { e.FreqClearance = "121.9"; })));
    // Texts moved between fields change the stored bytes.
    EXPECT_FALSE(heads.Matches(0, changed([](AirportEntry& e) { std::swap(e.FreqTower, e.FreqGround); })));
    EXPECT_FALSE(heads.Matches(1, kept));
}

// The list and the lookup over the compact heads give what they give over
// the entries: the items in database order, the last of equal items, the
// items of an identifier.
TEST(AirportHeads, ListAndLookupAsOverTheEntries) {
    std::vector<AirportEntry> db = {Entry("KAAA", "ONE", 1, 2), Entry("kaaa", "TWO", 3, 4), Entry("KAAA", "ONE", 5, 6),
                                    Entry("KAA", "A (ONE)", 7, 8), AirportEntry{}};
    const AirportHeads heads = AirportHeadsOf(db, 4);
    EXPECT_EQ(Fill_Airport_List(heads, 4), Fill_Airport_List(db, 4));
    EXPECT_EQ(Find_Airport(heads, 4, "KAAA (ONE)"), 2u);
    EXPECT_EQ(Find_Airport(heads, 4, "KAA (A (ONE))"), 3u);
    EXPECT_EQ(Find_Airport(heads, 2, "KAAA (ONE)"), 0u);
    EXPECT_FALSE(Find_Airport(heads, 4, "KAAA (ONE"));
    EXPECT_FALSE(Find_Airport(heads, 4, "KAAA  ONE)"));
    EXPECT_FALSE(Find_Airport(heads, 4, " ()"));
    EXPECT_EQ(ItemsWithIdent(heads, 4, "kAaA"), ItemsWithIdent(db, 4, "kAaA"));
    EXPECT_EQ(ItemsWithIdent(heads, 4, "kAaA"), (std::vector<std::string>{"KAAA (ONE)", "kaaa (TWO)"}));
}

}  // namespace
}  // namespace qmr
