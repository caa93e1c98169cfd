// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user folder: where it is, and entering it (made on the first
// start, private to the user, refused with a reason when it cannot be used).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "TempFolder.h"
#include "session/WorkFolder.h"

namespace qmr {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The two environment values come in as arguments, so the rows need no change to the real
// environment; nullptr stands for an unset variable. The HOME fallback gets ".local/share" added,
// while XDG_DATA_HOME is used as it is. A relative HOME counts as absent too, so "data" with
// "home" gives an empty path.
TEST(UserDataFolder, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* Xdg;
        const char* Home;
        const char* Expected;
    };
    const Case cases[] = {
        {"/data/pilot", "/home/pilot", "/data/pilot/quillmere"},
        {nullptr, "/home/pilot", "/home/pilot/.local/share/quillmere"},
        {"", "/home/pilot", "/home/pilot/.local/share/quillmere"},
        // A relative XDG_DATA_HOME is not to be used.
        {"data", "/home/pilot", "/home/pilot/.local/share/quillmere"},
        {"/data/pilot/", nullptr, "/data/pilot/quillmere"},
        {nullptr, nullptr, ""},
        {"", "", ""},
        {"data", "home", ""},
    };
    for (const Case& c : cases) {
        // The null checks are needed because building a std::string from nullptr is undefined.
        SCOPED_TRACE(std::string(c.Xdg ? c.Xdg : "(unset)") + " / " + (c.Home ? c.Home : "(unset)"));
        EXPECT_EQ(UserDataFolder(c.Xdg, c.Home).lexically_normal(), fs::path(c.Expected).lexically_normal());
    }
}

TEST(EnterWorkFolder, MakesTheMissingLevelsPrivateAndEntersTheFolder) {
    test::TempFolder root(true);
    const fs::path folder = root.Path() / "data" / "share" / "quillmere";
    const WorkFolderEntry entry = EnterWorkFolder(folder);
    ASSERT_TRUE(entry.Entered) << entry.Message;
    EXPECT_EQ(entry.Message, "");
    // current_path gives the resolved folder, so the expected path goes through canonical in case
    // the temporary root is reached by a symbolic link.
    EXPECT_EQ(fs::current_path(), fs::canonical(folder));
    // Every level is checked, since a parent made with the default mode would leave the path open
    // to others even if the last folder were private.
    for (const fs::path& level : {root.Path() / "data", root.Path() / "data" / "share", folder}) {
        SCOPED_TRACE(level.string());
        EXPECT_EQ(fs::status(level).permissions(), fs::perms::owner_all);
    }
    EXPECT_TRUE(fs::is_empty(folder));  // the write check leaves nothing behind
}

TEST(EnterWorkFolder, AnExistingFolderKeepsItsFilesAndItsMode) {
    test::TempFolder root(true);
    const fs::path folder = root.Path() / "quillmere";
    fs::create_directory(folder);
    // Mode 0750 differs from the 0700 given to new folders, so resetting the mode on entry would
    // show below.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    test::WriteBytes(folder / "qmr_config.cfg", {1, 2, 3});
    ASSERT_TRUE(EnterWorkFolder(folder).Entered);
    EXPECT_EQ(fs::current_path(), fs::canonical(folder));
    // The relative name only resolves if the process really is in the folder.
    EXPECT_EQ(test::ReadBytes("qmr_config.cfg"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

TEST(EnterWorkFolder, AFolderThatCannotBeUsedIsRefusedWithItsReason) {
    test::TempFolder root(true);
    test::WriteText(root.Path() / "file", "x");
    struct Case {
        const char* Name;
        fs::path Folder;
        const char* Reason;
    };
    // The first row fails while the path is being made, because a plain file stands where a parent
    // is needed; the second finds the path taken by something other than a folder.
    const Case cases[] = {
        {"a file on the way", root.Path() / "file" / "quillmere", "Not a directory"},
        {"a file in its place", root.Path() / "file", "not a folder"},
        {"no folder found", fs::path(), "neither XDG_DATA_HOME nor HOME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const WorkFolderEntry entry = EnterWorkFolder(c.Folder);
        EXPECT_FALSE(entry.Entered);
        EXPECT_THAT(entry.Message, HasSubstr(c.Reason));
        EXPECT_THAT(entry.Message, HasSubstr(c.Folder.string()));
        // A refusal must leave the process where it was, here the temporary root.
        EXPECT_EQ(fs::current_path(), fs::canonical(root.Path()));
    }
    EXPECT_EQ(test::ReadBytes(root.Path() / "file"), (std::vector<uint8_t>{'x'}));
}

TEST(EnterWorkFolder, AFolderWithoutWriteAccessIsRefusedBeforeAnyWindowOpens) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    test::TempFolder root(true);
    const fs::path folder = root.Path() / "quillmere";
    fs::create_directory(folder);
    // Mode 0500 still lets the owner enter and list the folder, so changing into it would succeed;
    // only trying to write reveals the problem.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const WorkFolderEntry entry = EnterWorkFolder(folder);
    // The result is already stored, so the mode can be restored before the checks and whatever
    // they find.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_FALSE(entry.Entered);
    EXPECT_THAT(entry.Message, HasSubstr("Permission denied"));
    EXPECT_EQ(fs::current_path(), fs::canonical(root.Path()));
}

}  // namespace
}  // namespace qmr
