// SPDX-License-Identifier: GPL-3.0-or-later
// GET AIRPORT without windows: the collection over a writer-made airspace
// folder, with what the user sees.
#include "session/GetAirport.h"

#include <gtest/gtest.h>

#include <memory>

#include "../TempFolder.h"
#include "mkscenery/SceneryWriter.h"

namespace qmr {
namespace {

// Keeps what the operation shows, one line per call.
class RecordingUi : public ScanUi {
public:
    // Every override adds one text line to Events, so a test can check the whole run, calls and
    // order together, with a single comparison.
    void SetStatus(const std::string& text) override { Events.push_back("status " + text); }
    void SetProgressRange(int32_t minimum, int32_t maximum) override {
        Events.push_back("range " + std::to_string(minimum) + ".." + std::to_string(maximum));
    }
    void SetProgressValue(int32_t value) override { Events.push_back("value " + std::to_string(value)); }
    // The title and the icon are dropped: a check on Events can tell only which text was shown.
    void ShowMessage(const std::string&, MessageIcon, const std::string& text) override {
        Events.push_back("message " + text);
    }
    void SetControlsEnabled(bool enabled) override { Events.push_back(enabled ? "enabled" : "disabled"); }
    void SetAirportList(std::vector<std::string>) override { Events.push_back("list"); }
    // Written to both lists: the line in Events keeps the report's place among the other calls,
    // and Damaged keeps the whole report so that its part can be checked too.
    void ReportDamage(const DamageReport& report) override {
        Events.push_back("damaged " + report.File);
        Damaged.push_back(report);
    }
    std::vector<std::string> Events;
    std::vector<DamageReport> Damaged;
};

AirportEntry Entry(const std::string& ident, const std::string& name, double lat, double lon) {
    AirportEntry e;
    e.Ident = ident;
    e.Name = name;
    e.Latitude = lat;
    e.Longitude = lon;
    return e;
}

// Builds the layout the collection expects: the real airports first, then one blank entry that the
// count leaves out. Two entries give an AirportCount of 2 and an AirportDb of size 3. The heads
// are made last, because they are taken from the finished database and its count.
std::unique_ptr<AppState> StateWith(std::vector<AirportEntry> entries) {
    auto state = std::make_unique<AppState>();
    state->AirportCount = static_cast<int32_t>(entries.size());
    entries.emplace_back();
    state->AirportDb = std::move(entries);
    state->AirportDbHeads = AirportHeadsOf(state->AirportDb, state->AirportCount);
    return state;
}

// One boundary node: a box around (lat, lon), a centre and a circle.
mk::AirspaceNode CircleAround(double lat, double lon, int32_t upper) {
    // The box reaches half a degree each way. Around (10, 20) it covers 9.5 to 10.5 and 19.5 to
    // 20.5, so a circle at (10.1, 20.1) still has that place in its box, while one at (40, 50) is
    // far from it.
    return mk::BoundaryNode({mk::AirspaceBoxRecord(lat - 0.5, lon - 0.5, lat + 0.5, lon + 0.5),
                             mk::AirspacePointRecord(mk::kAirspaceCentre, lat, lon),
                             mk::AirspaceCircleRecord(5, 0, upper)});
}

// Puts all the given boundaries under one group node, writes that section to bytes, and wraps the
// bytes in a facility file. The nodes are moved in, so the caller's list is used up.
mk::Bytes AirspaceFile(std::vector<mk::AirspaceNode> boundaries) {
    mk::AirspaceSection section;
    section.Nodes.push_back(mk::AirspaceGroup(std::move(boundaries)));
    mk::Facility f;
    f.AirspaceSection = mk::WriteAirspaceSection(section);
    return mk::WriteFacility(f);
}

class GetAirportFolder : public testing::Test {
protected:
    // The folder is made but left without files, so each test decides what the collection finds.
    // The state points at it through AtcFolder, and the database starts with two airports plus the
    // blank entry.
    void SetUp() override {
        folder_ = std::make_unique<test::TempFolder>();
        atc_ = folder_->Path() / "Scenery" / "AFD" / "scenery";
        std::filesystem::create_directories(atc_);
        state_ = StateWith({Entry("KAAA", "ONE", 10, 20), Entry("KBBB", "TWO", 40, 50)});
        state_->AtcFolder = atc_.string();
    }
    std::unique_ptr<test::TempFolder> folder_;
    std::filesystem::path atc_;
    std::unique_ptr<AppState> state_;
};

// Three BGL files, their names and endings in mixed case, and one text file. A.BGL gives one
// airspace around KAAA, since its second circle is at KBBB, and C.bgl gives two. With nothing from
// b.bgl that makes the 3 checked below.
TEST_F(GetAirportFolder, CollectsAroundTheChosenAirportAndShowsItsProgress) {
    test::WriteBytes(atc_ / "A.BGL", AirspaceFile({CircleAround(10, 20, 2500), CircleAround(40, 50, 9000)}));
    mk::Facility noMarker;
    // With another marker the file still counts as a step of the bar, but its circle at (10, 20)
    // must not be collected: it would make a fourth airspace.
    noMarker.Marker = 0x12345678;
    noMarker.AirspaceSection = AirspaceFile({CircleAround(10, 20, 4000)});
    test::WriteBytes(atc_ / "b.bgl", mk::WriteFacility(noMarker));
    test::WriteBytes(atc_ / "C.bgl", AirspaceFile({CircleAround(10, 20, 4000), CircleAround(10.1, 20.1, 9000)}));
    test::WriteText(atc_ / "readme.txt", "not listed");

    RecordingUi ui;
    const GetAirportOutcome outcome = Get_Airport(*state_, ui, std::string("KAAA (ONE)"));
    EXPECT_TRUE(outcome.Ran);
    EXPECT_TRUE(outcome.Found);
    // The exact order matters: the controls go off before any work and come back last, after the
    // bar has returned to 0..100. The maximum of 3 shows that readme.txt is not counted, and the
    // bar moves once for each BGL file.
    EXPECT_EQ(ui.Events, (std::vector<std::string>{"disabled", "status Getting Airport's Info...",
                                                   "status Looking for Airspace...", "range 0..3", "value 0",
                                                   "value 1", "value 2", "value 3", "status Done", "range 0..100",
                                                   "value 0", "enabled"}));
    EXPECT_EQ(state_->CurrentAirport.Ident, "KAAA");
    // The database is released; its count is kept.
    EXPECT_EQ(state_->AirportDb.size(), 1u);
    EXPECT_EQ(state_->AirportDb[0], AirportEntry{});
    EXPECT_TRUE(state_->AirportDbHeads.empty());
    EXPECT_EQ(state_->AirportCount, 2);
    ASSERT_EQ(state_->AirspaceCount, 3);
    // The airspaces stand in file order, then in the order inside each file: the circles with
    // upper limits 2500, 4000 and 9000 come out as Class D, C and B.
    EXPECT_EQ(state_->Airspaces[0].ClassName, "Airspace Class D");
    EXPECT_EQ(state_->Airspaces[1].ClassName, "Airspace Class C");
    EXPECT_EQ(state_->Airspaces[2].ClassName, "Airspace Class B");
    // Compared exactly, not within a tolerance: the latitude has to come through writing and
    // reading unchanged. It also shows that the third airspace is the second circle of C.bgl.
    EXPECT_EQ(state_->Airspaces[2].Points[0].Latitude, 10.1);

    // A second run starts from an empty list.
    state_->AirportDb = {Entry("KBBB", "TWO", 40, 50), AirportEntry{}};
    // The first run released the database, so it is filled again by hand in the layout StateWith
    // makes: one real airport, the blank entry, a count of 1 and matching heads.
    state_->AirportCount = 1;
    state_->AirportDbHeads = AirportHeadsOf(state_->AirportDb, 1);
    ASSERT_TRUE(Get_Airport(*state_, ui, std::string("KBBB (TWO)")).Found);
    ASSERT_EQ(state_->AirspaceCount, 1);
    // Only the circle at (40, 50) in A.BGL lies around KBBB. Had the first run's airspaces stayed,
    // the count would be 4 and this would be the 2500 one.
    EXPECT_EQ(state_->Airspaces[0].UpperLimit, 9000);
}

TEST_F(GetAirportFolder, EmptyFoldersUnknownItemsAndNoSelection) {
    RecordingUi ui;
    // Without a selection the call returns before it touches anything: no event, not even the
    // controls going off, and the database still has its two airports and the blank entry.
    EXPECT_FALSE(Get_Airport(*state_, ui, std::nullopt).Ran);
    EXPECT_TRUE(ui.Events.empty());
    EXPECT_EQ(state_->AirportDb.size(), 3u);

    // No BGL file: a bar of maximum 1 that never moves; an unknown item
    // still releases the database and keeps the current airport.
    state_->CurrentAirport = Entry("KOLD", "OLD", 1, 2);
    // Leftovers from an earlier run, put in so that the checks below can show the list is emptied
    // even when the chosen item is unknown.
    state_->Airspaces.resize(2);
    state_->AirspaceCount = 2;
    const GetAirportOutcome outcome = Get_Airport(*state_, ui, std::string("KCCC (THREE)"));
    EXPECT_TRUE(outcome.Ran);
    EXPECT_FALSE(outcome.Found);
    EXPECT_EQ(state_->CurrentAirport.Ident, "KOLD");
    EXPECT_EQ(state_->AirportDb.size(), 1u);
    EXPECT_EQ(state_->AirspaceCount, 0);
    EXPECT_TRUE(state_->Airspaces.empty());
    // The events come in the order of the first test, so index 3 is the range and index 4 the
    // starting value. Finding "status Done" at index 5 means no step came between.
    EXPECT_EQ(ui.Events[3], "range 0..1");
    EXPECT_EQ(ui.Events[5], "status Done");

    // A folder that does not exist behaves the same.
    state_->AtcFolder = (folder_->Path() / "missing").string();
    RecordingUi missing;
    // The run above has already released the database, so the outcome is not looked at here. Only
    // the bar's range is compared with that of the empty folder.
    Get_Airport(*state_, missing, std::string("KAAA (ONE)"));
    EXPECT_EQ(missing.Events[3], "range 0..1");
}

TEST_F(GetAirportFolder, DamagedFilesKeepWhatCameBeforeAndAreReported) {
    mk::Bytes whole = AirspaceFile({CircleAround(10, 20, 2500), CircleAround(10, 20, 9000)});
    // Fourteen bytes off the end leave the first boundary whole and end the second one early. The
    // second is still kept, with the one point that was read before the cut.
    test::WriteBytes(atc_ / "CUT\xc3\x89.BGL", mk::Bytes(whole.begin(), whole.end() - 14));  // a UTF-8 name
    test::WriteBytes(atc_ / "EMPTY.BGL", {});
    RecordingUi ui;
    Get_Airport(*state_, ui, std::string("KAAA (ONE)"));
    ASSERT_EQ(state_->AirspaceCount, 2);
    EXPECT_EQ(state_->Airspaces[1].PointCount, 1);
    // Named as the file system has it, and as damaged airspace.
    ASSERT_EQ(ui.Damaged.size(), 1u);
    // One report for two files: the cut file is reported, while the file of no bytes is passed
    // over without one.
    EXPECT_EQ(ui.Damaged[0].File, (atc_ / "CUT\xc3\x89.BGL").string());
    EXPECT_EQ(ui.Damaged[0].Part, DamagedPart::Airspace);
    // Both files move the bar, the cut one and the empty one, so it still reaches 2 and does so
    // once.
    EXPECT_EQ(std::count(ui.Events.begin(), ui.Events.end(), "value 2"), 1);
}

}  // namespace
}  // namespace qmr
