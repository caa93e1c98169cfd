// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/ProgramFlow.h"

#include "session/StartWindow.h"

namespace qmr {

// Decides which window follows which and has the host open, raise and close them. The window steps
// do nothing once End has set ended_, so a late timer or click opens nothing. Hand-overs use
// CloseForHandOver, since UserClosed ends the program when no other window is shown. Choices to be
// kept pass through Remember, which needs UsePreferences called first.
void ProgramFlow::Start() {
    if (!ended_) host_.Open(ProgramWindow::Splash);
}

void ProgramFlow::SplashTimeUp() {
    if (ended_) return;
    const StartChoice choice = Choose_Start_Window(state_);
    host_.CloseForHandOver(ProgramWindow::Splash);
    if (choice.Message) host_.ShowMessage(InformationMessage(*choice.Message));
    switch (choice.Window) {
        case StartWindow::Setup: host_.Open(ProgramWindow::Setup); break;
        case StartWindow::Chooser: ShowChooser(); break;
        case StartWindow::None: End(); break;
    }
}

// Reached from the splash, the setup and the chart, so it closes either possible predecessor;
// closing a window that is not open does nothing.
void ProgramFlow::ShowChooser() {
    if (ended_) return;
    // A chooser still open (never, but it would scan twice) gives way to the new one.
    host_.CloseForHandOver(ProgramWindow::Chooser);
    host_.Open(ProgramWindow::Chooser);
    // The window it follows closes after it is shown, so that some window
    // of the program is always up.
    host_.CloseForHandOver(ProgramWindow::Setup);
    host_.CloseForHandOver(ProgramWindow::Splash);
}

void ProgramFlow::SetupWritten() { ShowChooser(); }

void ProgramFlow::AirportChosen() {
    if (ended_) return;
    host_.CloseForHandOver(ProgramWindow::Chooser);
    host_.CloseForHandOver(ProgramWindow::Chart);
    host_.Open(ProgramWindow::Chart);
}

void ProgramFlow::ChangeAirport() {
    if (ended_) return;
    host_.CloseForHandOver(ProgramWindow::Chart);
    ShowChooser();
}

void ProgramFlow::ShowMessageAndEnd(const UserMessage& message) {
    if (ended_) return;
    host_.ShowMessage(message);
    End();
}

void ProgramFlow::OpenOrRaise(ProgramWindow window) {
    if (ended_) return;
    if (host_.IsShown(window)) host_.Raise(window);
    else host_.Open(window);
}

void ProgramFlow::ShowOptions() { OpenOrRaise(ProgramWindow::Options); }
void ProgramFlow::ShowAbout() { OpenOrRaise(ProgramWindow::About); }

void ProgramFlow::UserClosed(ProgramWindow window) {
    if (ended_) return;
    // The closing window is left out because the host may still report it as shown.
    for (const ProgramWindow other : kProgramWindows)
        if (other != window && host_.IsShown(other)) return;
    End();
}

void ProgramFlow::RebuildDatabase() {
    if (ended_) return;
    // Set before the chooser opens, so that the scan it starts finds the request.
    state_.RebuildAsked = true;
    host_.CloseForHandOver(ProgramWindow::Chart);
    ShowChooser();
}

void ProgramFlow::UsePreferences(PreferencesStore& store, DisplayOptions& display) {
    // Only the address is kept, so the store must outlive its use by this flow.
    prefs_ = &store;
    if (const std::string said = store.Load(); !said.empty()) host_.ShowMessage(InformationMessage(said));
    if (store.Get().ChartStyle) display.ChartStyle = *store.Get().ChartStyle;
}

void ProgramFlow::Remember(const std::function<void(Preferences&)>& change) {
    if (!prefs_) return;
    // The change is made on a full copy, so the other choices are carried over into the whole-file
    // write.
    Preferences changed = prefs_->Get();
    change(changed);
    if (const std::string said = prefs_->Set(changed); !said.empty()) host_.ShowMessage(InformationMessage(said));
}

void ProgramFlow::End() {
    if (ended_) return;
    // Set before Quit, so window closings it causes cannot re-enter the flow.
    ended_ = true;
    host_.Quit();
}

}  // namespace qmr
