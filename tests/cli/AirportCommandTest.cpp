// SPDX-License-Identifier: GPL-3.0-or-later
// qmr airport, run as the user runs it on a writer-made simulator folder,
// and its JSON document written from a hand-made state.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "../TempFolder.h"
#include "RunQmr.h"
#include "cli/AirportCommand.h"
#include "cli/ScanCommand.h"
#include "mkscenery/Json.h"
#include "mkscenery/SceneryWriter.h"

namespace qmr {
namespace {

namespace fs = std::filesystem;

using test::Outcome;
using test::Qmr;

// Builds an airport with just a reference point and a name; a caller that needs more, such as a
// runway, appends further records. The name goes in as Windows-1252 bytes.
mk::Airport Airport(const std::string& ident, const std::string& name, double lat, double lon) {
    mk::Airport a;
    a.Ident = ident;
    a.Records.push_back(mk::ReferencePointRecord(lat, lon));
    a.Records.push_back(mk::NameRecord(name));
    return a;
}

// A parse failure is recorded with the parser's error and the text, then an empty value is
// returned: EXPECT is used because ASSERT cannot leave a function that returns a value.
mk::JsonValue Parse(const std::string& text) {
    mk::JsonResult r = mk::ParseJson(text);
    EXPECT_TRUE(r.Value) << r.Error << "\n" << text;
    return r.Value ? *r.Value : mk::JsonValue{};
}

// The names keep the order of the object's members, so comparing them with a fixed vector checks
// the order as well as the set.
std::vector<std::string> Keys(const mk::JsonValue& object) {
    std::vector<std::string> keys;
    for (const auto& m : object.Members) keys.push_back(m.Name);
    return keys;
}

// Gives each test its own current folder with a simulator folder written in it and qmr already set
// up on it. The tests name qmr_config.cfg and all_fs_airports.dat relative to that folder.
class AirportCommand : public testing::Test {
protected:
    void SetUp() override {
        // The folder is entered first because setup and every later command work on files in the
        // current folder.
        cwd_ = std::make_unique<test::TempFolder>(/*enter=*/true);
        ::setenv("WINEPREFIX", (cwd_->Path() / "no-prefix").c_str(), 1);
        const fs::path sim = cwd_->Path() / "FS2002";
        mk::Facility airports;
        airports.Blocks.resize(1);
        // The byte E9 is é in Windows-1252. The list shows the name in capitals, so the tests ask
        // for É: C3 89 in UTF-8, C9 in Windows-1252.
        mk::Airport full = Airport("KSYR", "Caf\xe9", 43.1, -76.1);
        mk::RunwaySpec runway;
        runway.Latitude = 43.1;
        runway.Longitude = -76.1;
        runway.TrueHeading = 90;
        runway.LengthFt = 5000;
        runway.WidthFt = 100;
        runway.Number = 9;
        full.Records.push_back(mk::RunwayRecord(runway));
        // Two entries of the same item text: the later one is made current.
        // KDUP is also the identifier of another airport.
        airports.Blocks[0].Airports = {Airport("KDUP", "TWIN", 1, 1), full, Airport("KDUP", "TWIN", 2.5, 2.5),
                                       Airport("KDUP", "OTHER", 3, 3), Airport("KTWO", "TWIN", 4, 4),
                                       Airport("KTWO", "TWIN", 5, 5)};

        mk::AirspaceSection section;
        // KSYR at 43.1, -76.1 lies inside the first node's box. The second box ends at 1, 1, where
        // the earlier KDUP (TWIN) stands; the later one at 2.5, 2.5 is outside both boxes and so
        // must come out with no airspace.
        section.Nodes.push_back(mk::AirspaceGroup({
            mk::BoundaryNode({mk::AirspaceBoxRecord(43, -76.2, 43.2, -76), mk::AirspaceNameRecord("SYR"),
                              mk::AirspacePointRecord(mk::kAirspaceCentre, 43.1, -76.1),
                              mk::AirspaceCircleRecord(5, 0, 4000),
                              mk::AirspaceFrequencyRecord(0x01183000, "SYR \x81\"APP\"")}),
            mk::BoundaryNode({mk::AirspaceBoxRecord(0, 0, 1, 1)}),
        }));
        mk::Facility afd;
        afd.AirspaceSection = mk::WriteAirspaceSection(section);

        mk::Area airportArea;
        airportArea.Title = "Airport and Facilities Data";
        airportArea.Local = "Scenery\\Demo";
        airportArea.Files = {{"AP.BGL", mk::WriteFacility(airports)}};
        mk::Area afdArea;
        afdArea.Title = "Additional Facility Data";
        afdArea.Local = "Scenery\\Afd";
        // Ten zero bytes stand beside the real facility file, so the expected results must hold
        // with such a file in the area too.
        afdArea.Files = {{"AFD.BGL", mk::WriteFacility(afd)}, {"NOTES.BGL", mk::Bytes(10, 0)}};
        mk::SimFolder folder;
        folder.Areas = {airportArea, afdArea};
        ASSERT_TRUE(mk::WriteSimFolder(sim, folder));
        // The simulator folder has to be on disk before this runs. Setup leaves the qmr_config.cfg
        // that the other commands need; an ASSERT failing here in SetUp keeps the test body from
        // running.
        ASSERT_EQ(Qmr("setup '" + sim.string() + "'").Exit, 0);
    }
    // Created in SetUp and held until the fixture is destroyed, so the folder outlasts the whole
    // test body.
    std::unique_ptr<test::TempFolder> cwd_;
};

TEST_F(AirportCommand, PrintsTheCurrentAirportAndItsAirspace) {
    const Outcome run = Qmr("airport 'KSYR (CAF\xc3\x89)'");  // the list's item, in UTF-8
    ASSERT_EQ(run.Exit, 0) << test::ErrText();
    EXPECT_EQ(test::ErrText(), "");
    // One line feed in all: the document is written on a single line.
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1);
    const mk::JsonValue doc = Parse(run.Out);
    EXPECT_EQ(Keys(doc), (std::vector<std::string>{"CurrentAirport", "Airspaces", "AirspaceCount"}));
    const mk::JsonValue& a = *doc.Find("CurrentAirport");
    EXPECT_EQ(Keys(a), (std::vector<std::string>{"Ident", "Name", "Latitude", "Longitude", "FreqClearance",
                                                 "FreqGround", "FreqTower", "FreqDeparture", "FreqApproach",
                                                 "FreqCenter", "FreqAtis", "Runways", "RunwayCount", "IlsList",
                                                 "IlsCount", "TaxiPoints", "TaxiPointCount", "Parkings",
                                                 "ParkingCount", "TaxiPaths", "TaxiPathCount"}));
    EXPECT_EQ(a.Find("Name")->Text, "CAF\xc3\x89");
    // The file holds the latitude as an integer word, so the expected value is put through the
    // same rounding instead of being 43.1 itself. Exact equality also requires the JSON number to
    // have enough digits to give back the same double.
    EXPECT_EQ(a.Find("Latitude")->Number, mk::LatitudeWord(43.1) * 90.0 / 10001750.0);  // read back exactly
    // ASSERT, because the next check indexes the first element.
    ASSERT_EQ(a.Find("Runways")->Items.size(), 1u);  // no spare element
    EXPECT_EQ(a.Find("Runways")->Items[0].Find("PrimaryDesignator")->Text, "9");
    EXPECT_EQ(a.Find("IlsList")->Items.size(), 0u);
    EXPECT_TRUE(a.Find("TaxiPoints")->Is(mk::JsonValue::Kind::Array));

    // SetUp writes two boundaries; only the one whose box holds the airport is counted.
    EXPECT_EQ(doc.Find("AirspaceCount")->Number, 1);
    ASSERT_EQ(doc.Find("Airspaces")->Items.size(), 1u);
    const mk::JsonValue& s = doc.Find("Airspaces")->Items[0];
    EXPECT_EQ(Keys(s), (std::vector<std::string>{"Points", "PointCount", "LowerLimit", "UpperLimit", "Frequencies",
                                                 "ClassName", "FacilityName"}));
    // SetUp gives the boundary no class, and this is the name it then carries.
    EXPECT_EQ(s.Find("ClassName")->Text, "ARTCC/FIR");
    // The two trailing blanks are part of the text and must stay.
    EXPECT_EQ(s.Find("Frequencies")->Text, "118.3 Mhz  ");
    EXPECT_EQ(s.Find("FacilityName")->Text, "SYR \xc2\x81\"APP\"");  // 0x81 is U+0081
    // The centre and the circle each become a point, in the order of their records; the circle's
    // radius is checked on the second.
    ASSERT_EQ(s.Find("Points")->Items.size(), 2u);
    const mk::JsonValue& centre = s.Find("Points")->Items[0];
    EXPECT_EQ(Keys(centre), (std::vector<std::string>{"Kind", "Latitude", "Longitude", "RadiusNm"}));
    // Compared with plain 43.1, unlike the airport's own latitude above, which carries the
    // rounding of its word.
    EXPECT_EQ(centre.Find("Latitude")->Number, 43.1);
    EXPECT_EQ(s.Find("Points")->Items[1].Find("RadiusNm")->Number, 5);

    // Two entries share this item, at latitudes 1 and 2.5; finding 2.5 shows that the later one
    // was taken.
    const mk::JsonValue twin = Parse(Qmr("airport 'KDUP (TWIN)'").Out);
    EXPECT_EQ(twin.Find("CurrentAirport")->Find("Latitude")->Number, mk::LatitudeWord(2.5) * 90.0 / 10001750.0);
    EXPECT_EQ(twin.Find("AirspaceCount")->Number, 0);
    EXPECT_TRUE(twin.Find("Airspaces")->Items.empty());
}

TEST_F(AirportCommand, UnknownItemsAndBadArgumentsExitWithTwo) {
    struct Case { const char* Arguments; const char* Message; };
    // In the third case € and † do have Windows-1252 bytes (80 and 86), so the refusal can come
    // only from the last character. In the fourth, E9 opens a three-byte UTF-8 sequence that the
    // bracket after it breaks off.
    const Case cases[] = {
        {"airport 'KSYR (CAFE)'", "No airport matches \"KSYR (CAFE)\""},  // E is not \xc3\x89
        {"airport 'KLAX'", "No airport matches \"KLAX\""},
        {"airport 'KSYR (CAF\xe2\x82\xac\xe2\x80\xa0\xc4\x80)'", "no Windows-1252 form"},  // U+0100 has none
        {"airport 'KSYR (CAF\xe9)'", "no Windows-1252 form"},   // not UTF-8
        {"airport", "usage: qmr airport"},
        {"airport a b", "usage: qmr airport"},
    };
    for (const Case& c : cases) {
        const Outcome run = Qmr(c.Arguments);
        EXPECT_EQ(run.Exit, 2) << c.Arguments;
        // Standard output stays empty on an error, so a program reading it gets no partial
        // document.
        EXPECT_EQ(run.Out, "") << c.Arguments;
        EXPECT_NE(test::ErrText().find(c.Message), std::string::npos) << c.Arguments << ": " << test::ErrText();
    }
    // Done last, since the cases above need the settings. The item asked for next is one that
    // exists, so the exit code comes from the missing file and not from the item.
    fs::remove("qmr_config.cfg");
    EXPECT_EQ(Qmr("airport 'KDUP (TWIN)'").Exit, 2);
    EXPECT_NE(test::ErrText().find("there is no qmr_config.cfg"), std::string::npos);
}

// A bare identifier names the one airport whose item carries it (case
// ignored; one item of two identical entries counts once); an identifier
// of several airports is a usage error that lists their items. Failing
// that, what the windows' lists find for the text names the airport when
// it finds one (case, punctuation and spaces ignored; the identifier, the
// name or a word of it), and several are listed as well.
TEST_F(AirportCommand, ABareIdentifierNamesTheOneAirportThatHasIt) {
    // KDUP has three entries but two different items, hence "2 airports", listed in sorted order.
    // Case is ignored for é as well, so "caf\xc3\xa9" finds CAFÉ, but accents are not dropped:
    // "cafe" finds nothing.
    const struct {
        const char* Arguments;
        int Exit;
        double Latitude;  // of the airport made current
        const char* Err;
    } cases[] = {
        {"airport KSYR", 0, 43.1, ""},
        {"airport ksyr", 0, 43.1, ""},
        {"airport KTWO", 0, 5, ""},  // the later entry, as GET AIRPORT takes it
        {"airport KDUP", 2, 0,
         "qmr: \"KDUP\" is the identifier of 2 airports; name one by its list item:\n  KDUP (OTHER)\n  KDUP (TWIN)\n"},
        {"airport KSY", 0, 43.1, ""},           // the one identifier that starts so
        {"airport ' k-syr'", 0, 43.1, ""},
        {"airport 'ksyr caf\xc3\xa9'", 0, 43.1, ""},  // the item, in another case
        {"airport cafe", 2, 0, "No airport matches \"cafe\""},
        {"airport other", 0, 3, ""},            // a word of the name
        {"airport twin", 2, 0,
         "qmr: \"twin\" matches 2 airports; name one by its list item:\n  KDUP (TWIN)\n  KTWO (TWIN)\n"},
        {"airport kd", 2, 0,
         "qmr: \"kd\" matches 2 airports; name one by its list item:\n  KDUP (OTHER)\n  KDUP (TWIN)\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = Qmr(c.Arguments);
        EXPECT_EQ(run.Exit, c.Exit) << c.Arguments << ": " << test::ErrText();
        if (c.Exit == 0) {
            const mk::JsonValue doc = Parse(run.Out);
            // Every airport written by SetUp has a latitude of its own (1, 43.1, 2.5, 3, 4 and 5),
            // so this one number tells which entry was made current.
            EXPECT_EQ(doc.Find("CurrentAirport")->Find("Latitude")->Number, mk::LatitudeWord(c.Latitude) * 90.0 / 10001750.0)
                << c.Arguments;
        } else {
            EXPECT_EQ(run.Out, "") << c.Arguments;
        }
        EXPECT_NE(test::ErrText().find(c.Err), std::string::npos) << c.Arguments << ": " << test::ErrText();
    }
    // The exact item still comes first.
    EXPECT_EQ(Qmr("airport 'KDUP (OTHER)'").Exit, 0);
}

// The database file changed between the scan that listed the item and GET
// AIRPORT reading its record again: the command says so on standard error
// and exits with its own code, never that the item is not in the database.
TEST_F(AirportCommand, ADatabaseChangedAfterTheScanIsSaidWithItsOwnExitCode) {
    // Run once to have the database file written; its bytes are the sound copy that each case
    // starts from.
    ASSERT_EQ(Qmr("scan").Exit, 0);
    const mk::Bytes sound = test::ReadBytes("all_fs_airports.dat");
    mk::Bytes grown = sound;
    grown.push_back(0);
    // The file is gone, one byte shorter or one byte longer.
    const struct {
        const char* Name;
        std::optional<mk::Bytes> Then;  // none: removed
    } cases[] = {{"removed", std::nullopt}, {"cut", mk::Bytes(sound.begin(), sound.end() - 1)}, {"grown", grown}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Puts the sound file back before the scan, because the previous case left it removed or
        // altered.
        test::WriteBytes("all_fs_airports.dat", sound);
        auto state = std::make_unique<AppState>();
        // The command's steps are called in this process, since the file must change between the
        // scan and the second reading, which a single run of qmr gives no chance to do.
        std::ostringstream out, err;
        cli::ConsoleScanUi ui(out, err, /*quiet=*/true, false);
        // Starts as a value other than Done, so the check below passes only if the scan really set
        // it.
        ScanOutcome outcome = ScanOutcome::FileNotWritten;
        ASSERT_EQ(cli::LoadSettingsAndScan(*state, ui, outcome), 0);
        ASSERT_EQ(outcome, ScanOutcome::Done);
        fs::remove("all_fs_airports.dat");
        if (c.Then) test::WriteBytes("all_fs_airports.dat", *c.Then);
        // The same item in two encodings: UTF-8 as typed, then Windows-1252, with É as C3 89 and
        // as C9.
        EXPECT_EQ(cli::ChooseScannedAirport("KSYR (CAF\xc3\x89)", "KSYR (CAF\xc9)", *state, ui, err), 4);
        // Pins the number itself, so that changing the constant alone is noticed.
        EXPECT_EQ(cli::kDatabaseChangedExit, 4);
        EXPECT_EQ(err.str(), "qmr: The airport database has changed since it was read. It is read again now.\n");
        EXPECT_EQ(out.str(), "");
        // The state was new for this case, and the failed choice must leave no airport current.
        EXPECT_EQ(state->CurrentAirport.Ident, "");
    }
}

// Needs no folder and no scan: the state is filled by hand with values that are hard to write, and
// the whole text is compared.
TEST(AirportJson, WritesEveryFieldExactly) {
    auto state = std::make_unique<AppState>();
    AirportEntry& a = state->CurrentAirport;
    a.Ident = "K\\1";
    a.Name = std::string("A\tB\x01\0\x80", 6);
    a.Latitude = 0.1;
    // JSON has no form for NaN or infinity; this and the infinite longitude below must be written
    // as null.
    a.Longitude = std::numeric_limits<double>::quiet_NaN();
    a.FreqTower = "118.3";
    // Only as many runways as RunwayCount says are written, so the second element must not show in
    // the text.
    a.Runways.resize(2);  // one runway and the spare
    a.RunwayCount = 1;
    a.Runways[0].PrimaryDesignator = "9L";
    a.Runways[0].PrimaryLat = -1e-300;
    a.Runways[0].SecondaryLon = std::numeric_limits<double>::infinity();
    a.Runways[0].PrimaryMagHeading = -5;
    // This list has no spare element, so its one entry must be written, not dropped as if it were
    // one.
    a.TaxiPaths.resize(1);
    a.TaxiPathCount = 1;
    a.TaxiPaths[0].Kind = 2;
    a.TaxiPaths[0].End = 7;
    a.TaxiPaths[0].Name = "GATE A 1";
    AirspaceRecord s;
    s.Points.resize(1);
    s.PointCount = 1;
    s.Points[0].Kind = 2;
    s.Points[0].RadiusNm = 5;
    s.UpperLimit = 2500;
    s.ClassName = "Airspace Class D";
    state->Airspaces = {s};
    state->AirspaceCount = 1;

    std::ostringstream out;
    cli::WriteAirportJson(*state, out);
    // Comparing the full text fixes the order of the members, the absence of spaces and the zeros
    // and empty texts of fields left unset. The final line feed stands in an ordinary literal, as
    // a raw one would hold a backslash and an n.
    EXPECT_EQ(out.str(),
              R"({"CurrentAirport":{"Ident":"K\\1","Name":"A\u0009B\u0001\u0000€","Latitude":0.1,"Longitude":null,)"
              R"("FreqClearance":"","FreqGround":"","FreqTower":"118.3","FreqDeparture":"","FreqApproach":"",)"
              R"("FreqCenter":"","FreqAtis":"","Runways":[{"PrimaryDesignator":"9L","SecondaryDesignator":"",)"
              R"("PrimaryLat":-1e-300,"PrimaryLon":0,"SecondaryLat":0,"SecondaryLon":null,"ElevationFt":0,)"
              R"("PrimaryMagHeading":-5,"SecondaryMagHeading":0,"LengthFt":0,"WidthFt":0}],"RunwayCount":1,)"
              R"("IlsList":[],"IlsCount":0,"TaxiPoints":[],"TaxiPointCount":0,"Parkings":[],"ParkingCount":0,)"
              R"("TaxiPaths":[{"Kind":2,"Start":0,"End":7,"Name":"GATE A 1"}],"TaxiPathCount":1},)"
              R"("Airspaces":[{"Points":[{"Kind":2,"Latitude":0,"Longitude":0,"RadiusNm":5}],"PointCount":1,)"
              R"("LowerLimit":0,"UpperLimit":2500,"Frequencies":"","ClassName":"Airspace Class D",)"
              R"("FacilityName":""}],"AirspaceCount":1})"
              "\n");

    // Counts beyond the lists' lengths write what is there.
    state->CurrentAirport = AirportEntry{};
    // The count is larger than its empty list. The elements written are limited by the list's
    // length, but the count itself is written as it stands: 3 here, while the airspaces with a
    // count of 4 still give one item.
    state->CurrentAirport.IlsCount = 3;
    state->AirspaceCount = 4;
    std::ostringstream more;
    cli::WriteAirportJson(*state, more);
    const mk::JsonValue doc = Parse(more.str());
    EXPECT_EQ(doc.Find("Airspaces")->Items.size(), 1u);
    EXPECT_EQ(doc.Find("CurrentAirport")->Find("IlsCount")->Number, 3);
}

}  // namespace
}  // namespace qmr
