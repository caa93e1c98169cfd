// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/SetupSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempFolder.h"
#include "UnreadableFile.h"
#include "session/Messages.h"
#include "session/StartWindow.h"

namespace qmr {
namespace {

// Checks how the settings file is made at setup, removed again and judged at the next start.
// Write_Settings turns the UTF-8 folder into 8-bit text, writes the record and fills the state,
// while a refusal leaves both state and file as they were. Choose_Start_Window reads the same file
// and picks a window, with a message when the file is damaged or cannot be read. Each test enters
// its own temporary folder first, because these functions find the file through the current
// folder.
TEST(WriteSettings, WritesTheRecordForTheFolderInItsEightBitForm) {
    test::TempFolder folder(true);
    AppState state;
    const SetupWrite done = Write_Settings(state, "C:\\Program Files\\Caf\xC3\xA9", true, false);
    EXPECT_TRUE(done.Written);
    EXPECT_EQ(done.Message, "Settings file created successfully!");
    EXPECT_EQ(state.FsVersion, 1);
    EXPECT_EQ(state.FsPath, "C:\\Program Files\\Caf\xE9");
    EXPECT_EQ(state.Settings, NewSettings(1, "C:\\Program Files\\Caf\xE9"));
    const auto bytes = test::ReadBytes(kSettingsFileName);
    // 10 bytes of lengths, single bytes and count, 14 of title and 21 of path. In UTF-8 the path
    // would take 22, so the size also shows the 8-bit form.
    EXPECT_EQ(bytes.size(), 10u + 14u + 21u);
    SettingsRecord read;
    ASSERT_EQ(ReadSettingsFile(kSettingsFileName, read), SettingsLoad::Loaded);
    EXPECT_EQ(read, state.Settings);
}

TEST(WriteSettings, RefusalsWriteNothing) {
    struct Case {
        const char* Name;
        std::string Folder;
        bool Finished;
        // Puts a directory where the file should go, so that the write itself fails after the
        // folder name has been accepted.
        bool SettingsPathIsAFolder;
        std::string Message;
    };
    // A character outside Windows-1252 and a byte that is not UTF-8 at all are refused with the
    // same message.
    for (const Case& c : std::vector<Case>{
             {"empty", "", false, false, "Please enter the your fs directory"},
             {"empty after finishing", "", true, false, ""},
             {"no 8-bit form", "/fs/\xE6\x97\xA5", false, false, kFolderNameNot1252Message},
             {"not UTF-8", "/fs/\xFF", false, false, kFolderNameNot1252Message},
             {"cannot write", "/fs", false, true, "The settings file could not be written ("}}) {
        SCOPED_TRACE(c.Name);
        test::TempFolder folder(true);
        if (c.SettingsPathIsAFolder) std::filesystem::create_directory(kSettingsFileName);
        AppState state;
        const SetupWrite out = Write_Settings(state, c.Folder, true, c.Finished);
        EXPECT_FALSE(out.Written);
        // Only the beginning is compared, because the write failure goes on with a reason that
        // comes from the system.
        EXPECT_EQ(out.Message.substr(0, c.Message.size()), c.Message);
        if (c.SettingsPathIsAFolder) {
            EXPECT_EQ(out.Message.back(), '.');
        }
        // Asks for a regular file, not just for existence, since one case has a directory of that
        // name.
        EXPECT_FALSE(std::filesystem::is_regular_file(kSettingsFileName));
        // The state is filled only once the file is written, so even the failed write leaves it
        // blank.
        EXPECT_EQ(state.FsPath, "");
        EXPECT_EQ(state.FsVersion, 0);
    }
}

TEST(RemovePartialSettings, DeletesTheFileAndIgnoresItsAbsence) {
    test::TempFolder folder(true);
    test::WriteBytes(kSettingsFileName, {1, 2});
    Remove_Partial_Settings();
    EXPECT_FALSE(std::filesystem::exists(kSettingsFileName));
    // The second call finds no file and must return quietly.
    Remove_Partial_Settings();
    EXPECT_FALSE(std::filesystem::exists(kSettingsFileName));
}

TEST(ChooseStartWindow, BySettingsFile) {
    struct Case {
        const char* Name;
        // No value means that there is no file, while an empty vector means a file of zero bytes.
        // The first opens setup without a word, the second with the damaged message.
        std::optional<std::vector<uint8_t>> File;
        StartWindow Window;
        std::optional<std::string> Message;
        bool Unreadable = false;
    };
    const std::vector<uint8_t> good = *EncodeSettings(NewSettings(1, "C:\\FS"));
    // A readable record with another version number still opens the chooser; only damage leads
    // back to setup.
    std::vector<uint8_t> odd = *EncodeSettings(NewSettings(7, "C:\\FS"));
    for (const Case& c : std::vector<Case>{
             {"missing", std::nullopt, StartWindow::Setup, std::nullopt},
             {"good", good, StartWindow::Chooser, std::nullopt},
             {"other version", odd, StartWindow::Chooser, std::nullopt},
             {"empty", std::vector<uint8_t>{}, StartWindow::Setup, std::string(kDamagedSettingsMessage)},
             {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), StartWindow::Setup,
              std::string(kDamagedSettingsMessage)},
             // No setup that would replace the file: the program ends after saying why.
             {"unreadable", good, StartWindow::None, UnreadableSettingsMessage("Permission denied"), true}}) {
        SCOPED_TRACE(c.Name);
        test::TempFolder folder(true);
        if (c.File) test::WriteBytes(kSettingsFileName, *c.File);
        AppState state;
        // Held in an optional so that only the one case takes the read permission away, and so
        // that it can be ended by hand.
        std::optional<test::UnreadableFile> unreadable;
        if (c.Unreadable) {
            ASSERT_TRUE(unreadable.emplace(kSettingsFileName).Ready());
        }
        const StartChoice choice = Choose_Start_Window(state);
        // Access is given back as soon as the choice is made, before the results are compared.
        unreadable.reset();
        EXPECT_EQ(choice.Window, c.Window);
        EXPECT_EQ(choice.Message, c.Message);
        if (c.Window == StartWindow::Chooser) {
            EXPECT_EQ(state.FsPath, "C:\\FS");
        }
    }
}

}  // namespace
}  // namespace qmr
