// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/StartupScan.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "../TempFolder.h"
#include "../UnreadableFile.h"
#include "airportdb/AirportDbBuild.h"
#include "airportdb/AirportDbFile.h"
#include "airportdb/AirportFrequencies.h"
#include "airportdb/AirportDbSource.h"
#include "airportdb/AirportRecordCache.h"
#include "session/ChooserController.h"
#include "session/GetAirport.h"
#include "mkscenery/SceneryWriter.h"
#include "platform/FileSystem.h"
#include "platform/StagingName.h"

namespace qmr {
namespace {

namespace fs = std::filesystem;

// Runs Run_Startup_Scan over a small Wine installation on disk and checks the database file, the
// settings file, the state and what the user is shown. The fixture links drive letters to
// temporary folders and enters another folder, where the database and settings files are written.
// A test writes scenery.cfg and scenery files, calls Settings to put the airport count in both the
// settings file and the state, and then scans. With a matching count the database file is read,
// otherwise it is built from the scenery. RecordingUi stores the calls, and its OnStatus hook lets
// a test act in the middle of a scan.
struct Message {
    std::string Title;
    MessageIcon Icon;
    std::string Text;
};

// Keeps the calls in one list for each kind, which makes counts and last values easy to check but
// loses the order between kinds.
class RecordingUi : public ScanUi {
public:
    void SetStatus(const std::string& text) override {
        Statuses.push_back(text);
        // Runs inside the scan's own call, so whatever the hook does is finished before the scan
        // takes its next step.
        if (OnStatus) OnStatus(text);
    }
    // Only the last range is kept, so the tests compare the maximum of the final call.
    void SetProgressRange(int32_t minimum, int32_t maximum) override { Minimum = minimum, Maximum = maximum; }
    void SetProgressValue(int32_t value) override { Values.push_back(value); }
    void ShowMessage(const std::string& title, MessageIcon icon, const std::string& text) override {
        Messages.push_back({title, icon, text});
    }
    void SetControlsEnabled(bool enabled) override { Enabled.push_back(enabled); }
    void SetAirportList(std::vector<std::string> items) override { Items = std::move(items); }
    void ReportDamage(const DamageReport& report) override { Damaged.push_back(report); }

    bool Saw(const std::string& status) const {
        return std::find(Statuses.begin(), Statuses.end(), status) != Statuses.end();
    }
    // Gives the first message whose text begins with start, since rfind limited to position 0 can
    // match only there. The pointer goes into Messages and is good only until another message is
    // added.
    const Message* Find(const std::string& start) const {
        for (const Message& m : Messages)
            if (m.Text.rfind(start, 0) == 0) return &m;
        return nullptr;
    }
    bool Said(const std::string& start) const { return Find(start) != nullptr; }

    std::function<void(const std::string&)> OnStatus;

    std::vector<std::string> Statuses, Items;
    std::vector<DamageReport> Damaged;
    std::vector<Message> Messages;
    std::vector<int32_t> Values;
    std::vector<bool> Enabled;
    // -1 shows that no range was set.
    int32_t Minimum = -1, Maximum = -1;
};

// Writes the reference point, the name and the runway in that order. The runway comes last, so
// cutting bytes off the end of a file loses it first and leaves the name readable.
mk::Airport Airport(const std::string& ident, double lat, double lon) {
    mk::Airport a;
    a.Ident = ident;
    a.Records.push_back(mk::ReferencePointRecord(lat, lon));
    // Lower-case "field" is deliberate: the scan gives names in upper case, so KSYR is listed as
    // "KSYR FIELD".
    a.Records.push_back(mk::NameRecord(ident + " field"));
    mk::RunwaySpec runway;
    runway.Latitude = lat;
    runway.Longitude = lon;
    runway.TrueHeading = 90;
    runway.LengthFt = 6000;
    runway.Number = 9;
    a.Records.push_back(mk::RunwayRecord(runway));
    return a;
}

mk::Bytes FacilityFile(std::vector<mk::Airport> airports) {
    mk::Facility facility;
    // The one block has to exist before its airports can be set in the next step.
    facility.Blocks.push_back({});
    facility.Blocks[0].Airports = std::move(airports);
    return mk::WriteFacility(facility);
}

// Required is passed as text because it goes into scenery.cfg as written, which lets tests try
// "true" and "FALSE" as well.
mk::Area AreaOf(const std::string& title, const std::string& local, const std::string& required = "TRUE") {
    mk::Area area;
    area.Title = title;
    area.Local = local;
    area.Required = required;
    return area;
}

// A Wine prefix with drive C: (the simulator) and a CD-ROM drive D: labelled
// FS2002DISC2, and the program's own folder as the current folder.
class StartupScan : public testing::Test {
protected:
    void SetUp() override {
        prefix_ = std::make_unique<test::TempFolder>();
        // Entered as the current folder, so the database and settings files land here and not
        // beside the drives.
        cwd_ = std::make_unique<test::TempFolder>(/*enter=*/true);
        const fs::path p = prefix_->Path();
        fs::create_directories(p / "dosdevices");
        fs::create_directories(p / "drive_c");
        fs::create_directories(p / "cdrom");
        // Wine finds its drives through links in dosdevices named after the drive letters.
        fs::create_symlink(p / "drive_c", p / "dosdevices" / "c:");
        fs::create_symlink(p / "cdrom", p / "dosdevices" / "d:");
        // Wine reads the volume label of a drive from this file; areas that name a CD by its label
        // depend on it.
        test::WriteText(p / "cdrom" / ".windows-label", "FS2002DISC2\n");
        // The registry entry is what makes D: a CD-ROM drive. The backslashes in the key are
        // doubled because that is how Wine's registry files write them.
        test::WriteText(p / "system.reg", "WINE REGISTRY Version 2\n\n[Software\\\\Wine\\\\Drives] 1700000000\n\"d:\"=\"cdrom\"\n");
        ::setenv("WINEPREFIX", p.c_str(), 1);
        // The host side of the Windows path in FsPath below. The two must name the same folder, or
        // the scan would look past the files that the tests write.
        sim_ = p / "drive_c" / "Program Files" / "Microsoft Games" / "FS2002";
        state_ = std::make_unique<AppState>();
        state_->FsVersion = 1;
        state_->FsPath = "C:\\Program Files\\Microsoft Games\\FS2002";
    }

    void WriteCfg(const std::vector<mk::Area>& areas) { test::WriteText(sim_ / "scenery.cfg", mk::SceneryCfgText(areas)); }
    void Settings(int32_t count) {
        SettingsRecord record = NewSettings(1, state_->FsPath);
        record.AirportCount = count;
        std::string reason;
        ASSERT_TRUE(WriteSettingsFile(kSettingsFileName, record, reason));
        state_->AirportCount = count;
    }
    std::vector<std::string> Idents() const {
        std::vector<std::string> idents;
        for (int32_t i = 0; i < state_->AirportCount; ++i)
            idents.emplace_back(state_->AirportDbHeads.Ident(static_cast<size_t>(i)));
        return idents;
    }

    std::unique_ptr<test::TempFolder> prefix_, cwd_;
    fs::path sim_;
    std::unique_ptr<AppState> state_;
};

TEST_F(StartupScan, BuildsTheDatabaseFromAWineInstallation) {
    mk::Area remote = AreaOf("Airport and Facilities Data", "[FS2002DISC2]\\Scenery\\Europe");
    remote.Remote = "\\\\cdrom\\europe";
    mk::Area remoteToo = AreaOf("Airport and Facilities Data", "Scenery\\Missing");
    remoteToo.Remote = "\\\\cdrom\\missing";
    WriteCfg({
        AreaOf("Default Terrain", "Scenery\\World"),
        AreaOf("Airport and Facilities Data", "Scenery\\NAmerica"),
        remote,
        AreaOf("airport and facilities data", "D:\\Addon", "true"),
        AreaOf("Airport and Facilities Data", "Scenery\\Ignored", "FALSE"),
        remoteToo,
        AreaOf("Additional Facility Data", "Scenery\\Afd"),
    });
    // Mixed-case folders, found through the lower-cased paths the scan builds.
    const fs::path na = sim_ / "Scenery" / "NAmerica" / "Scenery";
    test::WriteBytes(na / "AP_NA.BGL", FacilityFile({Airport("KSYR", 43.1, -76.1), Airport("KMIA", 25.8, -80.3)}));
    test::WriteBytes(na / "terrain.bgl", mk::Bytes(400, 0x5A));  // no facility data
    mk::Bytes cut = FacilityFile({Airport("KCUT", 10, 10), Airport("KLST", 11, 11)});
    cut.resize(cut.size() - 60);
    test::WriteBytes(na / "Damaged.bgl", cut);
    test::WriteBytes(na / "readme.txt", FacilityFile({Airport("XTXT", 1, 1)}));  // not a .bgl file
    test::WriteBytes(prefix_->Path() / "cdrom" / "scenery" / "europe" / "scenery" / "AP_EU.BGL", FacilityFile({Airport("EGLL", 51.5, -0.5)}));
    test::WriteBytes(prefix_->Path() / "cdrom" / "Addon" / "SCENERY" / "addon.bgl", FacilityFile({Airport("LFPG", 49, 2.5)}));
    test::WriteBytes(sim_ / "Scenery" / "Ignored" / "scenery" / "AP_X.BGL", FacilityFile({Airport("XIGN", 0, 0)}));
    test::WriteBytes(sim_ / "Scenery" / "magdec.bgl", mk::WriteMagdec(std::vector<int16_t>(65160, -1000)));
    Settings(0);

    RecordingUi ui;
    ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);

    // Files in NTFS order: AP_NA, Damaged, terrain. The damaged file keeps
    // its airports up to the damage; KLST's runway is cut off.
    EXPECT_EQ(Idents(), (std::vector<std::string>{"KSYR", "KMIA", "KCUT", "KLST", "EGLL", "LFPG"}));
    // Built and written, the database is its heads and the file the rest,
    // as when the file is read at start-up.
    EXPECT_EQ(state_->AirportDb.size(), 1u);
    ASSERT_EQ(state_->AirportDbFile.Starts.size(), state_->AirportDbHeads.size());
    std::vector<AirportEntry> whole;
    for (size_t i = 0; i < state_->AirportDbHeads.size(); ++i) {
        auto entry = ReadAirportDbRecord(state_->AirportDbFile, i, state_->AirportDbHeads);
        ASSERT_TRUE(entry);
        EXPECT_TRUE(state_->AirportDbHeads.Matches(i, *entry));
        whole.push_back(std::move(*entry));
    }
    EXPECT_EQ(whole[3].Name, "KLST FIELD");
    EXPECT_EQ(whole[3].RunwayCount, 0);
    ASSERT_EQ(ui.Damaged.size(), 1u);
    // Named as the file system has it (not by the lower-cased Windows path
    // the scan builds, which names no file here).
    std::error_code error;
    EXPECT_TRUE(fs::equivalent(ui.Damaged[0].File, na / "Damaged.bgl", error)) << ui.Damaged[0].File;
    EXPECT_EQ(fs::path(ui.Damaged[0].File).filename(), "Damaged.bgl");
    EXPECT_EQ(ui.Damaged[0].Part, DamagedPart::Airports);
    EXPECT_EQ(ui.Items.size(), 6u);
    EXPECT_EQ(ui.Items[0], "KSYR (KSYR FIELD)");
    EXPECT_EQ(state_->AtcFolder, "c:\\program files\\microsoft games\\fs2002\\scenery\\afd\\scenery");
    EXPECT_EQ(state_->MagVarGrid[0], -1000);
    // The variation is applied: 90 true with 5 degrees west is 95 magnetic.
    ASSERT_EQ(whole[0].RunwayCount, 1);
    EXPECT_EQ(whole[0].Runways[0].PrimaryMagHeading, 95);

    // One CD prompt, the first-run message and the success message.
    ASSERT_EQ(ui.Messages.size(), 3u);
    EXPECT_EQ(ui.Messages[0].Title, "Quillmere v1.1");
    EXPECT_TRUE(ui.Said("Please insert your FS2002 CD disk2."));
    EXPECT_TRUE(ui.Said("This is the first time you run this program."));
    EXPECT_TRUE(ui.Said("The Database File was created successfully!."));
    // Progress: 3 + 1 + 1 + 0 files counted, plus one.
    EXPECT_EQ(ui.Maximum, 6);
    EXPECT_EQ(ui.Values.back(), 0);
    EXPECT_EQ(ui.Enabled.front(), false);
    EXPECT_EQ(ui.Enabled.back(), true);
    EXPECT_EQ(ui.Statuses.back(), "Done");

    // The file holds one record more than the list, and the settings know the count.
    SettingsRecord saved;
    ASSERT_EQ(ReadSettingsFile(kSettingsFileName, saved), SettingsLoad::Loaded);
    EXPECT_EQ(saved.AirportCount, 6);
    const auto onDisk = DecodeAirportDb(test::ReadBytes(kAirportDbFileName), 6);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(*onDisk, whole);

    // The next scan reads the file.
    auto again = std::make_unique<AppState>();
    again->FsVersion = 1;
    again->FsPath = state_->FsPath;
    again->AirportCount = saved.AirportCount;
    RecordingUi second;
    ASSERT_EQ(Run_Startup_Scan(*again, second), ScanOutcome::Done);
    EXPECT_TRUE(second.Saw("Reading Database File..."));
    EXPECT_EQ(second.Items, ui.Items);
    EXPECT_EQ(second.Messages.size(), 1u);  // only the CD prompt
    // Read back, the entries hold what the list needs and the file the rest:
    // GET AIRPORT reads the chosen entry whole from the file.
    ASSERT_EQ(again->AirportDbFile.Starts.size(), state_->AirportDbHeads.size());
    ASSERT_EQ(again->AirportDbHeads.size(), state_->AirportDbHeads.size());
    for (size_t i = 0; i < state_->AirportDbHeads.size(); ++i) {
        EXPECT_EQ(again->AirportDbHeads.Ident(i), state_->AirportDbHeads.Ident(i));
        EXPECT_EQ(again->AirportDbHeads.Name(i), state_->AirportDbHeads.Name(i));
        EXPECT_EQ(again->AirportDbHeads.Digest(i), state_->AirportDbHeads.Digest(i));
        EXPECT_EQ(ReadAirportDbRecord(again->AirportDbFile, i, again->AirportDbHeads), whole[i]);
    }
    ASSERT_TRUE(Get_Airport(*again, second, "KSYR (KSYR FIELD)").Found);
    EXPECT_EQ(again->CurrentAirport, whole[0]);
    EXPECT_EQ(again->CurrentAirport.RunwayCount, 1);
    EXPECT_TRUE(again->AirportDbFile.Starts.empty());  // released with the database

    // The position index outlives the database, built alike from the file
    // read and from the build, and its records are the file's.
    for (const AppState* scanned : {state_.get(), again.get()}) {
        const AirportPositionIndex& index = scanned->AirportIndex;
        ASSERT_EQ(index.Size(), whole.size() - 1);
        AirportRecordCache cache;
        std::vector<std::string> idents;
        for (uint32_t i = 0; i < index.Size(); ++i) {
            const auto record = cache.Get(index, i);
            ASSERT_TRUE(record);
            const auto same = std::find(whole.begin(), whole.end(), *record);
            ASSERT_NE(same, whole.end());
            EXPECT_EQ(index.At(i).IdentText(), same->Ident);
            EXPECT_EQ(index.At(i).LongestRunwayFt, LongestRunwayFt(*same));
            idents.emplace_back(index.At(i).IdentText());
        }
        std::sort(idents.begin(), idents.end());
        EXPECT_EQ(idents, (std::vector<std::string>{"EGLL", "KCUT", "KLST", "KMIA", "KSYR", "LFPG"}));
    }

    // The scan that built the file takes its airports from it the same way.
    ASSERT_TRUE(Get_Airport(*state_, ui, "KLST (KLST FIELD)").Found);
    EXPECT_EQ(state_->CurrentAirport, whole[3]);
}

// Files decoded side by side give what one worker gives: the same database
// file, damage reports, statuses, progress steps and messages. The areas hold
// more files than the workers run ahead, damage at different places in
// several of them, files without facility data, an empty folder and an area
// whose folder is shared with an earlier one.
TEST_F(StartupScan, BuildsTheSameWithAnyNumberOfWorkers) {
    std::vector<mk::Area> areas;
    for (int a = 0; a < 4; ++a) {
        mk::Area area = AreaOf("Airport and Facilities Data", "Scenery\\Area" + std::to_string(a));
        for (int f = 0; f < 7; ++f) {
            std::vector<mk::Airport> airports;
            for (int i = 0; i < 3 + (a + f) % 4; ++i)
                airports.push_back(Airport("K" + std::to_string(a) + std::to_string(f) + std::to_string(i), a + f * 0.1, i));
            mk::Bytes bytes = FacilityFile(std::move(airports));
            if ((a * 7 + f) % 5 == 1) bytes.resize(bytes.size() - 20 - static_cast<size_t>(f) * 25);  // damaged
            if (f == 4) bytes = mk::Bytes(300, 0x11);  // no facility data
            area.Files.push_back({"AP" + std::to_string(f) + ".BGL", std::move(bytes)});
        }
        areas.push_back(std::move(area));
    }
    areas.insert(areas.begin() + 2, AreaOf("Airport and Facilities Data", "Scenery\\Empty"));
    fs::create_directories(sim_ / "Scenery" / "Empty" / "scenery");
    areas.push_back(AreaOf("Airport and Facilities Data", "Scenery\\Area0"));
    areas.back().Files.clear();
    mk::SimFolder folder;
    folder.Areas = areas;
    ASSERT_TRUE(mk::WriteSimFolder(sim_, folder));

    struct Build {
        RecordingUi Ui;
        mk::Bytes Database;
        std::vector<std::string> Idents;
    };
    auto build = [&](int workers) {
        Build b;
        fs::remove(kAirportDbFileName);
        Settings(0);
        state_ = std::make_unique<AppState>();
        state_->FsVersion = 1;
        state_->FsPath = "C:\\Program Files\\Microsoft Games\\FS2002";
        state_->DecodeWorkers = workers;
        EXPECT_EQ(Run_Startup_Scan(*state_, b.Ui), ScanOutcome::Done);
        b.Database = test::ReadBytes(kAirportDbFileName);
        b.Idents = Idents();
        return b;
    };
    const Build one = build(1);
    ASSERT_GE(one.Ui.Damaged.size(), 4u);
    EXPECT_GT(one.Idents.size(), 100u);
    // The workers encode the records they decode: the file's bytes are the
    // same for any number of them.
    for (const int workers : {2, 3, 4, 8}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        const Build four = build(workers);
        EXPECT_EQ(four.Database, one.Database);
        EXPECT_EQ(four.Idents, one.Idents);
        ASSERT_EQ(four.Ui.Damaged.size(), one.Ui.Damaged.size());
        for (size_t i = 0; i < one.Ui.Damaged.size(); ++i) {
            EXPECT_EQ(four.Ui.Damaged[i].File, one.Ui.Damaged[i].File);
            EXPECT_EQ(four.Ui.Damaged[i].Position, one.Ui.Damaged[i].Position);
            EXPECT_EQ(four.Ui.Damaged[i].Part, one.Ui.Damaged[i].Part);
        }
        EXPECT_EQ(four.Ui.Statuses, one.Ui.Statuses);
        EXPECT_EQ(four.Ui.Values, one.Ui.Values);
        EXPECT_EQ(four.Ui.Maximum, one.Ui.Maximum);
        EXPECT_EQ(four.Ui.Items, one.Ui.Items);
        ASSERT_EQ(four.Ui.Messages.size(), one.Ui.Messages.size());
        for (size_t i = 0; i < one.Ui.Messages.size(); ++i)
            EXPECT_EQ(four.Ui.Messages[i].Text, one.Ui.Messages[i].Text);
    }
}

TEST_F(StartupScan, ListsAFolderOnceWhileNeighbouringAreasShareIt) {
    const mk::Area a = AreaOf("Airport and Facilities Data", "Scenery\\Shared");
    // The first two areas are neighbours and give the airport once. The last one comes after
    // another folder, so it is listed anew and KSHR appears a second time.
    WriteCfg({a, a, AreaOf("Airport and Facilities Data", "Scenery\\Other"), a});
    test::WriteBytes(sim_ / "Scenery" / "Shared" / "scenery" / "ap.bgl", FacilityFile({Airport("KSHR", 1, 1)}));
    test::WriteBytes(sim_ / "Scenery" / "Other" / "scenery" / "ap.bgl", FacilityFile({Airport("KOTH", 2, 2)}));
    Settings(0);
    RecordingUi ui;
    ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
    EXPECT_EQ(Idents(), (std::vector<std::string>{"KSHR", "KOTH", "KSHR"}));
    // Four areas with one file each make 4, plus one. The second area counts its file although it
    // adds no airport.
    EXPECT_EQ(ui.Maximum, 5);  // each area counts its folder's file
}

// A folder of many files named in upper case (as the simulator's own are)
// while the scan names folders in lower case: each file is found through
// the folder's one listing, never by looking its name up again.
TEST_F(StartupScan, BuildsFromAFolderOfManyUpperCaseNames) {
    WriteCfg({AreaOf("Airport and Facilities Data", "Scenery\\Big")});
    const fs::path folder = sim_ / "Scenery" / "Big" / "scenery";
    fs::create_directories(folder);
    const int files = 20000;
    for (int i = 0; i < files; ++i) test::WriteText(folder / ("F" + std::to_string(100000 + i) + ".BGL"), "x");
    test::WriteBytes(folder / "KBIG.BGL", FacilityFile({Airport("KBIG", 1, 1)}));
    Settings(0);
    RecordingUi ui;
    const uint64_t readsBefore = platform::CaseBlindFolderReads();
    ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
    EXPECT_EQ(Idents(), std::vector<std::string>{"KBIG"});
    EXPECT_EQ(ui.Maximum, files + 2);
    EXPECT_EQ(ui.Values.size(), static_cast<size_t>(files + 1 + 2));  // each file, and the bar's resets
    // Each listed file is opened by the name the listing gave: no folder is
    // read again to find it (a lookup per file reads the folder 20000 times,
    // 20000 names each).
    EXPECT_LT(platform::CaseBlindFolderReads() - readsBefore, 100u) << platform::CaseBlindFolderReads() - readsBefore;
}

TEST_F(StartupScan, BuildsAnEmptyDatabaseWithoutAirportAreas) {
    WriteCfg({AreaOf("Default Terrain", "Scenery\\World")});
    Settings(0);
    RecordingUi ui;
    ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
    EXPECT_EQ(state_->AirportCount, 0);
    EXPECT_TRUE(ui.Items.empty());
    // No files are counted, and the one that is added to the count keeps the range from being
    // empty.
    EXPECT_EQ(ui.Maximum, 1);
    // The size of the single blank entry that is written even for an empty list.
    EXPECT_EQ(fs::file_size(kAirportDbFileName), 64u);
}

// The area would bring up the CD prompt if it were looked at, so the missing prompt shows that
// scenery.cfg was passed over. An empty database is still written.
TEST_F(StartupScan, SkipsTheSceneryStepsForAnotherSimulatorVersion) {
    state_->FsVersion = 0;
    mk::Area remote = AreaOf("Airport and Facilities Data", "Scenery\\NAmerica");
    remote.Remote = "x";
    WriteCfg({remote});
    Settings(0);
    RecordingUi ui;
    ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
    EXPECT_FALSE(ui.Said("Please insert"));
    EXPECT_TRUE(state_->SceneryAreas.empty());
    EXPECT_TRUE(ui.Items.empty());
    EXPECT_EQ(fs::file_size(kAirportDbFileName), 64u);
}

// No scenery.cfg is written, which is not the same as one without airport areas: that gives an
// empty database, this gives none.
TEST_F(StartupScan, WritesNoEmptyDatabaseWithoutSceneryCfg) {
    Settings(0);
    RecordingUi ui;
    ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::SceneryUnreadable);
    EXPECT_TRUE(ui.Said("Could not read the file C:\\Program Files\\Microsoft Games\\FS2002\\scenery.cfg. To choose"));
    EXPECT_FALSE(ui.Said("This is the first time"));
    EXPECT_FALSE(fs::exists(kAirportDbFileName));
    EXPECT_EQ(ui.Statuses.back(), "Done");
    EXPECT_EQ(ui.Enabled.back(), true);
}

// Without scenery.cfg a rebuild would write an empty database that the
// next start trusts: whatever the database file holds, it is left as it is.
TEST_F(StartupScan, SceneryCfgThatCannotBeReadLeavesTheDatabaseFileAsItIs) {
    std::vector<AirportEntry> two = {AirportEntry{}, AirportEntry{}, AirportEntry{}};
    two[0].Ident = "KSYR";
    two[0].Name = "SYRACUSE";
    two[1].Ident = "KMIA";
    two[1].Name = "MIAMI";
    mk::Bytes sound;
    ASSERT_TRUE(EncodeAirportDb(two, 2, sound));
    struct Case {
        const char* Name;
        mk::Bytes Database;
        int32_t Count;
        std::vector<std::string> Items;
    };
    for (const Case& c : std::vector<Case>{
             {"damaged", mk::Bytes(100, 7), 3, {}},
             // As a build ended between putting the database in place and its count leaves them.
             {"count behind the database", sound, 0, {"KSYR (SYRACUSE)", "KMIA (MIAMI)"}},
             {"sound", sound, 2, {"KSYR (SYRACUSE)", "KMIA (MIAMI)"}}}) {
        SCOPED_TRACE(c.Name);
        test::WriteBytes(kAirportDbFileName, c.Database);
        Settings(c.Count);
        const mk::Bytes settingsBefore = test::ReadBytes(kSettingsFileName);
        RecordingUi ui;
        EXPECT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::SceneryUnreadable);
        EXPECT_TRUE(ui.Said("Could not read the file C:\\Program Files\\Microsoft Games\\FS2002\\scenery.cfg."));
        EXPECT_FALSE(ui.Said("The Database File could not be read."));
        EXPECT_FALSE(ui.Said("The Database File was created successfully!"));
        EXPECT_EQ(test::ReadBytes(kAirportDbFileName), c.Database);
        EXPECT_EQ(test::ReadBytes(kSettingsFileName), settingsBefore);
        EXPECT_FALSE(fs::exists(std::string(kAirportDbFileName) + ".tmp"));
        EXPECT_EQ(ui.Items, c.Items);
        EXPECT_EQ(ui.Statuses.back(), "Done");
        EXPECT_EQ(ui.Enabled.back(), true);
    }
}

// The scenery's frequencies beyond the database's fields (a second tower
// and approach frequency, UNICOM) go to the frequencies file, and the
// database file keeps the bytes it has without them. GET AIRPORT takes them
// from the file of this database only; without one it says they are not
// known.
TEST_F(StartupScan, FrequenciesTheDatabaseHasNoFieldForComeFromTheFileBesideIt) {
    const auto world = [&](bool extra) {
        std::vector<mk::Airport> airports{Airport("KAAA", 10, 20), Airport("KBBB", 11, 21), Airport("KCCC", 12, 22)};
        for (mk::Airport& a : airports) {
            a.Records.push_back(mk::ComRecord(6, mk::FrequencyWord(118.3)));
            a.Records.push_back(mk::ComRecord(8, mk::FrequencyWord(120.5)));
        }
        if (extra)
            for (const auto& [type, mhz] : {std::pair{6, 119.1}, {3, 122.95}, {8, 124.6}})
                airports[1].Records.push_back(mk::ComRecord(type, mk::FrequencyWord(mhz)));
        // Two files, decoded side by side: the records' indices are the database's.
        mk::Area area = AreaOf("Airport and Facilities Data", "Scenery\\World");
        area.Files = {{"AP1.BGL", FacilityFile({airports[0]})}, {"AP2.BGL", FacilityFile({airports[1], airports[2]})}};
        mk::SimFolder folder;
        folder.Areas = {area};
        ASSERT_TRUE(mk::WriteSimFolder(sim_, folder));
    };
    const auto scan = [&] {
        state_ = std::make_unique<AppState>();
        state_->FsVersion = 1;
        state_->FsPath = "C:\\Program Files\\Microsoft Games\\FS2002";
        state_->AirportCount = 3;
        state_->DecodeWorkers = 4;
        RecordingUi ui;
        EXPECT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
        EXPECT_TRUE(Get_Airport(*state_, ui, "KBBB (KBBB FIELD)").Found);
    };
    const std::vector<ComFrequency> others{{6, "119.1"}, {3, "122.95"}, {8, "124.6"}};

    world(false);
    Settings(0);
    scan();
    const mk::Bytes plain = test::ReadBytes(kAirportDbFileName);
    EXPECT_TRUE(state_->CurrentAirport.OtherFrequencies.empty());
    EXPECT_TRUE(state_->OtherFrequenciesKnown);

    fs::remove(kAirportDbFileName);
    world(true);
    Settings(0);
    scan();  // builds
    EXPECT_EQ(test::ReadBytes(kAirportDbFileName), plain) << "the database file's bytes stay";
    EXPECT_EQ(state_->CurrentAirport.FreqTower, "118.3");
    EXPECT_EQ(state_->CurrentAirport.OtherFrequencies, others);
    EXPECT_TRUE(state_->OtherFrequenciesKnown);
    const mk::Bytes listed = test::ReadBytes(kFrequenciesFileName);
    EXPECT_LT(listed.size(), 100u) << "only the airport with others is listed";

    scan();  // reads the database, then the frequencies file at GET AIRPORT
    EXPECT_EQ(state_->CurrentAirport.OtherFrequencies, others);
    EXPECT_TRUE(state_->OtherFrequenciesKnown);

    // A file of another database, a damaged one, none: not known.
    mk::Bytes other = listed;
    other[8] ^= 1;  // another database length
    for (const std::optional<mk::Bytes>& file :
         {std::optional<mk::Bytes>(other), std::optional<mk::Bytes>(mk::Bytes(listed.begin(), listed.end() - 1)),
          std::optional<mk::Bytes>()}) {
        fs::remove(kFrequenciesFileName);
        if (file) test::WriteBytes(kFrequenciesFileName, *file);
        scan();
        EXPECT_TRUE(state_->CurrentAirport.OtherFrequencies.empty());
        EXPECT_FALSE(state_->OtherFrequenciesKnown);
        EXPECT_EQ(state_->CurrentAirport.FreqApproach, "120.5") << "what the database holds";
    }
}

// The database file of KSYR and KMIA (with a runway): its sound bytes, and
// those of the same length with MIAMI become MIAMX.
struct TwoAirportFiles {
    std::vector<AirportEntry> Db;
    mk::Bytes Sound, Changed;
};
TwoAirportFiles TwoAirportDatabase() {
    TwoAirportFiles files;
    std::vector<AirportEntry>& db = files.Db;
    db.resize(3);
    db[0].Ident = "KSYR", db[0].Name = "SYRACUSE";
    db[1].Ident = "KMIA", db[1].Name = "MIAMI";
    db[1].Runways = {RunwayRecord{"9", "27", 25.8, -80.3, 25.8, -80.2, 8, 90, 270, 8000, 150}, RunwayRecord{}};
    db[1].RunwayCount = 1;
    EXPECT_TRUE(EncodeAirportDb(db, 2, files.Sound));
    std::vector<AirportEntry> other = db;
    other[1].Name = "MIAMX";
    EXPECT_TRUE(EncodeAirportDb(other, 2, files.Changed));
    return files;
}

// GET AIRPORT reads the chosen entry again from the file: a copy of the same
// file serves; when the file no longer holds that entry at its place, the
// user is told, nothing is made current (not even the airport shown last)
// and no airspace is collected.
TEST_F(StartupScan, GetAirportTakesTheEntryOnlyFromTheFileTheScanRead) {
    WriteCfg({AreaOf("Airport and Facilities Data", "Scenery\\NAmerica")});
    const TwoAirportFiles files = TwoAirportDatabase();
    const std::vector<AirportEntry>& db = files.Db;
    const mk::Bytes& sound = files.Sound;
    const mk::Bytes& changed = files.Changed;
    ASSERT_EQ(changed.size(), sound.size());
    // Another world's database of the same length: its airports elsewhere.
    std::vector<AirportEntry> world(3);
    world[0].Ident = "KMIA", world[0].Name = "MIAMI";
    world[1].Ident = "KSYR", world[1].Name = "SYRACUSE";
    world[1].Runways = db[1].Runways;
    world[1].RunwayCount = 1;
    mk::Bytes otherWorld;
    ASSERT_TRUE(EncodeAirportDb(world, 2, otherWorld));
    ASSERT_EQ(otherWorld.size(), sound.size());
    mk::Bytes grown = sound;
    grown.push_back(0);
    const struct {
        const char* Name;
        std::optional<mk::Bytes> Then;  // the file GET AIRPORT finds; none: removed
        bool Found;
    } cases[] = {{"the same bytes", sound, true},
                 {"same length, another head there", changed, false},
                 {"another world's file", otherWorld, false},
                 {"cut short", mk::Bytes(sound.begin(), sound.end() - 1), false},
                 {"grown", grown, false},
                 {"removed", std::nullopt, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::WriteBytes(kAirportDbFileName, sound);
        Settings(2);
        auto state = std::make_unique<AppState>();
        state->FsVersion = 1;
        state->FsPath = state_->FsPath;
        state->AirportCount = 2;
        state->CurrentAirport = db[0];  // the airport shown before
        RecordingUi ui;
        ASSERT_EQ(Run_Startup_Scan(*state, ui), ScanOutcome::Done);
        ASSERT_EQ(ui.Items, (std::vector<std::string>{"KSYR (SYRACUSE)", "KMIA (MIAMI)"}));
        fs::remove(kAirportDbFileName);
        if (c.Then) test::WriteBytes(kAirportDbFileName, *c.Then);
        ui.Messages.clear();
        ui.Statuses.clear();
        const GetAirportOutcome outcome = Get_Airport(*state, ui, "KMIA (MIAMI)");
        EXPECT_TRUE(outcome.Ran);
        EXPECT_EQ(outcome.Found, c.Found);
        EXPECT_EQ(outcome.DatabaseChanged, !c.Found);
        if (c.Found) {
            EXPECT_EQ(state->CurrentAirport, db[1]);
            EXPECT_TRUE(ui.Messages.empty());
        } else {
            EXPECT_EQ(state->CurrentAirport, db[0]);
            ASSERT_EQ(ui.Messages.size(), 1u);
            EXPECT_EQ(ui.Messages[0].Text, "The airport database has changed since it was read. It is read again now.");
            EXPECT_EQ(ui.Messages[0].Icon, MessageIcon::Exclamation);
            EXPECT_FALSE(ui.Saw("Looking for Airspace..."));
            EXPECT_EQ(ui.Enabled.back(), true);
        }
    }
}

// The chooser, when GET AIRPORT finds the database changed since the scan
// read it: the scan runs again (the list filled anew, the field focused),
// the chart never opens; the next GET AIRPORT opens it.
TEST_F(StartupScan, TheChooserScansAgainWhenTheDatabaseChangedAndOpensNoChart) {
    WriteCfg({AreaOf("Airport and Facilities Data", "Scenery\\NAmerica")});
    const TwoAirportFiles files = TwoAirportDatabase();
    test::WriteBytes(kAirportDbFileName, files.Sound);
    Settings(2);
    auto state = std::make_unique<AppState>();
    state->FsVersion = 1;
    state->FsPath = state_->FsPath;
    state->AirportCount = 2;

    struct View : ChooserView {
        RecordingUi Ui;
        int Focused = 0;
        void SetStatus(const std::string& text) override { Ui.SetStatus(text); }
        void SetProgressRange(int32_t minimum, int32_t maximum) override { Ui.SetProgressRange(minimum, maximum); }
        void SetProgressValue(int32_t value) override { Ui.SetProgressValue(value); }
        void ShowMessage(const std::string& title, MessageIcon icon, const std::string& text) override {
            Ui.ShowMessage(title, icon, text);
        }
        void SetControlsEnabled(bool enabled) override { Ui.SetControlsEnabled(enabled); }
        void SetAirportList(std::vector<std::string> items) override { Ui.SetAirportList(std::move(items)); }
        void FocusField() override { ++Focused; }
        void OfferItem(const std::string&) override {}
    } view;
    struct Host : ProgramHost {
        std::vector<ProgramWindow> Opened;
        void Open(ProgramWindow window) override { Opened.push_back(window); }
        void CloseForHandOver(ProgramWindow) override {}
        void Raise(ProgramWindow) override {}
        bool IsShown(ProgramWindow) const override { return true; }
        void ShowMessage(const UserMessage&) override {}
        void Quit() override {}
    } host;
    ProgramFlow flow(*state, host);
    ChooserController chooser(*state, view, flow);
    chooser.ScanTick();
    ASSERT_EQ(view.Ui.Items, (std::vector<std::string>{"KSYR (SYRACUSE)", "KMIA (MIAMI)"}));
    EXPECT_EQ(view.Focused, 1);
    test::WriteBytes(kAirportDbFileName, files.Changed);
    view.Ui.Items.clear();
    chooser.GetAirport("KMIA (MIAMI)");
    EXPECT_TRUE(view.Ui.Said("The airport database has changed since it was read."));
    EXPECT_TRUE(host.Opened.empty());  // no chart
    EXPECT_EQ(view.Ui.Items, (std::vector<std::string>{"KSYR (SYRACUSE)", "KMIA (MIAMX)"}));  // read again
    EXPECT_EQ(view.Focused, 2);
    chooser.GetAirport("KMIA (MIAMX)");
    EXPECT_EQ(host.Opened, std::vector<ProgramWindow>{ProgramWindow::Chart});
    EXPECT_EQ(state->CurrentAirport.Name, "MIAMX");
}

TEST_F(StartupScan, RebuildsADamagedDatabase) {
    WriteCfg({AreaOf("Airport and Facilities Data", "Scenery\\NAmerica")});
    test::WriteBytes(sim_ / "Scenery" / "NAmerica" / "scenery" / "ap.bgl", FacilityFile({Airport("KSYR", 1, 1)}));
    test::WriteBytes(kAirportDbFileName, mk::Bytes(100, 7));
    test::WriteBytes(std::string(kAirportDbFileName) + ".tmp", mk::Bytes(5, 1));  // left by a crash
    // A count other than 0 with a file that cannot be decoded means damage, so the user is told of
    // a rebuild and not of a first run.
    Settings(3);
    RecordingUi ui;
    ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
    EXPECT_TRUE(ui.Saw("Database File damaged, rebuilding..."));
    EXPECT_TRUE(ui.Said("The Database File could not be read. Now this program will create it again"));
    EXPECT_FALSE(ui.Said("This is the first time"));
    EXPECT_EQ(Idents(), std::vector<std::string>{"KSYR"});
    EXPECT_TRUE(DecodeAirportDb(test::ReadBytes(kAirportDbFileName), 1));
    EXPECT_FALSE(fs::exists(std::string(kAirportDbFileName) + ".tmp"));
}

// The scan clears away staging files that interrupted writes left behind,
// but never the one another program is writing at that moment.
TEST_F(StartupScan, LeavesTheStagingFileOfAWriteInProgressAlone) {
    WriteCfg({AreaOf("Default Terrain", "Scenery\\World")});
    Settings(0);
    {
        RecordingUi ui;
        ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);  // writes the database
    }
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0}, failures{0};
    std::string firstReason;
    // Made before the thread starts, so the writer does not touch the state that the scans are
    // changing.
    const SettingsRecord record = NewSettings(1, state_->FsPath);
    std::thread writer([&] {
        // Goes on to at least 50 writes, even if the scans are done sooner.
        while (!stop.load() || writes.load() < 50) {
            std::string reason;
            // fetch_add returns the value from before, so only the first failure stores its
            // reason. The text is read after the join, when the writer can no longer change it.
            if (!WriteSettingsFile(kSettingsFileName, record, reason) && failures.fetch_add(1) == 0) firstReason = reason;
            writes.fetch_add(1);
        }
    });
    for (int scan = 0; scan < 100; ++scan) {
        RecordingUi ui;
        EXPECT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
        // The database from the first scan is read each time, so the loop repeats the short way
        // through the scan.
        EXPECT_TRUE(ui.Saw("Reading Database File..."));
    }
    // Must be set before the join, or the writer would run on and the join would not return.
    stop = true;
    writer.join();
    EXPECT_EQ(failures.load(), 0) << firstReason;
}

// Whether the file cannot be put in place or its bytes cannot be written,
// the failure is told with its reason, nothing is left, and the database
// stays in memory whole: the list fills and the airport opens with its runway.
TEST_F(StartupScan, ADatabaseThatCannotBeWrittenIsNotReportedAsCreated) {
    WriteCfg({AreaOf("Airport and Facilities Data", "Scenery\\NAmerica")});
    test::WriteBytes(sim_ / "Scenery" / "NAmerica" / "scenery" / "ap.bgl", FacilityFile({Airport("KSYR", 1, 1)}));
    rlimit unlimited{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    std::signal(SIGXFSZ, SIG_IGN);  // a write over the limit fails instead of ending the process
    const struct {
        const char* Name;
        bool FolderInPlace;  // no file can be renamed over it
        bool SizeLimited;    // no byte can be written
        const char* Said;
    } cases[] = {{"a folder in its place", true, false, "The Database File could not be written ("},
                 {"over the file size limit", false, true, "The Database File could not be written (File too large)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        state_ = std::make_unique<AppState>();
        state_->FsVersion = 1;
        state_->FsPath = "C:\\Program Files\\Microsoft Games\\FS2002";
        Settings(0);
        if (c.FolderInPlace) fs::create_directory(kAirportDbFileName);
        if (c.SizeLimited) {
            rlimit tiny = unlimited;
            tiny.rlim_cur = 1;
            ::setrlimit(RLIMIT_FSIZE, &tiny);
        }
        RecordingUi ui;
        const ScanOutcome outcome = Run_Startup_Scan(*state_, ui);
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        EXPECT_EQ(outcome, ScanOutcome::FileNotWritten);
        EXPECT_TRUE(ui.Said(c.Said));
        EXPECT_FALSE(ui.Said("The Database File was created successfully!"));
        EXPECT_EQ(ui.Items, std::vector<std::string>{"KSYR (KSYR FIELD)"});
        EXPECT_EQ(ui.Values.back(), 0);
        SettingsRecord saved;
        ASSERT_EQ(ReadSettingsFile(kSettingsFileName, saved), SettingsLoad::Loaded);
        EXPECT_EQ(saved.AirportCount, 0);
        EXPECT_EQ(fs::is_directory(kAirportDbFileName), c.FolderInPlace);
        EXPECT_EQ(fs::exists(kAirportDbFileName), c.FolderInPlace);
        EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()),
                  c.FolderInPlace ? 2 : 1);  // no staging file left
        EXPECT_TRUE(state_->AirportDbFile.Starts.empty());
        ASSERT_TRUE(Get_Airport(*state_, ui, "KSYR (KSYR FIELD)").Found);
        EXPECT_EQ(state_->CurrentAirport.RunwayCount, 1);
        ASSERT_FALSE(state_->CurrentAirport.Runways.empty());
        EXPECT_EQ(state_->CurrentAirport.Runways[0].PrimaryMagHeading, 90);
        fs::remove(kAirportDbFileName);
    }
}

// The database is written, but its airport count cannot be saved in the
// settings file: a failed write, so the success text must not be shown.
// Each case spoils the settings write just before it is made.
TEST_F(StartupScan, AnAirportCountThatCannotBeSavedIsReportedWithItsReason) {
    WriteCfg({AreaOf("Airport and Facilities Data", "Scenery\\NAmerica")});
    test::WriteBytes(sim_ / "Scenery" / "NAmerica" / "scenery" / "ap.bgl", FacilityFile({Airport("KSYR", 1, 1)}));
    rlimit unlimited{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    std::signal(SIGXFSZ, SIG_IGN);  // a write over the limit fails instead of ending the process
    Settings(3);  // the count of a database since deleted
    const mk::Bytes original = test::ReadBytes(kSettingsFileName);
    const mk::Bytes damaged = {0x0E, 0x00, 'Q'};
    std::optional<test::UnreadableFile> unreadable;
    struct Case {
        const char* Name;
        std::function<void()> Spoil;
        std::string Reason;
        mk::Bytes Left;  // the settings file afterwards: as the spoiling left it
    };
    for (const Case& c : std::vector<Case>{
             {"over the file size limit",
              [&] {
                  rlimit tiny = unlimited;
                  tiny.rlim_cur = 1;
                  ::setrlimit(RLIMIT_FSIZE, &tiny);
              },
              "File too large", original},
             {"damaged meanwhile", [&] { test::WriteBytes(kSettingsFileName, damaged); }, "it is damaged", damaged},
             // The folder open to all: the database, already staged, still goes in place.
             {"unreadable meanwhile",
              [&] {
                  fs::permissions(".", fs::perms::all);
                  unreadable.emplace(kSettingsFileName);
              },
              "it could not be read: Permission denied", original}}) {
        SCOPED_TRACE(c.Name);
        fs::remove(kAirportDbFileName);
        Settings(3);
        RecordingUi ui;
        ui.OnStatus = [&](const std::string& status) {
            if (status == "Updating Configuration...") c.Spoil();
        };
        const ScanOutcome outcome = Run_Startup_Scan(*state_, ui);
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        const bool spoiled = !unreadable || unreadable->Ready();
        unreadable.reset();
        ASSERT_TRUE(spoiled);

        EXPECT_EQ(outcome, ScanOutcome::FileNotWritten);
        const Message* failed = ui.Find("The settings file could not be written (" + c.Reason +
                                        "). The airports are listed, and the Database File was written.");
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->Icon, MessageIcon::Exclamation);
        EXPECT_FALSE(ui.Said("The Database File was created successfully!"));
        EXPECT_EQ(ui.Items, std::vector<std::string>{"KSYR (KSYR FIELD)"});
        EXPECT_EQ(ui.Statuses.back(), "Done");
        EXPECT_EQ(test::ReadBytes(kSettingsFileName), c.Left);
        EXPECT_TRUE(DecodeAirportDb(test::ReadBytes(kAirportDbFileName), 1));
        for (const auto& entry : fs::directory_iterator("."))
            EXPECT_FALSE(platform::IsStagingName(entry.path().filename().string(), kSettingsFileName));
    }
}

// A build ended between putting the database in place and its count (a
// kill, a power cut) leaves a sound database beside the settings' old
// count, and the new count's staging file: the next start reads the
// database by its own count, with no word of damage, and the settings catch
// up with only the count's bytes changed.
TEST_F(StartupScan, ADatabaseAheadOfItsCountIsReadByItsOwnCount) {
    WriteCfg({AreaOf("Airport and Facilities Data", "Scenery\\NAmerica")});
    test::WriteBytes(sim_ / "Scenery" / "NAmerica" / "scenery" / "ap.bgl", FacilityFile({Airport("KNEW", 1, 1)}));
    std::vector<AirportEntry> db(3);
    db[0].Ident = "KSYR", db[0].Name = "SYRACUSE";
    db[1].Ident = "KMIA", db[1].Name = "MIAMI";
    mk::Bytes sound;
    ASSERT_TRUE(EncodeAirportDb(db, 2, sound));
    for (const int32_t before : {0, 1, 3, 7}) {  // a first run's 0, or an older database's
        SCOPED_TRACE(before);
        test::WriteBytes(kAirportDbFileName, sound);
        Settings(before);
        mk::Bytes settings = test::ReadBytes(kSettingsFileName);
        settings.insert(settings.end(), {'x', 'y'});  // bytes after the record stay
        test::WriteBytes(kSettingsFileName, settings);
        mk::Bytes staged = settings;
        staged[staged.size() - 6] = 2;
        test::WriteBytes(platform::StagingName(kSettingsFileName, 0x1234), staged);
        RecordingUi ui;
        ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
        EXPECT_TRUE(ui.Messages.empty());
        EXPECT_FALSE(ui.Saw("Database File damaged, rebuilding..."));
        EXPECT_EQ(ui.Items, (std::vector<std::string>{"KSYR (SYRACUSE)", "KMIA (MIAMI)"}));
        EXPECT_EQ(state_->AirportCount, 2);
        EXPECT_EQ(test::ReadBytes(kAirportDbFileName), sound);
        EXPECT_EQ(test::ReadBytes(kSettingsFileName), staged);
        EXPECT_FALSE(fs::exists(platform::StagingName(kSettingsFileName, 0x1234)));
        EXPECT_TRUE(Get_Airport(*state_, ui, "KMIA (MIAMI)").Found);
    }
}

// A build killed once the database is staged, before anything is renamed,
// leaves the files as they were (and the staging file): the next start
// builds again as a first run would, with no word of damage, and clears
// the staging file away.
TEST_F(StartupScan, ABuildKilledBeforeItsRenamesLeavesTheFilesAsTheyWere) {
    WriteCfg({AreaOf("Airport and Facilities Data", "Scenery\\NAmerica")});
    test::WriteBytes(sim_ / "Scenery" / "NAmerica" / "scenery" / "ap.bgl", FacilityFile({Airport("KSYR", 1, 1)}));
    Settings(0);
    const mk::Bytes settings = test::ReadBytes(kSettingsFileName);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordingUi ui;
        ui.OnStatus = [](const std::string& status) {
            if (status == "Updating Configuration...") ::kill(::getpid(), SIGKILL);
        };
        Run_Startup_Scan(*state_, ui);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_FALSE(fs::exists(kAirportDbFileName));
    EXPECT_EQ(test::ReadBytes(kSettingsFileName), settings);
    size_t staged = 0;
    for (const auto& entry : fs::directory_iterator("."))
        staged += platform::IsStagingName(entry.path().filename().string(), kSettingsFileName) ||
                  platform::IsStagingName(entry.path().filename().string(), kAirportDbFileName);
    EXPECT_EQ(staged, 1u);

    RecordingUi ui;
    ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
    EXPECT_TRUE(ui.Said("This is the first time you run this program."));
    EXPECT_FALSE(ui.Saw("Database File damaged, rebuilding..."));
    EXPECT_EQ(ui.Items, std::vector<std::string>{"KSYR (KSYR FIELD)"});
    // The settings, the database, its frequencies file and the record of
    // its scenery; nothing staged.
    EXPECT_TRUE(fs::exists(kFrequenciesFileName));
    EXPECT_TRUE(fs::exists(kAirportDbSourceFileName));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 4);
}

// The count a build stores changes only the count's bytes of the settings
// file (here followed by bytes of another program's), and is staged before
// the database is put in place.
TEST_F(StartupScan, ABuildChangesOnlyTheCountsBytesOfTheSettings) {
    WriteCfg({AreaOf("Airport and Facilities Data", "Scenery\\NAmerica")});
    test::WriteBytes(sim_ / "Scenery" / "NAmerica" / "scenery" / "ap.bgl",
                     FacilityFile({Airport("KSYR", 1, 1), Airport("KMIA", 2, 2), Airport("KPBI", 3, 3)}));
    Settings(0);
    mk::Bytes settings = test::ReadBytes(kSettingsFileName);
    settings.insert(settings.end(), {0xAB, 0xCD, 0xEF});
    test::WriteBytes(kSettingsFileName, settings);
    RecordingUi ui;
    bool databaseThere = true;
    ui.OnStatus = [&](const std::string& status) {
        if (status == "Updating Configuration...") databaseThere = fs::exists(kAirportDbFileName);
    };
    ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
    EXPECT_FALSE(databaseThere);
    mk::Bytes expected = settings;
    expected[expected.size() - 7] = 3;
    EXPECT_EQ(test::ReadBytes(kSettingsFileName), expected);
    EXPECT_TRUE(DecodeAirportDb(test::ReadBytes(kAirportDbFileName), 3));
}

// The current folder made read-only to this process (as root, the scan runs
// as the user "nobody" meanwhile, since modes do not stop root).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
        ready_ = ::chmod(folder.c_str(), 0555) == 0;
        if (ready_ && ::geteuid() == 0) ready_ = asNobody_ = ::seteuid(kNobody) == 0;
    }
    ~ReadOnlyFolder() {
        if (asNobody_ && ::seteuid(0) != 0) std::abort();
        (void)::chmod(folder_.c_str(), 0755);
    }
    bool Ready() const { return ready_; }
    // Runs `change` with the rights the folder had.
    void AsOwner(const std::function<void()>& change) {
        if (asNobody_ && ::seteuid(0) != 0) std::abort();
        change();
        if (asNobody_ && ::seteuid(kNobody) != 0) std::abort();
    }

private:
    static constexpr uid_t kNobody = 65534;
    fs::path folder_;
    bool ready_ = false, asNobody_ = false;
};

// A folder that takes no new file is found before anything is decoded: the
// airports are decoded once and kept whole (a file changed after that
// decoding is not read again), the failure is told, and nothing is left.
TEST_F(StartupScan, AReadOnlyFolderIsFoundBeforeTheBglFilesAreDecoded) {
    WriteCfg({AreaOf("Airport and Facilities Data", "Scenery\\NAmerica")});
    const fs::path bgl = sim_ / "Scenery" / "NAmerica" / "scenery" / "ap.bgl";
    test::WriteBytes(bgl, FacilityFile({Airport("KOLD", 1, 1)}));
    Settings(0);
    const mk::Bytes settings = test::ReadBytes(kSettingsFileName);
    RecordingUi ui;
    std::optional<ReadOnlyFolder> readOnly;
    ui.OnStatus = [&](const std::string& status) {
        if (status == "Creating Database File...")
            readOnly->AsOwner([&] { test::WriteBytes(bgl, FacilityFile({Airport("KNEW", 1, 1)})); });
    };
    readOnly.emplace(cwd_->Path());
    ASSERT_TRUE(readOnly->Ready());
    const ScanOutcome outcome = Run_Startup_Scan(*state_, ui);
    readOnly.reset();
    EXPECT_EQ(outcome, ScanOutcome::FileNotWritten);
    EXPECT_TRUE(ui.Said("The Database File could not be written (Permission denied)"));
    EXPECT_EQ(ui.Items, std::vector<std::string>{"KOLD (KOLD FIELD)"});
    EXPECT_EQ(test::ReadBytes(kSettingsFileName), settings);
    EXPECT_FALSE(fs::exists(kAirportDbFileName));
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);  // the settings alone
    ASSERT_TRUE(Get_Airport(*state_, ui, "KOLD (KOLD FIELD)").Found);
    EXPECT_EQ(state_->CurrentAirport.RunwayCount, 1);
}

// The database follows the scenery: a change to what a build reads (a BGL
// file of an airport area added, removed, or changed in length or time only;
// magdec.bgl changed; an airport area added) makes the next scan build the
// database again and say why in the status box; with nothing changed the
// scan reads the database and writes nothing: every file keeps its bytes.
TEST_F(StartupScan, BuildsTheDatabaseAgainWhenTheSceneryChanged) {
    const fs::path folder = sim_ / "Scenery" / "NAmerica" / "scenery";
    const fs::path magdec = sim_ / "Scenery" / "magdec.bgl";
    const auto keepTime = [](const fs::path& file, const std::function<void()>& change) {
        const auto time = fs::last_write_time(file);
        change();
        fs::last_write_time(file, time);
    };
    const auto later = [](const fs::path& file) {
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(10));
    };
    struct Case {
        const char* Name;
        std::function<void()> Change;
        bool Rebuilt;
        std::vector<std::string> Idents;
    };
    const std::vector<std::string> before{"KSYR", "KMIA"};
    const std::vector<Case> cases{
        {"nothing", [] {}, false, before},
        {"a file that is no BGL file", [&] { test::WriteText(folder / "readme.txt", "x"); }, false, before},
        {"an area that holds no airports", [&] {
             WriteCfg({AreaOf("Airport and Facilities Data", "Scenery\\NAmerica"), AreaOf("Default Terrain", "Scenery\\T")});
         }, false, before},
        {"a BGL file added", [&] { test::WriteBytes(folder / "c.bgl", FacilityFile({Airport("KNEW", 2, 2)})); }, true,
         {"KSYR", "KMIA", "KNEW"}},
        {"a BGL file removed", [&] { fs::remove(folder / "b.bgl"); }, true, {"KSYR"}},
        {"a BGL file's length", [&] {
             keepTime(folder / "b.bgl", [&] {
                 test::WriteBytes(folder / "b.bgl", FacilityFile({Airport("KMIA", 25, -80), Airport("KFLL", 26, -80)}));
             });
         }, true, {"KSYR", "KMIA", "KFLL"}},
        {"a BGL file's time", [&] {
             test::WriteBytes(folder / "b.bgl", FacilityFile({Airport("KMIB", 25, -80)}));  // as long as before
             later(folder / "b.bgl");
         }, true, {"KSYR", "KMIB"}},
        {"magdec.bgl's time", [&] { later(magdec); }, true, before},
        {"magdec.bgl's variation", [&] {
             test::WriteBytes(magdec, mk::WriteMagdec(std::vector<int16_t>(65160, -2000)));
         }, true, before},
        {"magdec.bgl removed", [&] { fs::remove(magdec); }, true, before},
        {"an airport area added", [&] {
             test::WriteBytes(sim_ / "Scenery" / "Europe" / "scenery" / "e.bgl", FacilityFile({Airport("EGLL", 51, 0)}));
             WriteCfg({AreaOf("Airport and Facilities Data", "Scenery\\NAmerica"),
                       AreaOf("Airport and Facilities Data", "Scenery\\Europe")});
         }, true, {"KSYR", "KMIA", "EGLL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(sim_);
        for (const char* name : {kAirportDbFileName, kAirportDbSourceFileName, kFrequenciesFileName}) fs::remove(name);
        WriteCfg({AreaOf("Airport and Facilities Data", "Scenery\\NAmerica")});
        test::WriteBytes(folder / "a.bgl", FacilityFile({Airport("KSYR", 43, -76)}));
        test::WriteBytes(folder / "b.bgl", FacilityFile({Airport("KMIA", 25, -80)}));
        test::WriteBytes(magdec, mk::WriteMagdec(std::vector<int16_t>(65160, -1000)));
        Settings(0);
        {
            RecordingUi ui;
            ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
            ASSERT_TRUE(fs::exists(kAirportDbSourceFileName));
        }
        const auto files = [] {
            std::vector<std::vector<uint8_t>> bytes;
            for (const char* name : {kAirportDbFileName, kSettingsFileName, kAirportDbSourceFileName, kFrequenciesFileName})
                bytes.push_back(test::ReadBytes(name));
            return bytes;
        };
        const auto built = files();
        c.Change();
        RecordingUi ui;
        ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
        EXPECT_EQ(Idents(), c.Idents);
        EXPECT_EQ(ui.Saw(kSceneryChangedStatus), c.Rebuilt);
        EXPECT_FALSE(ui.Said("This is the first time"));
        if (c.Rebuilt) {
            EXPECT_TRUE(ui.Said("The Database File was created successfully!."));
            SettingsRecord saved;
            ASSERT_EQ(ReadSettingsFile(kSettingsFileName, saved), SettingsLoad::Loaded);
            EXPECT_EQ(saved.AirportCount, static_cast<int32_t>(c.Idents.size()));
            // The record follows the new scenery: the scan after reads again.
            RecordingUi third;
            ASSERT_EQ(Run_Startup_Scan(*state_, third), ScanOutcome::Done);
            EXPECT_FALSE(third.Saw(kSceneryChangedStatus));
            EXPECT_TRUE(third.Saw(kReadingDatabaseStatus));
        } else {
            EXPECT_TRUE(ui.Saw(kReadingDatabaseStatus));
            EXPECT_TRUE(ui.Messages.empty());
            EXPECT_EQ(files(), built);
        }
    }
}

// A database without the record beside it (built by an earlier version) is
// trusted as it is until it is built again, here because the user asked.
TEST_F(StartupScan, TrustsADatabaseWithoutItsRecordUntilItIsBuiltAgain) {
    const fs::path folder = sim_ / "Scenery" / "NAmerica" / "scenery";
    WriteCfg({AreaOf("Airport and Facilities Data", "Scenery\\NAmerica")});
    test::WriteBytes(folder / "a.bgl", FacilityFile({Airport("KSYR", 43, -76)}));
    Settings(0);
    {
        RecordingUi ui;
        ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
    }
    ASSERT_TRUE(fs::remove(kAirportDbSourceFileName));
    test::WriteBytes(folder / "b.bgl", FacilityFile({Airport("KMIA", 25, -80)}));
    const auto database = test::ReadBytes(kAirportDbFileName);
    {
        RecordingUi ui;
        ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
        EXPECT_FALSE(ui.Saw(kSceneryChangedStatus));
        EXPECT_EQ(Idents(), std::vector<std::string>{"KSYR"});
        EXPECT_EQ(test::ReadBytes(kAirportDbFileName), database);
        EXPECT_FALSE(fs::exists(kAirportDbSourceFileName));
    }
    state_->RebuildAsked = true;
    {
        RecordingUi ui;
        ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
        EXPECT_TRUE(ui.Saw(kRebuildAskedStatus));
        EXPECT_FALSE(ui.Said("This is the first time"));
        EXPECT_EQ(Idents(), (std::vector<std::string>{"KSYR", "KMIA"}));
        EXPECT_FALSE(state_->RebuildAsked);
    }
    fs::remove(folder / "a.bgl");
    RecordingUi ui;
    ASSERT_EQ(Run_Startup_Scan(*state_, ui), ScanOutcome::Done);
    EXPECT_TRUE(ui.Saw(kSceneryChangedStatus));
    EXPECT_EQ(Idents(), std::vector<std::string>{"KMIA"});
}

}  // namespace
}  // namespace qmr
