// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32_desktop/Program.h"

#include "platform/FileSystem.h"
#include "session/FolderList.h"
#include "session/StartWindow.h"
#include "win32_desktop/AboutWindow.h"
#include "win32_desktop/ChartWindow.h"
#include "win32_desktop/ChooserWindow.h"
#include "win32_desktop/OptionsWindow.h"
#include "win32_desktop/SetupWindow.h"
#include "win32_desktop/SplashWindow.h"
#include "win32_desktop/WideText.h"

namespace qmr::win32_desktop {

// Owns the program's windows, one slot for each kind, and moves the user from one to the next. A
// window is often replaced from inside its own message, so its object is not deleted on the spot:
// Retire destroys the window and parks the object in closed_ until CollectClosed runs between
// messages. Once End has set ended_, the functions that show or replace windows return without
// doing anything.
Program::Program(AppState& state, MessageSink& messages, IpcFactory ipc, ProgramTimings timings)
    : state_(state), messages_(messages), ipc_(std::move(ipc)), timings_(timings) {}

// End leaves the chart slot empty, so this unloads only a chart still held when the program was
// not ended.
Program::~Program() {
    if (chart_) chart_->Unload();
}

// A slot can still hold an object whose window is already destroyed, as after UserClosed, so a
// filled slot alone does not mean an open window.
template <typename T>
static T* OpenOrNull(const std::unique_ptr<T>& slot) {
    return slot && slot->IsOpen() ? slot.get() : nullptr;
}

SplashWindow* Program::Splash() const { return OpenOrNull(splash_); }
SetupWindow* Program::Setup() const { return OpenOrNull(setup_); }
ChooserWindow* Program::Chooser() const { return OpenOrNull(chooser_); }
ChartWindow* Program::Chart() const { return OpenOrNull(chart_); }
OptionsWindow* Program::Options() const { return OpenOrNull(options_); }
AboutWindow* Program::About() const { return OpenOrNull(about_); }

std::vector<Window*> Program::OpenWindows() const {
    std::vector<Window*> out;
    for (Window* window : std::initializer_list<Window*>{Splash(), Setup(), Chooser(), Chart(), Options(), About()})
        if (window) out.push_back(window);
    return out;
}

// The move empties the slot, so retiring it again does nothing.
template <typename T>
void Program::Retire(std::unique_ptr<T>& slot) {
    if (!slot) return;
    slot->Destroy();
    closed_.push_back(std::move(slot));
}

template <typename T>
void Program::HandOver(std::unique_ptr<T>& slot) {
    Retire(slot);  // destroyed without its close rule
}

// Must not run inside a message of a retired window, since it deletes that window's object.
void Program::CollectClosed() { closed_.clear(); }

void Program::Start() {
    splash_ = std::make_unique<SplashWindow>(*this, timings_.SplashMs);
}

void Program::Choose_Start_Window() {
    if (ended_) return;
    const StartChoice choice = qmr::Choose_Start_Window(state_);
    HandOver(splash_);
    if (choice.Message) Messages().Show(nullptr, InformationMessage(*choice.Message));
    switch (choice.Window) {
        case StartWindow::Setup: ShowSetup(); break;
        case StartWindow::Chooser: ShowChooser(); break;
        case StartWindow::None: End(); break;
    }
}

void Program::ShowSetup() {
    if (ended_) return;
    std::wstring current(MAX_PATH + 1, L'\0');
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data());
    // On success the call returns the length without the terminator, 3 for "C:\". If the buffer is
    // too small it returns the size needed, such as 300 against 261 here, and on failure 0; both
    // give an empty path.
    current.resize(n < current.size() ? n : 0);
    // The drive list holds the machine's drives only (no root folder as on Linux).
    setup_ = std::make_unique<SetupWindow>(*this, DriveEntries(platform::ListDrives(), false), Utf8(current));
}

void Program::ShowChooser() {
    if (ended_) return;
    auto chooser = std::make_unique<ChooserWindow>(*this, timings_.ScanDelayMs);
    // The window it follows closes after it is shown.
    HandOver(setup_);
    HandOver(splash_);
    // Assigning over a filled slot would delete the old chooser at once, so it is retired first.
    if (chooser_) Retire(chooser_);
    chooser_ = std::move(chooser);
}

void Program::ChooserToChart() {
    if (ended_) return;
    HandOver(chooser_);
    if (chart_) {
        chart_->Unload();
        Retire(chart_);
    }
    chart_ = std::make_unique<ChartWindow>(*this);
    // The chart is already in its slot when Load runs, so an End during the load can unload and
    // retire it while its object stays alive in closed_.
    chart_->Load();
}

void Program::ChartToChooser() {
    if (ended_) return;
    if (chart_) {
        chart_->Unload();
        HandOver(chart_);
    }
    ShowChooser();
}

void Program::ShowOptions() {
    if (ended_) return;
    if (Options()) {  // already open: brought to the front as it is
        SetForegroundWindow(options_->Handle());
        return;
    }
    // A slot still filled here holds an options window that has been closed.
    if (options_) Retire(options_);
    options_ = std::make_unique<OptionsWindow>(*this);
}

void Program::DisplayOptionsChanged() {
    if (Options()) options_->Reload();
}

void Program::ShowAbout() {
    if (ended_) return;
    if (About()) {
        SetForegroundWindow(about_->Handle());
        return;
    }
    if (about_) Retire(about_);
    about_ = std::make_unique<AboutWindow>(*this);
}

// Hidden windows do not keep the program alive. With only options and about shown, closing one
// returns from the loop and closing the other reaches End.
void Program::UserClosed(Window* window) {
    if (ended_) return;
    if (window) window->Destroy();
    for (Window* other : OpenWindows())
        if (other != window && other->IsShown()) return;
    End();
}

void Program::End() {
    if (ended_) return;
    // Set before anything is destroyed, so a nested call to End or UserClosed returns at once and
    // Messages() is already silent.
    ended_ = true;
    if (chart_) chart_->Unload();
    Retire(splash_);
    Retire(setup_);
    Retire(chooser_);
    Retire(chart_);
    Retire(options_);
    Retire(about_);
    if (OnEnd) OnEnd();
}

}  // namespace qmr::win32_desktop
