// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32_desktop/ChooserWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>

#include "airportdb/AirportList.h"
#include "platform/FileSystem.h"
#include "session/AirportFind.h"
#include "session/DisplayText.h"
#include "session/Messages.h"
#include "session/WindowTexts.h"
#include "win32_desktop/Program.h"
#include "win32_desktop/WideText.h"

namespace qmr::win32_desktop {

// Builds the chooser window and passes the user's actions to controller_, which answers through
// the view methods here. items_ holds the sorted airports, shown_ the positions in items_ that
// match the field, and the combo box the first filled_ entries of shown_, so a row number must go
// through shown_ to reach an item. An edit runs from FieldEdited through the search to ShowItems,
// which adds the first rows at once and leaves the rest to FillRest on a timer. items_, index_ and
// shown_ must change together, as SetAirportList does, because positions into an older list would
// name other airports.
ChooserWindow::ChooserWindow(Program& program, UINT scanDelayMs)
    : program_(program), controller_(program.State(), *this, program.Flow()) {
    HMENU bar = CreateMenu();
    AddMenu(bar, kDatabaseMenu, kRebuildDb, kRebuildMenuItem);
    AddMenu(bar, kAboutMenu, kAirptChVw, kAboutMenuItem);
    // A failed Create leaves scanTimerOn_ false and sets no timer, so no tick starts the scan.
    if (!Create(kChooserCaption, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 520, 166, bar)) return;
    AddControls({
        {kFrame1, WC_BUTTONW, kChooserFrame1, BS_GROUPBOX, {8, 6, 512, 94}},
        {kLabel1, WC_STATICW, kChooserLabel1, SS_LEFT, {20, 30, 80, 50}},
        // No CBS_SORT: the items keep the list's own order.
        {kCombo1, WC_COMBOBOXW, kChooserPlaceholder, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
         {84, 26, 500, 326}},
        {kCommand3, WC_BUTTONW, kGetAirportButton, BS_DEFPUSHBUTTON | WS_TABSTOP, {84, 58, 290, 86}},
        {kCommand2, WC_BUTTONW, kCloseProgramButton, BS_PUSHBUTTON | WS_TABSTOP, {296, 58, 500, 86}},
        {kLabel2, WC_STATICW, kChooserLabel2, SS_LEFT, {8, 104, 80, 124}},
        {kText1, WC_EDITW, kChooserStatusStart, ES_READONLY | ES_CENTER | WS_BORDER, {84, 102, 512, 124}},
        {kProgressBar1, PROGRESS_CLASSW, "", 0, {8, 134, 512, 156}},
    });
    SetWindowTextW(Control(kCombo1), Wide(kChooserPlaceholder).c_str());
    SendMessageW(Control(kProgressBar1), PBM_SETRANGE32, 0, 100);
    ShowWindow(Handle(), SW_SHOW);
    // Load: the scan runs at the timer's first tick.
    scanTimerOn_ = SetTimer(Handle(), kReadSceneriesPaths, scanDelayMs, nullptr) != 0;
}

void ChooserWindow::Read_Sceneries_Paths_Tick() {
    // A Win32 timer repeats until it is killed. It is stopped before the scan, since a modal
    // message box shown meanwhile runs its own message loop and could deliver a second tick.
    if (Handle()) KillTimer(Handle(), kReadSceneriesPaths);
    scanTimerOn_ = false;
    controller_.ScanTick();
}

void ChooserWindow::FocusField() {
    HWND combo = Control(kCombo1);
    if (!combo || !IsWindowEnabled(combo)) return;
    SetForegroundWindow(Handle());
    SetFocus(combo);
    // From 0 to -1 selects the whole text, so the first letter typed replaces it.
    SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

std::optional<size_t> ChooserWindow::EnterChoice() const {
    HWND combo = Control(kCombo1);
    if (!combo) return std::nullopt;
    std::optional<size_t> highlighted;
    const LRESULT row = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // An open list gives the highlighted row, translated through shown_: with shown_ at {4, 9,
    // 15}, row 2 means item 15. CB_GETCURSEL gives -1 for no row, so the sign is tested before the
    // cast. Otherwise the item the field names counts, at its first position in items_.
    if (SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) && row >= 0 && static_cast<size_t>(row) < shown_.size())
        highlighted = shown_[static_cast<size_t>(row)];
    else if (const auto item = SelectedItem())
        for (size_t i = 0; i < items_.size() && !highlighted; ++i)
            if (items_[i] == *item) highlighted = i;
    // A text with a character no item can hold finds nothing.
    const auto typed1252 = platform::Windows1252FromUtf8(ControlText(kCombo1));
    return controller_.EnterPressed(items_, typed1252.value_or(std::string()), highlighted);
}

bool ChooserWindow::TakeKey(const MSG& message) {
    HWND combo = Control(kCombo1);
    // The key normally goes to the edit control inside the combo box, not to the combo box itself,
    // hence IsChild. False leaves the key to its usual handling.
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN || !combo ||
        (message.hwnd != combo && !IsChild(combo, message.hwnd)) || !IsWindowEnabled(combo))
        return false;
    // Several matches and none highlighted: Enter waits for a choice, the text and the drop-down kept.
    const std::optional<size_t> row = EnterChoice();
    if (!row) return true;
    // The list closes before the text is written, so the chosen item's text stands last whatever
    // closing does to the field.
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    SetWindowTextW(combo, Wide1252(items_[*row]).c_str());
    controller_.TakeEnterChoice(items_, *row);
    return true;
}

void ChooserWindow::SetStatus(const std::string& text) {
    if (HWND box = Control(kText1)) {
        SetWindowTextW(box, Wide1252(text).c_str());
        UpdateWindow(box);
    }
}

void ChooserWindow::SetProgressRange(int32_t minimum, int32_t maximum) {
    if (HWND bar = Control(kProgressBar1)) {
        // PBM_SETRANGE32 takes full 32-bit limits, where the older PBM_SETRANGE would cut them to
        // 16 bits.
        SendMessageW(bar, PBM_SETRANGE32, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
        UpdateWindow(bar);
    }
}

void ChooserWindow::SetProgressValue(int32_t value) {
    if (HWND bar = Control(kProgressBar1)) {
        SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(value), 0);
        UpdateWindow(bar);
    }
}

void ChooserWindow::ShowMessage(const std::string& title, MessageIcon icon, const std::string& text) {
    // The message sink takes UTF-8, so both Windows-1252 texts are converted here.
    program_.Messages().Show(Handle(), Display1252(title), icon, Display1252(text));
}

void ChooserWindow::SetControlsEnabled(bool enabled) {
    // While the combo box is disabled, FocusField and TakeKey also do nothing, because both test
    // IsWindowEnabled.
    for (const int id : {int(kCombo1), int(kCommand3), int(kCommand2)})
        if (HWND control = Control(id)) EnableWindow(control, enabled ? TRUE : FALSE);
}

void ChooserWindow::SetAirportList(std::vector<std::string> items) {
    // Sorted before it is indexed: the index yields positions, and these must be the final ones.
    SortAirportItems(items);
    items_ = std::move(items);
    index_ = IndexAirportItems(items_);
    // An empty key means there is no earlier search to narrow, so the next edit searches the whole
    // index.
    searched_.clear();
    std::vector<size_t> all(items_.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    ShowItems(all);
    SetWindowTextW(Control(kCombo1), Wide(kChooserPlaceholder).c_str());
}

void ChooserWindow::ShowItems(const std::vector<size_t>& positions) {
    HWND combo = Control(kCombo1);
    if (!combo) return;
    shown_ = positions;
    filled_ = 0;
    SendMessageW(combo, WM_SETREDRAW, FALSE, 0);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const size_t rows = std::min(positions.size(), kMostRows);
    // Reserves room for all the rows at an estimated 48 characters each, so that the list need not
    // grow again and again: 20,000 rows ask for 1,920,000 bytes.
    SendMessageW(combo, CB_INITSTORAGE, rows, static_cast<LPARAM>(rows * 48 * sizeof(wchar_t)));
    AddRows(kFirstRows);
    SendMessageW(combo, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(combo, nullptr, TRUE);
    // A timer's message comes only when no other waits: keys typed
    // meanwhile are handled first, and start the list anew.
    if (filled_ < std::min(shown_.size(), kMostRows)) SetTimer(Handle(), kFillRest, 0, nullptr);
    else KillTimer(Handle(), kFillRest);
}

// Continues from filled_, which is both the loop's counter and the record of progress.
// CB_ADDSTRING appends in an unsorted combo box, so list row r stays item shown_[r]. Both callers
// have checked that the combo box exists. With 5,000 matches filled_ goes 200, 2,200, 4,200,
// 5,000; with 25,000 it stops at 20,000.
void ChooserWindow::AddRows(size_t count) {
    HWND combo = Control(kCombo1);
    const size_t end = std::min({shown_.size(), kMostRows, filled_ + count});
    for (; filled_ < end; ++filled_)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide1252(items_[shown_[filled_]]).c_str()));
}

void ChooserWindow::FillRest() {
    HWND combo = Control(kCombo1);
    // A tick that finds nothing left to add only stops the timer. KillTimer does not remove a
    // WM_TIMER already posted, so such a late tick must do no harm.
    if (!combo || filled_ >= std::min(shown_.size(), kMostRows)) {
        if (Handle()) KillTimer(Handle(), kFillRest);
        return;
    }
    // The rows the user sees stay where they are; only the scroll bar moves.
    SendMessageW(combo, WM_SETREDRAW, FALSE, 0);
    AddRows(kRowsPerStep);
    SendMessageW(combo, WM_SETREDRAW, TRUE, 0);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // The drop-down is a window of its own, so it is invalidated by its own handle. FALSE skips
    // erasing the background, which would flicker at every step.
    if (GetComboBoxInfo(combo, &info) && info.hwndList) InvalidateRect(info.hwndList, nullptr, FALSE);
    if (filled_ >= std::min(shown_.size(), kMostRows)) KillTimer(Handle(), kFillRest);
}

std::vector<std::string> ChooserWindow::ShownItems() const {
    std::vector<std::string> out;
    for (const size_t i : shown_) out.push_back(items_[i]);
    return out;
}

void ChooserWindow::FieldEdited() {
    HWND combo = Control(kCombo1);
    if (!combo) return;
    const std::wstring typed = Wide(ControlText(kCombo1));
    DWORD start = 0, end = 0;
    SendMessageW(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // A text with a character no item can hold finds nothing.
    const auto typed1252 = platform::Windows1252FromUtf8(Utf8(typed));
    // A letter added to the text searched last narrows its matches down.
    std::vector<size_t> found;
    if (typed1252) {
        // Narrowed only when the new text's key runs on from the last one's.
        const std::string key = FindKey(*typed1252);
        // Whatever contains the longer text also contains the shorter one, so after the key "K"
        // the key "KS" needs only the matches of "K". shown_ holds every match, even those beyond
        // kMostRows, so narrowing loses none. A key that does not begin with the last one searches
        // the whole index.
        const bool narrower = !searched_.empty() && key.compare(0, searched_.size(), searched_) == 0;
        found = FindAirportItems(index_, key, narrower ? &shown_ : nullptr);
        searched_ = key;
    } else {
        // shown_ is about to become empty. If the old key stayed, the next edit could narrow that
        // empty list and find nothing.
        searched_.clear();
    }
    ShowItems(found);
    // The count covers all the matches, so it can be larger than the number of rows the list will
    // ever hold.
    controller_.MatchesShown(typed1252.value_or(Utf8(typed)), found.size());
    if (!typed.empty() && !shown_.empty()) SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // Emptying the list and dropping it down both touch the field: the
    // user's text and caret go back.
    SetWindowTextW(combo, typed.c_str());
    SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(start, end));
    // Typing can hide the mouse pointer, and dropping the list down by message can leave it
    // hidden; setting the arrow brings it back.
    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
}

void ChooserWindow::OfferItem(const std::string& item1252) {
    HWND combo = Control(kCombo1);
    // An item that is not in items_, compared byte for byte, leaves the field as it is.
    if (!combo || std::find(items_.begin(), items_.end(), item1252) == items_.end()) return;
    // The row is selected where the list holds it already; the field holds
    // its text either way, which is what GET AIRPORT and Enter take.
    for (size_t row = 0; row < filled_; ++row)
        if (items_[shown_[row]] == item1252) SendMessageW(combo, CB_SETCURSEL, row, 0);
    SetWindowTextW(combo, Wide1252(item1252).c_str());
    SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

void ChooserWindow::ReportDamage(const DamageReport& report) {
    // As every face reports it, and, since a GUI program has no console,
    // to a debugger too.
    ChooserView::ReportDamage(report);
    damage_.push_back(DamageText(report));
    OutputDebugStringW(Wide("quillmere: " + damage_.back() + "\n").c_str());
}

std::optional<std::string> ChooserWindow::SelectedItem() const {
    HWND combo = Control(kCombo1);
    if (!combo) return std::nullopt;
    const std::string field = ControlText(kCombo1);
    const LRESULT row = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // The selected row counts only while the field still shows its text. Both sides are compared
    // as UTF-8 here, while the search below compares Windows-1252 bytes.
    if (row >= 0 && static_cast<size_t>(row) < shown_.size()) {
        const std::string& item = items_[shown_[static_cast<size_t>(row)]];
        if (Display1252(item) == field) return item;
    }
    const auto field1252 = platform::Windows1252FromUtf8(field);
    if (!field1252) return std::nullopt;
    // Only a whole, exact text matches, letter case included. Partial text gives nothing here;
    // Enter can still resolve it through the controller.
    for (const std::string& item : items_)
        if (item == *field1252) return item;
    return std::nullopt;
}

void ChooserWindow::Command3Click() { controller_.GetAirport(SelectedItem()); }

void ChooserWindow::Command2Click() { controller_.CloseProgram(); }

LRESULT ChooserWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kReadSceneriesPaths) Read_Sceneries_Paths_Tick();
            if (wParam == kFillRest) FillRest();
            return 0;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kCommand3:
                    if (HIWORD(wParam) == BN_CLICKED) Command3Click();
                    return 0;
                case kCommand2:
                    if (HIWORD(wParam) == BN_CLICKED) Command2Click();
                    return 0;
                case kCombo1:
                    // CBN_EDITCHANGE reports the user's own edits, so the text that FieldEdited
                    // writes back does not call it again.
                    if (HIWORD(wParam) == CBN_EDITCHANGE) FieldEdited();
                    return 0;
                // Menu commands carry no button notification, so unlike the buttons above they are
                // taken without testing HIWORD.
                case kAirptChVw:
                    program_.Flow().ShowAbout();
                    return 0;
                case kRebuildDb:
                    controller_.RebuildAsked();
                    return 0;
            }
            break;
        case WM_CLOSE:
            // The message stops here, so the default handling does not destroy the window; the
            // controller decides what closing does. Once the program has ended, a close is
            // ignored.
            if (!program_.Ended()) Command2Click();
            return 0;
        case WM_ENDSESSION:
            // wParam is zero when the shutdown was called off, and then the program carries on.
            if (wParam) program_.End();
            return 0;
    }
    return Window::OnMessage(message, wParam, lParam);
}

}  // namespace qmr::win32_desktop
