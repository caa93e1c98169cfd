// SPDX-License-Identifier: GPL-3.0-or-later
// The setup window's rules once for both faces: the lists, the folder box,
// Enter in the folder list, "NEXT STEP --->" and the early close, against
// a recording window and host.
#include "session/SetupController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "../TempFolder.h"
#include "session/SettingsFile.h"

namespace qmr {
namespace {

using ::testing::ElementsAre;

// Box and Rows hold just the latest listing, since each ShowFolder call overwrites them, while
// Messages grows, so a test can check the full sequence of texts.
struct RecordingSetup : SetupView {
    void ShowFolder(const std::string& path, const std::vector<FolderEntry>& entries) override {
        Box = path;
        Rows = entries;
    }
    void ShowMessage(const UserMessage& message) override { Messages.push_back(message.Text); }
    std::string Box;
    std::vector<FolderEntry> Rows;
    std::vector<std::string> Messages;
};

// Writes window calls, messages and quitting into one list, so a test can check their order across
// kinds. Windows appear as their enum number: opening the window with value 2 logs "open 2". Raise
// and IsShown leave no entry.
struct FlowLog : ProgramHost {
    void Open(ProgramWindow window) override { Events.push_back("open " + std::to_string(int(window))); }
    void CloseForHandOver(ProgramWindow window) override { Events.push_back("close " + std::to_string(int(window))); }
    void Raise(ProgramWindow) override {}
    bool IsShown(ProgramWindow) const override { return false; }
    void ShowMessage(const UserMessage& message) override { Events.push_back("message " + message.Text); }
    void Quit() override { Events.push_back("quit"); }
    std::vector<std::string> Events;
};

struct SetupTest : ::testing::Test {
    // Entering the folder makes it the current one, so the relative kSettingsFileName lands here.
    // It stays the first member because root is taken from it, and members are built in
    // declaration order and destroyed in reverse.
    test::TempFolder folder{true};
    AppState state;
    RecordingSetup window;
    FlowLog host;
    ProgramFlow flow{state, host};
    std::string root = folder.Path().string();
    // Comes last because it is built from state, window, flow and root. The one drive offered is
    // "/", which gives DriveChosen(0) a root to open.
    SetupController setup{state, window, flow, {{"/", "/"}}, root};

    // Finds a row by name so that tests don't depend on listing order. A missing name fails the
    // test but still returns an index, one past the end: 3 for three rows.
    size_t RowOf(const std::string& name) const {
        for (size_t i = 0; i < window.Rows.size(); ++i)
            if (window.Rows[i].Name == name) return i;
        ADD_FAILURE() << "no row " << name;
        return window.Rows.size();
    }
};

TEST_F(SetupTest, TheListsOpenOnTheCurrentFolderAndEnterOpensTheFolderChosen) {
    std::filesystem::create_directory(folder.Path() / "FS2002");
    EXPECT_EQ(setup.Load(), 0u);
    EXPECT_EQ(window.Box, root);  // the folder box shows the folder the lists show
    setup.FolderOpened(RowOf("FS2002"));
    EXPECT_EQ(window.Box, (folder.Path() / "FS2002").string());
    EXPECT_EQ(setup.Folder(), window.Box);
    setup.FolderOpened(window.Rows.size());  // no such row: nothing moves
    EXPECT_EQ(setup.Folder(), (folder.Path() / "FS2002").string());
    setup.DriveChosen(0);  // a drive opens at its root
    EXPECT_EQ(window.Box, "/");
    EXPECT_FALSE(std::filesystem::exists(kSettingsFileName));  // nothing written by the lists
}

TEST_F(SetupTest, NextStepWritesTheFolderShownThenTheChooserFollows) {
    std::filesystem::create_directory(folder.Path() / "FS2002");
    setup.Load();
    setup.FolderOpened(RowOf("FS2002"));
    setup.Option1Clicked();
    EXPECT_EQ(state.FsVersion, 1);
    setup.NextStep(true);
    EXPECT_THAT(window.Messages, ElementsAre("Settings file created successfully!"));
    SettingsRecord written;
    // An assertion, because the path check below means nothing unless the record was loaded.
    ASSERT_EQ(ReadSettingsFile(kSettingsFileName, written), SettingsLoad::Loaded);
    EXPECT_EQ(written.FsPath, (folder.Path() / "FS2002").string());
    EXPECT_TRUE(setup.Finished());
    EXPECT_THAT(host.Events, ElementsAre("close 2", "open 2", "close 1", "close 0"));
    // Emptied so that the check below sees only what Closed adds.
    host.Events.clear();
    setup.Closed();  // the window closing after it finished ends nothing
    EXPECT_TRUE(host.Events.empty());
    EXPECT_TRUE(std::filesystem::exists(kSettingsFileName));
}

TEST_F(SetupTest, ClosingBeforeTheEndDeletesThePartialFileAndEndsAfterTheMessage) {
    // Stands in for a partly written settings file; without it the check that the file is gone
    // would pass trivially.
    test::WriteBytes(kSettingsFileName, {1, 2, 3});
    setup.Load();
    setup.Closed();
    EXPECT_FALSE(std::filesystem::exists(kSettingsFileName));
    EXPECT_THAT(host.Events, ElementsAre("message You didn't finish setup process, program will end", "quit"));
    EXPECT_TRUE(flow.Ended());
}

}  // namespace
}  // namespace qmr
