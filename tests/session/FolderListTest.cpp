// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/FolderList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"

namespace qmr {
namespace {

using ::testing::ElementsAre;
using platform::DriveInfo;
using platform::DriveType;

// Checks the functions behind a folder chooser: the drive rows, the folder opened at first, the
// rows of the folder list, path joining and the UTF-8 test. DriveEntries and ChooseInitialFolder
// work on literal values, and the second takes entries of the form that the first returns. The
// listing test reads real directories made in a temporary folder, because its result depends on
// what is on disk.
TEST(DriveEntries, DrivesWithLabelsThenTheRootFolder) {
    const std::vector<DriveInfo> drives = {{"C:", DriveType::Fixed, std::nullopt},
                                           {"D:", DriveType::CdRom, std::string("FS2002 CD1")},
                                           {"E:", DriveType::Fixed, std::string("")},
                                           {"F:", DriveType::Fixed, std::string("CAF\xC9")}};
    // The flag true adds the last row for "/", so four drives give five entries.
    const auto entries = DriveEntries(drives, true);
    ASSERT_EQ(entries.size(), 5u);
    std::vector<std::string> texts, roots;
    for (const DriveEntry& e : entries) {
        texts.push_back(e.Text);
        roots.push_back(e.Root);
    }
    // The label byte 0xC9 comes out as the UTF-8 pair C3 89, so labels go in as 8-bit text and
    // come out as UTF-8. An empty label looks the same as no label, without empty brackets.
    EXPECT_THAT(texts, ElementsAre("C:", "D: [FS2002 CD1]", "E:", "F: [CAF\xC3\x89]", "/"));
    EXPECT_THAT(roots, ElementsAre("C:\\", "D:\\", "E:\\", "F:\\", "/"));
    EXPECT_TRUE(DriveEntries({}, false).empty());
}

TEST(ChooseInitialFolder, TheCurrentFolderWhereItsDriveIsListed) {
    const std::vector<DriveEntry> both = {{"C:", "C:\\"}, {"/", "/"}};
    const std::vector<DriveEntry> drivesOnly = {{"C:", "C:\\"}, {"D:", "D:\\"}};
    struct Case {
        std::vector<DriveEntry> Drives;
        std::string Current;
        size_t Index;
        std::string Path;
    };
    // The drive letter is matched without case, yet the path keeps the caller's spelling, as
    // "c:\Games" shows. A folder with no listed drive, or an empty one, falls back to the root of
    // the first entry.
    for (const Case& c : std::vector<Case>{{both, "/home/me/demo", 1, "/home/me/demo"},
                                           {both, "c:\\Games", 0, "c:\\Games"},
                                           {drivesOnly, "D:\\FS", 1, "D:\\FS"},
                                           {drivesOnly, "/home/me", 0, "C:\\"},
                                           {both, "", 0, "C:\\"}}) {
        SCOPED_TRACE(c.Current);
        const auto chosen = ChooseInitialFolder(c.Drives, c.Current);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->DriveIndex, c.Index);
        EXPECT_EQ(chosen->Path, c.Path);
    }
    // With no entries there is no index to return, so the result is empty.
    EXPECT_FALSE(ChooseInitialFolder({}, "/home").has_value());
}

TEST(FolderListEntries, ThePathsFoldersThenItsSubFoldersSortedWithoutCase) {
    test::TempFolder temp;
    const auto base = temp.Path() / "Games";
    // Byte order would put Zulu before beta and fs2002, so these names tell a sort without case
    // from a plain one.
    for (const char* name : {"fs2002", "Addons", "beta", ".hidden", "Zulu"})
        std::filesystem::create_directories(base / name);
    // Neither this plain file nor the next folder, whose name holds the byte FF and so is not
    // UTF-8, is among the expected rows.
    test::WriteText(base / "a_file.txt", "not a folder");
    std::filesystem::create_directories(base / std::string("bad\xFFname"));

    const std::string path = base.string();
    const auto entries = FolderListEntries(path);
    std::vector<std::string> names;
    for (const FolderEntry& e : entries) names.push_back(e.Name);
    // relative_path drops the root, so "/" is put in by hand before the components.
    std::vector<std::string> expected = {"/"};
    for (const auto& part : base.relative_path()) expected.push_back(part.string());
    // Number of rows on the path itself, and so also the index of the first sub-folder.
    const size_t open = expected.size();
    for (const char* name : {"Addons", "beta", "fs2002", "Zulu"}) expected.push_back(name);
    EXPECT_EQ(names, expected);
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].Open, i < open) << entries[i].Name;
        // Depth grows by one along the path and then stays level. For a base of /tmp/x/Games, open
        // is 4: the path rows have depths 0 to 3 and each sub-folder has 4.
        EXPECT_EQ(entries[i].Depth, static_cast<int32_t>(std::min(i, open))) << entries[i].Name;
    }
    EXPECT_EQ(entries[open - 1].Path, path);
    EXPECT_EQ(entries[open].Path, path + "/Addons");
    EXPECT_EQ(entries.front().Path, "/");
}

TEST(FolderListEntries, AFolderThatCannotBeReadListsOnlyItsPath) {
    const auto entries = FolderListEntries("/no/such/folder/here");
    // The root and the four components no, such, folder and here make five rows, though none of
    // the four exists.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries.back().Path, "/no/such/folder/here");
    EXPECT_TRUE(FolderListEntries("").empty());
}

TEST(FolderPaths, ChildrenAndHostFoldersOfBothForms) {
    struct Case {
        std::string Path, Name, Child;
    };
    for (const Case& c : std::vector<Case>{{"C:\\", "Program Files", "C:\\Program Files"},
                                           {"C:\\Program Files", "Fs2002", "C:\\Program Files\\Fs2002"},
                                           {"/", "home", "/home"},
                                           {"/home", "me", "/home/me"}}) {
        // The separator follows the form of the parent path, and a root that already ends in one
        // gets no second.
        EXPECT_EQ(ChildPath(c.Path, c.Name), c.Child);
    }
    // Doubled and trailing slashes go, but the slash of the root itself has to stay.
    EXPECT_EQ(HostFolder("/home//me/"), "/home/me");
    EXPECT_EQ(HostFolder("/"), "/");
}

TEST(IsUtf8, AcceptsOnlyWellFormedText) {
    for (const char* good : {"", "plain", "caf\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80"}) EXPECT_TRUE(IsUtf8(good)) << good;
    // In order: a lone 8-bit character, a lead byte with nothing after it, an overlong slash, a
    // surrogate, a value above U+10FFFF and a three-byte sequence cut after two.
    for (const char* bad : {"caf\xE9", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\x97"})
        EXPECT_FALSE(IsUtf8(bad));
}

}  // namespace
}  // namespace qmr
