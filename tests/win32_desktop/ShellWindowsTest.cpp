// SPDX-License-Identifier: GPL-3.0-or-later
// The splash, setup, chooser and about windows of quillmere.exe, driven by
// the messages a user's clicks and keys become, under Wine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "WindowTestSupport.h"
#include "platform/FileSystem.h"
#include "session/Messages.h"
#include "session/Preferences.h"
#include "session/SettingsFile.h"
#include "win32_desktop/AboutWindow.h"
#include "win32_desktop/ChartWindow.h"
#include "win32_desktop/ChooserWindow.h"
#include "win32_desktop/SetupWindow.h"
#include "win32_desktop/SplashWindow.h"
#include "win32_desktop/WideText.h"

namespace qmr::win32_desktop::testing {
namespace {

using ::testing::ElementsAre;

// Expected value for a message box. Comparing whole ShownMessage values checks title, icon and
// text at once, so a message with the right words but another icon fails.
ShownMessage Info(const std::string& text) { return {kMessageTitle, MessageIcon::Information, text}; }

// Inheriting ProgramFixture lets the tests use Shell, State, Messages, Folder and EndCalled as
// their own members. GoogleTest constructs a new object for each test, so nothing a test does to
// the shell carries over to the next one. A test that needs a second program creates another
// ProgramFixture as a local.
class ShellWindows : public ::testing::Test, public ProgramFixture {};

TEST_F(ShellWindows, SplashShowsTheVersionAndHandsOverToTheSetupWithoutSettings) {
    Shell->Start();
    SplashWindow* splash = Shell->Splash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->ControlText(SplashWindow::kLabel1), "QUILLMERE VERSION 1.1");
    EXPECT_TRUE(splash->TimerOn());
    EXPECT_TRUE(splash->IsShown());
    // Checks the default of a newly made ProgramTimings, not the time this shell runs with. No
    // test waits for it: the timer message is sent by hand.
    EXPECT_EQ(ProgramTimings{}.SplashMs, 3000u);

    // SendMessageW to a window of the same thread runs its procedure before returning, so the
    // hand-over is complete on the next line. The splash pointer is stale from here on, which is
    // why the checks ask the Shell again.
    SendMessageW(splash->Handle(), WM_TIMER, SplashWindow::kTimer1, 0);
    EXPECT_EQ(Shell->Splash(), nullptr);
    ASSERT_NE(Shell->Setup(), nullptr);
    EXPECT_TRUE(Shell->Setup()->IsShown());
    EXPECT_EQ(Shell->Chooser(), nullptr);
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_FALSE(Shell->Ended());  // the splash closing for the hand-over ends nothing
}

TEST_F(ShellWindows, FirstRunWritesTheSettingsThenTheChooserScansToDone) {
    // The returned path is what the opened folder must read as. The search below relies on its
    // last part being FS2002.
    const std::string fs = WriteDemoSimulator(Folder.Path());
    Shell->Start();
    SendMessageW(Shell->Splash()->Handle(), WM_TIMER, SplashWindow::kTimer1, 0);
    SetupWindow* setup = Shell->Setup();
    ASSERT_NE(setup, nullptr);
    HWND window = setup->Handle();
    EXPECT_EQ(setup->Text(), "Settings");
    EXPECT_TRUE(IsChecked(setup->Control(SetupWindow::kOption1)));
    // The lists open on the current folder's drive and the folder itself.
    const std::string current = std::filesystem::current_path().string();
    EXPECT_EQ(setup->ControlText(SetupWindow::kText1), current);
    const std::vector<std::string> drives = ComboRows(setup->Control(SetupWindow::kDrive1));
    ASSERT_FALSE(drives.empty());
    const LRESULT drive = SendMessageW(setup->Control(SetupWindow::kDrive1), CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives -1 when nothing is selected. Without this stop the cast to size_t would
    // turn that into a huge index into drives.
    ASSERT_GE(drive, 0);
    // Compares the drive letter and colon, such as "C:", so whatever else the row shows after them
    // does not matter.
    EXPECT_EQ(drives[static_cast<size_t>(drive)].substr(0, 2), current.substr(0, 2));

    // Another drive opens at its root; the folder list's double click opens a folder.
    SendMessageW(setup->Control(SetupWindow::kDrive1), CB_SETCURSEL, 0, 0);
    // CB_SETCURSEL does not tell the parent about the change as a user's choice does, so the
    // notification has to be sent separately. The same holds for LB_SETCURSEL and the double click
    // below.
    Notify(window, SetupWindow::kDrive1, CBN_SELCHANGE);
    EXPECT_EQ(setup->ControlText(SetupWindow::kText1), drives[0].substr(0, 2) + "\\");
    setup->SetFolder(Folder.Path().string());
    // Stays -1 when no entry has the name. The index found in FolderEntries() is then used as the
    // list box row, so entries and rows must keep the same order and count.
    int fsRow = -1;
    for (size_t i = 0; i < setup->FolderEntries().size(); ++i)
        if (setup->FolderEntries()[i].Name == "FS2002") fsRow = static_cast<int>(i);
    ASSERT_GE(fsRow, 0);
    SendMessageW(setup->Control(SetupWindow::kDir1), LB_SETCURSEL, static_cast<WPARAM>(fsRow), 0);
    Notify(window, SetupWindow::kDir1, LBN_DBLCLK);
    EXPECT_EQ(setup->ControlText(SetupWindow::kText1), fs);
    // The open folder is the list's selection.
    const LRESULT selected = SendMessageW(setup->Control(SetupWindow::kDir1), LB_GETCURSEL, 0, 0);
    ASSERT_GE(selected, 0);
    EXPECT_EQ(setup->FolderEntries()[static_cast<size_t>(selected)].Path, fs);

    // This one click writes the file, shows the message, closes the setup and opens the chooser.
    // Neither setup nor window may be used after it.
    Click(window, SetupWindow::kCommand1);
    ASSERT_FALSE(Messages.Shown.empty());
    EXPECT_EQ(Messages.Shown[0], Info("Settings file created successfully!"));
    SettingsRecord written;
    ASSERT_EQ(ReadSettingsFile(kSettingsFileName, written), SettingsLoad::Loaded);
    // The folder must arrive in two places, the file read back from disk and the running State, so
    // a change to one of them alone is caught here.
    EXPECT_EQ(written, NewSettings(1, fs));
    EXPECT_EQ(State.FsPath, fs);
    EXPECT_EQ(Shell->Setup(), nullptr);
    EXPECT_FALSE(Shell->Ended());

    ChooserWindow* chooser = Shell->Chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->Text(), "Choosing an airport");
    EXPECT_EQ(chooser->ControlText(ChooserWindow::kText1), "-None-");
    EXPECT_EQ(chooser->ControlText(ChooserWindow::kCombo1), kChooserPlaceholder);
    EXPECT_TRUE(chooser->ScanTimerOn());

    // The scan runs inside this call: the status goes from "-None-" to "Done" before it returns,
    // and no message loop is needed.
    SendMessageW(chooser->Handle(), WM_TIMER, ChooserWindow::kReadSceneriesPaths, 0);
    EXPECT_FALSE(chooser->ScanTimerOn());  // once per load
    EXPECT_EQ(chooser->ControlText(ChooserWindow::kText1), "Done");
    // The casts give the braced list a single element type, as the ids are enumerators. The
    // streamed id tells which control was left disabled.
    for (const int id : {int(ChooserWindow::kCombo1), int(ChooserWindow::kCommand3), int(ChooserWindow::kCommand2)})
        EXPECT_TRUE(IsWindowEnabled(chooser->Control(id))) << id;
    // ElementsAre checks the count and the order too. One matcher serves the chooser's own items
    // and the combo box rows, because a row number has to mean the same item in both. A control
    // that sorted by its own rules could break that.
    const auto items = ElementsAre("EGLL (LONDON HEATHROW AIRPORT)", "KMIA (MIAMI INTERNATIONAL AIRPORT)",
                                   "KPBI (PRESIDENT DONALD J. TRUMP INTERNATIONAL AIRPORT)",
                                   "KSYR (SYRACUSE HANCOCK INTERNATIONAL AIRPORT)");
    EXPECT_THAT(chooser->Items(), items);
    EXPECT_THAT(ComboRows(chooser->Control(ChooserWindow::kCombo1)), items);
    // The list's order is ours, not the control's sort.
    EXPECT_EQ(GetWindowLongW(chooser->Control(ChooserWindow::kCombo1), GWL_STYLE) & CBS_SORT, 0);
    // A relative name, so the scan's file is looked for in the folder that is current at this
    // point.
    EXPECT_TRUE(std::filesystem::exists("all_fs_airports.dat"));
    for (const ShownMessage& shown : Messages.Shown) EXPECT_EQ(shown.Title, kMessageTitle);
}

// The splash, the setup and the chooser hold their controls within their client areas.
TEST_F(ShellWindows, EachShellWindowsClientAreaHoldsItsControlsApart) {
    Shell->Start();
    ExpectControlsFit(Shell->Splash()->Handle(), "splash");
    SendMessageW(Shell->Splash()->Handle(), WM_TIMER, SplashWindow::kTimer1, 0);
    ASSERT_NE(Shell->Setup(), nullptr);
    ExpectControlsFit(Shell->Setup()->Handle(), "setup");
    // The test's own shell has no settings file and has stopped at the setup, so the chooser is
    // reached through a second fixture that has one from the start.
    ProgramFixture withSettings;
    withSettings.WriteDemoSettings();
    ExpectControlsFit(withSettings.ChooserAfterScan().Handle(), "chooser");
}

// Folder names are the system's wide names: shown and stored through
// UTF-8, never the ANSI code page.
TEST_F(ShellWindows, TheFolderListShowsAndOpensNamesBeyondAscii) {
    const std::u8string cafe = u8"Caf\u00e9 \u00c5";
    // A path built from a u8 string is converted from UTF-8 to the system's wide form. Built from
    // a plain char string it would pass through the code page, and the accented letters could
    // change.
    std::filesystem::create_directory(Folder.Path() / cafe);
    // A second folder, so that finding the row really depends on the name and not on there being
    // just one entry.
    std::filesystem::create_directory(Folder.Path() / u8"plain");
    Shell->Start();
    SendMessageW(Shell->Splash()->Handle(), WM_TIMER, SplashWindow::kTimer1, 0);
    SetupWindow* setup = Shell->Setup();
    ASSERT_NE(setup, nullptr);
    // u8string() returns a temporary of char8_t. The copy into std::string is finished within the
    // statement, so the pointer is not used after the temporary goes.
    const std::string root(reinterpret_cast<const char*>(Folder.Path().u8string().c_str()));
    setup->SetFolder(root);
    const std::string name(reinterpret_cast<const char*>(cafe.c_str()));
    int row = -1;
    for (size_t i = 0; i < setup->FolderEntries().size(); ++i)
        if (setup->FolderEntries()[i].Name == name) row = static_cast<int>(i);
    ASSERT_GE(row, 0) << "no entry for the folder";
    HWND list = setup->Control(SetupWindow::kDir1);
    // LB_GETTEXTLEN leaves out the terminating null, hence the extra character. LB_GETTEXT returns
    // the length without it, and the resize cuts it off again. A row holding just the six-letter
    // name needs a buffer of 7 and ends at size 6.
    std::wstring text(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, row, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()))));
    EXPECT_NE(text.find(L"Caf\u00e9 \u00c5"), std::wstring::npos);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    Notify(setup->Handle(), SetupWindow::kDir1, LBN_DBLCLK);
    EXPECT_EQ(setup->ControlText(SetupWindow::kText1), root + "\\" + name);
    Click(setup->Handle(), SetupWindow::kCommand1);
    SettingsRecord written;
    ASSERT_EQ(ReadSettingsFile(kSettingsFileName, written), SettingsLoad::Loaded);
    // The text box reads back as UTF-8, but the settings record holds Windows-1252: the e with
    // acute is the two bytes C3 A9 in the first and the single byte E9 in the second.
    // Dereferencing the result needs a path that converts in full, so the letters of the folder
    // name must exist in that code page.
    EXPECT_EQ(written.FsPath, *platform::Windows1252FromUtf8(root + "\\" + name));
}

TEST_F(ShellWindows, ClosingTheSetupEarlyDeletesTheFileAndEndsTheProgram) {
    Shell->Start();
    SendMessageW(Shell->Splash()->Handle(), WM_TIMER, SplashWindow::kTimer1, 0);
    ASSERT_NE(Shell->Setup(), nullptr);
    // Puts a file in place while the setup is open, so that the check after the close proves a
    // deletion and not merely that nothing was written.
    test::WriteText(kSettingsFileName, "partial");
    SendMessageW(Shell->Setup()->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(std::filesystem::exists(kSettingsFileName));
    // A single matcher in ElementsAre also means that exactly one message was shown.
    EXPECT_THAT(Messages.Shown, ElementsAre(Info("You didn't finish setup process, program will end")));
    EXPECT_TRUE(Shell->Ended());
    EXPECT_TRUE(EndCalled);
}

TEST_F(ShellWindows, CloseProgramAndTheCloseBoxEndTheProgram) {
    for (const bool byCloseBox : {false, true}) {
        SCOPED_TRACE(byCloseBox ? "close box" : "CLOSE_PROGRAM");
        // A new program for each way of closing, since a shell that has ended cannot show whether
        // the second way ends it too.
        ProgramFixture fixture;
        fixture.WriteDemoSettings();
        ChooserWindow& chooser = fixture.ChooserAfterScan();
        ASSERT_GT(fixture.State.AirportCount, 0);
        if (byCloseBox)
            SendMessageW(chooser.Handle(), WM_CLOSE, 0, 0);
        else
            Click(chooser.Handle(), ChooserWindow::kCommand2);
        // Ending cuts the database down to one element instead of emptying it, so a check with
        // empty() would fail here.
        EXPECT_EQ(fixture.State.AirportDb.size(), 1u);
        EXPECT_TRUE(fixture.Shell->Ended());
        EXPECT_TRUE(fixture.EndCalled);
        // The chooser object is asked after its window has closed, so here it must outlive the
        // window.
        EXPECT_FALSE(chooser.IsOpen());
    }
}

TEST_F(ShellWindows, GetAirportActsOnlyOnASelectedItem) {
    WriteDemoSettings();
    ChooserWindow& chooser = ChooserAfterScan();
    // Counted after the scan, so messages shown on the way to this point do not affect the
    // comparison below.
    const size_t messages = Messages.Shown.size();
    // None of the three is the full text of an item. "KSY" begins just one airport, KSYR, yet the
    // button does not complete it.
    for (const std::string& typed : {std::string(kChooserPlaceholder), std::string("KSY"), std::string("")}) {
        SetWindowTextW(chooser.Control(ChooserWindow::kCombo1), Wide(typed).c_str());
        Click(chooser.Handle(), ChooserWindow::kCommand3);
        EXPECT_EQ(Shell->Chart(), nullptr) << typed;
    }
    EXPECT_TRUE(chooser.IsShown());
    EXPECT_EQ(State.CurrentAirport.Ident, "");
    // The heads hold one element more than the count: with 4 airports the size is 5. The refused
    // clicks must leave them whole, because the next valid choice still needs them.
    EXPECT_EQ(State.AirportDbHeads.size(), static_cast<size_t>(State.AirportCount) + 1);  // not released
    EXPECT_EQ(Messages.Shown.size(), messages);

    // Rows follow the sorted list: 0 is EGLL, 1 is KMIA.
    ChooseRow(chooser, 1);  // KMIA, inside the class B rings
    // A successful click closes the chooser, so the reference is dead afterwards and the remaining
    // checks go through Shell and State.
    Click(chooser.Handle(), ChooserWindow::kCommand3);
    EXPECT_EQ(State.CurrentAirport.Ident, "KMIA");
    EXPECT_GT(State.AirspaceCount, 0);
    EXPECT_TRUE(State.AirportDbHeads.empty());  // released
    EXPECT_EQ(Shell->Chooser(), nullptr);
    ASSERT_NE(Shell->Chart(), nullptr);
    EXPECT_TRUE(Shell->Chart()->IsShown());
    EXPECT_FALSE(Shell->Ended());
}

TEST_F(ShellWindows, EnterInTheListPressesGetAirport) {
    WriteDemoSettings();
    ChooserWindow& chooser = ChooserAfterScan();
    ChooseRow(chooser, 3);  // KSYR
    // The key as the message loop hands it over: to the list's field, through IsDialogMessage.
    HWND field = GetWindow(chooser.Control(ChooserWindow::kCombo1), GW_CHILD);
    ASSERT_NE(field, nullptr);
    SetFocus(field);
    MSG key{field, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageW(chooser.Handle(), &key));
    ASSERT_NE(Shell->Chart(), nullptr);
    EXPECT_EQ(State.CurrentAirport.Ident, "KSYR");
}

// The message loop's order for a key: the window's own keys, then the dialog keys.
bool Deliver(const MSG& message) {
    Window* window = Window::OfRoot(message.hwnd);
    if (window && window->TakeKey(message)) return true;
    return IsDialogMessageW(GetAncestor(message.hwnd, GA_ROOT), const_cast<MSG*>(&message)) != FALSE;
}

// Enter takes the only match of the typed text, with its drop-down open,
// at once: not one Enter for the drop-down and one for GET AIRPORT.
TEST_F(ShellWindows, EnterAfterTypingTakesTheOnlyMatchAndWaitsAmongSeveral) {
    WriteDemoSettings();
    ChooserWindow& chooser = ChooserAfterScan();
    HWND combo = chooser.Control(ChooserWindow::kCombo1);
    HWND field = GetWindow(combo, GW_CHILD);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(GetFocus(), field);  // the scan's end gave the field the focus
    const MSG enter{field, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
    // Three items contain this word: KMIA, KPBI and KSYR. Enter is reported as taken but opens
    // none of them.
    SetWindowTextW(combo, L"international");
    // A combo box reports CBN_EDITCHANGE for a user's edit. Since SetWindowTextW stands in for the
    // typing, the test sends it; without it the matches would not be worked out for the new text.
    Notify(chooser.Handle(), ChooserWindow::kCombo1, CBN_EDITCHANGE);
    const size_t shown = Messages.Shown.size();
    EXPECT_TRUE(Deliver(enter));
    EXPECT_EQ(Shell->Chart(), nullptr);
    EXPECT_EQ(chooser.ControlText(ChooserWindow::kCombo1), "international");  // kept, nothing said
    EXPECT_EQ(Messages.Shown.size(), shown);
    // KSYR holds "syr" twice, in its code and in its city, and still counts as one match.
    SetWindowTextW(combo, L"syr");
    Notify(chooser.Handle(), ChooserWindow::kCombo1, CBN_EDITCHANGE);
    EXPECT_TRUE(Deliver(enter));
    ASSERT_NE(Shell->Chart(), nullptr);
    EXPECT_EQ(State.CurrentAirport.Ident, "KSYR");
}

TEST_F(ShellWindows, ATextThatFindsNothingSaysNoAirportMatchesUntilItFindsAgain) {
    WriteDemoSettings();
    ChooserWindow& chooser = ChooserAfterScan();
    HWND combo = chooser.Control(ChooserWindow::kCombo1);
    SetWindowTextW(combo, L"syrz");
    Notify(chooser.Handle(), ChooserWindow::kCombo1, CBN_EDITCHANGE);
    EXPECT_EQ(chooser.ControlText(ChooserWindow::kText1), kNoAirportMatches);
    // One letter fewer than before. The search has to start again from the full list here:
    // narrowing the previous matches, which were none, would find nothing.
    SetWindowTextW(combo, L"syr");
    Notify(chooser.Handle(), ChooserWindow::kCombo1, CBN_EDITCHANGE);
    EXPECT_EQ(chooser.ControlText(ChooserWindow::kText1), kDoneStatus);
}

// The preferences in a folder of the test's own, never the user's.
TEST_F(ShellWindows, TheAirportOpenedLastIsOfferedAtTheNextScanAndEnterOpensIt) {
    WriteDemoSettings();
    // A local of the test body is destroyed before the fixture's Shell, while the flow goes on
    // using the store after UsePreferences. End() must therefore stay the last statement.
    PreferencesStore store((Folder.Path() / "config").string());
    Shell->Flow().UsePreferences(store, State);
    OpenChart("KMIA");
    // The full text of the list item is kept, not just the code, so it can go straight back into
    // the field at the next scan.
    EXPECT_EQ(store.Get().LastAirport, "KMIA (MIAMI INTERNATIONAL AIRPORT)");
    Shell->Flow().ChangeAirport();
    ChooserWindow* chooser = Shell->Chooser();
    ASSERT_NE(chooser, nullptr);
    chooser->Read_Sceneries_Paths_Tick();
    EXPECT_EQ(chooser->ControlText(ChooserWindow::kCombo1), "KMIA (MIAMI INTERNATIONAL AIRPORT)");
    // Cleared so that KMIA below can come only from the second opening and not be left over from
    // the first.
    State.CurrentAirport = {};
    HWND field = GetWindow(chooser->Control(ChooserWindow::kCombo1), GW_CHILD);
    EXPECT_TRUE(Deliver(MSG{field, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}}));
    EXPECT_EQ(State.CurrentAirport.Ident, "KMIA");
    Shell->End();  // the program ends before the test's store goes
}

// The chart's menu item builds the database again in a new chooser; the
// chart's client area is kept as it closes and the next chart opens at it.
TEST_F(ShellWindows, TheRebuildItemsAskTheBuildAndTheChartsClientAreaIsKept) {
    WriteDemoSettings();
    PreferencesStore store((Folder.Path() / "config").string());
    Shell->Flow().UsePreferences(store, State);
    ChartWindow& chart = OpenChart("KSYR");
    const SIZE design = chart.ClientSize();
    RECT outer{};
    GetWindowRect(chart.Handle(), &outer);
    // SetWindowPos takes the outer size. The frame around the client area stays as it is, so
    // adding 120 and 90 outside adds the same inside, which is what the stored width and height
    // are compared with.
    SetWindowPos(chart.Handle(), nullptr, 50, 60, outer.right - outer.left + 120, outer.bottom - outer.top + 90,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // The high word 0 with a zero lParam marks a menu command. The chart closes while handling it,
    // so the reference is not used again.
    SendMessageW(chart.Handle(), WM_COMMAND, MAKEWPARAM(ChartWindow::kRebuildDb, 0), 0);
    EXPECT_TRUE(State.RebuildAsked);
    ASSERT_TRUE(store.Get().ChartWindow.has_value());
    EXPECT_EQ(store.Get().ChartWindow->Width, design.cx + 120);
    EXPECT_EQ(store.Get().ChartWindow->Height, design.cy + 90);
    ChooserWindow* chooser = Shell->Chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(Shell->Chart(), nullptr);
    chooser->Read_Sceneries_Paths_Tick();
    // The scan consumes the request. If the flag stayed set, the next check could not tell whether
    // the chooser's own menu item had set it.
    EXPECT_FALSE(State.RebuildAsked);
    SendMessageW(chooser->Handle(), WM_COMMAND, MAKEWPARAM(ChooserWindow::kRebuildDb, 0), 0);
    EXPECT_TRUE(State.RebuildAsked);
    // Asked for again because handling the command may have replaced the chooser; the old pointer
    // cannot be relied on.
    chooser = Shell->Chooser();
    ASSERT_NE(chooser, nullptr);
    chooser->Read_Sceneries_Paths_Tick();
    chooser->Command3Click();  // the last airport, offered
    ASSERT_NE(Shell->Chart(), nullptr);
    EXPECT_EQ(Shell->Chart()->ClientSize().cx, design.cx + 120);
    EXPECT_EQ(Shell->Chart()->ClientSize().cy, design.cy + 90);
    Shell->End();  // the program ends before the test's store goes
}

// Enter in the setup's folder list opens the folder, as a double click
// does; the default button "NEXT STEP --->" does not take it.
TEST_F(ShellWindows, EnterInTheFolderListOpensTheFolder) {
    // An empty folder is enough here, as nothing reads its contents.
    std::filesystem::create_directory(Folder.Path() / "FS2002");
    Shell->Start();
    SendMessageW(Shell->Splash()->Handle(), WM_TIMER, SplashWindow::kTimer1, 0);
    SetupWindow* setup = Shell->Setup();
    ASSERT_NE(setup, nullptr);
    setup->SetFolder(Folder.Path().string());
    int row = -1;
    for (size_t i = 0; i < setup->FolderEntries().size(); ++i)
        if (setup->FolderEntries()[i].Name == "FS2002") row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    HWND list = setup->Control(SetupWindow::kDir1);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SetFocus(list);
    EXPECT_TRUE(Deliver(MSG{list, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}}));
    EXPECT_EQ(setup->ControlText(SetupWindow::kText1), (Folder.Path() / "FS2002").string());
    // These checks tell opening a folder apart from pressing the default button, which would have
    // written the file, shown a message and closed the setup.
    EXPECT_FALSE(std::filesystem::exists(kSettingsFileName));
    EXPECT_TRUE(Messages.Shown.empty());
    EXPECT_EQ(Shell->Setup(), setup);
}

// Esc closes the about window (the options window: the chart's tests).
TEST_F(ShellWindows, EscClosesTheAboutWindow) {
    WriteDemoSettings();
    // Leaves the chooser open under the about window, so closing the latter must not end the
    // program.
    ChooserAfterScan();
    Shell->Flow().ShowAbout();
    AboutWindow* about = Shell->About();
    ASSERT_NE(about, nullptr);
    SetFocus(about->Control(AboutWindow::kCommand1));
    EXPECT_TRUE(Deliver(MSG{about->Control(AboutWindow::kCommand1), WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}}));
    EXPECT_EQ(Shell->About(), nullptr);
    EXPECT_FALSE(Shell->Ended());  // the chooser is still open
}

// Typing leaves in the list the items that hold the text anywhere, and
// choosing one of them selects it.
TEST_F(ShellWindows, TypingFindsItemsByAnyPartOfTheirTextAndChoosingSelects) {
    WriteDemoSettings();
    ChooserWindow& chooser = ChooserAfterScan();
    HWND combo = chooser.Control(ChooserWindow::kCombo1);
    struct Case {
        std::string Typed;
        std::vector<std::string> Matches;
    };
    const std::vector<std::string> all = chooser.Items();
    // Case is ignored, and the order of the cases matters: the empty text comes right after one
    // without matches, so the list must recover from being empty.
    const std::vector<Case> cases = {
        {"ksy", {"KSYR (SYRACUSE HANCOCK INTERNATIONAL AIRPORT)"}},
        {"heathrow", {"EGLL (LONDON HEATHROW AIRPORT)"}},
        {"International", {"KMIA (MIAMI INTERNATIONAL AIRPORT)", "KPBI (PRESIDENT DONALD J. TRUMP INTERNATIONAL AIRPORT)",
                           "KSYR (SYRACUSE HANCOCK INTERNATIONAL AIRPORT)"}},
        {"zzz", {}},
        {"", all},  // an empty field gives the whole list back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        SetWindowTextW(combo, Wide(c.Typed).c_str());
        Notify(chooser.Handle(), ChooserWindow::kCombo1, CBN_EDITCHANGE);
        EXPECT_EQ(ComboRows(combo), c.Matches);
        EXPECT_EQ(chooser.ShownItems(), c.Matches);
        // Refilling a combo box can disturb its text field, and that would destroy what the user
        // is typing.
        EXPECT_EQ(chooser.ControlText(ChooserWindow::kCombo1), c.Typed);  // the user's text stays
        if (c.Matches.empty()) {
            EXPECT_FALSE(chooser.SelectedItem().has_value());
            // Without matches the row below would be 0 - 1, that is -1, so there is nothing to
            // choose.
            continue;
        }
        // Takes the last row shown. For "International" that is row 2, KSYR, while row 2 of the
        // full list is KPBI, so a row looked up in the wrong list shows up here.
        ChooseRow(chooser, static_cast<int>(c.Matches.size()) - 1);
        EXPECT_EQ(chooser.ControlText(ChooserWindow::kCombo1), c.Matches.back());
        EXPECT_EQ(chooser.SelectedItem(), c.Matches.back());
        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    }
}

// A large world: a keystroke puts only the first rows of its matches in the
// list, the rest follow a step at a time, up to the most the list holds;
// what is chosen from the rows there is the item of that row. Typing on
// narrows the matches down to those of the longer text.
TEST_F(ShellWindows, ManyMatchesFillTheListInStepsUpToItsMost) {
    WriteDemoSettings();
    ChooserWindow& chooser = ChooserAfterScan();
    HWND combo = chooser.Control(ChooserWindow::kCombo1);
    std::vector<std::string> items;
    // Runs from "K100000 (FIELD 0)" to "K124999 (FIELD 2)". The numbers have equal width, so
    // sorting keeps the order in which the items were made.
    for (int i = 0; i < 25000; ++i) items.push_back("K" + std::to_string(100000 + i) + " (FIELD " + std::to_string(i % 7) + ")");
    chooser.SetAirportList(items);
    SetWindowTextW(combo, L"field");
    Notify(chooser.Handle(), ChooserWindow::kCombo1, CBN_EDITCHANGE);
    // ShownItems() counts the matches, here 25000, while FilledRows() counts the rows already put
    // into the control. The two differ until the filling catches up or reaches the limit.
    EXPECT_EQ(chooser.ShownItems().size(), items.size());
    EXPECT_EQ(chooser.FilledRows(), ChooserWindow::kFirstRows);
    EXPECT_EQ(ComboRows(combo).size(), ChooserWindow::kFirstRows);
    // Calls the filling step directly instead of waiting for it. The limit of 100 makes a step
    // that adds nothing end in a failed check instead of an endless loop.
    for (int step = 0; step < 100 && chooser.FilledRows() < ChooserWindow::kMostRows; ++step) chooser.FillRest();
    EXPECT_EQ(chooser.FilledRows(), ChooserWindow::kMostRows);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), LRESULT(ChooserWindow::kMostRows));
    chooser.FillRest();  // nothing more
    EXPECT_EQ(chooser.FilledRows(), ChooserWindow::kMostRows);
    ChooseRow(chooser, int(ChooserWindow::kMostRows) - 1);
    EXPECT_EQ(chooser.SelectedItem(), chooser.ShownItems()[ChooserWindow::kMostRows - 1]);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);

    // A letter more: the matches of "field 3", and a list that holds them all.
    SetWindowTextW(combo, L"field 3");
    Notify(chooser.Handle(), ChooserWindow::kCombo1, CBN_EDITCHANGE);
    // The expected result comes from a plain search of the full list, so narrowing must give the
    // same items in the same order as searching afresh. Every seventh item matches, 3571 in total;
    // kMostRows has to be at least that, or the loop below would not end.
    std::vector<std::string> threes;
    for (const std::string& item : chooser.Items())
        if (item.find("FIELD 3") != std::string::npos) threes.push_back(item);
    EXPECT_EQ(chooser.ShownItems(), threes);
    while (chooser.FilledRows() < threes.size()) chooser.FillRest();
    EXPECT_EQ(ComboRows(combo), threes);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(ShellWindows, TheListShowsTheEightBitTextsAndGetAirportComparesTheirBytes) {
    WriteDemoSettings();
    ChooserWindow& chooser = ChooserAfterScan();
    HWND combo = chooser.Control(ChooserWindow::kCombo1);
    // The items are 8-bit text in which C9 is the accented capital E; read back from the control
    // as UTF-8 it is C3 89. The list comes back sorted, and the duplicate is kept.
    chooser.SetAirportList({"LFPG (A\xC9ROPORT CDG)", "EDDF (FRANKFURT)", "LFPG (A\xC9ROPORT CDG)"});
    EXPECT_THAT(chooser.Items(), ElementsAre("EDDF (FRANKFURT)", "LFPG (A\xC9ROPORT CDG)", "LFPG (A\xC9ROPORT CDG)"));
    EXPECT_THAT(ComboRows(combo), ElementsAre("EDDF (FRANKFURT)", "LFPG (A\xC3\x89ROPORT CDG)",
                                              "LFPG (A\xC3\x89ROPORT CDG)"));
    // Found by the accented letter in the other case.
    SetWindowTextW(combo, L"a\u00e9ro");
    // The typed letter is E9 and the one in the items is C9, so ignoring case has to work beyond
    // ASCII. Both copies of the duplicate are found.
    Notify(chooser.Handle(), ChooserWindow::kCombo1, CBN_EDITCHANGE);
    EXPECT_EQ(ComboRows(combo).size(), 2u);

    struct Case {
        int Row;
        std::string Field;
        std::optional<std::string> Selected;
    };
    // Brings back the whole list, so that rows 0 and 1 in the cases are EDDF and the first LFPG
    // again.
    SetWindowTextW(combo, L"");
    Notify(chooser.Handle(), ChooserWindow::kCombo1, CBN_EDITCHANGE);
    // The text in the field decides, not the selected row: row 0 with its text cut short selects
    // nothing, while no row with the full text typed does select. The result has the item's own
    // bytes, not the UTF-8 of the field.
    const std::vector<Case> cases = {
        {1, "LFPG (A\xC3\x89ROPORT CDG)", "LFPG (A\xC9ROPORT CDG)"},
        {-1, "EDDF (FRANKFURT)", "EDDF (FRANKFURT)"},  // typed out in full
        {0, "EDDF (FRANK", std::nullopt},              // edited after choosing
        {-1, "eddf (frankfurt)", std::nullopt},        // the exact text only
        {-1, "\xE2\x82\xAC\xF0\x9F\x9B\xAB", std::nullopt},  // a character no item can hold
        {-1, kChooserPlaceholder, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        // Must come before the text is set, because selecting a row writes that row's text into
        // the field. A row of -1 clears the selection.
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(c.Row), 0);
        SetWindowTextW(combo, Wide(c.Field).c_str());
        EXPECT_EQ(chooser.SelectedItem(), c.Selected);
    }
}

TEST_F(ShellWindows, AboutOpensModelessTopmostAtTheTopLeftFromTheChooser) {
    WriteDemoSettings();
    ChooserWindow& chooser = ChooserAfterScan();
    HMENU bar = GetMenu(chooser.Handle());
    EXPECT_EQ(MenuText(bar, 0), "&Database");
    EXPECT_EQ(MenuText(GetSubMenu(bar, 0), 0), "&Build the airport database again");
    EXPECT_EQ(MenuText(bar, 1), "&About");
    EXPECT_EQ(MenuText(GetSubMenu(bar, 1), 0), "&Quillmere v1.1");
    // Goes through the chooser's menu command, so the wiring of the item is covered, unlike
    // calling ShowAbout() on the flow.
    MenuCommand(chooser.Handle(), ChooserWindow::kAirptChVw);
    AboutWindow* about = Shell->About();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->Text(), "About Quillmere v1.1");
    EXPECT_EQ(about->ControlText(AboutWindow::kLabel1), "QUILLMERE VERSION 1.1");
    EXPECT_NE(GetWindowLongW(about->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(Frame(about->Handle()).left, 0);
    EXPECT_EQ(Frame(about->Handle()).top, 0);
    EXPECT_TRUE(chooser.IsShown());  // modeless
    Click(about->Handle(), AboutWindow::kCommand1);
    EXPECT_EQ(Shell->About(), nullptr);
    EXPECT_FALSE(Shell->Ended());  // the chooser is still open
}

TEST_F(ShellWindows, TheSessionsEndEndsTheProgram) {
    WriteDemoSettings();
    ChooserWindow& chooser = ChooserAfterScan();
    // TRUE means the session is really ending; FALSE would say that the end was called off.
    // Windows may stop the process once this message returns, so the ending has to be complete
    // within it.
    SendMessageW(chooser.Handle(), WM_ENDSESSION, TRUE, 0);
    EXPECT_TRUE(Shell->Ended());
    EXPECT_TRUE(EndCalled);
}

}  // namespace
}  // namespace qmr::win32_desktop::testing
