// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop program's windows on Qt: the host of the session's window
// flow (which window follows which, and when the program ends), making,
// closing and raising the splash, setup, chooser, chart, options and about
// windows it asks for.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>

#include "qt_desktop/ChartDialogs.h"
#include "qt_desktop/MessageSink.h"
#include "session/AppState.h"
#include "session/ProgramFlow.h"
#include "simlink/FsuipcLink.h"
#include "simlink/IpcSystem.h"
#include "simlink/LiveAircraft.h"

namespace qmr::qt_desktop {

class SplashWindow;
class SetupWindow;
class AirportChooserWindow;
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
    // Called once the program has ended (the real program leaves its event loop).
    std::function<void()> OnEnd;
    // The display options were set outside the options window (a chart's
    // load, a key): an open options window shows them again.
    void DisplayOptionsChanged();

    // The screens' available areas, for a kept window place.
    static std::vector<ScreenRect> Screens();
    // A window's close rule asks whether it is being closed for a hand-over.
    bool ClosingForHandOver(const QWidget* window) const { return handingOver_.count(window) != 0; }
    // A window the user closed (its own rule done).
    void UserClosed(const QWidget* window);

    AppState& State() { return state_; }
    // Nothing is shown once the program has ended (a signal can end it
    // while a box is up): a box would wait for a user who has gone.
    MessageSink& Messages() { return Ended() ? silent_ : messages_; }
    simlink::LiveAircraft& Aircraft() { return state_.Aircraft; }
    const ProgramTimings& Timings() const { return flow_.Timings(); }
    std::unique_ptr<simlink::IpcSystem> MakeIpc() { return ipc_(); }
    // The link's waits, for each chart window's link.
    simlink::LinkTimings LinkTimings;
    // What the chart's Export... and Print... ask: the real dialogs unless a
    // test sets its own answers here.
    ChartDialogs* Dialogs = &qtDialogs_;

    // The windows that exist (null when closed), for tests; each defined
    // beside its window.
    SplashWindow* Splash() const;
    SetupWindow* Setup() const;
    AirportChooserWindow* Chooser() const;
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
    QWidget* WindowOf(ProgramWindow window) const;

    struct SilentSink final : MessageSink {
        void Show(QWidget*, const std::string&, MessageIcon, const std::string&) override {}
    };

    AppState& state_;
    MessageSink& messages_;
    SilentSink silent_;
    QtChartDialogs qtDialogs_;
    IpcFactory ipc_;
    ProgramFlow flow_;
    std::set<const QWidget*> handingOver_;

    QPointer<SplashWindow> splash_;
    QPointer<SetupWindow> setup_;
    QPointer<AirportChooserWindow> chooser_;
    QPointer<ChartWindow> chart_;
    QPointer<OptionsWindow> options_;
    QPointer<AboutWindow> about_;
};

// Makes a window topmost and puts it at the screen's top-left corner, keeping its size.
inline void PlaceTopmostTopLeft(QWidget* window) {
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->move(0, 0);
}

}  // namespace qmr::qt_desktop
