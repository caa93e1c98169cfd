// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file writes through staging files, on the platform's own calls
// (Linux and Windows), in a fresh current folder.
#include "platform/FileSystem.h"
#include "platform/StagingName.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif
#include <string>
#include <vector>

#include "../TempFolder.h"

namespace qmr::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string Read(const fs::path& path) {
    const auto bytes = test::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> Names(const fs::path& folder = ".") {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StagingName, NewAndOldNamesOfAFile) {
    EXPECT_EQ(StagingName("qmr_config.cfg", 0x0123456789abcdefULL), "qmr_config.cfg.0123456789abcdef.tmp");
    EXPECT_EQ(StagingName("a", 0xA), "a.000000000000000a.tmp");
    EXPECT_NE(RandomStagingNumber(), RandomStagingNumber());  // 1 in 2^64 to be equal
    struct Case {
        const char* entry;
        bool staging;
    };
    const Case cases[] = {
        {"qmr_config.cfg.0123456789abcdef.tmp", true},
        {"QMR_CONFIG.CFG.0123456789abcdef.tmp", true},  // the file's name without regard to case
        {"qmr_config.cfg.tmp", true},                   // older versions' staging name
        {"qmr_config.cfg", false},
        {"qmr_config.cfg.0123456789ABCDEF.tmp", false},  // never drawn in upper case
        {"qmr_config.cfg.0123456789abcde.tmp", false},
        {"qmr_config.cfg.0123456789abcdef0.tmp", false},
        {"qmr_config.cfg.0123456789abcdeg.tmp", false},
        {"qmr_config.cfg.0123456789abcdef.TMP", false},
        {"qmr_config.cfg.0123456789abcdef.tmp.keep", false},
        {"qmr_config.cfg.bak", false},
        {"xqmr_config.cfg.tmp", false},
        {"all_fs_airports.dat.tmp", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsStagingName(c.entry, "qmr_config.cfg"), c.staging) << c.entry;
    EXPECT_FALSE(IsStagingName(".tmp", ""));
}

TEST(WriteFileAtomically, ReplacesTheWholeFileAndLeavesNothingElse) {
    test::TempFolder folder(/*enter=*/true);
    std::string reason;
    ASSERT_TRUE(WriteFileAtomically("data.dat", Bytes("first, longer"), reason)) << reason;
    ASSERT_TRUE(WriteFileAtomically("DATA.DAT", Bytes("second"), reason)) << reason;  // the same file
    ASSERT_TRUE(WriteFileAtomically("empty.dat", {}, reason)) << reason;
    EXPECT_EQ(Read("data.dat"), "second");
    EXPECT_EQ(fs::file_size("empty.dat"), 0u);
    EXPECT_THAT(Names(), ElementsAre("data.dat", "empty.dat"));
}

TEST(WriteFileAtomically, AFailureLeavesTheFolderAsItWas) {
    const std::string cases[] = {
        "missing\\x.dat",  // no such folder
        "folder",          // a folder in the way
        "",
        std::string("a\0b", 3),
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        test::TempFolder folder(/*enter=*/true);
        fs::create_directory("folder");
        test::WriteText("folder/inside", "kept");
        std::string reason;
        EXPECT_FALSE(WriteFileAtomically(path, Bytes("x"), reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_THAT(Names(), ElementsAre("folder"));
        EXPECT_THAT(Names("folder"), ElementsAre("inside"));
    }
}

// A staging file is held from its creation to its rename: a cleaner passes
// it over. Dropped without a commit, it is removed.
TEST(StagingFile, HeldUntilCommittedAndRemovedWhenDropped) {
    test::TempFolder folder(/*enter=*/true);
    std::string reason;
    {
        StagingFile dropped;
        ASSERT_TRUE(dropped.Create("data.dat", reason)) << reason;
        ASSERT_TRUE(dropped.Write(Bytes("never installed"), reason)) << reason;
    }
    EXPECT_THAT(Names(), ElementsAre());

    StagingFile one, two;
    ASSERT_TRUE(one.Create("data.dat", reason)) << reason;
    ASSERT_TRUE(two.Create("data.dat", reason)) << reason;
    const std::string oneName = fs::path(one.StagingHostPath()).filename().string();
    EXPECT_TRUE(IsStagingName(oneName, "data.dat")) << oneName;
    EXPECT_NE(one.StagingHostPath(), two.StagingHostPath());
    ASSERT_TRUE(one.Write(Bytes("one"), reason)) << reason;
    ASSERT_TRUE(two.Write(Bytes("two"), reason)) << reason;
    RemoveStaleStagingFiles("data.dat");
    EXPECT_EQ(Names().size(), 2u);
    ASSERT_TRUE(one.Commit(reason)) << reason;
    ASSERT_TRUE(two.Commit(reason)) << reason;
    EXPECT_EQ(Read("data.dat"), "two");
    EXPECT_THAT(Names(), ElementsAre("data.dat"));
    EXPECT_FALSE(one.Commit(reason));  // once only
}

// What a cleaner removes beside a file: staging files nobody holds, new
// and old names; never the file, other names, folders or a held file.
TEST(RemoveStaleStagingFiles, RemovesOnlyWhatNoWriterHolds) {
    test::TempFolder folder(/*enter=*/true);
    for (const char* name : {"data.dat", "data.dat.tmp", "data.dat.00000000000000ff.tmp", "DATA.DAT.1111111111111111.tmp",
                             "data.dat.bak", "other.dat.tmp", "data.dat.0000000000000000.tmp.keep"}) {
        test::WriteText(name, "x");
    }
    fs::create_directory("data.dat.2222222222222222.tmp");
    StagingFile live;
    std::string reason;
    ASSERT_TRUE(live.Create("data.dat", reason)) << reason;
    const std::string liveName = fs::path(live.StagingHostPath()).filename().string();

    RemoveStaleStagingFiles("data.dat");
    RemoveStaleStagingFiles("missing\\data.dat");  // nothing to do
    EXPECT_THAT(Names(), UnorderedElementsAre("data.dat", "data.dat.bak", "other.dat.tmp", "data.dat.0000000000000000.tmp.keep",
                                              "data.dat.2222222222222222.tmp", liveName));
    ASSERT_TRUE(live.Write(Bytes("new"), reason)) << reason;
    ASSERT_TRUE(live.Commit(reason)) << reason;
    EXPECT_EQ(Read("data.dat"), "new");
}

// The same beside a host path the user gave, in a folder whose name is
// UTF-8 with a character beyond Windows-1252 (so on Windows too).
TEST(RemoveStaleHostStagingFiles, RemovesOnlyWhatNoWriterHoldsBesideAHostPath) {
    test::TempFolder folder(/*enter=*/true);
    const std::string utf8 = "Z\xc3\xbcrich \xe6\x97\xa5";
    const fs::path place = fs::u8path(utf8);
    fs::create_directory(place);
    for (const char* name : {"c.png", "c.png.tmp", "c.png.00000000000000ff.tmp", "c.png.bak"}) test::WriteText(place / name, "x");
    StagingFile live;
    std::string reason;
    ASSERT_TRUE(live.CreateAtHostPath(utf8 + "/c.png", reason)) << reason;
    const std::string liveName = fs::path(live.StagingHostPath()).filename().string();
    RemoveStaleHostStagingFiles(utf8 + "/c.png");
    EXPECT_THAT(Names(place), UnorderedElementsAre("c.png", "c.png.bak", liveName));
    ASSERT_TRUE(live.Commit(reason)) << reason;
    EXPECT_THAT(Names(place), UnorderedElementsAre("c.png", "c.png.bak"));
}

// A host path the user gave is taken as it is: not matched without regard
// to case as the simulator's paths are, and UTF-8 on Windows too.
TEST(WriteHostFileAtomically, WritesTheNameAsGiven) {
    test::TempFolder folder(/*enter=*/true);
    test::WriteText("chart.png", "old");
    const std::string utf8 = "Z\xc3\xbcrich \xe6\x97\xa5.png";  // a letter of Windows-1252 and one beyond it
    std::string reason;
    ASSERT_TRUE(WriteHostFileAtomically("CHART.PNG", Bytes("upper"), reason)) << reason;
    ASSERT_TRUE(WriteHostFileAtomically(utf8, Bytes("named"), reason)) << reason;
    ASSERT_TRUE(WriteHostFileAtomically((folder.Path() / "chart.png").string(), Bytes("new"), reason)) << reason;
    const fs::path named(std::u8string(utf8.begin(), utf8.end()));
    EXPECT_EQ(Read(named), "named");
    EXPECT_EQ(Read("chart.png"), "new");
#ifdef _WIN32
    EXPECT_EQ(Names().size(), 2u);  // the system's own names are without regard to case
#else
    EXPECT_EQ(Read("CHART.PNG"), "upper");  // a file of its own
    EXPECT_EQ(Names().size(), 3u);
#endif
}

// What cannot be replaced is refused before anything is written, and the
// folder is left as it was.
TEST(WriteHostFileAtomically, RefusesWhatIsNoRegularFile) {
#ifdef _WIN32
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
#endif
    const struct {
        std::string Path;
        std::string Reason;  // empty: the system's
    } cases[] = {
        {"folder", kNotRegularFile},
        {device, kNotRegularFile},
        {"missing/chart.png", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        test::TempFolder folder(/*enter=*/true);
        fs::create_directory("folder");
        std::string reason;
        EXPECT_FALSE(WriteHostFileAtomically(c.Path, Bytes("x"), reason));
        if (c.Reason.empty()) EXPECT_FALSE(reason.empty());
        else EXPECT_EQ(reason, c.Reason);
        EXPECT_THAT(Names(), ElementsAre("folder"));
        EXPECT_THAT(Names("folder"), ElementsAre());
    }
}

#ifndef _WIN32
// Links at staging names are removed themselves; what they point to stays.
TEST(RemoveStaleStagingFiles, RemovesLinksNotTheirTargets) {
    test::TempFolder folder(/*enter=*/true);
    test::WriteText("victim", "keep");
    fs::create_symlink("victim", "data.dat.tmp");
    fs::create_symlink("nowhere", "data.dat.3333333333333333.tmp");
    fs::create_directory_symlink(".", "data.dat.4444444444444444.tmp");
    RemoveStaleStagingFiles("data.dat");
    EXPECT_THAT(Names(), ElementsAre("victim"));
    EXPECT_EQ(Read("victim"), "keep");
}

// An existing file at the path is replaced by a new one, not written
// through; a link at the path is replaced, its target kept.
TEST(WriteFileAtomically, ReplacesALinkAtThePathNotItsTarget) {
    test::TempFolder folder(/*enter=*/true);
    test::WriteText("victim", "keep");
    fs::create_symlink("victim", "data.dat");
    std::string reason;
    ASSERT_TRUE(WriteFileAtomically("data.dat", Bytes("new"), reason)) << reason;
    EXPECT_FALSE(fs::is_symlink("data.dat"));
    EXPECT_EQ(Read("data.dat"), "new");
    EXPECT_EQ(Read("victim"), "keep");
}

// A link planted at the path is replaced itself; what it points to stays.
TEST(WriteHostFileAtomically, ReplacesALinkNotItsTarget) {
    test::TempFolder folder(/*enter=*/true);
    test::WriteText("victim", "keep");
    fs::create_symlink("victim", "chart.png");
    fs::create_symlink("nowhere", "dangling.png");
    std::string reason;
    ASSERT_TRUE(WriteHostFileAtomically("chart.png", Bytes("new"), reason)) << reason;
    ASSERT_TRUE(WriteHostFileAtomically("dangling.png", Bytes("new"), reason)) << reason;
    EXPECT_FALSE(fs::is_symlink("chart.png") || fs::is_symlink("dangling.png"));
    EXPECT_EQ(Read("chart.png"), "new");
    EXPECT_EQ(Read("victim"), "keep");
    EXPECT_THAT(Names(), ElementsAre("chart.png", "dangling.png", "victim"));
}

// A disk that fills up (here: the file size limit, as a full disk fails a
// write) leaves the older file and nothing beside it.
TEST(WriteHostFileAtomically, AFailedWriteLeavesTheOlderFile) {
    test::TempFolder folder(/*enter=*/true);
    test::WriteText("chart.png", "old");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string reason;
    const bool written = WriteHostFileAtomically("chart.png", std::vector<uint8_t>(4096, 'x'), reason);
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    EXPECT_EQ(reason, std::system_category().message(EFBIG));
    EXPECT_EQ(Read("chart.png"), "old");
    EXPECT_THAT(Names(), ElementsAre("chart.png"));
}
#endif

}  // namespace
}  // namespace qmr::platform
