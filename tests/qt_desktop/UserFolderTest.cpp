// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere --user-folder: started from the menu, the program keeps its
// files in the per-user folder, or says why it cannot and ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "WindowTestSupport.h"
#include "qt_desktop/SetupWindow.h"
#include "qt_desktop/SplashWindow.h"
#include "qt_desktop/UserFolder.h"
#include "session/SettingsFile.h"

namespace qmr::qt_desktop::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Checks EnterUserFolder, which picks the per-user folder from the two variable values it is
// given, creates it and makes it the current folder. Because the program opens its settings by a
// relative name, this has to happen before the splash and setup run. On failure it returns false
// after one critical message and leaves the current folder unchanged.
class UserFolderStart : public ::testing::Test, public ProgramFixture {};

TEST_F(UserFolderStart, TheFirstRunWritesItsSettingsInTheNewPerUserFolder) {
    const std::string fs2002 = WriteDemoSimulator(Folder.Path());
    const fs::path home = Folder.Path() / "home";
    // Only the home folder itself is made, so the call below has to create .local, share and
    // quillmere.
    fs::create_directory(home);
    // With no XDG value, the folder is derived from HOME.
    ASSERT_TRUE(EnterUserFolder(nullptr, home.c_str(), Messages));
    EXPECT_TRUE(Messages.Shown.empty());
    const fs::path folder = home / ".local" / "share" / "quillmere";
    // The current path comes back with symbolic links resolved, so the expected one is resolved
    // too.
    EXPECT_EQ(fs::current_path(), fs::canonical(folder));
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);

    Shell->Start();
    Shell->Splash()->Tick();
    SetupWindow* setup = Shell->Setup();
    ASSERT_NE(setup, nullptr);
    setup->SetFolder(fs2002);
    QTest::mouseClick(setup->NextStepButton(), Qt::LeftButton);
    EXPECT_TRUE(fs::exists(folder / kSettingsFileName));
    EXPECT_FALSE(fs::exists(Folder.Path() / kSettingsFileName));
}

TEST_F(UserFolderStart, AFolderThatCannotBeMadeIsExplainedAndTheStartFails) {
    test::WriteText(Folder.Path() / "data", "not a folder");
    struct Case {
        const char* Name;
        const char* Xdg;
        const char* Home;
        const char* Says;
    };
    // Case stores bare pointers, so these strings must outlive the table; c_str() of a temporary
    // would dangle.
    const std::string blocked = (Folder.Path() / "data").string();
    const std::string blockedFolder = blocked + "/quillmere";
    const Case cases[] = {
        {"no variable", nullptr, nullptr, "neither XDG_DATA_HOME nor HOME"},
        {"a file on the way", blocked.c_str(), nullptr, blockedFolder.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both cases share one recorder, and the count below expects a single message.
        Messages.Shown.clear();
        EXPECT_FALSE(EnterUserFolder(c.Xdg, c.Home, Messages));
        ASSERT_EQ(Messages.Shown.size(), 1u);
        EXPECT_EQ(Messages.Shown[0].Title, kMessageTitle);
        EXPECT_EQ(Messages.Shown[0].Icon, MessageIcon::Critical);
        EXPECT_THAT(Messages.Shown[0].Text, HasSubstr(c.Says));
        EXPECT_EQ(fs::current_path(), fs::canonical(Folder.Path()));
    }
}

}  // namespace
}  // namespace qmr::qt_desktop::testing
