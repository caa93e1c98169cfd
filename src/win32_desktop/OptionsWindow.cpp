// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32_desktop/OptionsWindow.h"

#include "common/Flag16.h"
#include "session/WindowTexts.h"
#include "win32_desktop/Program.h"

namespace qmr::win32_desktop {

// Builds the options window and carries settings both ways: Reload sets the controls from the
// program's state, and each click in OnMessage writes its change straight back. The OK button
// therefore has nothing to apply; like closing the window, it keeps the place and tells the
// program. Control ids are computed, kCheckBase plus the option's number and kStyle1 plus the
// position in kChartStylesShown, and both directions depend on that numbering.
// Program::DisplayOptionsChanged reloads an open window when options change elsewhere.
OptionsWindow::OptionsWindow(Program& program) : program_(program) {
    if (!Create(kOptionsCaption, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 0, 220, 392)) return;
    std::vector<ControlSpec> controls{{kFrame1, WC_BUTTONW, kOptionsFrame1, BS_GROUPBOX, {8, 6, 212, 176}}};
    // The boxes in the order they are shown: Check6 first.
    int row = 0;
    for (const int number : kOptionChecksShown) {
        // Rows start at 26, 50, 74 and so on; a sixth ends at 166, inside the frame's 176. The id
        // comes from the option's number, not its row, so the order shown does not affect which
        // flag a box sets.
        const LONG top = 26 + 24 * row++;
        controls.push_back({kCheckBase + number, WC_BUTTONW, OptionCheckCaption(number),
                            BS_AUTOCHECKBOX | WS_TABSTOP, {20, top, 200, top + 20}});
    }
    controls.push_back({kFrame2, WC_BUTTONW, kOptionsFrame2, BS_GROUPBOX, {8, 182, 212, 256}});
    // WS_GROUP opens a radio group that lasts until the next control with that style. The first
    // chart style opens another, so choosing a style leaves the altimeter units alone.
    controls.push_back(
        {kOption2, WC_BUTTONW, kInchesOption, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, {20, 202, 200, 222}});
    controls.push_back({kOption1, WC_BUTTONW, kMillibarsOption, BS_AUTORADIOBUTTON, {20, 226, 200, 246}});
    // The chart's style lasts for the run: no chart load resets it.
    controls.push_back({kFrame3, WC_BUTTONW, kChartStyleFrame, BS_GROUPBOX, {8, 258, 212, 348}});
    for (int i = 0; i < 3; ++i) {
        const LONG top = 278 + 22 * i;
        controls.push_back({kStyle1 + i, WC_BUTTONW, ChartStyleCaption(kChartStylesShown[i]),
                            static_cast<DWORD>(BS_AUTORADIOBUTTON | (i == 0 ? WS_TABSTOP | WS_GROUP : 0)), {20, top, 200, top + 20}});
    }
    controls.push_back({kCommand1, WC_BUTTONW, kOkButton, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, {8, 356, 212, 384}});
    AddControls(controls);
    // Load: placed, each control from the state.
    PlaceTopmostTopLeft();
    // Where the pilot left it, while a screen still shows it.
    if (const auto kept = program_.Flow().OptionsWindowPlace(ScreenWorkAreas()))
        SetWindowPos(Handle(), HWND_TOPMOST, kept->X, kept->Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    Reload();
    ShowWindow(Handle(), SW_SHOW);
}

void OptionsWindow::KeepPlace() {
    RECT outer{};
    // A minimised window's rectangle is not where the user left it, so no place is kept then.
    if (Handle() && !IsIconic(Handle()) && !program_.Ended() && GetWindowRect(Handle(), &outer))
        program_.Flow().OptionsWindowLeft(outer.left, outer.top);
}

bool OptionsWindow::Checked(int id) const {
    HWND control = Control(id);
    return control && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void OptionsWindow::Reload() {
    // A flag is on only at -1.
    AppState& state = program_.State();
    // BM_SETCHECK sends no BN_CLICKED, so setting the boxes here does not write back to the state.
    for (int number = 1; number <= 6; ++number)
        SendMessageW(Control(kCheckBase + number), BM_SETCHECK,
                     OptionCheckFlag(state, number) == kOn ? BST_CHECKED : BST_UNCHECKED, 0);
    // Any value but 0 counts as kOption2, so exactly one of the two buttons is checked.
    SendMessageW(Control(kOption2), BM_SETCHECK, state.AltimeterUnits != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(Control(kOption1), BM_SETCHECK, state.AltimeterUnits == 0 ? BST_CHECKED : BST_UNCHECKED, 0);
    for (const chart::ChartStyle style : kChartStylesShown)
        SendMessageW(Control(StyleOption(style)), BM_SETCHECK, state.ChartStyle == style ? BST_CHECKED : BST_UNCHECKED,
                     0);
}

int OptionsWindow::StyleOption(chart::ChartStyle style) {
    for (int i = 0; i < 3; ++i)
        if (kChartStylesShown[i] == style) return kStyle1 + i;
    // A style not among those shown falls back to the first button.
    return kStyle1;
}

LRESULT OptionsWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            if (HIWORD(wParam) != BN_CLICKED) break;
            const int id = LOWORD(wParam);
            AppState& state = program_.State();
            if (id > kCheckBase && id <= kCheckBase + 6) {
                // An automatic check box has already switched when BN_CLICKED arrives, so Checked
                // reads the new setting. Id kCheckBase + 3, for example, writes the flag of option
                // 3.
                OptionCheckFlag(state, id - kCheckBase) = Checked(id) ? kOn : kOff;
            } else if (id == kOption1) {
                SendMessageW(Control(kOption1), BM_SETCHECK, BST_CHECKED, 0);
                SendMessageW(Control(kOption2), BM_SETCHECK, BST_UNCHECKED, 0);
                state.AltimeterUnits = 0;
            } else if (id == kOption2) {
                SendMessageW(Control(kOption2), BM_SETCHECK, BST_CHECKED, 0);
                SendMessageW(Control(kOption1), BM_SETCHECK, BST_UNCHECKED, 0);
                state.AltimeterUnits = 1;
            } else if (id >= kStyle1 && id <= kStyle3) {
                for (int other = kStyle1; other <= kStyle3; ++other)
                    SendMessageW(Control(other), BM_SETCHECK, other == id ? BST_CHECKED : BST_UNCHECKED, 0);
                // Seen at the chart's next redraw, as the other options are.
                state.ChartStyle = kChartStylesShown[id - kStyle1];
                program_.Flow().ChartStyleChosen(state.ChartStyle);
            } else if (id == kCommand1) {
                // The place is read first, while the window surely still exists; UserClosed may
                // end it.
                KeepPlace();
                program_.UserClosed(this);
            }
            return 0;
        }
        case WM_CLOSE:
            KeepPlace();
            program_.UserClosed(this);
            return 0;
        case WM_ENDSESSION:
            if (wParam) program_.End();
            return 0;
    }
    return Window::OnMessage(message, wParam, lParam);
}

// The program's part: an open options window shows options set elsewhere.
void Program::DisplayOptionsChanged() {
    // Options() is null when no options window is open, and then there is nothing to refresh.
    if (OptionsWindow* options = Options()) options->Reload();
}

}  // namespace qmr::win32_desktop
