// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32_desktop/AboutWindow.h"

#include "session/Messages.h"
#include "session/WindowTexts.h"
#include "win32_desktop/Program.h"

namespace qmr::win32_desktop {

namespace {

// A multi-line edit box breaks lines at CR LF.
std::string WithCrLf(const std::string& text) {
    // "a\nb" becomes "a\r\nb". The text must hold bare LFs: an existing CR LF would come out as CR
    // CR LF.
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

AboutWindow::AboutWindow(Program& program) : program_(program) {
    // Nothing is thrown on failure: the object then exists with no controls and is not shown.
    if (!Create(kAboutCaption, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 420, 360)) return;
    // Each rectangle is left, top, right, bottom inside the 420 by 360 client area: 408 leaves a
    // margin of 12 on the right.
    AddControls({
        {kLabel1, WC_STATICW, kSplashText, SS_LEFT, {12, 10, 408, 36}},
        {kLabel2, WC_STATICW, kAboutAuthor, SS_LEFT, {12, 40, 408, 58}},
        {kLabel3, WC_STATICW, kAboutContact, SS_LEFT, {12, 60, 408, 78}},
        {kLabel5, WC_STATICW, kAboutLicence, SS_LEFT, {12, 82, 408, 118}},
        {kFrame1, WC_BUTTONW, kAboutCreditsFrame, BS_GROUPBOX, {8, 122, 412, 316}},
        {kLabel4, WC_STATICW, kAboutCreditsHeading, SS_LEFT, {20, 142, 400, 160}},
        {kText1, WC_EDITW, WithCrLf(kAboutCreditsShared),
         ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, {20, 164, 400, 306}},
        {kCommand1, WC_BUTTONW, kOkButton, BS_DEFPUSHBUTTON | WS_TABSTOP, {8, 324, 412, 352}},
    });
    PlaceTopmostTopLeft();
    ShowWindow(Handle(), SW_SHOW);
}

AboutWindow::~AboutWindow() {
    // The window goes first, because its label draws with bigFont_ until then and WM_SETFONT does
    // not hand over ownership.
    Destroy();
    if (bigFont_) DeleteObject(bigFont_);
}

void AboutWindow::ControlsPlaced() {
    // The name in bold, larger than the dialog font.
    HFONT made = BoldFont(3);
    // Without a new font the label keeps the one it has.
    if (!made) return;
    // The label gets the new font before the old one is deleted, so it never holds a dead handle
    // if placement runs again.
    SendMessageW(Control(kLabel1), WM_SETFONT, reinterpret_cast<WPARAM>(made), FALSE);
    if (bigFont_) DeleteObject(bigFont_);
    bigFont_ = made;
}

LRESULT AboutWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == kCommand1 && HIWORD(wParam) == BN_CLICKED) program_.UserClosed(this);
            return 0;
        case WM_CLOSE:
            // The message stops here: the default handling would destroy the window before the
            // program knew of it.
            program_.UserClosed(this);
            return 0;
        case WM_ENDSESSION:
            // wParam is zero when the session is not ending after all, and the program then
            // carries on.
            if (wParam) program_.End();
            return 0;
    }
    return Window::OnMessage(message, wParam, lParam);
}

}  // namespace qmr::win32_desktop
