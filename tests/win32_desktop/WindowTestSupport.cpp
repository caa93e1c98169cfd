// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "mkscenery/Json.h"
#include "mkscenery/WorldJson.h"
#include "session/SettingsFile.h"
#include "win32_desktop/ChartWindow.h"
#include "win32_desktop/ChooserWindow.h"
#include "win32_desktop/SplashWindow.h"
#include "win32_desktop/WideText.h"

namespace qmr::win32_desktop::testing {

// Drives the program's windows from test code by sending the messages that clicks, list choices
// and timer ticks would produce, then reads the results back from the controls. ProgramFixture
// builds a Program with a fake link, WriteDemoSettings puts a simulator folder and settings on
// disk, ChooserAfterScan goes from the splash to the chooser, and TryOpenChart goes on to a chart.
// SendMessageW returns only once the window has handled the message, so each step can rely on the
// one before.
std::string WriteDemoSimulator(const std::filesystem::path& root) {
    // The source tree's path is a Linux one: Wine's Z: drive is the Linux root.
    std::ifstream in(std::string("Z:") + QMR_DEMO_WORLD, std::ios::binary);
    // The extra parentheses keep this a variable; without them the line would declare a function
    // named text. A file that did not open gives empty text, which is not JSON and so ends in the
    // throw below.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const mk::JsonResult world = mk::ParseJson(text);
    if (!world.Value) throw std::runtime_error("the demo world does not parse");
    mk::SimFolder folder;
    std::string error;
    if (!mk::SimFolderFromWorld(*world.Value, nullptr, mk::WorldOptions{}, folder, error))
        throw std::runtime_error(error);
    const std::filesystem::path path = root / "FS2002";
    if (!mk::WriteSimFolder(path, folder)) throw std::runtime_error("cannot write the demo simulator");
    return path.string();
}

void Click(HWND window, int id) {
    // Goes straight to the parent window, so the button itself sees no click: a check box is not
    // toggled by this.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

void MenuCommand(HWND window, int id) { SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void Notify(HWND window, int id, WORD code) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

// A check box in the third, indeterminate state counts as not checked.
bool IsChecked(HWND control) { return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED; }

std::vector<std::string> ComboRows(HWND combo) {
    std::vector<std::string> rows;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT row = 0; row < count; ++row) {
        // The length leaves out the terminating null that CB_GETLBTEXT also writes, hence the + 1.
        // A row "KSYR" gets a buffer of 5, and the resize to the returned length brings it back to
        // 4.
        std::wstring text(static_cast<size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, row, 0)) + 1, L'\0');
        text.resize(static_cast<size_t>(SendMessageW(combo, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(text.data()))));
        rows.push_back(Utf8(text));
    }
    return rows;
}

std::string MenuText(HMENU menu, int position) {
    // Captions longer than 127 characters are cut. The text keeps its & mnemonic marks, so
    // expected strings need them too.
    wchar_t text[128] = L"";
    GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
    return Utf8(text);
}

RECT Frame(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

ProgramFixture::ProgramFixture() {
    ProgramTimings never;  // an hour: the tests send the ticks themselves
    never.SplashMs = never.ScanDelayMs = never.ChartTickMs = 3600 * 1000;
    Shell = std::make_unique<Program>(
        State, Messages,
        [this]() -> std::unique_ptr<simlink::IpcSystem> {
            // ThrowOnIpc and PrepareIpc are read when this factory runs, not when the fixture is
            // built, so a test can set them after construction.
            if (ThrowOnIpc) throw std::runtime_error("no link calls");
            auto ipc = std::make_unique<simlink::testing::FakeIpc>();
            if (PrepareIpc) PrepareIpc(*ipc);
            // Ownership goes to the caller on return; Ipc only watches the object and dangles once
            // its owner destroys it. It stays null while the factory has not run or has thrown.
            Ipc = ipc.get();
            return ipc;
        },
        never);
    Shell->OnEnd = [this] { EndCalled = true; };
}

// The program goes first because its callbacks capture this fixture and use its members. The
// explicit reset keeps that order even if the members are rearranged.
ProgramFixture::~ProgramFixture() { Shell.reset(); }

void ProgramFixture::FlyStandInAroundKsyr() {
    // Only stores the callback, replacing any earlier one. A link that already exists is not
    // moved.
    PrepareIpc = [](simlink::testing::FakeIpc& ipc) {
        ipc.Simulator.Options.Latitude = 43.1112;
        ipc.Simulator.Options.Longitude = -76.1063;
    };
}

std::string ProgramFixture::WriteDemoSettings() {
    const std::string fs = WriteDemoSimulator(Folder.Path());
    std::string reason;
    // EXPECT_TRUE records a failure without stopping, so the path is returned even if the settings
    // were not written.
    EXPECT_TRUE(WriteSettingsFile(kSettingsFileName, NewSettings(1, fs), reason)) << reason;
    return fs;
}

ChooserWindow& ProgramFixture::ChooserAfterScan() {
    Shell->Start();
    if (!Shell->Splash()) throw std::runtime_error("no splash");
    SendMessageW(Shell->Splash()->Handle(), WM_TIMER, SplashWindow::kTimer1, 0);
    // Asked for only after the tick, since handling that tick is what brings up the chooser.
    ChooserWindow* chooser = Shell->Chooser();
    if (!chooser) throw std::runtime_error("no chooser after the splash");
    SendMessageW(chooser->Handle(), WM_TIMER, ChooserWindow::kReadSceneriesPaths, 0);
    return *chooser;
}

void ProgramFixture::ChooseRow(ChooserWindow& chooser, int row) {
    SendMessageW(chooser.Control(ChooserWindow::kCombo1), CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    // CB_SETCURSEL does not notify the parent, so without this line the chooser would not learn of
    // the new selection.
    Notify(chooser.Handle(), ChooserWindow::kCombo1, CBN_SELCHANGE);
}

ChartWindow* ProgramFixture::TryOpenChart(const std::string& ident) {
    ChooserWindow& chooser = ChooserAfterScan();
    const std::vector<std::string> rows = ComboRows(chooser.Control(ChooserWindow::kCombo1));
    int found = -1;
    // rfind at position 0 tests for a prefix. The loop runs to the end, so the last of several
    // matching rows wins.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].rfind(ident, 0) == 0) found = static_cast<int>(i);
    // A missing row throws, so a null result means that the row was there but the button opened no
    // chart.
    if (found < 0) throw std::runtime_error("no item for " + ident);
    ChooseRow(chooser, found);
    Click(chooser.Handle(), ChooserWindow::kCommand3);
    return Shell->Chart();
}

ChartWindow& ProgramFixture::OpenChart(const std::string& ident) {
    ChartWindow* chart = TryOpenChart(ident);
    if (!chart) throw std::runtime_error("no chart for " + ident);
    return *chart;
}

// Each window's client area holds its controls: every control inside it,
// none over another (a frame holds the controls drawn in it; a drop-down
// counts at its closed height).
void ExpectControlsFit(HWND window, const char* name) {
    SCOPED_TRACE(name);
    // ASSERT_NE returns from the function at once, which works only because it returns void.
    ASSERT_NE(window, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    struct Placed {
        RECT Place;
        bool Frame;
        int Id;
    };
    std::vector<Placed> controls;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Reads the child's own style bit; IsWindowVisible would also be false for every child of
        // a hidden parent.
        if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE)) continue;
        RECT place{};
        GetWindowRect(child, &place);
        // GetWindowRect gives screen coordinates; the rectangle is converted as two points, its
        // top left and bottom right corners.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
        wchar_t kind[32] = L"";
        GetClassNameW(child, kind, 32);
        COMBOBOXINFO combo{};
        combo.cbSize = sizeof combo;
        // rcItem is measured from the combo's own corner, so its top is the border's thickness,
        // counted once above and once below. With top 3 and bottom 19 the closed height is 16 + 6
        // = 22.
        if (std::wstring_view(kind) == L"ComboBox" && GetComboBoxInfo(child, &combo))
            place.bottom = place.top + (combo.rcItem.bottom - combo.rcItem.top) + 2 * combo.rcItem.top;
        // A group box has the class Button as well, so only the type bits of its style tell it
        // from a push button.
        const bool frame = std::wstring_view(kind) == L"Button" &&
                           (GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
        const int id = GetDlgCtrlID(child);
        EXPECT_TRUE(place.left >= client.left && place.top >= client.top && place.right <= client.right &&
                    place.bottom <= client.bottom)
            << "control " << id << " at " << place.left << "," << place.top << "-" << place.right << ","
            << place.bottom << " outside the client area " << client.right << " x " << client.bottom;
        controls.push_back({place, frame, id});
    }
    // With no controls the loops would pass without checking a thing.
    EXPECT_FALSE(controls.empty());
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            if (controls[i].Frame || controls[j].Frame) continue;
            RECT both{};
            // Right and bottom edges are exclusive: a control ending at 100 and one starting at
            // 100 do not overlap.
            EXPECT_FALSE(IntersectRect(&both, &controls[i].Place, &controls[j].Place))
                << "controls " << controls[i].Id << " and " << controls[j].Id << " overlap";
        }
}

}  // namespace qmr::win32_desktop::testing
