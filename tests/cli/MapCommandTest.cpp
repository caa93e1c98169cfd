// SPDX-License-Identifier: GPL-3.0-or-later
// qmr nearest and qmr map, run as the user runs it on a writer-made simulator folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../TempFolder.h"
#include "RunQmr.h"
#include "mkscenery/Json.h"
#include "mkscenery/SceneryWriter.h"

namespace qmr {
namespace {

namespace fs = std::filesystem;

using test::Outcome;
using test::Qmr;

// Builds one airport from a reference point and a name. A runway record is added only for a
// positive runwayFt, and it is centred on that same point, so passing 0 gives an airport that has
// a position but no runway.
mk::Airport Airport(const std::string& ident, const std::string& name, double lat, double lon, int32_t runwayFt) {
    mk::Airport a;
    a.Ident = ident;
    a.Records.push_back(mk::ReferencePointRecord(lat, lon));
    a.Records.push_back(mk::NameRecord(name));
    if (runwayFt > 0) {
        mk::RunwaySpec runway;
        runway.Latitude = lat;
        runway.Longitude = lon;
        runway.TrueHeading = 90;
        runway.LengthFt = runwayFt;
        runway.WidthFt = 100;
        runway.Number = 9;
        a.Records.push_back(mk::RunwayRecord(runway));
    }
    return a;
}

// Returns a value, so it cannot use ASSERT_TRUE, which needs a void function. Text that is not
// JSON marks the test failed and yields an empty value, on which later Member calls fail too.
mk::JsonValue Parse(const std::string& text) {
    mk::JsonResult r = mk::ParseJson(text);
    EXPECT_TRUE(r.Value) << r.Error << "\n" << text;
    return r.Value ? *r.Value : mk::JsonValue{};
}

// The result refers into `object`, so callers keep the parsed document in a named variable while
// they use it. The first member of that name wins.
const mk::JsonValue& Member(const mk::JsonValue& object, const std::string& name) {
    for (const auto& m : object.Members)
        if (m.Name == name) return m.Value;
    // Static, so that the reference returned for a missing name stays valid after the call.
    static const mk::JsonValue none;
    ADD_FAILURE() << "no member " << name;
    return none;
}

class NearestCommand : public testing::Test {
protected:
    void SetUp() override {
        // Entered before anything else, because qmr runs in the current folder and its settings,
        // err.txt and the drawn maps land there.
        cwd_ = std::make_unique<test::TempFolder>(/*enter=*/true);
        ::setenv("WINEPREFIX", (cwd_->Path() / "no-prefix").c_str(), 1);
        const fs::path sim = cwd_->Path() / "FS2002";
        mk::Facility airports;
        airports.Blocks.resize(1);
        // Not in order of distance from 26.7,-80.1: KFAR, the farthest, comes first, so an answer
        // in file order would fail the test.
        airports.Blocks[0].Airports = {Airport("KFAR", "FAR AWAY", 10, 10, 3000),
                                       Airport("KONE", "ONE", 26.70, -80.10, 7000),
                                       Airport("KTWO", "TWO", 26.00, -80.20, 9000),
                                       Airport("KTHR", "THREE", 25.80, -80.30, 0)};
        mk::Area area;
        area.Title = "Airport and Facilities Data";
        area.Local = "Scenery\\Demo";
        area.Files = {{"AP.BGL", mk::WriteFacility(airports)}};
        mk::SimFolder folder;
        folder.Areas = {area};
        ASSERT_TRUE(mk::WriteSimFolder(sim, folder));
        // Runs after the folder is written, since setup refuses a folder that does not exist.
        ASSERT_EQ(Qmr("setup '" + sim.string() + "'").Exit, 0);
    }
    std::unique_ptr<test::TempFolder> cwd_;
};

TEST_F(NearestCommand, PrintsTheNearestAirportsNearestFirst) {
    for (int run = 0; run < 2; ++run) {  // building the database, then reading it
        const Outcome out = Qmr("nearest 26.7,-80.1 --count 3");
        ASSERT_EQ(out.Exit, 0) << out.Err;
        const mk::JsonValue doc = Parse(out.Out);
        const mk::JsonValue& list = Member(doc, "Nearest");
        ASSERT_EQ(list.Items.size(), 3u);
        EXPECT_EQ(Member(list.Items[0], "Ident").Text, "KONE");
        EXPECT_EQ(Member(list.Items[0], "Name").Text, "ONE");
        EXPECT_NEAR(Member(list.Items[0], "DistanceNm").Number, 0, 0.01);
        EXPECT_EQ(Member(list.Items[1], "Ident").Text, "KTWO");
        // 0.7 degrees south (42 nm) and 0.1 west (5.37 nm at this latitude).
        EXPECT_NEAR(Member(list.Items[1], "DistanceNm").Number, 42.34, 0.01);
        // The bearing is 180 plus atan(5.37 / 42), about 7.3 degrees, as KTWO lies south and
        // slightly west.
        EXPECT_NEAR(Member(list.Items[1], "TrueBearing").Number, 187.3, 0.1);
        EXPECT_GE(Member(list.Items[1], "LongestRunwayFt").Number, 8900);
        EXPECT_EQ(Member(list.Items[2], "Ident").Text, "KTHR");
        // KTHR was written without a runway, and is still listed, with length 0.
        EXPECT_EQ(Member(list.Items[2], "LongestRunwayFt").Number, 0);
    }
    // With no --count the default must be large enough for all four airports, KFAR included.
    const mk::JsonValue all = Parse(Qmr("nearest 0,0").Out);
    EXPECT_EQ(Member(all, "Nearest").Items.size(), 4u);
}

// Covers a latitude past 90, a missing or non-numeric coordinate, and a count that is zero or not
// a number.
TEST_F(NearestCommand, BadPlacesAndCountsExitWithTwo) {
    for (const char* args : {"nearest 91,0", "nearest 1", "nearest x,y", "nearest 1,2 --count 0", "nearest 1,2 --count many"}) {
        const Outcome out = Qmr(args);
        EXPECT_EQ(out.Exit, 2) << args;
        EXPECT_TRUE(out.Out.empty()) << args;
        EXPECT_FALSE(out.Err.empty()) << args;
    }
}

// qmr map writes each format by the file's extension; its mistakes exit
// with 2 and write nothing.
TEST_F(NearestCommand, MapDrawsEachFormatAndRefusesMistakes) {
    for (const char* name : {"map.png", "map.svg", "map.pdf"}) {
        const Outcome out = Qmr(std::string("map --center 26.3,-80.2 --zoom 8 --aircraft 26.5,-80.15,200 --out ") + name);
        ASSERT_EQ(out.Exit, 0) << name << ": " << out.Err;
        EXPECT_GT(fs::file_size(name), 100u) << name;
    }
    // A PNG file starts with the byte 0x89 followed by the letters PNG, so the P is at index 1.
    EXPECT_EQ(test::ReadBytes("map.png").at(1), 'P');
    for (const char* args : {"map --center 26,-80 --out m.gif", "map --center 26 --out m.png",
                             "map --center 26,-80 --zoom 21 --out m.png", "map --center 26,-80 --size 10x10 --out m.png",
                             "map --center 26,-80 --aircraft 1,2 --out m.png", "map --center 26,-80"}) {
        const Outcome out = Qmr(args);
        EXPECT_EQ(out.Exit, 2) << args;
        // The successful runs above write to map.png, so an m.png here could only come from a
        // refused command.
        EXPECT_FALSE(fs::exists("m.png")) << args;
    }
}

}  // namespace
}  // namespace qmr
