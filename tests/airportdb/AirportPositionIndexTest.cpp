// SPDX-License-Identifier: GPL-3.0-or-later
// The airports' position index: its cells against a walk of every airport,
// the nearest airports against a brute-force reference on random worlds,
// and the record cache reading through the database file's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "../TempFolder.h"
#include "airportdb/AirportDbFile.h"
#include "airportdb/AirportPositionIndex.h"
#include "airportdb/AirportRecordCache.h"

namespace qmr {
namespace {

// Distance and course computed apart from the index, in full precision.
double ReferenceNm(double lat1, double lon1, double lat2, double lon2) {
    // Radians in one degree; the arc cosine of -1 is pi.
    const double r = std::acos(-1.0) / 180;
    // Haversine form, which stays accurate for places close together, where the arc cosine formula
    // loses digits.
    const double h = std::pow(std::sin((lat2 - lat1) * r / 2), 2) +
                     std::cos(lat1 * r) * std::cos(lat2 * r) * std::pow(std::sin((lon2 - lon1) * r / 2), 2);
    // Rounding can lift the root just above 1 for places on opposite sides of the globe, and asin
    // would then give NaN, hence the cut to 1. The arc in degrees times 60 is nautical miles: one
    // degree of latitude gives 60.
    return 2 * std::asin(std::min(1.0, std::sqrt(h))) / r * 60;
}
// Initial great-circle course from the first place to the second, in degrees true. atan2 gives
// -180 to 180, and negative values are turned by 360, so -90 becomes 270.
double ReferenceCourse(double lat1, double lon1, double lat2, double lon2) {
    const double r = std::acos(-1.0) / 180;
    const double y = std::sin((lon2 - lon1) * r) * std::cos(lat2 * r);
    const double x = std::cos(lat1 * r) * std::sin(lat2 * r) - std::sin(lat1 * r) * std::cos(lat2 * r) * std::cos((lon2 - lon1) * r);
    double c = std::atan2(y, x) / r;
    return c < 0 ? c + 360 : c;
}

// Makes an entry with one east-west runway centred on the place, or with no runway when the length
// is 0. The empty record after the runway is the spare one that the list carries beyond
// RunwayCount.
AirportEntry Airport(std::string ident, double lat, double lon, int32_t runwayFt = 0) {
    AirportEntry e;
    e.Ident = std::move(ident);
    e.Name = "AIRPORT " + e.Ident;
    e.Latitude = lat;
    e.Longitude = lon;
    if (runwayFt > 0) {
        RunwayRecord rw;
        rw.PrimaryDesignator = "09";
        rw.SecondaryDesignator = "27";
        rw.PrimaryLat = rw.SecondaryLat = lat;
        rw.PrimaryLon = lon - 0.01;
        rw.SecondaryLon = lon + 0.01;
        rw.LengthFt = runwayFt;
        e.Runways = {rw, RunwayRecord{}};
        e.RunwayCount = 1;
    }
    return e;
}

// A world of `n` airports; some in clusters, some on the 180th meridian and
// near the poles, where cells are narrow or wrap.
std::vector<AirportEntry> RandomWorld(size_t n, uint32_t seed) {
    // A fixed seed makes a failing world repeatable. Adding or reordering draws below changes
    // every world after that point.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180), near(-0.3, 0.3);
    std::uniform_int_distribution<int32_t> runway(0, 12000);
    std::vector<AirportEntry> world;
    for (size_t i = 0; i < n; ++i) {
        double la = lat(random), lo = lon(random);
        switch (i % 5) {
            // A dense cluster within 0.3 degrees of 40 N 75 W; the query tests aim at the same
            // spot.
            case 1: la = std::clamp(40 + near(random), -90.0, 90.0), lo = -75 + near(random); break;
            // The sides alternate: i = 2 lies near -179.9 and i = 7 near 179.9. The spread is a
            // tenth of the usual, 0.03 degrees, so no longitude passes 180.
            case 2: lo = (i % 2 ? 179.9 : -179.9) + near(random) / 10; break;
            // Alternates between the poles, with latitudes from 89.2 to 89.8 on either side.
            case 3: la = (i % 2 ? 89.5 : -89.5) + near(random); la = std::clamp(la, -90.0, 90.0); break;
            default: break;
        }
        world.push_back(Airport("A" + std::to_string(i), la, lo, runway(random)));
    }
    return world;
}

// Indexes entries straight from memory, with no record starts and an image length of 0, so this
// suits tests of places only; the record cache tests use WrittenWorld. The heads and vectors die
// on return, so the index must hold its own copy of whatever it needs from them.
AirportPositionIndex IndexOf(const std::vector<AirportEntry>& world) {
    std::vector<uint16_t> longest;
    // The cast holds lengths up to 65535 ft; the random worlds stop at 12000.
    for (const AirportEntry& e : world) longest.push_back(static_cast<uint16_t>(LongestRunwayFt(e)));
    const std::vector<size_t> noStarts;
    AirportHeads heads;
    for (const AirportEntry& e : world) heads.Add(e);
    return AirportPositionIndex(
        AirportIndexSource{heads, static_cast<int32_t>(world.size()), noStarts, 0, longest});
}

TEST(AirportPositionIndex, HoldsEveryAirportInThirtyTwoBytes) {
    const auto world = RandomWorld(2000, 1);
    const AirportPositionIndex index = IndexOf(world);
    ASSERT_EQ(index.Size(), world.size());
    // Compared as multisets because the index need not keep the database's order, while a lost or
    // doubled airport must still show. The memory limit below comes to 64,000 + 614,400 = 678,400
    // bytes for the 2000 airports.
    std::multiset<std::string> idents, expected;
    for (uint32_t i = 0; i < index.Size(); ++i) idents.insert(std::string(index.At(i).IdentText()));
    for (const AirportEntry& e : world) expected.insert(e.Ident.substr(0, 7));
    EXPECT_EQ(idents, expected);
    // The airports themselves, and a little for the cells.
    EXPECT_LE(index.MemoryBytes(), world.size() * 32 + 600 * 1024);
}

TEST(AirportPositionIndex, KeepsLongIdentifiersCutAndPlacesToTheCentimetre) {
    const std::vector<AirportEntry> world{Airport("LONGIDENT9", 12.3456789, -170.0000001)};
    const AirportPositionIndex index = IndexOf(world);
    EXPECT_EQ(index.At(0).IdentText(), "LONGIDE");
    // The length is that of the whole identifier, ten characters, although only seven are kept, so
    // a cut identifier can be told from a whole one.
    EXPECT_EQ(index.At(0).IdentLength, 10);
    // 1e-7 of a degree of latitude is about 1.1 cm.
    EXPECT_NEAR(index.At(0).Latitude(), 12.3456789, 1e-7);
    EXPECT_NEAR(index.At(0).Longitude(), -170.0000001, 1e-7);
}

TEST(AirportPositionIndex, LeavesOutAirportsWithoutAPlace) {
    const std::vector<AirportEntry> world{Airport("NAN", std::nan(""), 0), Airport("FAR", 95, 0), Airport("OK", 1, 1)};
    const AirportPositionIndex index = IndexOf(world);
    // Ten are asked for, so the two others are missing because they were left out and not because
    // they lie farther away.
    const auto near = index.Nearest(0, 0, 10);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(index.At(near[0].Index).IdentText(), "OK");
}

// Every airport within the radius is visited at the one-degree cells, across
// the 180th meridian and over the poles; nothing is visited twice.
TEST(AirportPositionIndex, VisitsEveryAirportNearAPlace) {
    const auto world = RandomWorld(5000, 2);
    const AirportPositionIndex index = IndexOf(world);
    // The circles are chosen for the hard cases: 120 nm is two degrees, which crosses the meridian
    // from 179.95; the pole is 18 nm from 89.7 N, so 90 nm takes in all longitudes; 6000 nm is 100
    // degrees, more than a hemisphere.
    const struct {
        GeoPoint Centre;
        double RadiusNm;
    } cases[] = {{{40, -75}, 30}, {{0, 179.95}, 120}, {{0, -179.95}, 600}, {{89.7, 10}, 90},
                 {{-89.9, -100}, 200}, {{60, 30}, 3000}, {{10, 10}, 6000}};
    for (const auto& c : cases) {
        std::set<uint32_t> visited;
        size_t visits = 0;
        // One-degree cells with SIZE_MAX as the limit, so no airport is dropped for being small.
        index.ForEachNear(c.Centre, c.RadiusNm, 1, SIZE_MAX, [&](uint32_t i) {
            visited.insert(i);
            ++visits;
        });
        // The set drops repeats, so equal counts mean that no airport came twice.
        EXPECT_EQ(visits, visited.size());
        for (uint32_t i = 0; i < index.Size(); ++i) {
            const IndexedAirport& a = index.At(i);
            // Only misses are errors: cells overlap the circle's edge, so airports beyond the
            // radius may be visited too. The distance uses the stored place, which keeps the
            // index's rounding out of the comparison.
            if (ReferenceNm(c.Centre.Latitude, c.Centre.Longitude, a.Latitude(), a.Longitude()) <= c.RadiusNm) {
                EXPECT_TRUE(visited.count(i)) << std::string(a.IdentText()) << " near " << c.Centre.Latitude << ","
                                              << c.Centre.Longitude;
            }
        }
    }
}

// The coarser cells give their largest airports, and at most as many as asked.
TEST(AirportPositionIndex, CoarseCellsGiveTheirLargestAirports) {
    std::vector<AirportEntry> world;
    for (int i = 0; i < 40; ++i) world.push_back(Airport("S" + std::to_string(i), 1.5 + i * 0.01, 1.5, 1000 + i));
    world.push_back(Airport("BIG", 2.5, 2.5, 11000));
    const AirportPositionIndex index = IndexOf(world);
    std::vector<std::string> taken;
    // The radius is 1 nm and BIG lies some 85 nm away, yet it comes first: a nine-degree cell is
    // given as a whole, longest runway first. Of the 40 small ones, S39 with 1039 ft and S38 with
    // 1038 ft fill the limit of three.
    index.ForEachNear({1.5, 1.5}, 1, 9, 3, [&](uint32_t i) { taken.emplace_back(index.At(i).IdentText()); });
    EXPECT_EQ(taken, (std::vector<std::string>{"BIG", "S39", "S38"}));
}

// The nearest list against a walk of every airport, on random worlds.
TEST(AirportPositionIndex, NearestMatchesABruteForceReference) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        // Odd seeds give a dense world and even ones a sparse world, where the search has to reach
        // farther for its ten.
        const auto world = RandomWorld(seed % 2 ? 3000 : 300, seed);
        const AirportPositionIndex index = IndexOf(world);
        // Another seed than the world's, so the queries do not repeat the draws that placed the
        // airports.
        std::mt19937 random(seed * 7919);
        std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180);
        for (int query = 0; query < 60; ++query) {
            double la = lat(random), lo = lon(random);
            // Half of the queries are steered to the meridian, the pole and the cluster; the other
            // half stay random.
            if (query % 6 == 0) lo = 179.99;
            if (query % 6 == 1) la = 89.9;
            if (query % 6 == 2) la = 40, lo = -75;
            std::vector<std::pair<double, size_t>> all;
            for (size_t i = 0; i < world.size(); ++i)
                all.push_back({ReferenceNm(la, lo, world[i].Latitude, world[i].Longitude), i});
            std::sort(all.begin(), all.end());
            const auto near = index.Nearest(la, lo, 10);
            ASSERT_EQ(near.size(), 10u);
            for (size_t k = 0; k < near.size(); ++k) {
                // The two numbers differ in kind: the reference holds places in the world's list,
                // the result holds places in the index. Airports are therefore compared by
                // identifier.
                const AirportEntry& expected = world[all[k].second];
                const IndexedAirport& got = index.At(near[k].Index);
                EXPECT_NEAR(near[k].DistanceNm, all[k].first, 0.01) << "seed " << seed << " query " << query;
                // The same airport, unless two lie at the same distance.
                const bool apart = k + 1 < all.size() && all[k + 1].first - all[k].first > 0.01 &&
                                   (k == 0 || all[k].first - all[k - 1].first > 0.01);
                // With neighbours at 3.000 and 3.004 nm either order is right, so only the
                // distances are checked there.
                if (apart) {
                    EXPECT_EQ(got.IdentText(), expected.Ident) << "seed " << seed << " query " << query;
                }
                // Very close to the airport a centimetre of rounding turns the course noticeably,
                // so bearings are compared only beyond 0.05 nm, about 93 m.
                if (near[k].DistanceNm > 0.05) {
                    const double course = ReferenceCourse(la, lo, got.Latitude(), got.Longitude());
                    // The remainder takes the short way round north: 359.95 against 0.02 is 0.07
                    // degrees off, not 359.93.
                    const double off = std::abs(std::remainder(near[k].TrueBearing - course, 360.0));
                    EXPECT_LT(off, 0.1) << "seed " << seed << " query " << query;
                }
            }
        }
    }
}

TEST(AirportPositionIndex, NearestGivesWhatThereIs) {
    const std::vector<AirportEntry> world{Airport("ONE", 10, 10), Airport("TWO", -10, -170)};
    const AirportPositionIndex index = IndexOf(world);
    // TWO is 11 degrees of longitude away across the 180th meridian, not 349.
    const auto near = index.Nearest(-10, 179, 10);
    ASSERT_EQ(near.size(), 2u);
    EXPECT_EQ(index.At(near[0].Index).IdentText(), "TWO");
    EXPECT_NEAR(near[0].DistanceNm, ReferenceNm(-10, 179, -10, -170), 0.01);
    EXPECT_NEAR(near[0].TrueBearing, ReferenceCourse(-10, 179, -10, -170), 0.1);
    EXPECT_TRUE(AirportPositionIndex().Nearest(0, 0, 10).empty());
    EXPECT_TRUE(index.Nearest(std::nan(""), 0, 10).empty());
}

// A database file written and indexed as the start-up scan does.
struct WrittenWorld {
    // Declared first, so the folder exists before the constructor writes the database and is
    // removed after the other members are gone.
    test::TempFolder Folder{/*enter=*/true};
    std::vector<AirportEntry> Db;
    std::vector<uint8_t> Bytes;
    AirportPositionIndex Index;

    // One value for each record written, the spare one at the end included.
    std::vector<uint16_t> Longest;

    explicit WrittenWorld(std::vector<AirportEntry> airports, size_t window = size_t{1} << 20)
        : Db(std::move(airports)) {
        // Counted before the spare entry is added, so the count covers the real airports only.
        const int32_t count = static_cast<int32_t>(Db.size());
        Db.emplace_back();
        EXPECT_TRUE(EncodeAirportDb(Db, count, Bytes));
        test::WriteBytes(kAirportDbFileName, Bytes);
        const auto checked = CheckAirportDbPieces(
            Bytes.size(),
            [offset = size_t{0}, this](uint8_t* out, size_t room) mutable {
                // Hands out the next piece and returns its size, which is 0 once all bytes are
                // given. The offset lives in the lambda, so the pieces must be asked for in order.
                const size_t n = std::min(room, Bytes.size() - offset);
                std::copy_n(Bytes.data() + offset, n, out);
                offset += n;
                return static_cast<std::ptrdiff_t>(n);
            },
            window, count);
        EXPECT_TRUE(checked);
        Longest = checked->LongestRunwaysFt;
        // Unlike IndexOf, this passes the record starts and the image length found by the check,
        // which tie the index to the file on disk.
        Index = AirportPositionIndex(AirportIndexSource{checked->Heads, count, checked->Image.Starts,
                                                        checked->Image.Length, checked->LongestRunwaysFt});
    }
    // Searches by identifier because a place in Db is not a place in the index. Identifiers over
    // seven characters are not found, as the index keeps them cut.
    uint32_t Find(const std::string& ident) const {
        for (uint32_t i = 0; i < Index.Size(); ++i)
            if (Index.At(i).IdentText() == ident) return i;
        return UINT32_MAX;
    }
};

TEST(AirportRecordCache, ReadsEachRecordWholeOnce) {
    WrittenWorld world({Airport("KAAA", 10, 10, 5000), Airport("KBBB", 10.2, 10.2, 9000), Airport("KCCC", 11, 11)});
    EXPECT_EQ(world.Index.At(world.Find("KBBB")).LongestRunwayFt, 9000);
    AirportRecordCache cache;
    for (int round = 0; round < 3; ++round)
        for (const AirportEntry& e : std::vector<AirportEntry>(world.Db.begin(), world.Db.end() - 1)) {
            const auto got = cache.Get(world.Index, world.Find(e.Ident));
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, e);
        }
    // Nine requests, three reads: the later rounds are answered from memory.
    EXPECT_EQ(cache.Reads(), 3u);
}

// The start-up check gives each record's longest runway, whether a record
// lies whole in its window or is read through it field by field.
TEST(AirportRecordCache, TheCheckGivesEachLongestRunway) {
    // The large window holds whole records; 16 bytes is less than one record, so fields straddle
    // the pieces.
    for (const size_t window : {size_t{1} << 20, size_t{16}}) {
        AirportEntry two = Airport("KTWO", 1, 1, 4000);
        // The longer runway goes first, so a check that merely kept the last length would give
        // 4000 instead of 7500.
        two.Runways.insert(two.Runways.begin(), two.Runways[0]);
        two.Runways[0].LengthFt = 7500;
        two.RunwayCount = 2;
        WrittenWorld world({Airport("KONE", 0, 0, 3000), two, Airport("KNIL", 2, 2)}, window);
        EXPECT_EQ(world.Longest, (std::vector<uint16_t>{3000, 7500, 0, 0})) << window;
    }
}

TEST(AirportRecordCache, GivesNothingFromAChangedFile) {
    WrittenWorld world({Airport("KAAA", 10, 10, 5000), Airport("KBBB", 20, 20, 9000)});
    // Same length, another identifier: the head is not the one indexed.
    std::vector<uint8_t> changed = world.Bytes;
    // The identifier as stored: a two-byte length, low byte first, then the text. The name
    // "AIRPORT KBBB" has 12 as its length, so it cannot match here.
    const uint8_t ident[] = {4, 0, 'K', 'B', 'B', 'B'};
    const auto at = std::search(changed.begin(), changed.end(), std::begin(ident), std::end(ident));
    ASSERT_NE(at, changed.end());
    // Turns the last letter, making KBBB into KBBC with the file's length unchanged.
    at[5] = 'C';
    test::WriteBytes(kAirportDbFileName, changed);
    AirportRecordCache cache;
    EXPECT_FALSE(cache.Get(world.Index, world.Find("KBBB")));
    // The check is made for each record, so an untouched one is still given from the same file.
    EXPECT_TRUE(cache.Get(world.Index, world.Find("KAAA")));
    // Another length: nothing is read at all.
    changed.push_back(0);
    test::WriteBytes(kAirportDbFileName, changed);
    // A new cache is needed, since the first already holds KAAA and could answer without the file.
    AirportRecordCache fresh;
    EXPECT_FALSE(fresh.Get(world.Index, world.Find("KAAA")));
    std::filesystem::remove(kAirportDbFileName);
    EXPECT_FALSE(AirportRecordCache().Get(world.Index, world.Find("KAAA")));
}

TEST(AirportRecordCache, StaysWithinItsBound) {
    std::vector<AirportEntry> airports;
    for (int i = 0; i < 200; ++i) {
        AirportEntry e = Airport("K" + std::to_string(i), i * 0.1, 0, 4000);
        e.TaxiPoints.resize(50);
        e.TaxiPointCount = 50;
        airports.push_back(e);
    }
    WrittenWorld world(airports);
    // The bound is measured in entries of this size; all 200 airports have the same lists, so they
    // weigh about the same.
    const size_t one = AirportEntryBytes(world.Db[0]);
    AirportRecordCache cache(one * 20);
    for (int round = 0; round < 2; ++round)
        for (uint32_t i = 0; i < world.Index.Size(); ++i) {
            EXPECT_TRUE(cache.Get(world.Index, i));
            EXPECT_LE(cache.MemoryBytes(), one * 20);
        }
    EXPECT_LT(cache.Size(), 20u);
    // The most recent stay: reading them again reads nothing.
    const size_t reads = cache.Reads();
    // The last airport asked for in the loop above must still be held, so the count of reads stays
    // as it was.
    cache.Get(world.Index, static_cast<uint32_t>(world.Index.Size() - 1));
    EXPECT_EQ(cache.Reads(), reads);
}

}  // namespace
}  // namespace qmr
