// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The splash: the program's name and version on white, centred on the
// screen, for three seconds; its one-shot timer chooses the next window.
#include "win32_desktop/Window.h"

namespace qmr::win32_desktop {

class Program;

class SplashWindow : public Window {
public:
    static constexpr int kLabel1 = 101;
    static constexpr UINT_PTR kTimer1 = 1;

    SplashWindow(Program& program, UINT intervalMs);
    ~SplashWindow() override;
    // The timer's tick: off, then the next window.
    void Tick();
    bool TimerOn() const { return timerOn_; }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ControlsPlaced() override;

private:
    Program& program_;
    HFONT bigFont_ = nullptr;
    bool timerOn_ = false;
};

}  // namespace qmr::win32_desktop
