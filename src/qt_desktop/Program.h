// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop program's windows and the hand-overs between them: splash,
// setup, chooser, chart, options and about. The program ends only where its
// windows end it (the setup closed early, CLOSE_PROGRAM, the chooser closed,
// the chart's load failing) and when the user closes the last open window;
// a window closed to hand over to the next one never ends it.
#include <QPointer>
#include <functional>
#include <memory>
#include <set>

#include "qt_desktop/ChartDialogs.h"
#include "qt_desktop/MessageSink.h"
#include "session/AppState.h"
#include "simlink/FsuipcLink.h"
#include "simlink/IpcSystem.h"
#include "simlink/LiveAircraft.h"

class QWidget;

namespace qmr::qt_desktop {

class SplashWindow;
class SetupWindow;
class AirportChooserWindow;
class ChartWindow;
class OptionsWindow;
class AboutWindow;

// The windows' timer intervals (tests shorten them; they are not waited on).
struct ProgramTimings {
    int SplashMs = 3000;
    int ScanDelayMs = 1000;
    int ChartTickMs = 1000;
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
    // The splash's timer: settings missing or damaged -> setup; unreadable ->
    // the program ends after its message; else the chooser.
    void Choose_Start_Window();

    void ShowSetup();
    void ShowChooser();
    // GET AIRPORT's end: the chooser closes (the program goes on) and the chart opens.
    void ChooserToChart();
    // The chart's "Change" / "Airport": the chart closes and a new chooser loads.
    void ChartToChooser();
    void ShowOptions();
    void ShowAbout();
    // The display options were set outside the options window (a chart's
    // load): an open options window shows them again.
    void DisplayOptionsChanged();

    // Ends the program at once: every window hidden, its timers stopped, the
    // chart's link closed; then OnEnd (the real program leaves its event loop).
    void End();
    bool Ended() const { return ended_; }
    std::function<void()> OnEnd;

    // A window's close rule asks whether it is being closed for a hand-over.
    bool ClosingForHandOver(const QWidget* window) const { return handingOver_.count(window) != 0; }
    // A window the user closed (its own rule done): the program ends when no other window is open.
    void UserClosed(const QWidget* window);

    AppState& State() { return state_; }
    // Nothing is shown once the program has ended (a signal can end it
    // while a box is up): a box would wait for a user who has gone.
    MessageSink& Messages() { return ended_ ? silent_ : messages_; }
    simlink::LiveAircraft& Aircraft() { return state_.Aircraft; }
    const ProgramTimings& Timings() const { return timings_; }
    std::unique_ptr<simlink::IpcSystem> MakeIpc() { return ipc_(); }
    // The link's waits, for each chart window's link.
    simlink::LinkTimings LinkTimings;
    // What the chart's Export... and Print... ask: the real dialogs unless a
    // test sets its own answers here.
    ChartDialogs* Dialogs = &qtDialogs_;

    // The windows that exist (null when closed), for tests.
    SplashWindow* Splash() const;
    SetupWindow* Setup() const;
    AirportChooserWindow* Chooser() const;
    ChartWindow* Chart() const;
    OptionsWindow* Options() const;
    AboutWindow* About() const;

private:
    void HandOver(QWidget* window);  // closes it without its close rule
    std::vector<QWidget*> Windows() const;

    struct SilentSink final : MessageSink {
        void Show(QWidget*, const std::string&, MessageIcon, const std::string&) override {}
    };

    AppState& state_;
    MessageSink& messages_;
    SilentSink silent_;
    QtChartDialogs qtDialogs_;
    IpcFactory ipc_;
    ProgramTimings timings_;
    // The aircraft's last values outlive each chart window.
    bool ended_ = false;
    std::set<const QWidget*> handingOver_;

    QPointer<SplashWindow> splash_;
    QPointer<SetupWindow> setup_;
    QPointer<AirportChooserWindow> chooser_;
    QPointer<ChartWindow> chart_;
    QPointer<OptionsWindow> options_;
    QPointer<AboutWindow> about_;
};

// Makes a window topmost and puts it at the screen's top-left corner, keeping its size.
void PlaceTopmostTopLeft(QWidget* window);

}  // namespace qmr::qt_desktop
