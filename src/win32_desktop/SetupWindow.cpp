// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32_desktop/SetupWindow.h"

#include "platform/FileSystem.h"
#include "session/Messages.h"
#include "session/WindowTexts.h"
#include "win32_desktop/Program.h"
#include "win32_desktop/WideText.h"

namespace qmr::win32_desktop {

// Shows the setup's lists and option and hands what the user does to the controller, which calls
// back through SetupView to fill the folder list and show messages. The constructor makes the
// controls, fills the drive list and lets the controller load before the window is shown. Both
// lists are unsorted, so a row's position is the index the controller expects. Closing destroys
// the window first and tells the controller afterwards.
SetupWindow::SetupWindow(Program& program, std::vector<DriveEntry> drives, const std::string& startFolder)
    : program_(program), controller_(program.State(), *this, program.Flow(), std::move(drives), startFolder) {
    if (!Create(kSetupCaption, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 440, 478)) return;
    AddControls({
        {kFrame1, WC_BUTTONW, kSetupFrame1, BS_GROUPBOX, {8, 8, 432, 80}},
        {kLabel1, WC_STATICW, kSetupLabel1, SS_LEFT, {20, 28, 420, 46}},
        {kOption1, WC_BUTTONW, kSetupOption1, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, {20, 50, 420, 72}},
        {kFrame2, WC_BUTTONW, kSetupFrame2, BS_GROUPBOX, {8, 88, 432, 428}},
        {kLabel2, WC_STATICW, kSetupLabel2, SS_LEFT, {20, 108, 420, 126}},
        {kDrive1, WC_COMBOBOXW, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, {20, 128, 420, 328}},
        {kDir1, WC_LISTBOXW, "", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
         {20, 158, 420, 336}},
        {kLabel4, WC_STATICW, kSetupLabel4, SS_LEFT, {20, 342, 420, 360}},
        {kText1, WC_EDITW, "", ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, {20, 362, 420, 384}},
        {kLabel3, WC_STATICW, kSetupLabel3, SS_LEFT, {20, 396, 420, 414}},
        {kCommand1, WC_BUTTONW, kSetupNextStep, BS_DEFPUSHBUTTON | WS_TABSTOP, {300, 440, 432, 468}},
    });

    // Load: Option1 selected, the lists on the current drive and folder.
    SendMessageW(Control(kOption1), BM_SETCHECK, BST_CHECKED, 0);
    // The combo box has no CBS_SORT style, so its rows keep the order of Drives() and the row
    // number can go straight to DriveChosen.
    for (const DriveEntry& drive : controller_.Drives())
        SendMessageW(Control(kDrive1), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(drive.Text).c_str()));
    // With no drive from Load nothing is selected. CB_SETCURSEL sends no CBN_SELCHANGE, so this
    // does not come back as a choice by the user.
    if (const std::optional<size_t> drive = controller_.Load())
        SendMessageW(Control(kDrive1), CB_SETCURSEL, *drive, 0);
    ShowWindow(Handle(), SW_SHOW);
}

namespace {

std::string CurrentFolder() {
    std::wstring current(MAX_PATH + 1, L'\0');
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data());
    // On success n is the length without the closing null; when the buffer is too small it is the
    // size needed, and on failure 0. With 261 characters of room, a 12-character folder gives n =
    // 12 and is cut to that, while n = 300 gives an empty text.
    current.resize(n < current.size() ? n : 0);
    return Utf8(current);
}

}  // namespace

SetupWindow::SetupWindow(Program& program)
    : SetupWindow(program, DriveEntries(platform::ListDrives(), false), CurrentFolder()) {}

void SetupWindow::FolderOpened() {
    const LRESULT index = SendMessageW(Control(kDir1), LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives -1 when no row is selected, which would turn into a huge index in the
    // cast.
    if (index >= 0) controller_.FolderOpened(static_cast<size_t>(index));
}

// For a key pressed in the list, message.hwnd is the list itself. Returning true makes the message
// loop skip IsDialogMessageW and the dispatch, so Enter is used up here even when no row is
// selected.
bool SetupWindow::TakeKey(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN || message.hwnd != Control(kDir1)) return false;
    FolderOpened();
    return true;
}

// Refills the whole list with drawing switched off, so the rows do not flicker in one by one. The
// rows go in the order of `entries`, which FolderOpened relies on when it passes a row number
// back.
void SetupWindow::ShowFolder(const std::string& path, const std::vector<FolderEntry>& entries) {
    HWND list = Control(kDir1);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // Stays -1 when no entry is open, and LB_SETCURSEL with -1 clears the selection.
    int current = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        const FolderEntry& entry = entries[i];
        // The tree as indentation: the open folders from the root down, the
        // sub-folders one level further in.
        const std::wstring text = std::wstring(static_cast<size_t>(entry.Depth) * 3, L' ') + Wide(entry.Name);
        // Three spaces for each level: an entry of depth 2 starts after six.
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // The last open entry wins: with rows 0 to 2 open and sub-folders in rows 3 and 4, row 2
        // is selected.
        if (entry.Open) current = static_cast<int>(i);
    }
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(current), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    // Switching drawing on again does not repaint the list by itself.
    InvalidateRect(list, nullptr, TRUE);
    SetControlText(kText1, path);
}

void SetupWindow::ShowMessage(const UserMessage& message) { program_.Messages().Show(Handle(), message); }

void SetupWindow::Write_Settings() {
    controller_.NextStep(SendMessageW(Control(kOption1), BM_GETCHECK, 0, 0) == BST_CHECKED);
}

LRESULT SetupWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kOption1:
                    if (HIWORD(wParam) == BN_CLICKED) controller_.Option1Clicked();
                    return 0;
                case kCommand1:
                    if (HIWORD(wParam) == BN_CLICKED) Write_Settings();
                    return 0;
                case kDrive1:
                    if (HIWORD(wParam) == CBN_SELCHANGE) {
                        const LRESULT index = SendMessageW(Control(kDrive1), CB_GETCURSEL, 0, 0);
                        // CB_GETCURSEL gives -1 when nothing is selected.
                        if (index >= 0) controller_.DriveChosen(static_cast<size_t>(index));
                    }
                    return 0;
                case kDir1:
                    // A folder opens with a double click, as in the system's folder lists.
                    if (HIWORD(wParam) == LBN_DBLCLK) FolderOpened();
                    return 0;
            }
            break;
        case WM_CLOSE:
            // Returning 0 without the default handling leaves the window as it is, so a late close
            // neither destroys it nor reaches the controller a second time.
            if (program_.Ended() || controller_.Finished()) return 0;
            Destroy();  // gone before its message
            // Destroy ends only the system's window; this object and its controller live on, so
            // the call is still valid.
            controller_.Closed();
            return 0;
        case WM_ENDSESSION:
            // wParam is zero when the session's end was called off; the program then goes on.
            if (wParam) program_.End();
            return 0;
    }
    return Window::OnMessage(message, wParam, lParam);
}

}  // namespace qmr::win32_desktop
