// SPDX-License-Identifier: GPL-3.0-or-later
// The airspace section writer: every field at its offset, the node
// nesting and sizes, overrides, and the world file's airspaces.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "mkscenery/SceneryWriter.h"
#include "mkscenery/WorldJson.h"

namespace qmr::mk {
namespace {

// Checks the bytes of an airspace section in two stages: hand-built groups, boundary nodes and
// records go through WriteAirspaceSection, then the same structures are built from world JSON by
// AirspaceSectionFromWorld. Expected values are spelled out as words at fixed offsets, so a field
// that moves fails at its own offset. The last test rebuilds the demo world's section separately
// and compares it with the file that SimFolderFromWorld produced. Words are read as signed here
// because coordinates, limits and sizes can be negative.
int32_t Word(const Bytes& b, size_t at) { return static_cast<int32_t>(Get32(b, at)); }

// Wraps one record in a group and a boundary node, writes the section and cuts off both heads.
// Terminate is false so that no end pair follows; otherwise eight zero bytes would trail the
// record and the size checks would fail.
Bytes RecordBytes(const Record& r) {
    AirspaceSection s;
    s.Nodes.push_back(AirspaceGroup({BoundaryNode({r})}));
    s.Terminate = false;
    const Bytes all = WriteAirspaceSection(s);
    return Bytes(all.begin() + 32, all.end());  // past the group's and the node's 16-byte heads
}

TEST(AirspaceWriter, RecordsHaveTheirFieldsAtTheirOffsets) {
    const Bytes box = RecordBytes(AirspaceBoxRecord(-45, -90, 45, 180));
    EXPECT_EQ(box.size(), 24u);
    EXPECT_EQ(Word(box, 0), 0x0001000B);
    // A size counts the bytes after the type and size words, so a 24-byte box record says 16.
    EXPECT_EQ(Word(box, 4), 16);
    // Latitude is scaled so that 90 degrees is 10001750; -45 gives -5000875.
    EXPECT_EQ(Word(box, 8), -5000875);
    EXPECT_EQ(Word(box, 12), LongitudeWord(-90));
    EXPECT_EQ(Word(box, 16), 5000875);
    EXPECT_EQ(Word(box, 20), INT32_MIN);  // 180 wraps to -180

    const Bytes point = RecordBytes(AirspacePointRecord(kAirspaceClockwiseArc, 45, 90));
    EXPECT_EQ(point.size(), 24u);
    EXPECT_EQ(Word(point, 0), 0x00012006);
    EXPECT_EQ(Word(point, 8), 0);
    // The box packs its coordinates in consecutive words, but a point has its latitude at 12 and
    // its longitude at 20. 90 degrees of longitude is a quarter of 2^32, 1073741824.
    EXPECT_EQ(Word(point, 12), 5000875);
    EXPECT_EQ(Word(point, 20), 1073741824);

    const Bytes start = RecordBytes(BoundaryStartRecord(45, 90, 1200, 8000));
    EXPECT_EQ(start.size(), 32u);
    EXPECT_EQ(Word(start, 0), 0x00012002);
    EXPECT_EQ(Word(start, 4), 24);
    EXPECT_EQ(Word(start, 12), 5000875);
    EXPECT_EQ(Word(start, 24), 1200);
    EXPECT_EQ(Word(start, 28), 8000);

    const Bytes circle = RecordBytes(AirspaceCircleRecord(5, -100, 2500));
    EXPECT_EQ(circle.size(), 24u);
    EXPECT_EQ(Word(circle, 0), 0x00012008);
    EXPECT_EQ(Word(circle, 8), 5);
    EXPECT_EQ(Word(circle, 16), -100);
    EXPECT_EQ(Word(circle, 20), 2500);

    const Bytes freq = RecordBytes(AirspaceFrequencyRecord(0x01183000, "MIAMI"));
    EXPECT_EQ(Word(freq, 0), 0x00020001);
    EXPECT_EQ(Word(freq, 4), 13);  // the name is S - 8 bytes from offset 16
    EXPECT_EQ(Get32(freq, 8), 0x01183000u);
    EXPECT_EQ(std::string(freq.begin() + 16, freq.end()), "MIAMI");

    const Bytes name = RecordBytes(AirspaceNameRecord("CLASS B"));
    EXPECT_EQ(Word(name, 4), 7);
    EXPECT_EQ(std::string(name.begin() + 8, name.end()), "CLASS B");
}

TEST(AirspaceWriter, NodesNestWithTheirKindsAndSizes) {
    AirspaceNode skipped;
    skipped.Type = 0x00030001;
    // A node with raw bytes has them right after its type and size, without the kind word a group
    // has; its size is the raw length, 4.
    skipped.Raw = Bytes(4, 0xAB);
    AirspaceSection s;
    s.Nodes.push_back(skipped);
    s.Nodes.push_back(AirspaceGroup({BoundaryNode({AirspaceBoxRecord(1, 2, 3, 4)}), BoundaryNode({})}));
    const Bytes b = WriteAirspaceSection(s);
    // skipped node: 12 bytes; group at 12: head 16, two nodes of 16 + 24 and 16.
    ASSERT_EQ(b.size(), 12u + 16 + 40 + 16 + 8);
    EXPECT_EQ(Word(b, 0), 0x00030001);
    EXPECT_EQ(Word(b, 4), 4);
    EXPECT_EQ(Get32(b, 8), 0xABABABABu);
    EXPECT_EQ(Word(b, 12), 1);
    EXPECT_EQ(Word(b, 16), 8 + 40 + 16);  // next top-level node at 12 + size + 8
    EXPECT_EQ(Word(b, 20), 4);
    EXPECT_EQ(Word(b, 24), 0);
    EXPECT_EQ(Word(b, 28), 1);
    // Sizes add up from the inside: the 24-byte box and the remaining 8 bytes of the node's head
    // make 32, which puts the next node at 28 + 32 + 8 = 68.
    EXPECT_EQ(Word(b, 32), 8 + 24);
    EXPECT_EQ(Word(b, 36), 5);
    EXPECT_EQ(Word(b, 44), 0x0001000B);
    EXPECT_EQ(Word(b, 68), 1);
    // A node without records still counts the last 8 bytes of its own head.
    EXPECT_EQ(Word(b, 72), 8);
    EXPECT_EQ(Word(b, 76), 5);
    EXPECT_EQ(Word(b, 84), 0);  // the end pair
    EXPECT_EQ(Word(b, 88), 0);

    // Overrides are written as given; the end pair can be left out.
    s.Nodes[1].Size = -8;
    s.Nodes[1].Kind = 9;
    s.Nodes[1].Nodes[0].Type = 0x77;
    // The record starts at 44, so its size word is at 48. The false size doesn't shift anything,
    // because the layout follows the real bytes.
    s.Nodes[1].Nodes[0].Records[0].Size = 0x7FFFFFFF;
    s.Terminate = false;
    const Bytes o = WriteAirspaceSection(s);
    EXPECT_EQ(o.size(), b.size() - 8);
    EXPECT_EQ(Word(o, 16), -8);
    EXPECT_EQ(Word(o, 20), 9);
    EXPECT_EQ(Word(o, 28), 0x77);
    EXPECT_EQ(Word(o, 48), 0x7FFFFFFF);

    // In a facility file the section's position is at 0xA4.
    Facility f;
    f.AirspaceSection = b;
    const Bytes file = WriteFacility(f);
    // Without airports the section comes straight after the 0xA8-byte header.
    EXPECT_EQ(Word(file, 0xA4), 0xA8);
    EXPECT_EQ(Bytes(file.begin() + 0xA8, file.end()), b);
}

// Reports a failed parse and then returns a default value, since ASSERT_TRUE can't be used in a
// function that returns a value.
JsonValue Parse(const std::string& text) {
    JsonResult r = ParseJson(text);
    EXPECT_TRUE(r.Value) << r.Error;
    return r.Value ? *r.Value : JsonValue{};
}

// The error cases below edit this text by search and replace, so their search strings must stay in
// it exactly as spelled. TWO leaves out the frequencies and the facility name to show that they
// are optional.
const std::string kAirspaces = R"({"airports": [], "airspaces": [
  {"class": "C", "name": "ONE", "lower_ft": 0, "upper_ft": 4000, "freqs_mhz": [118.3, 124.05],
   "facility_name": "ONE APPROACH", "bbox": {"south": 10, "west": 20, "north": 11, "east": 21},
   "elements": [{"kind": "start", "lat": 10.1, "lon": 20.1}, {"kind": "line", "lat": 10.2, "lon": 20.2},
                {"kind": "centre", "lat": 10.5, "lon": 20.5}, {"kind": "cw_arc", "lat": 10.3, "lon": 20.3},
                {"kind": "ccw_arc", "lat": 10.4, "lon": 20.4}, {"kind": "circle", "radius_nm": 5}]},
  {"class": "D", "name": "TWO", "lower_ft": 0, "upper_ft": 2500, "bbox": {"south": 1, "west": 2, "north": 3, "east": 4},
   "elements": []}
]})";

TEST(AirspaceWriter, WorldAirspacesBecomeBoundaryNodesInTwoGroups) {
    AirspaceSection s;
    std::string error;
    ASSERT_TRUE(AirspaceSectionFromWorld(Parse(kAirspaces), s, error)) << error;
    ASSERT_EQ(s.Nodes.size(), 2u);
    ASSERT_EQ(s.Nodes[0].Nodes.size(), 1u);
    ASSERT_EQ(s.Nodes[1].Nodes.size(), 1u);
    EXPECT_EQ(s.Nodes[0].Kind, 4);
    const std::vector<Record>& r = s.Nodes[0].Nodes[0].Records;
    // The order is box, name, the outline elements as listed, then one record per frequency.
    std::vector<int32_t> types;
    for (const Record& record : r) types.push_back(record.Type);
    EXPECT_EQ(types, (std::vector<int32_t>{0x0001000B, 0x00010006, 0x00012002, 0x00012005, 0x00012001, 0x00012006,
                                           0x00012007, 0x00012008, 0x00020001, 0x00020001}));
    EXPECT_EQ(r[0].Body, AirspaceBoxRecord(10, 20, 11, 21).Body);
    EXPECT_EQ(r[2].Body, BoundaryStartRecord(10.1, 20.1, 0, 4000).Body);
    EXPECT_EQ(r[7].Body, AirspaceCircleRecord(5, 0, 4000).Body);
    EXPECT_EQ(r[9].Body, AirspaceFrequencyRecord(FrequencyWord(124.05), "ONE APPROACH").Body);
    EXPECT_EQ(s.Nodes[1].Nodes[0].Records.size(), 2u);  // box and name only

    // Bad values name their field.
    struct Case { const char* From; const char* To; const char* Message; };
    const Case cases[] = {
        {R"("south": 10)", R"("south": 91)", "airspaces[0].bbox.south: 91 is outside -90..90"},
        {R"("kind": "cw_arc")", R"("kind": "arc")", "airspaces[0].elements[3].kind: \"arc\" is not one of"},
        {R"("radius_nm": 5)", R"("radius_nm": 5.5)", "airspaces[0].elements[5].radius_nm: 5.5 is not a whole number"},
        {R"([118.3, 124.05])", R"([118.3, "x"])", "airspaces[0].freqs_mhz[1]: expected a number"},
        {R"("upper_ft": 2500)", R"("upper": 2500)", "airspaces[1].upper_ft: missing"},
    };
    for (const Case& c : cases) {
        std::string text = kAirspaces;
        // Only the first match is replaced. A search string that isn't found makes replace throw,
        // so a case can't pass on unedited text by accident.
        text.replace(text.find(c.From), std::string(c.From).size(), c.To);
        AirspaceSection bad;
        EXPECT_FALSE(AirspaceSectionFromWorld(Parse(text), bad, error)) << c.To;
        // Position 0 makes rfind a starts-with test, so a message may go on after the expected
        // part.
        EXPECT_EQ(error.rfind(c.Message, 0), 0u) << error;
    }
}

TEST(AirspaceWriter, DemoWorldHasItsAirspaceArea) {
    std::ifstream in(QMR_DEMO_DIR "/world.json", std::ios::binary);
    const JsonValue world = Parse(std::string(std::istreambuf_iterator<char>(in), {}));
    SimFolder folder;
    std::string error;
    ASSERT_TRUE(SimFolderFromWorld(world, nullptr, WorldOptions{}, folder, error)) << error;
    ASSERT_EQ(folder.Areas.size(), 3u);
    const Area& afd = folder.Areas[1];
    EXPECT_EQ(afd.Title, "Additional Facility Data");
    EXPECT_EQ(afd.Local, "Scenery\\Afd");
    EXPECT_EQ(afd.Required, "TRUE");
    ASSERT_EQ(afd.Files.size(), 1u);
    EXPECT_EQ(afd.Files[0].Name, "AFD_DEMO.BGL");

    AirspaceSection section;
    ASSERT_TRUE(AirspaceSectionFromWorld(world, section, error)) << error;
    Facility f;
    f.AirspaceSection = WriteAirspaceSection(section);
    EXPECT_EQ(afd.Files[0].Content, WriteFacility(f));
    EXPECT_EQ(Word(afd.Files[0].Content, 0x9C), 0);  // no airport section
    size_t boundaries = 0;
    for (const AirspaceNode& group : section.Nodes) boundaries += group.Nodes.size();
    EXPECT_EQ(boundaries, world.Find("airspaces")->Items.size());
    // Without this, a demo world with no airspaces would pass the count check as 0 == 0.
    EXPECT_GT(boundaries, 0u);
}

}  // namespace
}  // namespace qmr::mk
