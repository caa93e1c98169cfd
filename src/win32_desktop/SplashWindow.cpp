// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32_desktop/SplashWindow.h"

#include "session/Messages.h"
#include "session/WindowTexts.h"
#include "win32_desktop/Program.h"

namespace qmr::win32_desktop {

namespace {
// Shows a borderless-caption window with one label filling it, and starts a timer that hands
// control to the program's flow. The timer's tick and the user's close are the two ways on, and
// each stops the timer before it tells the program. The label's larger font belongs to this class
// and is made again whenever the controls are placed.
constexpr int kWidth = 420, kHeight = 160;
}

SplashWindow::SplashWindow(Program& program, UINT intervalMs) : program_(program) {
    if (!Create(kSplashCaption, WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW, kWidth, kHeight)) return;
    AddControls({{kLabel1, WC_STATICW, kSplashText, SS_CENTER | SS_CENTERIMAGE, {0, 0, kWidth, kHeight}}});
    RECT outer;
    // The real outer size, with the border and the scaling to the screen's density in it.
    GetWindowRect(Handle(), &outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    // The whole primary screen stands in if the work area cannot be read.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // In a work area of 1920 by 1040, a window of 422 by 162 goes to (749, 439).
    SetWindowPos(Handle(), nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(Handle(), SW_SHOW);
    // Paints at once, before the message loop gets to it.
    UpdateWindow(Handle());
    timerOn_ = SetTimer(Handle(), kTimer1, intervalMs, nullptr) != 0;
}

// The window goes first, since its label uses the font until then.
SplashWindow::~SplashWindow() {
    Destroy();
    if (bigFont_) DeleteObject(bigFont_);
}

void SplashWindow::Tick() {
    // A Windows timer repeats until it is killed, so this makes it fire once.
    if (Handle()) KillTimer(Handle(), kTimer1);
    timerOn_ = false;
    program_.Flow().SplashTimeUp();
}

void SplashWindow::ControlsPlaced() {
    // The name in bold, larger than the dialog font.
    HFONT made = BoldFont(4);
    // Without a new font the label keeps the dialog font PlaceControls has just given it.
    if (!made) return;
    SendMessageW(Control(kLabel1), WM_SETFONT, reinterpret_cast<WPARAM>(made), FALSE);
    // The old font is deleted only after the label has the new one.
    if (bigFont_) DeleteObject(bigFont_);
    bigFont_ = made;
}

LRESULT SplashWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kTimer1) Tick();
            return 0;
        case WM_CTLCOLORSTATIC: {
            // Green on white, as the chart.
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, RGB(0, 192, 0));
            SetBkColor(dc, RGB(255, 255, 255));
            // Windows paints the label's background with the brush returned; a stock brush needs
            // no deleting.
            return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        }
        case WM_CLOSE:
            if (Handle()) KillTimer(Handle(), kTimer1);
            timerOn_ = false;
            program_.UserClosed(this);
            return 0;
        case WM_ENDSESSION:
            if (wParam) program_.End();
            return 0;
    }
    return Window::OnMessage(message, wParam, lParam);
}

}  // namespace qmr::win32_desktop
