// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkscenery/WorldJson.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace qmr::mk {
namespace {

// These tests feed small JSON worlds through the parser, turn them into a facility or a whole
// simulator folder, and read the written bytes back at fixed offsets. Most start from one sample
// world, either as it stands or with one piece of text swapped to provoke a chosen error. The
// layout that the writer fills in gives the position of each record, so record starts are looked
// up and only the offsets inside a record are spelled out. The demo world goes the same way from
// files on disk, and its bytes must match those in the folder.
int32_t Word(const Bytes& b, size_t at) { return static_cast<int32_t>(Get32(b, at)); }

// A parse failure is recorded but does not stop the test: the caller gets a default JsonValue, so
// the checks after it still run and may fail as well.
JsonValue Parse(const std::string& text) {
    JsonResult r = ParseJson(text);
    EXPECT_TRUE(r.Value) << r.Error;
    return r.Value ? *r.Value : JsonValue{};
}

JsonValue ParseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return Parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

// One airport with a runway and a small taxi network.
const std::string kWorld = R"({"airports": [{
  "ident": "KTST", "name": "Z\u00fcrich \u20ac Field", "lat": 47.5, "lon": -122.25,
  "coms": [{"type": 6, "mhz": 118.3}],
  "runways": [{"number": 9, "designator_code": 1, "lat": 47.5, "lon": -122.25, "true_heading": 90.5,
               "length_ft": 5000, "width_ft": 100, "elevation_m": 10.6,
               "ils": [{"lat": 47.5, "lon": -122.2, "course_true": 90.5, "mhz": 110.3, "name": "ITST", "kind": 4}]}],
  "taxi_points": [{"kind": 1, "x_m": 0, "y_m": 0}, {"kind": 1, "x_m": 10, "y_m": -5}],
  "parkings": [{"x_m": 1, "y_m": 2, "radius_m": 18, "name_code": 12, "number": 5, "type_code": 3}],
  "taxi_paths": [{"kind": 0, "start": 0, "end": 1, "name_index": 0},
                 {"kind": 2, "start": 1, "end": 0, "name_index": 0}],
  "taxi_names": ["A"]
}]})";

// Replaces the first occurrence only, so a pattern must be long enough to pick its place. The
// sample has the same latitude for the airport and its runway, for example, and the lat case below
// runs on to "coms" to hit the airport's. A pattern that is not found fails the test and leaves
// the text unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Each record starts with its type word, so reading one word at each recorded position gives the
// airport's records in file order.
std::vector<int32_t> RecordTypes(const Bytes& b, const FacilityLayout& layout, size_t block, size_t airport) {
    std::vector<int32_t> types;
    for (int32_t at : layout.RecordPositions[block][airport]) types.push_back(Word(b, at));
    return types;
}

TEST(WorldJson, AirportRecordsComeInTheirOrder) {
    Facility facility;
    std::string error;
    ASSERT_TRUE(FacilityFromWorld(Parse(kWorld), facility, error)) << error;
    ASSERT_EQ(facility.Blocks.size(), 1u);
    const Airport& ap = facility.Blocks[0].Airports.at(0);
    EXPECT_EQ(ap.Ident, "KTST");

    FacilityLayout layout;
    const Bytes b = WriteFacility(facility, &layout);
    // In order: the airport, its name, the com, the runway, the runway's ILS and the ground
    // layout. The indexes into the positions below depend on this order.
    EXPECT_EQ(RecordTypes(b, layout, 0, 0),
              (std::vector<int32_t>{0x00010001, 0x00010006, 0x00020001, 0x00010002, 0x00010004, 0x00011001}));
    const auto& at = layout.RecordPositions[0][0];
    // The name starts after an 8-byte record header and runs right up to the next record. The JSON
    // escapes become one byte each, so it is 14 bytes long.
    EXPECT_EQ(std::string(b.begin() + at[1] + 8, b.begin() + at[2]), "Z\xFCrich \x80 Field");  // Windows-1252
    // The frequency is stored as one decimal digit per hex digit, with four after the point: 118.3
    // becomes 0118.3000, hence 0x01183000.
    EXPECT_EQ(Get32(b, at[2] + 8), 0x01183000u);
    EXPECT_EQ(Word(b, at[3] + 28), 11);  // elevation rounded to whole metres
    EXPECT_EQ(Word(b, at[3] + 48), 1);
    EXPECT_EQ(Word(b, at[3] + 52), 9);
    // Ground layout: points, parkings, paths, names.
    const size_t g = at[5];
    // Each table of the ground layout opens with a count and an entry size, then its entries.
    // Every start below is worked out from the table before: the points begin at g + 16, so the
    // parkings are at g + 40, the paths at g + 68 and the names at g + 140. A changed entry size
    // moves all the tables after it.
    EXPECT_EQ(Word(b, g + 8), 2);
    EXPECT_EQ(Word(b, g + 12), 12);
    const size_t parkings = g + 16 + 2 * 12;
    EXPECT_EQ(Word(b, parkings + 4), 20);
    // The parking's name code, number and type share one word, 16 bytes into its entry.
    EXPECT_EQ(Get32(b, parkings + 8 + 16), ParkingWord(12, 5, 3));
    const size_t paths = parkings + 8 + 20;
    EXPECT_EQ(Word(b, paths), 2);
    EXPECT_EQ(Word(b, paths + 4), 32);
    const size_t names = paths + 8 + 2 * 32;
    EXPECT_EQ(Word(b, names), 1);
    EXPECT_EQ(Word(b, names + 4), 8);
}

TEST(WorldJson, AirportWithoutTaxiDataHasNoGroundLayout) {
    const JsonValue world = Parse(R"({"airports": [{"ident": "X1", "name": "X", "lat": 0, "lon": 0}]})");
    Facility facility;
    std::string error;
    ASSERT_TRUE(FacilityFromWorld(world, facility, error)) << error;
    FacilityLayout layout;
    const Bytes b = WriteFacility(facility, &layout);
    // An absent section leaves no empty record behind: just the airport and its name are written.
    EXPECT_EQ(RecordTypes(b, layout, 0, 0), (std::vector<int32_t>{0x00010001, 0x00010006}));
}

// Each case breaks one value of the sample and expects the conversion to fail with the path of
// that value. The limits of a taxi path depend on its neighbours: an end of kind 0 indexes the two
// taxi points (0..1), an end of kind 2 the single parking (0..0), and a name index may also be -1.
TEST(WorldJson, BadValuesNameTheirField) {
    const struct {
        std::string From, To, Says;
    } cases[] = {
        {R"("true_heading": 90.5)", R"("true_heading": 400)", "airports[0].runways[0].true_heading: 400 is outside 0..360"},
        {R"("number": 9,)", R"("number": 9.5,)", "airports[0].runways[0].number: 9.5 is not a whole number"},
        {R"("designator_code": 1)", R"("designator_code": 5)", "airports[0].runways[0].designator_code: 5 is outside 0..4"},
        {R"("ident": "KTST")", R"("ident": "KTOOLONG1")", "airports[0].ident: \"KTOOLONG1\" is longer than 8"},
        {R"("ident": "KTST")", R"("ident": "")", "airports[0].ident: empty"},
        {R"("ident": "KTST")", R"("ident": 7)", "airports[0].ident: expected a string, found a number"},
        {R"(Field")", R"(\u0101")", "airports[0].name: \"Z\xC3\xBCrich \xE2\x82\xAC \xC4\x81\" has a character with no Windows-1252 form"},
        {R"(Field")", R"(\t")", "airports[0].name: a control character"},
        {R"("lat": 47.5, "lon": -122.25,
  "coms")", R"("lon": -122.25, "coms")", "airports[0].lat: missing"},
        {R"("mhz": 118.3)", R"("mhz": "118.3")", "airports[0].coms[0].mhz: expected a number, found a string"},
        {R"("kind": 4)", R"("kind": 4.5)", "airports[0].runways[0].ils[0].kind: 4.5 is not a whole number"},
        {R"("end": 1, "name_index": 0})", R"("end": 2, "name_index": 0})", "airports[0].taxi_paths[0].end: 2 is outside 0..1"},
        {R"("end": 1, "name_index": 0})", R"("end": 1, "name_index": 1})", "airports[0].taxi_paths[0].name_index: 1 is outside -1..0"},
        {R"("kind": 2, "start": 1, "end": 0)", R"("kind": 2, "start": 1, "end": 1)", "airports[0].taxi_paths[1].end: 1 is outside 0..0"},
        {R"("kind": 2, "start")", R"("kind": 3, "start")", "airports[0].taxi_paths[1].kind: 3 is outside 0..2"},
        {R"("name_code": 12)", R"("name_code": 128)", "airports[0].parkings[0].name_code: 128 is outside 0..127"},
        {R"("taxi_names": ["A"])", R"("taxi_names": ["TOOLONG99"])", "airports[0].taxi_names[0]: \"TOOLONG99\" is longer than 8"},
        {R"("taxi_names": ["A"])", R"("taxi_names": [1])", "airports[0].taxi_names[0]: expected a string, found a number"},
        {R"("coms": [{)", R"("coms": [7, {)", "airports[0].coms[0]: expected an object, found a number"},
        {R"({"airports": [{)", R"({"airports": {"x": [{)", "airports: expected an array, found an object"},
    };
    for (const auto& c : cases) {
        std::string text = Replaced(kWorld, c.From, c.To);
        // Making "airports" an object opens one more brace than the sample closes. Without this
        // extra one the text would fail in the parser and never reach the type check.
        if (c.To.rfind(R"({"airports": {)", 0) == 0) text += "}";
        Facility facility;
        std::string error;
        EXPECT_FALSE(FacilityFromWorld(Parse(text), facility, error)) << c.To;
        // A substring is enough, so the message may carry more text around the path and reason.
        EXPECT_NE(error.find(c.Says), std::string::npos) << error;
    }
}

TEST(WorldJson, Utf8BecomesWindows1252OrIsRefused) {
    const struct {
        std::string Utf8;
        std::optional<std::string> Cp1252;
    } cases[] = {
        {"abc", "abc"},
        {"Z\xC3\xBCrich", "Z\xFCrich"},
        {"\xC3\xBF", "\xFF"},
        {"\xE2\x82\xAC", "\x80"},      // euro sign
        {"\xC5\xB8", "\x9F"},          // Y with diaeresis
        {"\xE2\x80\x94", "\x97"},      // em dash
        {"\xC4\x81", std::nullopt},    // a with macron
        {"\xC2\x81", std::nullopt},    // a control character 1252 has no place for
        {"\xF0\x9F\x98\x80", std::nullopt},
        {"\x80", std::nullopt},        // not UTF-8
        {"\xC3", std::nullopt},
        {"\xC0\xAF", std::nullopt},
    };
    // A refusal is an empty optional, not a replacement character. The last rows cover a four-byte
    // character, a lone continuation byte, a lead byte with nothing after it, and 0xC0 0xAF, an
    // overlong form of the slash.
    for (const auto& c : cases) EXPECT_EQ(Utf8ToWindows1252(c.Utf8), c.Cp1252) << c.Utf8;
}

TEST(WorldJson, VariationGridMustHaveItsShape) {
    std::vector<int16_t> values;
    std::string error;
    EXPECT_FALSE(VariationGridFromJson(Parse("[[1, 2]]"), values, error));
    EXPECT_NE(error.find("181 rows"), std::string::npos) << error;

    JsonValue grid;
    grid.Type = JsonValue::Kind::Array;
    JsonValue row;
    row.Type = JsonValue::Kind::Array;
    // Every cell is 1, so the one cell changed below stands out wherever it ends up.
    row.Items.assign(360, JsonValue{JsonValue::Kind::Number, false, 1.0, {}, {}, {}});
    grid.Items.assign(181, row);
    // Row 100, column 7 is latitude 10, longitude 7. The error must give the JSON indexes, not the
    // place in the output.
    grid.Items[100].Items[7].Number = 250;
    EXPECT_FALSE(VariationGridFromJson(grid, values, error));
    EXPECT_NE(error.find("grid[100][7]"), std::string::npos) << error;

    grid.Items[100].Items[7].Number = -10;
    ASSERT_TRUE(VariationGridFromJson(grid, values, error)) << error;
    ASSERT_EQ(values.size(), 65160u);
    // The output is turned round against the JSON: the 181 latitudes of one longitude lie
    // together. The cell lands at 100 + 7 * 181 = 1367, where copying row by row would have put it
    // at 100 * 360 + 7 = 36007.
    EXPECT_EQ(values[100 + 7 * 181], VariationValue(-10));  // row = latitude + 90, column = longitude
    EXPECT_EQ(values[0], VariationValue(1));
}

TEST(WorldJson, DemoWorldConvertsToAFolder) {
    const JsonValue world = ParseFile(QMR_DEMO_DIR "/world.json");
    const JsonValue grid = ParseFile(QMR_DEMO_DIR "/magvar_grid.json");
    SimFolder folder;
    std::string error;
    ASSERT_TRUE(SimFolderFromWorld(world, &grid, WorldOptions{}, folder, error)) << error;

    ASSERT_EQ(folder.Areas.size(), 3u);
    const Area& airports = folder.Areas[2];
    EXPECT_EQ(airports.Title, "Airport and Facilities Data");
    EXPECT_EQ(airports.Local, "Scenery\\Demo");
    ASSERT_EQ(airports.Files.size(), 1u);
    EXPECT_EQ(airports.Files[0].Name, "AP_DEMO.BGL");
    EXPECT_TRUE(folder.Areas[0].Files.empty());

    Facility facility;
    ASSERT_TRUE(FacilityFromWorld(world, facility, error)) << error;
    FacilityLayout layout;
    const Bytes b = WriteFacility(facility, &layout);
    // The folder must hold the same bytes as a separate conversion of the same world, so the
    // layout from this run also describes the file in the folder.
    EXPECT_EQ(b, airports.Files[0].Content);
    ASSERT_GE(layout.BlockPositions.size(), 2u);
    std::vector<std::string> idents;
    for (const auto& block : layout.EntryPositions)
        for (int32_t e : block) idents.emplace_back(b.begin() + e + 16, b.begin() + e + 8 + Word(b, e + 4));
    // An entry's length word leaves out its first 8 bytes, so the entry ends at e + 8 + length,
    // and the ident fills it from byte 16 on.
    EXPECT_EQ(idents, (std::vector<std::string>{"KMIA", "KSYR", "EGLL", "KPBI"}));
    EXPECT_EQ(RecordTypes(b, layout, 0, 1).back(), 0x00011001);  // KSYR has its taxi network

    // magdec: the grid value at latitude 43, longitude 284 (76 W).
    ASSERT_TRUE(folder.Magdec);
    const Bytes& m = *folder.Magdec;
    // The word at 0x6E gives the start of the table block, whose values follow an 8-byte header.
    // Latitude 43 and longitude 284 give index 133 + 284 * 181 = 51537, two bytes each.
    const size_t at = size_t(Word(m, 0x6E)) + 8 + 2 * ((43 + 90) + 284 * 181);
    const int16_t value = static_cast<int16_t>(m.at(at) | (m.at(at + 1) << 8));
    EXPECT_EQ(value, VariationValue(grid.Items[133].Items[284].Number));
    // Guards the comparison above: a table and a grid that were both zero here would agree without
    // proving anything.
    EXPECT_NE(value, 0);
}

// A null grid is accepted and still yields a magdec of full size: the 65160 two-byte values are
// present, all zero, and end the file.
TEST(WorldJson, NoGridGivesAnAllZeroMagdec) {
    SimFolder folder;
    std::string error;
    ASSERT_TRUE(SimFolderFromWorld(Parse(kWorld), nullptr, WorldOptions{}, folder, error)) << error;
    ASSERT_TRUE(folder.Magdec);
    const Bytes& m = *folder.Magdec;
    const size_t table = size_t(Word(m, 0x6E)) + 8;
    EXPECT_EQ(m.size(), table + 2 * 65160);
    EXPECT_TRUE(std::all_of(m.begin() + static_cast<std::ptrdiff_t>(table), m.end(), [](uint8_t v) { return v == 0; }));
}

}  // namespace
}  // namespace qmr::mk
