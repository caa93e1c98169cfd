// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32_desktop/Program.h"

#include "win32_desktop/AboutWindow.h"
#include "win32_desktop/ChartWindow.h"
#include "win32_desktop/ChooserWindow.h"
#include "win32_desktop/OptionsWindow.h"
#include "win32_desktop/SetupWindow.h"
#include "win32_desktop/SplashWindow.h"

namespace qmr::win32_desktop {

// Holds one slot per kind of window and acts as the flow's host: the flow decides what comes next
// and calls Open, CloseForHandOver, Raise and Quit here. A window passes from its slot to closed_
// when it is retired, and its object is deleted only at the next CollectClosed, so a window can
// cause its own end from inside a message. The lookups go through OpenOrNull, so a window that is
// destroyed but still in its slot counts as closed.
Program::Program(AppState& state, MessageSink& messages, IpcFactory ipc, ProgramTimings timings)
    : state_(state), messages_(messages), ipc_(std::move(ipc)), flow_(state, *this, timings) {}

Program::~Program() { if (ChartWindow* chart = Chart()) chart->Unload(); }

// UserClosed destroys a window but leaves its object in the slot, so a filled slot alone does not
// mean an open window.
Window* Program::OpenOrNull(ProgramWindow window) const {
    const std::unique_ptr<Window>& slot = windows_[static_cast<size_t>(window)];
    return slot && slot->IsOpen() ? slot.get() : nullptr;
}

// The casts in these lookups hold because Open puts into each slot the class that belongs to its
// kind.
SplashWindow* Program::Splash() const { return static_cast<SplashWindow*>(OpenOrNull(ProgramWindow::Splash)); }
SetupWindow* Program::Setup() const { return static_cast<SetupWindow*>(OpenOrNull(ProgramWindow::Setup)); }
ChooserWindow* Program::Chooser() const { return static_cast<ChooserWindow*>(OpenOrNull(ProgramWindow::Chooser)); }
ChartWindow* Program::Chart() const { return static_cast<ChartWindow*>(OpenOrNull(ProgramWindow::Chart)); }
OptionsWindow* Program::Options() const { return static_cast<OptionsWindow*>(OpenOrNull(ProgramWindow::Options)); }
AboutWindow* Program::About() const { return static_cast<AboutWindow*>(OpenOrNull(ProgramWindow::About)); }

// The move leaves the slot null, so a second call does nothing.
void Program::Retire(ProgramWindow window) {
    std::unique_ptr<Window>& slot = windows_[static_cast<size_t>(window)];
    if (!slot) return;
    slot->Destroy();
    closed_.push_back(std::move(slot));
}

void Program::Open(ProgramWindow window) {
    Retire(window);  // one closed before keeps its object until collected
    std::unique_ptr<Window>& slot = windows_[static_cast<size_t>(window)];
    switch (window) {
        case ProgramWindow::Splash: slot = std::make_unique<SplashWindow>(*this, UINT(Timings().SplashMs)); break;
        case ProgramWindow::Setup: slot = std::make_unique<SetupWindow>(*this); break;
        case ProgramWindow::Chooser: slot = std::make_unique<ChooserWindow>(*this, UINT(Timings().ScanDelayMs)); break;
        // The chart is in its slot before Load runs, so Chart() finds it.
        case ProgramWindow::Chart: slot = std::make_unique<ChartWindow>(*this); Chart()->Load(); break;
        case ProgramWindow::Options: slot = std::make_unique<OptionsWindow>(*this); break;
        case ProgramWindow::About: slot = std::make_unique<AboutWindow>(*this); break;
    }
}

void Program::CloseForHandOver(ProgramWindow window) {
    // Unload comes first: once Retire has run, Chart() gives null.
    if (window == ProgramWindow::Chart && Chart()) Chart()->Unload();
    Retire(window);
}

void Program::Raise(ProgramWindow window) {
    if (Window* shown = OpenOrNull(window)) SetForegroundWindow(shown->Handle());
    if (window == ProgramWindow::Chooser && Chooser()) Chooser()->Controller().Shown();
}

bool Program::IsShown(ProgramWindow window) const {
    const Window* shown = OpenOrNull(window);
    return shown && shown->IsShown();
}

void Program::UserClosed(Window* window) {
    if (Ended()) return;
    // Destroyed before the flow is told, so IsShown is already false for this window; the object
    // stays in its slot, where the loop finds its kind.
    if (window) window->Destroy();
    for (const ProgramWindow kind : kProgramWindows)
        if (windows_[static_cast<size_t>(kind)].get() == window) flow_.UserClosed(kind);
}

void Program::Quit() {
    if (ChartWindow* chart = Chart()) chart->Unload();
    for (const ProgramWindow kind : kProgramWindows) Retire(kind);
    if (OnEnd) OnEnd();
}

}  // namespace qmr::win32_desktop
