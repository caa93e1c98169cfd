// SPDX-License-Identifier: GPL-3.0-or-later
// Files' lengths and modification times, on the platform's own calls
// (Linux and Windows): what tells the start-up that the scenery changed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "../TempFolder.h"
#include "platform/FileSystem.h"

namespace qmr::platform {
namespace {

namespace fs = std::filesystem;

TEST(FileStamp, LengthAndTimeFromTheListingAndFromThePathAlike) {
    test::TempFolder folder(/*enter=*/true);
    test::WriteText("b.bgl", "12345");
    test::WriteText("A.BGL", "1");
    test::WriteText("notes.txt", "1");
    fs::create_directory("sub.bgl");  // a folder is no file
    const auto modified = fs::last_write_time("b.bgl");
    fs::last_write_time("A.BGL", modified - std::chrono::hours(24));

    const std::vector<StampedFile> listed = ListFilesWithStamps(".", "*.bgl");
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].Name, "A.BGL");  // the listing's order
    EXPECT_EQ(listed[1].Name, "b.bgl");
    EXPECT_EQ(listed[0].Stamp.Length, 1u);
    EXPECT_EQ(listed[1].Stamp.Length, 5u);
    // A day is 864,000,000,000 ticks of 100 ns (the C++ library of the
    // Windows build sets times to the second).
    const int64_t day = 864'000'000'000, second = 10'000'000;
    EXPECT_NEAR(double(listed[1].Stamp.Modified - listed[0].Stamp.Modified), double(day), double(second));
    // In ticks since 1970: this file was written after 2020 began.
    EXPECT_GT(listed[1].Stamp.Modified, int64_t{1'577'836'800} * 10'000'000);
    EXPECT_EQ(FileStampOf("b.bgl"), listed[1].Stamp);
    EXPECT_EQ(HostFileStamp(HostPath("A.BGL")), listed[0].Stamp);
    EXPECT_FALSE(FileStampOf("missing.bgl"));
    EXPECT_FALSE(FileStampOf("sub.bgl"));
    EXPECT_TRUE(ListFilesWithStamps("no-such-folder", "*.bgl").empty());
}

}  // namespace
}  // namespace qmr::platform
