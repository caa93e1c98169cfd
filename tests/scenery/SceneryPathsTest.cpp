// SPDX-License-Identifier: GPL-3.0-or-later
// The areas' folders resolved as the simulator names them: volume labels,
// relative folders and the scenery sub-folder.
#include "scenery/SceneryPaths.h"

#include <gtest/gtest.h>

namespace qmr {
namespace {

TEST(SceneryPaths, ResolvesFoldersAsTheSimulatorNamesThem) {
    using platform::DriveInfo;
    using platform::DriveType;
    const std::vector<DriveInfo> drives = {
        {"C:", DriveType::Fixed, "SYSTEM"},
        {"D:", DriveType::CdRom, "FS2002DISC2"},
        {"E:", DriveType::CdRom, std::nullopt},  // no disc: its label cannot be read
        {"F:", DriveType::Other, "NETWORK"},
        {"G:", DriveType::CdRom, "ADDON"},
    };
    struct Case { const char* local; const char* resolved; };
    const Case cases[] = {
        {"Scenery\\World", "c:\\fs\\scenery\\world\\scenery"},
        {"C:\\FS\\Scenery", "C:\\FS\\Scenery"},
        {"c:\\fs\\SCENERY", "c:\\fs\\SCENERY"},
        {"D:\\Addon", "d:\\addon\\scenery"},
        {"[FS2002DISC2]\\Scenery\\Europe", "d:\\scenery\\europe\\scenery"},
        {"[fs2002disc2]\\x", "d:\\x\\scenery"},
        {"[NETWORK]\\y", "c:\\fs\\[network]\\y\\scenery"},  // not a fixed or CD-ROM drive
        // Once D:'s label has replaced the [label], the folder no longer
        // starts with "[": later drives' labels are not tried on it.
        {"[FS2002DISC2]\\Disc[ADDON]", "d:\\disc[addon]\\scenery"},
        {"[ADDON]\\z", "g:\\z\\scenery"},
        {"F:\\Net", "c:\\fs\\f:\\net\\scenery"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::vector<SceneryArea> areas = {SceneryArea{}};
        areas[0].Local = c.local;
        Resolve_Scenery_Paths(areas, "C:\\FS", drives);
        EXPECT_EQ(areas[0].Local, c.resolved) << c.local;
    }
}

}  // namespace
}  // namespace qmr
