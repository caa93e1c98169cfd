// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Windows program's windows: the host of the session's window flow
// (which window follows which, and when the program ends), making,
// closing and raising the splash, setup, chooser, chart, options and about
// windows it asks for.
#include <functional>
#include <memory>
#include <vector>

#include "session/AppState.h"
#include "session/ProgramFlow.h"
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

using qmr::ProgramTimings;

// Makes the simulator link's system calls for each chart window.
using IpcFactory = std::function<std::unique_ptr<simlink::IpcSystem>()>;

class Program final : public ProgramHost {
public:
    Program(AppState& state, MessageSink& messages, IpcFactory ipc, ProgramTimings timings = {});
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    ProgramFlow& Flow() { return flow_; }
    void Start() { flow_.Start(); }
    void End() { flow_.End(); }
    bool Ended() const { return flow_.Ended(); }
    // Called once the program has ended (the real program leaves its message loop).
    std::function<void()> OnEnd;
    // A chart's load set the display options: an open options window shows them again.
    void DisplayOptionsChanged();

    // A window the user closed (its own rule done): destroyed, and the
    // program ends when no other window is shown.
    void UserClosed(Window* window);
    // Deletes the objects of the windows destroyed since the last call (a
    // window may be destroyed inside its own message): the message loop
    // calls it between messages.
    void CollectClosed() { closed_.clear(); }

    AppState& State() { return state_; }
    // Nothing is shown once the program has ended (the session's end can
    // come while a box is up): a box would wait for a user who has gone.
    MessageSink& Messages() { return Ended() ? silent_ : messages_; }
    const ProgramTimings& Timings() const { return flow_.Timings(); }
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

    // ProgramHost
    void Open(ProgramWindow window) override;
    void CloseForHandOver(ProgramWindow window) override;
    void Raise(ProgramWindow window) override;
    bool IsShown(ProgramWindow window) const override;
    void ShowMessage(const UserMessage& message) override { Messages().Show(nullptr, message); }
    void Quit() override;

private:
    Window* OpenOrNull(ProgramWindow window) const;
    void Retire(ProgramWindow window);  // destroyed without its close rule

    struct SilentSink final : MessageSink {
        void Show(HWND, const std::string&, MessageIcon, const std::string&) override {}
    };

    AppState& state_;
    MessageSink& messages_;
    SilentSink silent_;
    Win32ChartDialogs win32Dialogs_;
    IpcFactory ipc_;
    ProgramFlow flow_;
    std::unique_ptr<Window> windows_[std::size(kProgramWindows)];
    std::vector<std::unique_ptr<Window>> closed_;
};

}  // namespace qmr::win32_desktop
