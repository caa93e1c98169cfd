// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32_desktop/ChartDialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <utility>

#include "session/WindowTexts.h"
#include "win32_desktop/WideText.h"

namespace qmr::win32_desktop {

namespace {

// The client size (the class's own kWidth and kHeight are control numbers).
constexpr int kClientWidth = 420, kClientHeight = 148;

// Strips blanks, tabs and line ends from both ends and keeps those inside: "  a b " has its first
// kept character at 2 and its last at 4, so 3 characters, "a b", remain. Text of blanks alone
// gives an empty string, which the export takes as no file.
std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A device mode of the default printer turned to landscape, for PrintDlgW
// to start from; both handles null when there is no printer.
void LandscapeDefaults(PRINTDLGW& dialog) {
    // PD_RETURNDEFAULT shows no dialog and requires both handles to be null on entry, which the
    // zeroed structure provides.
    PRINTDLGW defaults{};
    defaults.lStructSize = sizeof defaults;
    defaults.Flags = PD_RETURNDEFAULT;
    if (!PrintDlgW(&defaults) || !defaults.hDevMode) return;
    if (auto* mode = static_cast<DEVMODEW*>(GlobalLock(defaults.hDevMode))) {
        mode->dmOrientation = DMORIENT_LANDSCAPE;
        // The driver heeds dmOrientation only when its bit is set in dmFields.
        mode->dmFields |= DM_ORIENTATION;
        GlobalUnlock(defaults.hDevMode);
    }
    // Ownership of both handles passes to the caller's structure, and AskPrint frees them after
    // its own dialog. If the lock failed they are still handed over, with the orientation
    // unchanged.
    dialog.hDevMode = defaults.hDevMode;
    dialog.hDevNames = defaults.hDevNames;
}

}  // namespace

// A dot counts only after the last separator: in "C:\v1.2\chart" the dot is at 5 and the last
// backslash at 7, so ".png" is added. "chart.pdf" is kept, and so is "chart.", whose trailing dot
// counts as an extension.
std::string WithPngExtension(const std::string& fileName) {
    const size_t slash = fileName.find_last_of("\\/:");
    const size_t dot = fileName.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return fileName;
    return fileName + ".png";
}

namespace {

// Runs a window modal over its owner until it is finished: the owner takes
// no input meanwhile.
template <typename ModalWindow>
void RunModal(ModalWindow& window, HWND parent) {
    if (parent) EnableWindow(parent, FALSE);
    ShowWindow(window.Handle(), SW_SHOW);
    MSG message;
    // Finished() turns true inside the dispatch below, when the window's OnMessage handles a
    // button or a close, so it is checked again after each message.
    while (!window.Finished()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        // GetMessageW gives 0 for WM_QUIT and -1 on an error, and both end the loop. WM_QUIT has
        // been taken from the queue by then, so without posting it again the program's outer loop
        // would never see it.
        if (got <= 0) {
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));  // for the program's own loop
            break;
        }
        // IsDialogMessageW handles Tab, Enter, Escape and the arrow keys among the controls. What
        // it has handled must not be dispatched a second time.
        if (!IsDialogMessageW(window.Handle(), &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The owner may have been destroyed while the loop ran. It is enabled before the caller
    // destroys the modal window, because Windows would pass activation to another window if the
    // owner were still disabled.
    if (parent && IsWindow(parent)) {
        EnableWindow(parent, TRUE);
        SetActiveWindow(parent);
    }
}

// Over the owner's top-left corner, `inset` pixels in.
void OverOwner(HWND window, HWND parent, int inset) {
    // Without an owner, or when its rectangle cannot be read, the window stays where it was
    // created.
    RECT owner{};
    if (parent && GetWindowRect(parent, &owner))
        SetWindowPos(window, nullptr, owner.left + inset, owner.top + inset, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

std::optional<ExportRequest> Win32ChartDialogs::AskExport(HWND parent, SIZE viewSize, bool offerFit) {
    ExportWindow window(parent, viewSize, offerFit);
    if (!window.IsOpen()) return std::nullopt;
    // Modal over the chart: the chart takes no input until the window closes.
    RunModal(window, parent);
    std::optional<ExportRequest> result = window.Result();
    window.Destroy();
    return result;
}

// Asks up to two questions in turn: first view or fitted airport, when offered, then the printer.
// Cancelling either gives null, and the second dialog is not shown after the first is cancelled.
HDC Win32ChartDialogs::AskPrint(HWND parent, bool landscape, bool offerFit, bool& fitAirport) {
    fitAirport = false;
    if (offerFit) {
        PrintChoiceWindow choice(parent);
        if (!choice.IsOpen()) return nullptr;
        RunModal(choice, parent);
        const std::optional<bool> fit = choice.Result();
        choice.Destroy();
        // An empty result means cancelled, while a held false means the window's view, so the
        // optional is tested before its value is read.
        if (!fit) return nullptr;
        fitAirport = *fit;
    }
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof dialog;
    if (landscape) LandscapeDefaults(dialog);
    dialog.hwndOwner = parent;
    // PD_RETURNDC asks for the device context that is returned to the caller. With
    // PD_USEDEVMODECOPIESANDCOLLATE, copies and collation are left to the printer driver.
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    const bool chosen = PrintDlgW(&dialog) != FALSE;
    // The handles are the caller's to free whether the user printed or cancelled, and the dialog
    // may have replaced those put in by LandscapeDefaults. The device context does not need them
    // any longer.
    if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
    if (!chosen) {
        if (dialog.hDC) DeleteDC(dialog.hDC);
        return nullptr;
    }
    return dialog.hDC;
}

ExportWindow::ExportWindow(HWND parent, SIZE viewSize, bool offerFit) : view_(viewSize), offerFit_(offerFit) {
    // The up-down class must be registered before AddControls creates the arrows.
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&classes);
    // The fit box takes a row above the buttons.
    const int fitRow = offerFit ? 28 : 0;
    if (!Create(kExportDialogTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, kClientWidth,
                kClientHeight + fitRow, nullptr, parent))
        return;
    // Twice the view's side, held to the export's limits: a view 640 wide starts the box at 1280
    // if the limits allow it.
    const auto side = [](LONG pixels) {
        return std::to_string(std::clamp<LONG>(pixels * 2, kExportSmallestSide, kExportLargestSide));
    };
    // Order matters here: UDS_AUTOBUDDY ties arrows to the control created just before them, so an
    // edit box and its arrows must stay adjacent. The fit box is inserted before the last two
    // entries, so Export and Cancel must remain last.
    std::vector<ControlSpec> controls{
        {kFileLabel, WC_STATICW, kExportFileLabel, SS_LEFT, {8, 12, 60, 30}},
        {kFile, WC_EDITW, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, {64, 8, 320, 32}},
        {kBrowse, WC_BUTTONW, kExportBrowseButton, BS_PUSHBUTTON | WS_TABSTOP, {328, 7, 412, 33}},
        {kSizeLabel, WC_STATICW, kExportSizeLabel, SS_LEFT, {8, 46, 60, 64}},
        {kAtView, WC_BUTTONW, ExportViewSizeOption(viewSize.cx, viewSize.cy),
         BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, {64, 44, 412, 64}},
        {kChosen, WC_BUTTONW, kExportChosenSizeOption, BS_AUTORADIOBUTTON, {64, 72, 150, 92}},
        // The sides the Qt face's boxes start with: twice the view's.
        // Each box with its arrows, which step it within qmr chart's limits.
        {kWidth, WC_EDITW, side(viewSize.cx), ES_NUMBER | WS_BORDER | WS_TABSTOP | WS_GROUP, {154, 70, 200, 94}},
        {kWidthArrows, UPDOWN_CLASSW, "", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_NOTHOUSANDS | UDS_ARROWKEYS,
         {200, 70, 216, 94}},
        {kTimes, WC_STATICW, kExportTimesSign, SS_CENTER, {218, 74, 234, 92}},
        {kHeight, WC_EDITW, side(viewSize.cy), ES_NUMBER | WS_BORDER | WS_TABSTOP, {236, 70, 282, 94}},
        {kHeightArrows, UPDOWN_CLASSW, "", UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_NOTHOUSANDS | UDS_ARROWKEYS,
         {282, 70, 298, 94}},
        {kPixels, WC_STATICW, kExportSideSuffix, SS_LEFT, {300, 74, 340, 92}},
        {kExport, WC_BUTTONW, kExportButton, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP,
         {224, 110 + fitRow, 314, 138 + fitRow}},
        {kCancel, WC_BUTTONW, kCancelButton, BS_PUSHBUTTON | WS_TABSTOP, {322, 110 + fitRow, 412, 138 + fitRow}},
    };
    // Before the buttons, in the tab order too.
    if (offerFit)
        controls.insert(controls.end() - 2,
                        {kFit, WC_BUTTONW, kExportFitOption, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, {64, 104, 412, 124}});
    AddControls(controls);
    for (const auto& [arrows, pixels] : {std::pair{kWidthArrows, viewSize.cx}, std::pair{kHeightArrows, viewSize.cy}}) {
        SendMessageW(Control(arrows), UDM_SETRANGE32, kExportSmallestSide, kExportLargestSide);
        // With UDS_SETBUDDYINT, setting the position also writes the number into the box. The
        // range is set first, since a position outside it would be cut to the range.
        SendMessageW(Control(arrows), UDM_SETPOS32, 0, std::clamp<LONG>(pixels * 2, kExportSmallestSide, kExportLargestSide));
    }
    SendMessageW(Control(kAtView), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(Control(kWidth), EM_SETLIMITTEXT, 5, 0);
    SendMessageW(Control(kHeight), EM_SETLIMITTEXT, 5, 0);
    // BM_SETCHECK sends no click notification, so the boxes are disabled here to match the option
    // checked above.
    ChosenSizeEnabled(false);
    OverOwner(Handle(), parent, Scaled(24));
}

void ExportWindow::ChosenSizeEnabled(bool on) {
    // The arrows go with their boxes, as they could otherwise still change the number in a
    // disabled box.
    for (const int id : {kWidth, kWidthArrows, kHeight, kHeightArrows}) EnableWindow(Control(id), on);
}

int ExportWindow::SideOf(int id) const {
    // Held to the sides qmr chart --size takes, as the Qt face's boxes are.
    const std::string text = ControlText(id);
    // Reads leading digits only: "640" goes 6, 64, 640, and "12a" gives 12. Capping at every step
    // keeps a long run of digits from overflowing. An empty box gives 0, which the final clamp
    // raises to the smallest side.
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        value = std::min<long>(value * 10 + (c - '0'), kExportLargestSide);
    }
    return static_cast<int>(std::clamp<long>(value, kExportSmallestSide, kExportLargestSide));
}

void ExportWindow::Browse() {
    // The dialog starts from the name typed so far.
    std::wstring buffer(4096, L'\0');
    const std::wstring typed = Wide(ControlText(kFile));
    // At most 4095 characters are copied, so the buffer keeps its terminating NUL.
    std::copy_n(typed.begin(), std::min(typed.size(), buffer.size() - 1), buffer.begin());
    const std::wstring title = Wide(kExportDialogTitle);
    std::wstring filter = Wide(kExportPngFilter);
    // The filter is a list of label and pattern pairs, each string ended by NUL and the list by
    // one more. The NULs are pushed one by one because appending a literal stops at its first NUL.
    filter.push_back(L'\0');
    filter += L"*.png";
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Handle();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = L"png";
    // The program's files stay in the folder it was started in.
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!GetSaveFileNameW(&dialog)) return;
    // Cuts the buffer from its full 4096 characters to the path's length.
    buffer.resize(std::wcslen(buffer.c_str()));
    SetWindowTextW(Control(kFile), buffer.c_str());
}

LRESULT ExportWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kBrowse:
                    Browse();
                    return 0;
                case kAtView:
                case kChosen:
                    // Automatic radio buttons have already switched when the click arrives, so
                    // reading the chosen-size option serves for both buttons.
                    ChosenSizeEnabled(SendMessageW(Control(kChosen), BM_GETCHECK, 0, 0) == BST_CHECKED);
                    return 0;
                case kExport: {
                    const std::string file = Trimmed(ControlText(kFile));
                    // Without a file name the window still closes, and with no result set
                    // AskExport returns the same as for a cancel.
                    if (!file.empty()) {
                        const bool chosen = SendMessageW(Control(kChosen), BM_GETCHECK, 0, 0) == BST_CHECKED;
                        // The fit box exists only when it was offered, so offerFit_ is tested
                        // before the control is asked.
                        const bool fit = offerFit_ && SendMessageW(Control(kFit), BM_GETCHECK, 0, 0) == BST_CHECKED;
                        result_ = ExportRequest{WithPngExtension(file),
                                                chosen ? SIZE{SideOf(kWidth), SideOf(kHeight)} : view_, fit};
                    }
                    finished_ = true;
                    return 0;
                }
                case kCancel:
                // IsDialogMessageW turns Escape into IDCANCEL, which therefore ends the window
                // like its own button.
                case IDCANCEL:
                    finished_ = true;
                    return 0;
            }
            break;
        case WM_CLOSE:
            // Returning here keeps the default handling from destroying the window: RunModal first
            // enables the owner again, then AskExport destroys it.
            finished_ = true;
            return 0;
    }
    return Window::OnMessage(message, wParam, lParam);
}

PrintChoiceWindow::PrintChoiceWindow(HWND parent) {
    if (!Create(kPrintDialogTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, 320, 120, nullptr, parent))
        return;
    AddControls({
        {kWhatLabel, WC_STATICW, kPrintWhatLabel, SS_LEFT, {8, 12, 60, 30}},
        {kView, WC_BUTTONW, kPrintViewOption, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, {64, 10, 312, 30}},
        {kFit, WC_BUTTONW, kPrintFitOption, BS_AUTORADIOBUTTON, {64, 38, 312, 58}},
        {kPrint, WC_BUTTONW, kPrintButton, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, {124, 82, 214, 110}},
        {kCancel, WC_BUTTONW, kCancelButton, BS_PUSHBUTTON | WS_TABSTOP, {222, 82, 312, 110}},
    });
    // The window's view is the default, so pressing Enter at once stores false in the result.
    SendMessageW(Control(kView), BM_SETCHECK, BST_CHECKED, 0);
    OverOwner(Handle(), parent, Scaled(24));
}

LRESULT PrintChoiceWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kPrint:
                    // Only this button fills the result; the cancel and close paths leave it
                    // empty, which AskPrint takes as a cancel.
                    result_ = SendMessageW(Control(kFit), BM_GETCHECK, 0, 0) == BST_CHECKED;
                    finished_ = true;
                    return 0;
                case kCancel:
                case IDCANCEL:
                    finished_ = true;
                    return 0;
            }
            break;
        case WM_CLOSE:
            finished_ = true;
            return 0;
    }
    return Window::OnMessage(message, wParam, lParam);
}

}  // namespace qmr::win32_desktop
