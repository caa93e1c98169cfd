// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#ifdef _WIN32
#include <windows.h>
#endif

#include "../TempFolder.h"
#include "platform/ConfigFolder.h"

namespace qmr {
namespace {

namespace fs = std::filesystem;

// Sets every field, so a field lost on the way to the file or back shows up in the comparisons.
// The options window has no width or height because only its position is kept. The airport's name
// is held in Windows-1252, one byte for the É; the escape \xC9 ends there because T is not a
// hexadecimal digit.
Preferences Chosen() {
    Preferences p;
    p.ChartStyle = chart::ChartStyle::DiagramDark;
    p.ChartWindow = ScreenRect{-1200, 40, 900, 700};  // on a screen left of the first
    p.OptionsWindow = ScreenRect{300, 200, 0, 0};
    p.LastAirport = "LFMH (ST-\xC9TIENNE BOUTHEON)";  // É in Windows-1252
    return p;
}

TEST(Preferences, TextReadsBackAndSaysItsValuesInUtf8) {
    const std::string text = EncodePreferences(Chosen());
    // Pins the file's form to the byte: the heading, then one line per value in a fixed order. The
    // options window gives two numbers where the chart window gives four, and the single byte C9
    // becomes the two bytes C3 89.
    EXPECT_EQ(text,
              "# Quillmere preferences\nchart-style=diagram-dark\nchart-window=-1200,40,900,700\n"
              "options-window=300,200\nlast-airport=LFMH (ST-\xC3\x89TIENNE BOUTHEON)\n");
    EXPECT_EQ(DecodePreferences(text), Chosen());
    // A value that was never set gets no line, so the defaults come down to the heading alone, and
    // the heading alone reads back as the defaults.
    EXPECT_EQ(EncodePreferences({}), "# Quillmere preferences\n");
    EXPECT_EQ(DecodePreferences(EncodePreferences({})), Preferences{});
    // A later version's lines and comments are passed over; Windows line ends read too.
    const auto later = DecodePreferences("# Quillmere preferences\r\nchart-style=diagram\r\n# x\r\nzoom=3\r\n\r\n");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->ChartStyle, chart::ChartStyle::Diagram);
}

TEST(Preferences, DamagedTextsGiveNothing) {
    // One bad line refuses the whole text: nothing is kept from it, not even lines that read well.
    // This holds for the keys the reader knows, while an unknown key such as zoom above is
    // skipped. The numbers are read strictly: a space after a comma, one number too many or too
    // few, or one beyond 32 bits is enough to refuse.
    for (const char* text : {
             "",
             "chart-style=diagram\n",                                    // not our first line
             "# Quillmere preferences\nchart-style\n",                   // no value
             "# Quillmere preferences\nchart-style=sepia\n",
             "# Quillmere preferences\nchart-window=1,2,3\n",
             "# Quillmere preferences\nchart-window=1,2,0,5\n",          // no size
             "# Quillmere preferences\nchart-window=1,2,3,4,5\n",
             "# Quillmere preferences\nchart-window=1, 2,3,4\n",
             "# Quillmere preferences\nchart-window=99999999999,2,3,4\n",
             "# Quillmere preferences\noptions-window=1,2,3,4\n",
             "# Quillmere preferences\nlast-airport=\xC4\x80\n",          // U+0100 has no Windows-1252 form
             "# Quillmere preferences\nlast-airport=\xFF\n",              // not UTF-8
         }) {
        EXPECT_FALSE(DecodePreferences(text)) << text;
    }
}

TEST(Preferences, AWindowIsPlacedWhereAScreenStillShowsItsTop) {
    // The second screen stands to the right of the first and lower: it covers x from 1920 to 3199
    // and y from 200 to 1223. Above it, from 0 to 199, there is no screen.
    const std::vector<ScreenRect> screens{{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}};
    const auto at = [](int32_t x, int32_t y) { return std::optional<ScreenRect>(ScreenRect{x, y, 800, 600}); };
    EXPECT_EQ(PlaceOnScreens(at(100, 100), screens), at(100, 100));
    EXPECT_EQ(PlaceOnScreens(at(2000, 400), screens), at(2000, 400));    // the second screen
    EXPECT_EQ(PlaceOnScreens(at(-760, 100), screens), at(-760, 100));    // 40 pixels of it on the first
    // A window 800 wide at -770 ends at x = 30, so 30 pixels show. That is too few, where the 40
    // of the line before are enough.
    EXPECT_EQ(PlaceOnScreens(at(-770, 100), screens), std::nullopt);
    // The window reaches down to y = 700 and so overlaps the second screen, but its top at 100 is
    // above that screen's top at 200. What counts is the top edge, not an overlap anywhere.
    EXPECT_EQ(PlaceOnScreens(at(2000, 100), screens), std::nullopt);     // above the second screen
    EXPECT_EQ(PlaceOnScreens(at(100, 1100), screens), std::nullopt);     // below the first
    EXPECT_EQ(PlaceOnScreens(at(-3000, 100), screens), std::nullopt);    // a screen that is gone
    EXPECT_EQ(PlaceOnScreens(std::nullopt, screens), std::nullopt);
    // With no screens to go by there is no place to give, even for a position that was good
    // before.
    EXPECT_EQ(PlaceOnScreens(at(100, 100), {}), std::nullopt);
}

class PreferencesStoreTest : public testing::Test {
protected:
    // The order of these three members matters: each is initialised from the one above it, and
    // members are built in the order they are declared. The folder is only named here, not made,
    // so a store has to make both levels when it first writes.
    test::TempFolder temp_;
    const std::string folder_ = (temp_.Path() / "config" / "quillmere").string();
    const fs::path file_ = fs::path(folder_) / kPreferencesFileName;
};

TEST_F(PreferencesStoreTest, ANewUserHasTheDefaultsAndWhatIsSetLasts) {
    PreferencesStore first(folder_);
    // A missing file is what a new user has, so Load has nothing to tell and the defaults stand.
    EXPECT_EQ(first.Load(), "");
    EXPECT_EQ(first.Get(), Preferences{});
    EXPECT_EQ(first.Set(Preferences{}), "");
    EXPECT_FALSE(fs::exists(file_));  // the defaults are not written
    EXPECT_EQ(first.Set(Chosen()), "");
    ASSERT_TRUE(fs::exists(file_));

    // A new store on the same folder plays the next run of the program: what it returns can only
    // have come from the file.
    PreferencesStore second(folder_);
    EXPECT_EQ(second.Load(), "");
    EXPECT_EQ(second.Get(), Chosen());
    // The stamp is taken after Load and before Set, so an equal stamp afterwards shows that
    // setting the values already held leaves the file alone.
    const auto stamp = fs::last_write_time(file_);
    EXPECT_EQ(second.Set(Chosen()), "");  // the same: not written again
    EXPECT_EQ(fs::last_write_time(file_), stamp);
    Preferences changed = Chosen();
    changed.LastAirport = "KSYR (SYRACUSE HANCOCK INTL)";
    EXPECT_EQ(second.Set(changed), "");
    PreferencesStore third(folder_);
    EXPECT_EQ(third.Load(), "");
    EXPECT_EQ(third.Get(), changed);
    // Nothing but the file is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(PreferencesStoreTest, ADamagedFileGivesTheDefaultsSaidOnceAndIsReplacedAtTheNextChange) {
    test::WriteText(file_, "chart-style=diagram\n");
    PreferencesStore store(folder_);
    // Load returns the text meant for the user. It is checked in two pieces because the part in
    // brackets names the file, whose path differs from run to run.
    const std::string said = store.Load();
    EXPECT_NE(said.find("Your preferences could not be read ("), std::string::npos) << said;
    EXPECT_NE(said.find("is damaged): Quillmere starts with its defaults."), std::string::npos) << said;
    EXPECT_EQ(store.Get(), Preferences{});
    // The damage does not block saving: Set writes a good file over the bad one, and the next
    // store loads it without a word.
    EXPECT_EQ(store.Set(Chosen()), "");
    PreferencesStore again(folder_);
    EXPECT_EQ(again.Load(), "");
    EXPECT_EQ(again.Get(), Chosen());
}

TEST_F(PreferencesStoreTest, AFileThatCannotBeReadOrWrittenGivesTheDefaultsSaidOnce) {
    // A folder where the file should be: it can be neither read nor replaced.
    fs::create_directories(file_);
    PreferencesStore store(folder_);
    EXPECT_NE(store.Load().find("Your preferences could not be read ("), std::string::npos);
    EXPECT_EQ(store.Get(), Preferences{});
    const std::string said = store.Set(Chosen());
    EXPECT_NE(said.find("Your preferences could not be saved ("), std::string::npos) << said;
    EXPECT_EQ(store.Get(), Chosen());  // kept for the run
    Preferences changed = Chosen();
    changed.ChartStyle = chart::ChartStyle::Classic;
    // The style differs from the one held, so this is not skipped as an unchanged value. It gives
    // no text because the failure was already told by the Set before it.
    EXPECT_EQ(store.Set(changed), "");  // said once
    // The failed saves have left the folder that stands in the file's place as it was.
    EXPECT_TRUE(fs::is_directory(file_));

    // A folder that cannot be made (a file is in its place).
    test::WriteText(temp_.Path() / "plain", "x");
    PreferencesStore nowhere((temp_.Path() / "plain" / "quillmere").string());
    // Loading finds no file and takes that for a new user, so only the later Set, which has to
    // make the folder, has something to tell.
    EXPECT_EQ(nowhere.Load(), "");
    EXPECT_NE(nowhere.Set(Chosen()).find("Your preferences could not be saved ("), std::string::npos);

    PreferencesStore unknown("");
    EXPECT_NE(unknown.Load().find("could not be read"), std::string::npos);
    EXPECT_NE(unknown.Set(Chosen()).find("could not be saved"), std::string::npos);
}

#ifndef _WIN32
TEST(ConfigFolder, TheXdgRules) {
    // The first argument wins only when it is an absolute path. Otherwise .config under the home
    // folder is used, and a home that is itself relative or missing gives no folder at all.
    EXPECT_EQ(platform::ConfigFolderFor("/x/config", "/home/p"), "/x/config/quillmere");
    EXPECT_EQ(platform::ConfigFolderFor("relative", "/home/p"), "/home/p/.config/quillmere");
    EXPECT_EQ(platform::ConfigFolderFor("", "/home/p"), "/home/p/.config/quillmere");
    EXPECT_EQ(platform::ConfigFolderFor(nullptr, "/home/p"), "/home/p/.config/quillmere");
    EXPECT_EQ(platform::ConfigFolderFor(nullptr, "home"), "");
    EXPECT_EQ(platform::ConfigFolderFor(nullptr, nullptr), "");
}
#else
TEST(ConfigFolder, TheLocalApplicationData) {
    char value[260];
    const DWORD length = GetEnvironmentVariableA("LOCALAPPDATA", value, sizeof value);
    // A length of 0 would mean the variable could not be read. On success the length leaves out
    // the closing zero, which is why the string below is built from value and length.
    ASSERT_GT(length, 0u);
    EXPECT_EQ(platform::UserConfigFolder(), std::string(value, length) + "\\Quillmere");
}
#endif

}  // namespace
}  // namespace qmr
