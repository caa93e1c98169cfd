// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file writes through staging files, on the platform's own calls
// (Linux and Windows), in a fresh current folder.
#include "platform/FileSystem.h"
#include "platform/StagingName.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
#endif

}  // namespace
}  // namespace qmr::platform
