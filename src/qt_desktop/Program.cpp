// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/Program.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "qt_desktop/AboutWindow.h"
#include "qt_desktop/AirportChooserWindow.h"
#include "qt_desktop/ChartWindow.h"
#include "qt_desktop/OptionsWindow.h"
#include "qt_desktop/ProgramIcon.h"
#include "qt_desktop/SetupWindow.h"
#include "qt_desktop/SplashWindow.h"

namespace qmr::qt_desktop {

// The work areas, without task bars or docks, in virtual desktop coordinates: a screen to the
// right of a 1920-pixel-wide one can start at X 1920. The options window's kept place is checked
// against them.
std::vector<ScreenRect> Program::Screens() {
    std::vector<ScreenRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        screens.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    return screens;
}

Program::Program(AppState& state, MessageSink& messages, IpcFactory ipc, ProgramTimings timings)
    : state_(state), messages_(messages), ipc_(std::move(ipc)), flow_(state, *this, timings) {
    QApplication::setWindowIcon(ProgramIcon());  // on every window and message box
}

// Windows already gone give null, which delete ignores.
Program::~Program() { for (const ProgramWindow kind : kProgramWindows) delete WindowOf(kind); }

QWidget* Program::WindowOf(ProgramWindow window) const {
    // The enum's value is the index, so this order must match ProgramWindow's: a swap would open
    // one window and show another.
    const QWidget* const windows[] = {splash_, setup_, chooser_, chart_, options_, about_};
    return const_cast<QWidget*>(windows[static_cast<int>(window)]);
}

void Program::Open(ProgramWindow window) {
    switch (window) {
        case ProgramWindow::Splash: splash_ = new SplashWindow(*this, Timings().SplashMs); break;
        case ProgramWindow::Setup: setup_ = new SetupWindow(*this); break;
        case ProgramWindow::Chooser: chooser_ = new AirportChooserWindow(*this, Timings().ScanDelayMs); break;
        // The pointer is set before Load because a failing Load ends the program, and Quit must
        // find the chart. Returning skips the show() below, which would bring back a window Quit
        // had just hidden.
        case ProgramWindow::Chart: chart_ = new ChartWindow(*this); chart_->Load(); return;
        case ProgramWindow::Options: options_ = new OptionsWindow(*this); break;
        case ProgramWindow::About: about_ = new AboutWindow(*this); break;
    }
    WindowOf(window)->show();
    if (window == ProgramWindow::Chooser) Raise(window);
}

void Program::CloseForHandOver(ProgramWindow window) {
    if (QWidget* shown = WindowOf(window)) {
        // close() runs closeEvent before it returns, so the mark stands just long enough for
        // ClosingForHandOver to see it and keep the close from being reported as the user's.
        handingOver_.insert(shown);
        shown->close();
        handingOver_.erase(shown);
    }
}

void Program::Raise(ProgramWindow window) {
    if (QWidget* shown = WindowOf(window)) {
        shown->raise();
        shown->activateWindow();
    }
    // Open comes through here too, so the chooser's controller hears of a first showing as well as
    // a later raise.
    if (window == ProgramWindow::Chooser && chooser_) chooser_->Controller().Shown();
}

bool Program::IsShown(ProgramWindow window) const {
    return WindowOf(window) && WindowOf(window)->isVisible();
}

void Program::UserClosed(const QWidget* window) {
    for (const ProgramWindow kind : kProgramWindows)
        if (WindowOf(kind) == window) flow_.UserClosed(kind);
}

void Program::Quit() {
    // The link is closed first, while the chart still exists.
    if (chart_) chart_->Unload();
    for (const ProgramWindow kind : kProgramWindows) {
        if (QWidget* window = WindowOf(kind)) {
            // deleteLater leaves the window alive until the event loop runs again, and a timer
            // could fire before then.
            for (QTimer* timer : window->findChildren<QTimer*>()) timer->stop();
            // Hidden, not closed: no closeEvent runs, so UserClosed isn't called.
            window->hide();
            window->deleteLater();
        }
    }
    if (OnEnd) OnEnd();
}

}  // namespace qmr::qt_desktop
