// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop program's window flow, the same on every face: the splash,
// the start choice, the setup, the chooser, the chart and the hand-overs
// between them, options and about, and the ending. A face implements the
// host (making, closing, raising its windows, leaving its event loop); the
// flow decides which window follows which. The program ends only where the
// flow ends it (the setup closed early, CLOSE_PROGRAM, the chooser closed,
// the chart's load failing, the system asking) and when the user closes
// the last open window; a window closed to hand over never ends it.
#include <cstdint>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "session/AppState.h"
#include "session/Messages.h"
#include "session/Preferences.h"

namespace qmr {

enum class ProgramWindow : uint8_t { Splash, Setup, Chooser, Chart, Options, About };
inline constexpr ProgramWindow kProgramWindows[] = {ProgramWindow::Splash,  ProgramWindow::Setup,   ProgramWindow::Chooser,
                                             ProgramWindow::Chart,   ProgramWindow::Options, ProgramWindow::About};

// The windows' timer intervals: the splash's stay, the chooser's delay
// before its scan, the chart's tick (tests shorten or lengthen them).
struct ProgramTimings {
    int SplashMs = 3000;
    int ScanDelayMs = 1000;
    int ChartTickMs = 1000;
};

class ProgramHost {
public:
    virtual ~ProgramHost() = default;
    // Makes the window and shows it: the splash and the chooser start their
    // timers with the flow's timings, the chart runs its load.
    virtual void Open(ProgramWindow window) = 0;
    // Closes the window without its close rule, for the next one to take
    // over (the chart's link closed); nothing when it is not open.
    virtual void CloseForHandOver(ProgramWindow window) = 0;
    // Brings an open window to the front as it is.
    virtual void Raise(ProgramWindow window) = 0;
    virtual bool IsShown(ProgramWindow window) const = 0;
    // A message with no window under it (the start choice's).
    virtual void ShowMessage(const UserMessage& message) = 0;
    // The end: every window hidden or gone with its timers, the chart's
    // link closed, the event loop left.
    virtual void Quit() = 0;
};

class ProgramFlow {
public:
    ProgramFlow(CatalogueState& state, ProgramHost& host, ProgramTimings timings = {})
        : state_(state), host_(host), timings_(timings) {}

    // The splash, whose timer calls SplashTimeUp.
    void Start();
    // Choose_Start_Window: the splash closes; then the setup, the chooser,
    // or (the settings unreadable) the end, after the choice's message.
    void SplashTimeUp();
    // "NEXT STEP --->" wrote the settings: the chooser shows, then the
    // setup closes.
    void SetupWritten();
    // GET AIRPORT ran: the chooser closes (the program goes on), the chart opens.
    void AirportChosen();
    // The chart's "Change" / "Airport": the chart closes, a new chooser loads.
    void ChangeAirport();
    // The chart's load failed (a window-system call, the link's calls): the
    // critical message, then the end.
    void ChartLoadFailed() { ShowMessageAndEnd(ChartLoadFailure()); }
    // A message with no window under it, then the end (the setup closed early).
    void ShowMessageAndEnd(const UserMessage& message);
    // Modeless, one of each: an open one is raised as it is.
    void ShowOptions();
    void ShowAbout();
    // The user closed a window (its own rule done): the program ends when
    // no other window is shown.
    void UserClosed(ProgramWindow window);
    // Ends the program at once (twice is once).
    void End();
    // "Build the database again" in the chart or the chooser: the next scan
    // builds it whatever its file holds; the chart closes and a new chooser
    // loads and runs that scan.
    void RebuildDatabase();

    // ---- The pilot's choices that last from run to run. Without a store
    // (the tests that do not ask for one) nothing is read or kept.
    // Reads them (a message with no window under it says once why the
    // defaults are used) and puts the kept chart style in `display`.
    void UsePreferences(PreferencesStore& store, DisplayOptions& display);
    Preferences Remembered() const { return prefs_ ? prefs_->Get() : Preferences{}; }
    // Changes them; a file that cannot be written is said once.
    void Remember(const std::function<void(Preferences&)>& change);
    // What the windows keep: the style chosen in the options, the chart
    // window's client area and the options window's place as they close.
    void ChartStyleChosen(chart::ChartStyle style) {
        Remember([&](Preferences& kept) { kept.ChartStyle = style; });
    }
    void ChartWindowLeft(const ScreenRect& client) {
        Remember([&](Preferences& kept) { kept.ChartWindow = client; });
    }
    void OptionsWindowLeft(int32_t x, int32_t y) {
        Remember([&](Preferences& kept) { kept.OptionsWindow = ScreenRect{x, y, 0, 0}; });
    }
    // Where the chart window and the options window open: the place kept
    // while one of `screens` still shows it, else nothing (the design's place and size).
    std::optional<ScreenRect> ChartWindowPlace(const std::vector<ScreenRect>& screens) const {
        return PlaceOnScreens(Remembered().ChartWindow, screens);
    }
    std::optional<ScreenRect> OptionsWindowPlace(const std::vector<ScreenRect>& screens) const {
        return PlaceOnScreens(Remembered().OptionsWindow, screens);
    }

    bool Ended() const { return ended_; }
    const ProgramTimings& Timings() const { return timings_; }

private:
    void ShowChooser();
    void OpenOrRaise(ProgramWindow window);

    CatalogueState& state_;
    ProgramHost& host_;
    ProgramTimings timings_;
    PreferencesStore* prefs_ = nullptr;
    bool ended_ = false;
};

}  // namespace qmr
