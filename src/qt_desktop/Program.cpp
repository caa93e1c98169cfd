// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/Program.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <filesystem>
#include <system_error>

#include "platform/FileSystem.h"
#include "qt_desktop/AboutWindow.h"
#include "qt_desktop/AirportChooserWindow.h"
#include "qt_desktop/ChartWindow.h"
#include "qt_desktop/OptionsWindow.h"
#include "qt_desktop/ProgramIcon.h"
#include "qt_desktop/SetupWindow.h"
#include "qt_desktop/SplashWindow.h"
#include "session/FolderList.h"
#include "session/StartWindow.h"

namespace qmr::qt_desktop {

// Drives the program from splash to setup or chooser, then back and forth between chooser and
// chart, with options and about beside them. Program builds the windows and tracks them in
// QPointers, which turn null once a window is deleted. A step to the next window closes the old
// one through HandOver, so that its closeEvent can tell this from a close by the user. End may be
// called from nearly anywhere; it sets ended_, after which the methods that open or switch windows
// return at once.
void PlaceTopmostTopLeft(QWidget* window) {
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->move(0, 0);
}

Program::Program(AppState& state, MessageSink& messages, IpcFactory ipc, ProgramTimings timings)
    : state_(state), messages_(messages), ipc_(std::move(ipc)), timings_(timings) {}

Program::~Program() {
    // Windows whose deleteLater has not run yet are still listed; deleting them here also drops
    // that pending request.
    for (QWidget* window : Windows()) delete window;
}

SplashWindow* Program::Splash() const { return splash_; }
SetupWindow* Program::Setup() const { return setup_; }
AirportChooserWindow* Program::Chooser() const { return chooser_; }
ChartWindow* Program::Chart() const { return chart_; }
OptionsWindow* Program::Options() const { return options_; }
AboutWindow* Program::About() const { return about_; }

std::vector<QWidget*> Program::Windows() const {
    std::vector<QWidget*> out;
    // The result is a copy, so callers may hide or delete windows while they walk it.
    for (QWidget* window : std::initializer_list<QWidget*>{Splash(), Setup(), Chooser(), Chart(), Options(), About()})
        if (window) out.push_back(window);
    return out;
}

void Program::Start() {
    // Every window and message box of the program carries its icon.
    QApplication::setWindowIcon(ProgramIcon());
    splash_ = new SplashWindow(*this, timings_.SplashMs);
    splash_->show();
}

void Program::Choose_Start_Window() {
    if (ended_) return;
    const StartChoice choice = qmr::Choose_Start_Window(state_);
    if (splash_) HandOver(splash_);
    // The splash is already closing, so the box gets no parent. If End runs while the box is up,
    // each branch below returns without opening anything.
    if (choice.Message) Messages().Show(nullptr, InformationMessage(*choice.Message));
    switch (choice.Window) {
        case StartWindow::Setup: ShowSetup(); break;
        case StartWindow::Chooser: ShowChooser(); break;
        case StartWindow::None: End(); break;
    }
}

void Program::ShowSetup() {
    if (ended_) return;
#ifdef _WIN32
    const bool withRootFolder = false;
#else
    const bool withRootFolder = true;  // Linux folders outside the Wine drives
#endif
    std::error_code error;
    // With an error_code the call does not throw: a failure gives an empty path, and a path that
    // is not UTF-8 is replaced by an empty string too.
    const std::string current = std::filesystem::current_path(error).string();
    auto* setup = new SetupWindow(*this, DriveEntries(platform::ListDrives(), withRootFolder),
                                  IsUtf8(current) ? current : std::string());
    setup_ = setup;
    setup->show();
}

void Program::ShowChooser() {
    if (ended_) return;
    auto* chooser = new AirportChooserWindow(*this, timings_.ScanDelayMs);
    chooser->show();
    // The window it follows closes after it is shown (the setup after its
    // file is written, the splash after its time).
    if (setup_) HandOver(setup_);
    if (splash_) HandOver(splash_);
    chooser_ = chooser;
}

void Program::ChooserToChart() {
    if (ended_) return;
    if (chooser_) HandOver(chooser_);
    auto* chart = new ChartWindow(*this);
    // Set before Load, so that an End called during loading finds the chart and unloads it.
    chart_ = chart;
    chart->Load();
}

void Program::ChartToChooser() {
    if (ended_) return;
    if (chart_) HandOver(chart_);
    ShowChooser();
}

void Program::ShowOptions() {
    if (ended_) return;
    if (options_) {  // already open: brought to the front as it is
        options_->raise();
        return;
    }
    options_ = new OptionsWindow(*this);
    options_->show();
}

void Program::DisplayOptionsChanged() {
    if (options_) options_->Reload();
}

void Program::ShowAbout() {
    if (ended_) return;
    if (about_) {
        about_->raise();
        return;
    }
    about_ = new AboutWindow(*this);
    about_->show();
}

void Program::HandOver(QWidget* window) {
    // close() delivers the close event before it returns, so the mark must be in place first.
    handingOver_.insert(window);
    window->close();
    handingOver_.erase(window);
}

void Program::UserClosed(const QWidget* window) {
    if (ended_) return;
    // The closing window is still visible during its closeEvent, hence the test against `window`.
    // A minimised window counts as visible and keeps the program running.
    for (QWidget* other : Windows())
        if (other != window && other->isVisible()) return;
    End();
}

void Program::End() {
    if (ended_) return;
    // Set first: from here on Messages() is silent and a repeated End does nothing.
    ended_ = true;
    if (chart_) chart_->Unload();
    for (QWidget* window : Windows()) {
        // Only timers that are children of the window are found, so a timer held as a member needs
        // setParent.
        for (QTimer* timer : window->findChildren<QTimer*>()) timer->stop();
        window->hide();
        // Deferred because End can be called from a window's own handler, as in
        // SetupWindow::closeEvent, which still has to return.
        window->deleteLater();
    }
    if (OnEnd) OnEnd();
}

}  // namespace qmr::qt_desktop
