// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program's window flow and the chooser's rules, once for both
// faces, against a host and a chooser that record what they are asked.
#include "session/ProgramFlow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "../TempFolder.h"
#include "session/ChooserController.h"
#include "session/SettingsFile.h"

namespace qmr {
namespace {

using ::testing::ElementsAre;

// The window's number picks the name, so the names must stand in the order of the ProgramWindow
// values. A window added to one needs its name at the same place here.
const char* NameOf(ProgramWindow window) {
    static const char* const names[] = {"splash", "setup", "chooser", "chart", "options", "about"};
    return names[static_cast<int>(window)];
}

// Keeps every request, one line each, and which windows are up.
class RecordingHost : public ProgramHost {
public:
    void Open(ProgramWindow window) override {
        Events.push_back(std::string("open ") + NameOf(window));
        Shown.insert(window);
    }
    void CloseForHandOver(ProgramWindow window) override {
        // Recorded only when the window was up, since erase returns how many it removed. A test
        // that starts in the middle of the flow must therefore fill Shown first, or the hand-over
        // leaves no line.
        if (Shown.erase(window)) Events.push_back(std::string("hand over ") + NameOf(window));
    }
    void Raise(ProgramWindow window) override { Events.push_back(std::string("raise ") + NameOf(window)); }
    bool IsShown(ProgramWindow window) const override { return Shown.count(window) != 0; }
    void ShowMessage(const UserMessage& message) override { Events.push_back("message " + message.Text); }
    void Quit() override {
        Events.push_back("quit");
        // Quitting takes every window down at once, and none of them is reported to the flow as
        // closed by the user.
        Shown.clear();
    }
    // The user closing a window: gone, then its close rule tells the flow.
    void UserCloses(ProgramFlow& flow, ProgramWindow window) {
        // Taken out of Shown before the flow hears of it: the flow ends when no window is left, so
        // the one just closed must not count as still up.
        Shown.erase(window);
        flow.UserClosed(window);
    }
    std::vector<std::string> Events;
    std::set<ProgramWindow> Shown;
};

TEST(ProgramFlow, TheTimingsAreTheDesignsThreeSecondsOneSecondAndOneSecond) {
    const ProgramTimings timings;
    EXPECT_EQ(timings.SplashMs, 3000);
    EXPECT_EQ(timings.ScanDelayMs, 1000);
    EXPECT_EQ(timings.ChartTickMs, 1000);
}

TEST(ProgramFlow, TheSplashHandsOverByTheSettingsFile) {
    struct Case {
        const char* Name;
        bool Settings;
        bool Damaged;
        std::vector<std::string> Events;
    };
    const std::string damaged = std::string("message ") + kDamagedSettingsMessage;
    // Each case lists the full run of events. Both the case without a settings file and the
    // damaged one lead to the setup, but only the damaged one shows a message, after the splash
    // has gone and before the setup opens.
    for (const Case& c : std::vector<Case>{
             {"no settings", false, false, {"open splash", "hand over splash", "open setup"}},
             {"settings", true, false, {"open splash", "hand over splash", "open chooser"}},
             {"damaged", true, true, {"open splash", "hand over splash", damaged, "open setup"}},
         }) {
        SCOPED_TRACE(c.Name);
        test::TempFolder folder(true);
        if (c.Settings) {
            std::vector<uint8_t> bytes = *EncodeSettings(NewSettings(1, "C:\\FS"));
            // Three bytes are too few for settings, so the file is there but cannot be read.
            if (c.Damaged) bytes.resize(3);
            test::WriteBytes(kSettingsFileName, bytes);
        }
        AppState state;
        RecordingHost host;
        ProgramFlow flow(state, host);
        flow.Start();
        // Called directly in place of the splash timer, so the test does not wait out its three
        // seconds.
        flow.SplashTimeUp();
        EXPECT_EQ(host.Events, c.Events);
        EXPECT_FALSE(flow.Ended());  // the splash closing for the hand-over ends nothing
    }
}

TEST(ProgramFlow, EachHandOverShowsTheNextWindowBeforeTheLastOneCloses) {
    AppState state;
    RecordingHost host;
    ProgramFlow flow(state, host);
    // Put up by hand because the flow starts in the middle here: without it the host would record
    // no hand-over of the setup.
    host.Shown = {ProgramWindow::Setup};
    flow.SetupWritten();
    // The order differs from step to step. After the setup the chooser opens first and the setup
    // goes second; from chooser to chart, and from chart to chooser, the old window goes first.
    EXPECT_THAT(host.Events, ElementsAre("open chooser", "hand over setup"));
    host.Events.clear();
    flow.AirportChosen();
    EXPECT_THAT(host.Events, ElementsAre("hand over chooser", "open chart"));
    host.Events.clear();
    // Change -> Airport: a new chooser loads (and scans) every time.
    flow.ChangeAirport();
    EXPECT_THAT(host.Events, ElementsAre("hand over chart", "open chooser"));
    // Two of these hand-overs leave a moment with no window up. The flow must not take that for
    // the user closing the last one.
    EXPECT_FALSE(flow.Ended());
}

TEST(ProgramFlow, OptionsAndAboutOpenOnceAndAreRaisedAfterwards) {
    AppState state;
    RecordingHost host;
    ProgramFlow flow(state, host);
    // The first call opens the window and the host then answers that it is shown, so the second
    // call raises it instead of opening another. About goes by the same rule.
    flow.ShowOptions();
    flow.ShowOptions();
    flow.ShowAbout();
    flow.ShowAbout();
    EXPECT_THAT(host.Events, ElementsAre("open options", "raise options", "open about", "raise about"));
}

TEST(ProgramFlow, TheProgramEndsWhenTheUserClosesTheLastWindow) {
    AppState state;
    RecordingHost host;
    ProgramFlow flow(state, host);
    host.Shown = {ProgramWindow::Chart, ProgramWindow::Options, ProgramWindow::About};
    // The chart goes first on purpose: closing the main window does not end the program while
    // Options or About is up. Only the third close, which leaves Shown empty, brings the quit.
    host.UserCloses(flow, ProgramWindow::Chart);
    EXPECT_FALSE(flow.Ended());
    host.UserCloses(flow, ProgramWindow::About);
    EXPECT_FALSE(flow.Ended());
    host.UserCloses(flow, ProgramWindow::Options);
    EXPECT_TRUE(flow.Ended());
    EXPECT_THAT(host.Events, ElementsAre("quit"));
}

TEST(ProgramFlow, NothingOpensOnceEndedAndTheEndComesOnce) {
    AppState state;
    RecordingHost host;
    ProgramFlow flow(state, host);
    // Two calls to End give one quit, and every request after that leaves no event. That includes
    // UserClosed with no window up, which would otherwise be the case that ends the program.
    flow.End();
    flow.End();
    flow.Start();
    flow.SplashTimeUp();
    flow.SetupWritten();
    flow.AirportChosen();
    flow.ChangeAirport();
    flow.ShowOptions();
    flow.ShowAbout();
    flow.UserClosed(ProgramWindow::Chart);
    EXPECT_THAT(host.Events, ElementsAre("quit"));
}

// ---- The chooser.

class RecordingChooser : public ChooserView {
public:
    void SetStatus(const std::string& text) override { Events.push_back("status " + text); }
    // Progress calls are dropped here, unlike status and list calls, so the expected events below
    // stay free of the scan's steps.
    void SetProgressRange(int32_t, int32_t) override {}
    void SetProgressValue(int32_t) override {}
    void ShowMessage(const std::string&, MessageIcon, const std::string& text) override {
        Events.push_back("message " + text);
    }
    void SetControlsEnabled(bool enabled) override { Events.push_back(enabled ? "enabled" : "disabled"); }
    void SetAirportList(std::vector<std::string>) override { Events.push_back("list"); }
    void FocusField() override { Events.push_back("focus"); }
    void OfferItem(const std::string& item) override { Events.push_back("offer " + item); }
    std::vector<std::string> Events;
};

// The tests name items by position: 0 is EGLL, 1 KMIA, 2 KPBI and 3 KSYR. INTERNATIONAL is in the
// last three, which gives the search with several matches.
const std::vector<std::string> kItems = {
    "EGLL (LONDON HEATHROW AIRPORT)", "KMIA (MIAMI INTERNATIONAL AIRPORT)",
    "KPBI (PRESIDENT DONALD J. TRUMP INTERNATIONAL AIRPORT)", "KSYR (SYRACUSE HANCOCK INTERNATIONAL AIRPORT)"};

TEST(ChooserEnter, TakesTheHighlightedMatchTheNamedItemOrTheOnlyMatch) {
    struct Case {
        const char* Typed;
        // Highlighted counts in the whole list and not among the matches. "international" matches
        // items 1, 2 and 3, and a highlight of 1 takes item 1, KMIA, not the second match.
        std::optional<size_t> Highlighted;
        std::optional<size_t> Taken;
    };
    for (const Case& c : std::vector<Case>{
             {"syr", std::nullopt, 3},  // the only match, whatever the case
             {"KSYR", std::nullopt, 3},
             {"heathrow", std::nullopt, 0},
             {"international", std::nullopt, std::nullopt},  // three match: Enter waits
             {"international", 1, 1},                        // one of them highlighted
             {"KMIA (MIAMI INTERNATIONAL AIRPORT)", std::nullopt, 1},
             {"zzz", std::nullopt, std::nullopt},
             {"", std::nullopt, std::nullopt},
             {"", 2, 2},
             {"syr", 9, 3},  // a row beyond the list is no highlight
         }) {
        SCOPED_TRACE(c.Typed);
        // A valid highlight wins, even with nothing typed. Without one, the text must name an item
        // in full or match exactly one. A highlight of 9 lies outside the four items, so "syr"
        // falls back to its only match, item 3.
        EXPECT_EQ(EnterChoice(kItems, c.Typed, c.Highlighted), c.Taken);
    }
}

TEST(ChooserController, TheScanEndsWithTheFieldFocusedAndEveryShowingFocusesItAgain) {
    test::TempFolder folder(true);
    AppState state;
    RecordingHost host;
    ProgramFlow flow(state, host);
    RecordingChooser view;
    ChooserController chooser(state, view, flow);
    chooser.Shown();  // before the scan the list takes no keys
    EXPECT_TRUE(view.Events.empty());
    // The text has a single match, yet Enter takes nothing before the scan. The same call at the
    // end of the test returns 3.
    EXPECT_EQ(chooser.EnterPressed(kItems, "syr", std::nullopt), std::nullopt);
    // The scan runs to its end inside this call, so the events can be checked right after it.
    chooser.ScanTick();
    // An ASSERT and not an EXPECT, because back() on an empty vector is undefined.
    ASSERT_FALSE(view.Events.empty());
    EXPECT_EQ(view.Events.back(), "focus");
    EXPECT_TRUE(chooser.Ready());
    view.Events.clear();
    chooser.Shown();
    EXPECT_THAT(view.Events, ElementsAre("focus"));
    EXPECT_EQ(chooser.EnterPressed(kItems, "syr", std::nullopt), 3u);
}

TEST(ChooserController, GetAirportHandsOverToTheChartOnlyWithAnItem) {
    test::TempFolder folder(true);
    AppState state;
    RecordingHost host;
    host.Shown = {ProgramWindow::Chooser};
    ProgramFlow flow(state, host);
    RecordingChooser view;
    ChooserController chooser(state, view, flow);
    // With no item the call stops before the view and the flow: no control goes off and no window
    // changes.
    chooser.GetAirport(std::nullopt);
    EXPECT_TRUE(host.Events.empty());
    EXPECT_TRUE(view.Events.empty());
    // Takes the position in the list, here KSYR, and goes on as the Get Airport button would. The
    // test gave the state no airports, and the chart still opens: the hand-over depends on an item
    // being chosen, not on its being found.
    chooser.TakeEnterChoice(kItems, 3);
    EXPECT_THAT(host.Events, ElementsAre("hand over chooser", "open chart"));
    EXPECT_EQ(view.Events.front(), "disabled");
}

TEST(ChooserController, CloseProgramSaysPleaseWaitReleasesTheDatabaseAndEnds) {
    AppState state;
    // Five entries, so that the release shows: the database must shrink to the single entry that
    // Get_Airport also leaves behind, and the heads, given one entry below, must be empty.
    state.AirportDb.resize(5);
    state.AirportDbHeads.Add("KSYR", "SYRACUSE", 43.1, -76.1, 0);
    RecordingHost host;
    ProgramFlow flow(state, host);
    RecordingChooser view;
    ChooserController chooser(state, view, flow);
    chooser.CloseProgram();
    EXPECT_THAT(view.Events, ElementsAre("status Please wait..."));
    EXPECT_EQ(state.AirportDb.size(), 1u);
    EXPECT_TRUE(state.AirportDbHeads.empty());
    // Closing the program goes through the flow, which ends and makes the host quit. The chooser
    // does not close its window by itself.
    EXPECT_TRUE(flow.Ended());
    EXPECT_THAT(host.Events, ElementsAre("quit"));
}

// ---- Building the database again, and the preferences kept.

TEST(ProgramFlow, RebuildingTheDatabaseAsksItAndLoadsANewChooserFromEitherWindow) {
    for (const ProgramWindow from : {ProgramWindow::Chart, ProgramWindow::Chooser}) {
        SCOPED_TRACE(NameOf(from));
        AppState state;
        RecordingHost host;
        host.Shown = {from};
        ProgramFlow flow(state, host);
        // Sets the flag in the state and changes windows; no scan runs inside this call.
        flow.RebuildDatabase();
        EXPECT_TRUE(state.RebuildAsked);
        EXPECT_THAT(host.Events, ElementsAre(std::string("hand over ") + NameOf(from), "open chooser"));
        // Matters when the rebuild starts in the chooser: the old and the new window are the same
        // value. Were the new one opened first, the hand-over would take it out of Shown again and
        // nothing would be up.
        EXPECT_TRUE(host.IsShown(ProgramWindow::Chooser));
    }
}

TEST(ProgramFlow, ThePreferencesGiveTheStyleThePlacesOnScreenAndADamagedFileIsSaidOnce) {
    test::TempFolder folder(true);
    {
        // This store lives only in the inner block and leaves its values in the file. The flow
        // below works with a store of its own and can know them only from there.
        PreferencesStore store(folder.Path().string());
        store.Set({chart::ChartStyle::Diagram, ScreenRect{100, 80, 900, 700}, ScreenRect{300, 200, 0, 0}, "KSYR (S)"});
    }
    AppState state;
    RecordingHost host;
    ProgramFlow flow(state, host);
    EXPECT_EQ(flow.ChartWindowPlace({{0, 0, 1920, 1080}}), std::nullopt);  // no store: the design's place
    PreferencesStore store(folder.Path().string());
    // Loads the store itself, as the test never calls Load on it, and copies the chart style into
    // the state. A good file produces no message.
    flow.UsePreferences(store, state);
    EXPECT_TRUE(host.Events.empty());
    EXPECT_EQ(state.ChartStyle, chart::ChartStyle::Diagram);
    // The brackets around ScreenRect are needed: a macro splits its arguments at commas, and
    // braces do not protect them.
    EXPECT_EQ(flow.ChartWindowPlace({{0, 0, 1920, 1080}}), (ScreenRect{100, 80, 900, 700}));
    // The window spans x from 100 to 999 and the only screen starts at 2000, so no place is given.
    EXPECT_EQ(flow.ChartWindowPlace({{2000, 0, 800, 600}}), std::nullopt);  // off every screen now
    EXPECT_EQ(flow.OptionsWindowPlace({{0, 0, 1920, 1080}}), (ScreenRect{300, 200, 0, 0}));
    // This call and the next each save at once: a new store reads both changes without any closing
    // step. The last airport was not touched and must still be there.
    flow.ChartWindowLeft({10, 20, 300, 250});
    flow.ChartStyleChosen(chart::ChartStyle::Classic);
    PreferencesStore again(folder.Path().string());
    again.Load();
    EXPECT_EQ(again.Get().ChartWindow, (ScreenRect{10, 20, 300, 250}));
    EXPECT_EQ(again.Get().ChartStyle, chart::ChartStyle::Classic);
    EXPECT_EQ(again.Get().LastAirport, "KSYR (S)");

    test::WriteText(folder.Path() / kPreferencesFileName, "not a preference\n");
    AppState other;
    RecordingHost told;
    ProgramFlow damaged(other, told);
    PreferencesStore bad(folder.Path().string());
    damaged.UsePreferences(bad, other);
    ASSERT_EQ(told.Events.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks how the message begins.
    // The rest of it holds a path that changes from run to run.
    EXPECT_EQ(told.Events[0].rfind("message Your preferences could not be read", 0), 0u) << told.Events[0];
    EXPECT_EQ(other.ChartStyle, chart::ChartStyle::Classic);
}

TEST(ChooserController, TheScanOffersTheAirportOpenedLastAndAFindOfNothingIsSaid) {
    test::TempFolder folder(true);
    // The preferences get a folder of their own, apart from the one the scan runs in.
    test::TempFolder kept(false);
    {
        PreferencesStore store(kept.Path().string());
        Preferences last;
        last.LastAirport = "KSYR (SYRACUSE HANCOCK INTERNATIONAL AIRPORT)";
        store.Set(last);
    }
    AppState state;
    RecordingHost host;
    ProgramFlow flow(state, host);
    PreferencesStore store(kept.Path().string());
    flow.UsePreferences(store, state);
    RecordingChooser view;
    ChooserController chooser(state, view, flow);
    chooser.MatchesShown("zzz", 0);  // before the scan: nothing
    chooser.ScanTick();
    ASSERT_GE(view.Events.size(), 2u);
    // The offer is the last thing the scan does. Without a remembered airport, as in the earlier
    // test, the last event is the focus.
    EXPECT_EQ(view.Events.back(), "offer KSYR (SYRACUSE HANCOCK INTERNATIONAL AIRPORT)");
    view.Events.clear();
    chooser.MatchesShown("sy", 1);
    chooser.MatchesShown("syz", 0);
    chooser.MatchesShown("syzz", 0);  // said once
    chooser.MatchesShown("sy", 1);
    chooser.MatchesShown("'-", 0);  // no letter or digit: every item
    chooser.MatchesShown("", 0);
    // Six calls give two lines. "syz" brings the message, "syzz" stays silent because it was
    // already said, and "sy" with a match puts "Done" back. The last two have 0 matches as well,
    // but nothing to search for, so they do not count as a failed find.
    EXPECT_THAT(view.Events, ElementsAre("status No airport matches", "status Done"));
}

TEST(ChooserController, TheRebuildMenuItemRunsTheScanAgainThroughTheFlowOnlyOnceTheListIsReady) {
    test::TempFolder folder(true);
    AppState state;
    RecordingHost host;
    host.Shown = {ProgramWindow::Chooser};
    ProgramFlow flow(state, host);
    RecordingChooser view;
    ChooserController chooser(state, view, flow);
    // Before the scan the menu item does nothing at all: the flag stays down and no window
    // changes. After ScanTick the same call sets the flag and replaces the chooser.
    chooser.RebuildAsked();
    EXPECT_FALSE(state.RebuildAsked);
    EXPECT_TRUE(host.Events.empty());
    chooser.ScanTick();
    chooser.RebuildAsked();
    EXPECT_TRUE(state.RebuildAsked);
    EXPECT_THAT(host.Events, ElementsAre("hand over chooser", "open chooser"));
}

}  // namespace
}  // namespace qmr
