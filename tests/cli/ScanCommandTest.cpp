// SPDX-License-Identifier: GPL-3.0-or-later
// qmr setup / scan / list, run as the user runs them: a separate process in
// the folder that holds the settings, on a writer-made simulator folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../TempFolder.h"
#include "RunQmr.h"
#include "mkscenery/SceneryWriter.h"

namespace qmr {
namespace {

namespace fs = std::filesystem;

using test::Outcome;
using test::Qmr;

mk::Airport Airport(const std::string& ident, const std::string& name) {
    mk::Airport a;
    a.Ident = ident;
    a.Records.push_back(mk::ReferencePointRecord(10, 10));
    a.Records.push_back(mk::NameRecord(name));
    return a;
}

class ScanCommand : public testing::Test {
protected:
    void SetUp() override {
        cwd_ = std::make_unique<test::TempFolder>(/*enter=*/true);
        ::setenv("WINEPREFIX", (cwd_->Path() / "no-prefix").c_str(), 1);
        sim_ = cwd_->Path() / "FS2002";
        mk::Facility facility;
        facility.Blocks.push_back({});
        facility.Blocks[0].Airports = {Airport("KSYR", "Syracuse"), Airport("EGLL", "Heathrow \xe9"),
                                       Airport("kaaa", "Small")};
        // Cut inside the last airport's name record (its type and size are still there).
        mk::Bytes cut = mk::WriteFacility(facility);
        mk::Area area;
        area.Title = "Airport and Facilities Data";
        area.Local = "Scenery\\Demo";
        area.Files = {{"AP.BGL", mk::WriteFacility(facility)}, {"CUT.BGL", mk::Bytes(cut.begin(), cut.end() - 14)}};
        mk::SimFolder folder;
        folder.Areas = {area};
        ASSERT_TRUE(mk::WriteSimFolder(sim_, folder));
    }
    std::unique_ptr<test::TempFolder> cwd_;
    fs::path sim_;
};

TEST_F(ScanCommand, BuildsThenReadsTheDatabase) {
    ASSERT_EQ(Qmr("setup '" + sim_.string() + "'").Exit, 0);
    const Outcome first = Qmr("scan");
    EXPECT_EQ(first.Exit, 0) << test::ErrText();
    EXPECT_EQ(first.Out,
              "Magdec.bgl File\n"
              "Scenery.cfg File\n"
              "Getting ATC Folder...\n"
              "This is the first time you run this program. Now this program will create a database file of all the "
              "airports of the FS2002 world. This process can take a few minutes, please wait.\n"
              "Airport and Facilities Data\n"
              "Creating Database File...\n"
              "Updating Configuration...\n"
              "The Database File was created successfully!. Now this program will add all airports to the list, "
              "please wait.\n"
              "Adding Airports to List...\n"
              "Done\n");
    const std::string errors = test::ErrText();
    // The damaged file as the file system names it, and what was read of it.
    const std::string cut = (sim_ / "Scenery" / "Demo" / "scenery" / "CUT.BGL").string();
    EXPECT_NE(errors.find(cut + ": damaged at 0x"), std::string::npos) << errors;
    EXPECT_NE(errors.find("; its airports outside the damaged part were read\n"), std::string::npos) << errors;

    const Outcome second = Qmr("scan");
    EXPECT_EQ(second.Exit, 0);
    EXPECT_NE(second.Out.find("Reading Database File...\nAdding Airports to List...\nDone\n"), std::string::npos)
        << second.Out;

    // The list's order, names shown in UTF-8; the damaged file keeps what came before the cut
    // (its last airport without its name).
    const Outcome list = Qmr("list");
    EXPECT_EQ(list.Exit, 0);
    EXPECT_EQ(list.Out,
              "EGLL (HEATHROW \xc3\x89)\nEGLL (HEATHROW \xc3\x89)\nkaaa ()\nkaaa (SMALL)\nKSYR (SYRACUSE)\nKSYR (SYRACUSE)\n");
}

// --rebuild builds the database again from the scenery that is there, and a
// scenery changed since the build has it built again by itself; both say so
// in UTF-8 (the status's ellipsis is Windows-1252's 0x85).
TEST_F(ScanCommand, BuildsTheDatabaseAgainWhenAskedOrWhenTheSceneryChanged) {
    ASSERT_EQ(Qmr("setup '" + sim_.string() + "'").Exit, 0);
    ASSERT_EQ(Qmr("scan").Exit, 0);
    const Outcome asked = Qmr("scan --rebuild");
    EXPECT_EQ(asked.Exit, 0) << test::ErrText();
    EXPECT_NE(asked.Out.find("Getting ATC Folder...\nBuilding the airport database again, as asked\xe2\x80\xa6\n"
                             "Airport and Facilities Data\nCreating Database File...\n"),
              std::string::npos)
        << asked.Out;
    EXPECT_EQ(asked.Out.find("This is the first time"), std::string::npos);
    const auto database = test::ReadBytes("all_fs_airports.dat");
    EXPECT_NE(Qmr("scan").Out.find("Reading Database File..."), std::string::npos);
    EXPECT_EQ(test::ReadBytes("all_fs_airports.dat"), database);

    fs::remove(sim_ / "Scenery" / "Demo" / "scenery" / "CUT.BGL");
    const Outcome changed = Qmr("scan");
    EXPECT_EQ(changed.Exit, 0);
    EXPECT_NE(changed.Out.find("The scenery has changed since the airport database was built: building it "
                               "again\xe2\x80\xa6\n"),
              std::string::npos)
        << changed.Out;
    EXPECT_EQ(Qmr("list").Out, "EGLL (HEATHROW \xc3\x89)\nkaaa (SMALL)\nKSYR (SYRACUSE)\n");
}

// A folder gone for a while (a drive not mounted) must not cost the
// database: nothing is rebuilt from no scenery, the failure is said on
// standard error with its own exit code, and the database is read again
// once the folder is back. A setup for another folder removes the old
// folder's database at once (it is read by the count it holds, and would
// be taken for the new folder's), and nothing is built from no scenery.
TEST_F(ScanCommand, ASceneryFolderThatCannotBeReadKeepsTheDatabaseAndExits3) {
    ASSERT_EQ(Qmr("setup '" + sim_.string() + "'").Exit, 0);
    ASSERT_EQ(Qmr("scan").Exit, 0);
    const auto database = test::ReadBytes("all_fs_airports.dat");
    const auto settings = test::ReadBytes("qmr_config.cfg");

    fs::rename(sim_, cwd_->Path() / "unmounted");
    for (const char* command : {"scan", "list", "airport 'KSYR (SYRACUSE)'"}) {
        SCOPED_TRACE(command);
        const Outcome run = Qmr(command);
        EXPECT_EQ(run.Exit, 3);
        EXPECT_NE(run.Err.find("Could not read the file " + sim_.string() + "\\scenery.cfg."), std::string::npos)
            << run.Err;
        EXPECT_EQ(run.Out.find("The Database File"), std::string::npos) << run.Out;
        EXPECT_EQ(test::ReadBytes("all_fs_airports.dat"), database);
        EXPECT_EQ(test::ReadBytes("qmr_config.cfg"), settings);
    }
    const Outcome listed = Qmr("list");  // the sound database, listed
    EXPECT_EQ(std::count(listed.Out.begin(), listed.Out.end(), '\n'), 6) << listed.Out;
    fs::rename(cwd_->Path() / "unmounted", sim_);
    const Outcome back = Qmr("scan");
    EXPECT_EQ(back.Exit, 0);
    EXPECT_NE(back.Out.find("Reading Database File...\nAdding Airports to List...\nDone\n"), std::string::npos)
        << back.Out;

    fs::create_directory(cwd_->Path() / "NOWHERE");
    ASSERT_EQ(Qmr("setup '" + (cwd_->Path() / "NOWHERE").string() + "'").Exit, 0);
    EXPECT_FALSE(fs::exists("all_fs_airports.dat"));
    for (const char* command : {"scan", "list", "airport 'KSYR (SYRACUSE)'"}) {
        SCOPED_TRACE(command);
        const Outcome run = Qmr(command);
        EXPECT_EQ(run.Exit, 3);
        EXPECT_EQ(run.Out.find("KSYR"), std::string::npos) << run.Out;
        EXPECT_FALSE(fs::exists("all_fs_airports.dat"));
    }

    ASSERT_EQ(Qmr("setup '" + sim_.string() + "'").Exit, 0);
    EXPECT_EQ(Qmr("scan").Exit, 0);
    const Outcome list = Qmr("list");
    EXPECT_EQ(list.Exit, 0);
    EXPECT_EQ(std::count(list.Out.begin(), list.Out.end(), '\n'), 6) << list.Out;
}

// A database that cannot be written (a folder is in its place) is said on
// standard error with the reason; every command that ran the scan still
// makes its output from memory and exits 1.
TEST_F(ScanCommand, ADatabaseThatCannotBeWrittenIsSaidAndExits1) {
    ASSERT_EQ(Qmr("setup '" + sim_.string() + "'").Exit, 0);
    fs::create_directories(fs::path("all_fs_airports.dat") / "in the way");
    struct Case {
        const char* Command;
        const char* OutHas;
    };
    for (const Case& c : {Case{"scan", "Done\n"}, Case{"list", "KSYR (SYRACUSE)\n"},
                          Case{"airport 'KSYR (SYRACUSE)'", "\"Ident\":\"KSYR\""}}) {
        SCOPED_TRACE(c.Command);
        const Outcome run = Qmr(c.Command);
        EXPECT_EQ(run.Exit, 1);
        EXPECT_NE(run.Err.find("qmr: The Database File could not be written ("), std::string::npos) << run.Err;
        EXPECT_NE(run.Out.find(c.OutHas), std::string::npos) << run.Out;
        EXPECT_EQ(run.Out.find("created successfully"), std::string::npos) << run.Out;
    }
}

// Past the file size limit (ulimit -f) the database's write fails as on a
// full disk: said with its reason, the list made from memory, exit 1, and
// no staging file left; the program is not ended by the limit's signal.
TEST_F(ScanCommand, AWritePastTheFileSizeLimitIsAFailedWrite) {
    ASSERT_EQ(Qmr("setup '" + sim_.string() + "'").Exit, 0);
    const auto before = test::ReadBytes("qmr_config.cfg");
    for (const char* command : {"scan", "list"}) {
        SCOPED_TRACE(command);
        const Outcome run = test::RunUnderFileSizeLimit(QMR_BINARY, 0, command);
        EXPECT_EQ(run.Exit, 1) << run.Out;
        EXPECT_NE(run.Out.find("qmr: The Database File could not be written (File too large)"), std::string::npos)
            << run.Out;
        if (std::string(command) == "list") {
            EXPECT_NE(run.Out.find("KSYR (SYRACUSE)\n"), std::string::npos) << run.Out;
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"FS2002", "err.txt", "qmr_config.cfg"}));
        EXPECT_EQ(test::ReadBytes("qmr_config.cfg"), before);
    }
}

// Memory that runs out during a build (here: a BGL file too large for the
// address space prlimit leaves, read by the caller or by a worker) stops the
// build with its reason: no list, exit 1, no staging file, an older file
// and the settings as they were. The file is not passed over as damaged: a
// database made without its airports would be taken as whole at every start.
// (The sanitizers' runtime needs more address space than any such limit.)
TEST_F(ScanCommand, MemoryThatRunsOutStopsTheBuildAndKeepsTheOlderFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under AddressSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "under AddressSanitizer";
#endif
#endif
    ASSERT_EQ(Qmr("setup '" + sim_.string() + "'").Exit, 0);
    ASSERT_EQ(Qmr("scan").Exit, 0);
    const auto sound = test::ReadBytes("all_fs_airports.dat");
    const auto settings = test::ReadBytes("qmr_config.cfg");
    // The frequencies file the build writes beside the database goes with it.
    const char* kFrequencies = "all_fs_airports_freq.dat";
    const bool withFrequencies = fs::exists(kFrequencies);
    const auto frequencies = withFrequencies ? test::ReadBytes(kFrequencies) : std::vector<uint8_t>{};
    fs::path areaFolder;
    for (const auto& entry : fs::recursive_directory_iterator(sim_))
        if (entry.path().filename() == "AP.BGL") areaFolder = entry.path().parent_path();
    ASSERT_FALSE(areaFolder.empty());
    test::WriteBytes(areaFolder / "BIG.BGL", {});
    fs::resize_file(fs::path(areaFolder) / "BIG.BGL", 300'000'000);  // sparse: no disk taken
    const struct {
        const char* Name;
        bool Older;  // a damaged older database is there (cut by a byte)
        const char* Jobs;
    } cases[] = {{"no database, one worker", false, "1"},
                 {"no database, four workers", false, "4"},
                 {"a damaged one, four workers", true, "4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove("all_fs_airports.dat");
        fs::remove(kFrequencies);
        fs::remove("all_fs_airports.scenery");  // the first build's record of its scenery
        if (c.Older) test::WriteBytes("all_fs_airports.dat", {sound.begin(), sound.end() - 1});
        if (c.Older && withFrequencies) test::WriteBytes(kFrequencies, frequencies);
        const Outcome run = test::RunProgram("prlimit", "--as=150000000 " QMR_BINARY " scan --jobs " +
                                                            std::string(c.Jobs));
        EXPECT_EQ(run.Exit, 1) << run.Err;
        EXPECT_NE(run.Err.find("qmr: The Database File could not be made (not enough memory)"), std::string::npos)
            << run.Err;
        EXPECT_EQ(run.Out.find("created successfully"), std::string::npos) << run.Out;
        EXPECT_EQ(run.Err.find("BIG.BGL"), std::string::npos) << run.Err;
        EXPECT_EQ(fs::exists("all_fs_airports.dat"), c.Older);
        if (c.Older) {
            EXPECT_EQ(test::ReadBytes("all_fs_airports.dat"), std::vector<uint8_t>(sound.begin(), sound.end() - 1));
        }
        EXPECT_EQ(test::ReadBytes("qmr_config.cfg"), settings);
        EXPECT_EQ(fs::exists(kFrequencies), c.Older && withFrequencies);
        if (c.Older && withFrequencies) {
            EXPECT_EQ(test::ReadBytes(kFrequencies), frequencies);
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
        std::string listed;
        for (const auto& name : names) listed += name + " ";
        // FS2002, err.txt, the settings, and the older files.
        EXPECT_EQ(names.size(), 3u + (c.Older ? 1u + (withFrequencies ? 1u : 0u) : 0u)) << listed;
    }
    // Given the memory, the same world builds.
    fs::remove("all_fs_airports.dat");
    EXPECT_EQ(Qmr("scan").Exit, 0) << test::ErrText();
}

// The commands' own output past the limit or on a full disk is a failed
// write too: exit 1, and the reason where standard error can take it.
TEST_F(ScanCommand, OutputThatCannotBeWrittenExits1) {
    ASSERT_EQ(Qmr("setup '" + sim_.string() + "'").Exit, 0);
    ASSERT_EQ(Qmr("scan").Exit, 0);
    for (const char* command : {"scan", "list"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(test::RunUnderFileSizeLimit(QMR_BINARY, 0, std::string(command) + " >out.txt").Exit, 1);
        EXPECT_EQ(fs::file_size("out.txt"), 0u);
        const Outcome full = Qmr(std::string(command) + " >/dev/full");
        EXPECT_EQ(full.Exit, 1);
        // The reason when the last write is the one that failed (scan's
        // first line fails already; errno is gone by its end).
        const std::string said = "qmr " + std::string(command) + ": standard output could not be written" +
                                 (std::string(command) == "list" ? ": No space left on device\n" : "");
        EXPECT_NE(full.Err.find(said), std::string::npos) << full.Err;
        EXPECT_EQ(Qmr(command).Exit, 0);
    }
}

// A power cut after the rename finds the new database whole: its bytes
// and the staging file's entry are flushed before the rename, the folder
// after it. Read from the system calls the real program makes.
TEST_F(ScanCommand, TheDatabaseIsOnTheDiskBeforeItsNameAndItsNameAfterTheRename) {
    ASSERT_EQ(Qmr("setup '" + sim_.string() + "'").Exit, 0);
    if (std::system("strace -o /dev/null true >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace cannot run here";
    // The leak checker of a sanitizer build cannot run under a tracer.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
    const Outcome run = test::RunProgram("env ASAN_OPTIONS=" + options + " strace",
                                         "-f -y -e trace=fsync,fdatasync,rename,renameat,renameat2 -o trace.txt " +
                                             std::string(QMR_BINARY) + " scan");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    const auto bytes = test::ReadBytes("trace.txt");
    const std::string folder = fs::current_path().string();
    const std::string database = folder + "/all_fs_airports.dat";
    // Each call on the folder or on the database's staging file, in order:
    // "file" (its flush), "folder" (the folder's flush) or "rename".
    std::vector<std::string> calls;
    std::string line;
    for (const char c : std::string(bytes.begin(), bytes.end()) + "\n") {
        if (c != '\n') {
            line += c;
            continue;
        }
        const bool flush = line.find("fsync(") != std::string::npos || line.find("fdatasync(") != std::string::npos;
        if (flush && line.find("<" + database + ".") != std::string::npos) calls.push_back("file");
        if (flush && line.find("<" + folder + ">") != std::string::npos) calls.push_back("folder");
        if (line.find("rename") != std::string::npos && line.find("all_fs_airports.dat\"") != std::string::npos &&
            line.find(" = 0") != std::string::npos)
            calls.push_back("rename");
        line.clear();
    }
    const auto rename = std::find(calls.begin(), calls.end(), "rename");
    ASSERT_NE(rename, calls.end()) << bytes.size();
    EXPECT_NE(std::find(calls.begin(), rename, "file"), rename);
    EXPECT_NE(std::find(calls.begin(), rename, "folder"), rename);
    EXPECT_NE(std::find(rename, calls.end(), "folder"), calls.end());
}

// Only a folder that exists is stored; anything else is refused with exit
// code 2 and leaves the settings file as it was.
TEST_F(ScanCommand, SetupStoresOnlyAFolderThatExists) {
    ASSERT_EQ(Qmr("setup '" + sim_.string() + "'").Exit, 0);
    const auto before = test::ReadBytes("qmr_config.cfg");
    test::WriteText("plain.txt", "not a folder");
    const struct {
        std::string Arguments;
        const char* InErr;
    } refused[] = {
        {"setup ''", "Please enter the your fs directory"},
        {"setup --help-me", "unknown option '--help-me'"},
        {"setup -x", "unknown option '-x'"},
        {"setup", "FOLDER"},
        {"setup '" + sim_.string() + "' again", "unexpected 'again'"},
        {"setup NOWHERE", "NOWHERE does not exist"},
        {"setup -- --help", "--help does not exist"},
        {"setup '" + (sim_ / "missing").string() + "'", "missing does not exist"},
        {"setup plain.txt", "plain.txt is not a folder"},
        {"setup 'Q:\\FS2002'", "does not exist"},  // no such drive
    };
    for (const auto& c : refused) {
        const Outcome run = Qmr(c.Arguments);
        EXPECT_EQ(run.Exit, 2) << c.Arguments;
        EXPECT_NE(run.Err.find(c.InErr), std::string::npos) << c.Arguments << ": " << run.Err;
        EXPECT_EQ(run.Out, "") << c.Arguments;
        EXPECT_EQ(test::ReadBytes("qmr_config.cfg"), before) << c.Arguments;
    }
    EXPECT_FALSE(fs::exists("--help"));

    // A Wine drive's path is looked up through the drive, and stored as written.
    const fs::path prefix = cwd_->Path() / "no-prefix";
    fs::create_directories(prefix / "dosdevices");
    fs::create_directory_symlink(cwd_->Path(), prefix / "dosdevices" / "c:");
    const Outcome drive = Qmr("setup 'C:\\FS2002'");
    EXPECT_EQ(drive.Exit, 0) << drive.Err;
    EXPECT_EQ(drive.Out, "Settings file created successfully!\n");
    const auto after = test::ReadBytes("qmr_config.cfg");
    EXPECT_EQ(std::string(after.begin() + 20, after.end() - 4), "C:\\FS2002");
}

TEST_F(ScanCommand, RefusesToScanWithoutUsableSettings) {
    const Outcome missing = Qmr("scan");
    EXPECT_EQ(missing.Exit, 2);
    EXPECT_NE(test::ErrText().find("there is no qmr_config.cfg"), std::string::npos);

    test::WriteBytes("qmr_config.cfg", {0x0E, 0x00, 'Q', 'u'});
    const Outcome damaged = Qmr("list");
    EXPECT_EQ(damaged.Exit, 2);
    EXPECT_NE(test::ErrText().find("is damaged"), std::string::npos);
    EXPECT_FALSE(fs::exists("all_fs_airports.dat"));

    // A settings file that is there but cannot be read (reading its target
    // fails with an I/O error) is not called damaged, and is left alone.
    fs::remove("qmr_config.cfg");
    fs::create_symlink("/proc/self/mem", "qmr_config.cfg");
    for (const char* command : {"scan", "list"}) {
        SCOPED_TRACE(command);
        const Outcome unreadable = Qmr(command);
        EXPECT_EQ(unreadable.Exit, 2);
        EXPECT_NE(unreadable.Err.find("the settings file qmr_config.cfg could not be read (Input/output error)"),
                  std::string::npos)
            << unreadable.Err;
        EXPECT_EQ(unreadable.Err.find("damaged"), std::string::npos) << unreadable.Err;
        EXPECT_TRUE(fs::is_symlink("qmr_config.cfg"));
        EXPECT_FALSE(fs::exists("all_fs_airports.dat"));
    }

    EXPECT_EQ(Qmr("scan extra").Exit, 2);
    EXPECT_EQ(Qmr("nonsense").Exit, 2);
    const Outcome help = Qmr("--help");
    EXPECT_EQ(help.Exit, 0);
    EXPECT_NE(help.Out.find("qmr scan"), std::string::npos);
}

}  // namespace
}  // namespace qmr
