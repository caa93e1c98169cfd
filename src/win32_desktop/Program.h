// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Windows program's windows and the hand-overs between them: splash,
// setup, chooser, chart, options and about. The program ends only where its
// windows end it (the setup closed early, CLOSE_PROGRAM, the chooser closed,
// the chart's load failing, the session ending) and when the user closes
// the last open window; a window closed to hand over to the next one never
// ends it.
#include <functional>
#include <memory>
#include <vector>

#include "session/AppState.h"
#include "simlink/FsuipcLink.h"
#include "simlink/IpcSystem.h"
#include "win32_desktop/ChartDialogs.h"
#include "win32_desktop/MessageSink.h"

namespace qmr::win32_desktop {

class Window;
class SplashWindow;
class SetupWindow;
class ChooserWindow;
class ChartWindow;
class OptionsWindow;
class AboutWindow;

// The windows' timer intervals (tests make them an hour and send the ticks).
struct ProgramTimings {
    UINT SplashMs = 3000;
    UINT ScanDelayMs = 1000;
    UINT ChartTickMs = 1000;
};

// Makes the simulator link's system calls for each chart window.
using IpcFactory = std::function<std::unique_ptr<simlink::IpcSystem>()>;

class Program {
public:
    Program(AppState& state, MessageSink& messages, IpcFactory ipc, ProgramTimings timings = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Shows the splash window, whose timer runs Choose_Start_Window.
    void Start();
    void Choose_Start_Window();
    void ShowSetup();
    void ShowChooser();
    // GET AIRPORT's end: the chooser closes (the program goes on) and the chart opens.
    void ChooserToChart();
    // The chart's "Change" / "Airport": the chart closes and a new chooser loads.
    void ChartToChooser();
    void ShowOptions();
    void ShowAbout();
    // A chart's load set the display options: an open options window shows them again.
    void DisplayOptionsChanged();

    // Ends the program at once: the chart's link closed, every window
    // destroyed; then OnEnd (the real program leaves its message loop).
    void End();
    bool Ended() const { return ended_; }
    std::function<void()> OnEnd;

    // A window the user closed (its own rule done, the window destroyed):
    // the program ends when no other window is shown.
    void UserClosed(Window* window);
    // Deletes the objects of the windows destroyed since the last call (a
    // window may be destroyed inside its own message): the message loop
    // calls it between messages.
    void CollectClosed();

    AppState& State() { return state_; }
    // Nothing is shown once the program has ended (the session's end can
    // come while a box is up): a box would wait for a user who has gone.
    MessageSink& Messages() { return ended_ ? silent_ : messages_; }
    const ProgramTimings& Timings() const { return timings_; }
    std::unique_ptr<simlink::IpcSystem> MakeIpc() { return ipc_(); }
    simlink::LinkTimings LinkTimings;
    // The chart's Export and Print dialogs (tests answer them).
    ChartDialogs* Dialogs = &win32Dialogs_;

    // The windows that are open (null when closed).
    SplashWindow* Splash() const;
    SetupWindow* Setup() const;
    ChooserWindow* Chooser() const;
    ChartWindow* Chart() const;
    OptionsWindow* Options() const;
    AboutWindow* About() const;

private:
    template <typename T>
    void Retire(std::unique_ptr<T>& slot);
    template <typename T>
    void HandOver(std::unique_ptr<T>& slot);
    std::vector<Window*> OpenWindows() const;

    struct SilentSink final : MessageSink {
        void Show(HWND, const std::string&, MessageIcon, const std::string&) override {}
    };

    AppState& state_;
    MessageSink& messages_;
    SilentSink silent_;
    Win32ChartDialogs win32Dialogs_;
    IpcFactory ipc_;
    ProgramTimings timings_;
    bool ended_ = false;

    std::unique_ptr<SplashWindow> splash_;
    std::unique_ptr<SetupWindow> setup_;
    std::unique_ptr<ChooserWindow> chooser_;
    std::unique_ptr<ChartWindow> chart_;
    std::unique_ptr<OptionsWindow> options_;
    std::unique_ptr<AboutWindow> about_;
    std::vector<std::unique_ptr<Window>> closed_;
};

}  // namespace qmr::win32_desktop
