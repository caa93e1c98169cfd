// SPDX-License-Identifier: GPL-3.0-or-later
// The airspace section walk on writer-made files: the box test, the record
// effects, the node structure and damage.
#include "airspace/AirspaceDecoder.h"

#include <gtest/gtest.h>

#include "mkscenery/SceneryWriter.h"

namespace qmr {
namespace {

using mk::Record;

struct Collected {
    std::vector<AirspaceRecord> Airspaces;
    int32_t Count = 0;
    WalkEnd End = WalkEnd::Complete;
    int Walks = 0;
    int64_t DamageAt = -1;
};

Collected CollectBytes(const mk::Bytes& bytes, double lat, double lon) {
    Collected c;
    BglBuffer buffer;
    Load_Bgl_Bytes(buffer, bytes);
    AirspaceWalkState state{lat, lon, c.Airspaces, c.Count};
    SectionWalkers walkers;
    walkers.Airspace = [&](BglBuffer& b, const SectionStart& s) {
        ++c.Walks;
        c.End = Walk_Airspace_Section(b, s, state);
    };
    Read_Bgl_Header(buffer, walkers);
    c.DamageAt = buffer.FirstDamage;
    EXPECT_EQ(c.Airspaces.size(), static_cast<size_t>(c.Count));
    for (const AirspaceRecord& a : c.Airspaces) EXPECT_EQ(a.Points.size(), static_cast<size_t>(a.PointCount));
    return c;
}

mk::Bytes FileWith(const mk::AirspaceSection& section) {
    mk::Facility f;
    f.AirspaceSection = mk::WriteAirspaceSection(section);
    return mk::WriteFacility(f);
}

// Where FileWith puts the section: right after the header.
constexpr int64_t kSection = 0xA8;

mk::AirspaceSection OneGroup(std::vector<mk::AirspaceNode> boundaries) {
    mk::AirspaceSection s;
    s.Nodes.push_back(mk::AirspaceGroup(std::move(boundaries)));
    return s;
}

Collected Collect(std::vector<Record> records, double lat = 10.5, double lon = 20.5) {
    return CollectBytes(FileWith(OneGroup({mk::BoundaryNode(std::move(records))})), lat, lon);
}

Record Box() { return mk::AirspaceBoxRecord(10, 20, 11, 21); }

BoundaryPoint Point(uint8_t kind, double lat, double lon, int32_t radius = 0) {
    BoundaryPoint p;
    p.Kind = kind;
    p.Latitude = lat;
    p.Longitude = lon;
    p.RadiusNm = radius;
    return p;
}

TEST(AirspaceDecoder, ConvertsWordsToDegreesRoundedToFourPlaces) {
    struct Case { bool Latitude; int32_t Word; double Degrees; };
    const Case cases[] = {
        {true, 10001750, 90},         {true, -10001750, -90},
        {false, 1073741824, 90},      {false, INT32_MIN, -180},
        {true, 5, 0},                 // 0.0000449...
        {true, 6, 0.0001},            // 0.0000539...
        {false, 1193046, 0.1},         // 0.09999996...
        {true, 1111306, 10.0},        // 10.000004...
    };
    for (const Case& c : cases) {
        const double d = c.Latitude ? AirspaceLatitude(c.Word) : AirspaceLongitude(c.Word);
        EXPECT_EQ(d, c.Degrees) << c.Word;
    }
}

TEST(AirspaceDecoder, CollectsOnlyBoxesThatStrictlyContainTheAirport) {
    struct Case { double Lat, Lon; int32_t Expected; };
    const Case cases[] = {
        {10.5, 20.5, 1}, {10, 20.5, 0}, {11, 20.5, 0}, {10.5, 20, 0}, {10.5, 21, 0},
        {9.9, 20.5, 0},  {10.5, 21.1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Collect({Box(), mk::AirspacePointRecord(mk::kAirspaceCentre, 10.2, 20.2)}, c.Lat, c.Lon).Count,
                  c.Expected)
            << c.Lat << ", " << c.Lon;
    }
    // The edges are compared after rounding: 10.00004 is the edge 10.0000.
    EXPECT_EQ(Collect({mk::AirspaceBoxRecord(10.00004, 20, 11, 21)}, 10.00003, 20.5).Count, 1);
    EXPECT_EQ(Collect({mk::AirspaceBoxRecord(10.00004, 20, 11, 21)}, 10.0, 20.5).Count, 0);
    // A box across the 180 meridian (west > east) contains nothing.
    EXPECT_EQ(Collect({mk::AirspaceBoxRecord(10, 170, 11, -170)}, 10.5, 175).Count, 0);
    EXPECT_EQ(Collect({mk::AirspaceBoxRecord(10, 170, 11, -170)}, 10.5, -175).Count, 0);
}

TEST(AirspaceDecoder, CentreAndCircleGiveTwoPointsAndTheCircleLimits) {
    const Collected c = Collect({Box(), mk::AirspacePointRecord(mk::kAirspaceCentre, 10.25, 20.75),
                                 mk::AirspaceCircleRecord(5, 0, 2500)});
    ASSERT_EQ(c.Count, 1);
    const AirspaceRecord& a = c.Airspaces[0];
    EXPECT_EQ(a.Points, (std::vector<BoundaryPoint>{Point(1, 10.25, 20.75), Point(2, 0, 0, 5)}));
    EXPECT_EQ(a.LowerLimit, 0);
    EXPECT_EQ(a.UpperLimit, 2500);
    EXPECT_EQ(a.Frequencies, "");
    EXPECT_EQ(a.ClassName, "");
    EXPECT_EQ(a.FacilityName, "");
}

TEST(AirspaceDecoder, EveryPointKindAndTheLimitsOfTheLastLimitRecord) {
    const Collected c = Collect({
        mk::AirspaceNameRecord("IGNORED"),
        Record{0x00012003, mk::Bytes(12, 0xFF), {}},
        Box(),
        mk::BoundaryStartRecord(10.1, 20.1, 1000, 8000),
        mk::AirspacePointRecord(mk::kAirspaceLineEnd, 10.2, 20.2),
        mk::AirspaceNameRecord("CLASS B"),
        mk::AirspacePointRecord(mk::kAirspaceClockwiseArc, 10.3, 20.3),
        Record{0x00012003, mk::Bytes(4, 0), {}},
        mk::AirspacePointRecord(mk::kAirspaceCounterClockwiseArc, 10.4, 20.4),
        mk::AirspaceCircleRecord(12, -5, 3000),
    });
    ASSERT_EQ(c.Count, 1);
    EXPECT_EQ(c.Airspaces[0].Points, (std::vector<BoundaryPoint>{Point(0, 10.1, 20.1), Point(5, 10.2, 20.2),
                                                                 Point(3, 10.3, 20.3), Point(4, 10.4, 20.4),
                                                                 Point(2, 0, 0, 12)}));
    EXPECT_EQ(c.Airspaces[0].LowerLimit, -5);
    EXPECT_EQ(c.Airspaces[0].UpperLimit, 3000);
    EXPECT_EQ(c.End, WalkEnd::Complete);
}

TEST(AirspaceDecoder, FrequenciesAppendAndTheLastRecordNamesTheFacility) {
    const Collected c = Collect({Box(), mk::AirspaceFrequencyRecord(0x01183000, "FIRST"),
                                 mk::AirspaceFrequencyRecord(0x01240500, "MIAMI CENTER")});
    ASSERT_EQ(c.Count, 1);
    EXPECT_EQ(c.Airspaces[0].Frequencies, "118.3 Mhz  124.05 Mhz  ");
    EXPECT_EQ(c.Airspaces[0].FacilityName, "MIAMI CENTER");

    // A word with hexadecimal letters adds no frequency but still names the
    // facility; zero bytes are left out of the name.
    const Collected odd = Collect({Box(), mk::AirspaceFrequencyRecord(0x0121A000, std::string("AB\0C", 4)),
                                   mk::AirspaceFrequencyRecord(0x01210000, std::string(3, '\0'))});
    ASSERT_EQ(odd.Count, 1);
    EXPECT_EQ(odd.Airspaces[0].Frequencies, "121 Mhz  ");
    EXPECT_EQ(odd.Airspaces[0].FacilityName, "");
    const Collected letters = Collect({Box(), mk::AirspaceFrequencyRecord(0xFFFFFFFF, std::string("AB\0C", 4))});
    EXPECT_EQ(letters.Airspaces[0].Frequencies, "");
    EXPECT_EQ(letters.Airspaces[0].FacilityName, "ABC");
}

TEST(AirspaceDecoder, InRangeStartsAtAContainingBoxAndLastsForTheNode) {
    const Record centre = mk::AirspacePointRecord(mk::kAirspaceCentre, 1, 2);
    // Records before the box are passed over; a box that does not contain
    // the airport neither adds nor ends anything.
    const Collected c = Collect({centre, mk::AirspaceFrequencyRecord(0x01183000, "X"), Box(), centre,
                                 mk::AirspaceBoxRecord(50, 50, 51, 51), centre, Box(), centre});
    ASSERT_EQ(c.Count, 2);
    EXPECT_EQ(c.Airspaces[0].PointCount, 2);
    EXPECT_EQ(c.Airspaces[0].Frequencies, "");
    EXPECT_EQ(c.Airspaces[1].PointCount, 1);

    EXPECT_EQ(Collect({mk::AirspaceBoxRecord(50, 50, 51, 51), centre, mk::AirspaceCircleRecord(5, 0, 100),
                       mk::AirspaceFrequencyRecord(0x01183000, "X")})
                  .Count,
              0);

    // InRange belongs to one node: the next node starts out of range.
    mk::AirspaceSection two = OneGroup({mk::BoundaryNode({Box(), centre}), mk::BoundaryNode({centre, centre})});
    const Collected split = CollectBytes(FileWith(two), 10.5, 20.5);
    ASSERT_EQ(split.Count, 1);
    EXPECT_EQ(split.Airspaces[0].PointCount, 1);
}

TEST(AirspaceDecoder, WalksGroupsAndStepsOverOtherNodes) {
    const Record centre = mk::AirspacePointRecord(mk::kAirspaceCentre, 1, 2);
    mk::AirspaceNode skipped;
    skipped.Type = 0x00030001;
    skipped.Raw = mk::Bytes(20, 0x01);
    mk::AirspaceNode otherContainer = mk::BoundaryNode({Box(), centre});
    otherContainer.Kind = 6;  // not a boundary node: its box is never read

    mk::AirspaceSection s;
    s.Nodes.push_back(skipped);
    s.Nodes.push_back(mk::AirspaceGroup({skipped, mk::BoundaryNode({Box(), centre}), otherContainer,
                                         mk::BoundaryNode({Box(), centre, centre})}));
    mk::AirspaceNode notAGroup = mk::AirspaceGroup({mk::BoundaryNode({Box()})});
    notAGroup.Kind = 5;
    s.Nodes.push_back(notAGroup);
    s.Nodes.push_back(mk::AirspaceGroup({mk::BoundaryNode({Box()})}));
    const Collected c = CollectBytes(FileWith(s), 10.5, 20.5);
    ASSERT_EQ(c.Count, 3);
    EXPECT_EQ(c.Airspaces[0].PointCount, 1);
    EXPECT_EQ(c.Airspaces[1].PointCount, 2);
    EXPECT_EQ(c.Airspaces[2].PointCount, 0);
    EXPECT_EQ(c.End, WalkEnd::Complete);

    // An unknown type ends the group, and at the top level the section.
    mk::AirspaceNode unknown;
    unknown.Type = 7;
    unknown.Raw = mk::Bytes(8, 0);
    mk::AirspaceSection ended;
    ended.Nodes.push_back(mk::AirspaceGroup({mk::BoundaryNode({Box()}), unknown, mk::BoundaryNode({Box()})}));
    ended.Nodes.push_back(unknown);
    ended.Nodes.push_back(mk::AirspaceGroup({mk::BoundaryNode({Box()})}));
    EXPECT_EQ(CollectBytes(FileWith(ended), 10.5, 20.5).Count, 1);

    mk::AirspaceSection first;
    first.Nodes.push_back(unknown);
    first.Nodes.push_back(mk::AirspaceGroup({mk::BoundaryNode({Box()})}));
    EXPECT_EQ(CollectBytes(FileWith(first), 10.5, 20.5).Count, 0);
}

// A group is walked within its container only: what follows the container
// is the section's, however many groups come before it. (Walked to its
// list's end instead, each group would also take in every later top-level
// boundary node, and a file of empty containers followed by boundary nodes
// would cost the square of its size.)
TEST(AirspaceDecoder, WalksAGroupOnlyInsideItsContainer) {
    mk::AirspaceSection groups;
    for (int i = 0; i < 3; ++i) groups.Nodes.push_back(mk::AirspaceGroup({mk::BoundaryNode({Box()})}));
    groups.Nodes.push_back(mk::BoundaryNode({Box()}));  // a boundary node at the top level: not in any group
    EXPECT_EQ(CollectBytes(FileWith(groups), 10.5, 20.5).Count, 3);

    mk::AirspaceSection empty;
    for (int i = 0; i < 4; ++i) {
        empty.Nodes.push_back(mk::AirspaceGroup({}));  // holds nothing: the next node follows it
    }
    empty.Nodes.push_back(mk::BoundaryNode({Box()}));
    empty.Nodes.push_back(mk::BoundaryNode({Box()}));
    const Collected c = CollectBytes(FileWith(empty), 10.5, 20.5);
    EXPECT_EQ(c.Count, 0);
    EXPECT_EQ(c.End, WalkEnd::Complete);
}

// Each is damage, reported at the structure whose size it is; what was
// collected stays, and the walk goes on after what the size ended.
TEST(AirspaceDecoder, SizesThatDoNotMoveForwardEndWhatTheyAreIn) {
    const Record centre = mk::AirspacePointRecord(mk::kAirspaceCentre, 1, 2);
    // A group node and a boundary node take 16 bytes before their contents; a box 24.
    for (const int32_t size : {-8, -9, INT32_MIN}) {
        SCOPED_TRACE(size);
        // A record: ends its node, which still gave its entry.
        Record standing = centre;
        standing.Size = size;
        mk::AirspaceSection rec = OneGroup({mk::BoundaryNode({Box(), standing, centre}), mk::BoundaryNode({Box()})});
        Collected c = CollectBytes(FileWith(rec), 10.5, 20.5);
        ASSERT_EQ(c.Count, 2);
        EXPECT_EQ(c.Airspaces[0].PointCount, 1);
        EXPECT_EQ(c.End, WalkEnd::Damaged);
        EXPECT_EQ(c.DamageAt, kSection + 16 + 16 + 24);

        // An inner node: ends its group; the next group is walked.
        mk::AirspaceSection inner = OneGroup({mk::BoundaryNode({Box()}), mk::BoundaryNode({Box()})});
        inner.Nodes[0].Nodes[0].Size = size;
        inner.Nodes.push_back(mk::AirspaceGroup({mk::BoundaryNode({Box()})}));
        const Collected i = CollectBytes(FileWith(inner), 10.5, 20.5);
        EXPECT_EQ(i.Count, 2);
        EXPECT_EQ(i.End, WalkEnd::Damaged);
        EXPECT_EQ(i.DamageAt, kSection + 16);

        // A group: ends the section.
        mk::AirspaceSection group = OneGroup({mk::BoundaryNode({Box()})});
        group.Nodes[0].Size = size;
        group.Nodes.push_back(mk::AirspaceGroup({mk::BoundaryNode({Box()})}));
        const Collected g = CollectBytes(FileWith(group), 10.5, 20.5);
        EXPECT_EQ(g.Count, 1);
        EXPECT_EQ(g.End, WalkEnd::Damaged);
        EXPECT_EQ(g.DamageAt, kSection);
    }
}

// A file may end right after its airspace section: with its 8-byte end
// word, with half of it, or with none.
TEST(AirspaceDecoder, AFileMayEndWithTheSectionsEndWord) {
    const Record centre = mk::AirspacePointRecord(mk::kAirspaceCentre, 1, 2);
    const mk::Bytes whole = FileWith(OneGroup({mk::BoundaryNode({Box(), centre}), mk::BoundaryNode({Box()})}));
    for (const size_t endWord : {8, 4, 0}) {
        SCOPED_TRACE(endWord);
        const mk::Bytes file(whole.begin(), whole.end() - static_cast<long>(8 - endWord));
        const Collected c = CollectBytes(file, 10.5, 20.5);
        EXPECT_EQ(c.Count, 2);
        EXPECT_EQ(c.End, WalkEnd::Complete);
        EXPECT_EQ(c.DamageAt, -1);
    }
}

TEST(AirspaceDecoder, ReadsOutsideTheFileEndTheWalk) {
    const Record centre = mk::AirspacePointRecord(mk::kAirspaceCentre, 1, 2);
    mk::AirspaceSection s = OneGroup({mk::BoundaryNode({Box(), centre}), mk::BoundaryNode({Box(), centre, centre})});
    s.Terminate = false;
    const mk::Bytes whole = FileWith(s);

    // Ending right after the section is no damage.
    const Collected full = CollectBytes(whole, 10.5, 20.5);
    EXPECT_EQ(full.Count, 2);
    EXPECT_EQ(full.End, WalkEnd::Complete);

    // Cut inside the last record's fields: that record is not applied.
    const Collected cut = CollectBytes(mk::Bytes(whole.begin(), whole.end() - 6), 10.5, 20.5);
    EXPECT_EQ(cut.Count, 2);
    EXPECT_EQ(cut.Airspaces[1].PointCount, 1);
    EXPECT_EQ(cut.End, WalkEnd::Damaged);

    // Every cut ends without a fault and keeps no more than the whole file gives.
    for (size_t n = 0xA8; n < whole.size(); ++n) {
        const Collected c = CollectBytes(mk::Bytes(whole.begin(), whole.begin() + static_cast<long>(n)), 10.5, 20.5);
        EXPECT_LE(c.Count, 2);
    }

    // A size pointing past the end ends the walk of the file: the next
    // node is not decoded.
    Record far = centre;
    far.Size = 0x7FFFFFF0;
    const Collected farOut =
        CollectBytes(FileWith(OneGroup({mk::BoundaryNode({Box(), far, centre}), mk::BoundaryNode({Box()})})), 10.5,
                     20.5);
    EXPECT_EQ(farOut.Count, 1);
    EXPECT_EQ(farOut.Airspaces[0].PointCount, 1);
    EXPECT_EQ(farOut.End, WalkEnd::Damaged);
    mk::AirspaceSection farGroup = OneGroup({mk::BoundaryNode({Box()})});
    farGroup.Nodes[0].Size = 0x10000;
    farGroup.Nodes.push_back(mk::AirspaceGroup({mk::BoundaryNode({Box()})}));
    const Collected g = CollectBytes(FileWith(farGroup), 10.5, 20.5);
    EXPECT_EQ(g.Count, 1);
    EXPECT_EQ(g.End, WalkEnd::Damaged);
    // A section said to lie where the file has no bytes: damage there.
    for (const int32_t position : {0xA8, 0xAB, 0x10000}) {
        SCOPED_TRACE(position);
        mk::Facility beyond;
        beyond.AirspaceSectionPosition = position;
        const Collected b = CollectBytes(mk::WriteFacility(beyond), 10.5, 20.5);
        EXPECT_EQ(b.Walks, 1);
        EXPECT_EQ(b.Count, 0);
        EXPECT_EQ(b.End, WalkEnd::Damaged);
        EXPECT_EQ(b.DamageAt, position);
    }

    // A facility-name length that does not fit 16 bits is damage.
    Record longName = mk::AirspaceFrequencyRecord(0x01183000, std::string(40000, 'N'));
    const Collected l = Collect({Box(), longName});
    EXPECT_EQ(l.End, WalkEnd::Damaged);
    EXPECT_EQ(l.DamageAt, kSection + 16 + 16 + 24 + 16);  // the name's text, after the box
    EXPECT_EQ(l.Airspaces[0].FacilityName, "");
}

}  // namespace
}  // namespace qmr
