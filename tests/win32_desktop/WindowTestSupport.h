// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Windows window tests share: a message sink that records and
// answers every box at once, the demo world written as a simulator folder,
// a program whose timers never fire on their own (the tests send the
// ticks), and the messages a user's clicks and keys become.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeIpc.h"
#include "TempFolder.h"
#include "session/AppState.h"
#include "win32_desktop/MessageSink.h"
#include "win32_desktop/Program.h"

namespace qmr::win32_desktop::testing {

struct ShownMessage {
    std::string Title;
    MessageIcon Icon = MessageIcon::Information;
    std::string Text;
    bool operator==(const ShownMessage&) const = default;
};

class RecordingSink : public MessageSink {
public:
    void Show(HWND, const std::string& title, MessageIcon icon, const std::string& text) override {
        Shown.push_back({title, icon, text});
    }
    std::vector<ShownMessage> Shown;
};

// The demo world's simulator folder, written under `root`; returns its path.
std::string WriteDemoSimulator(const std::filesystem::path& root);

// A button's click as its window gets it, a menu command, a list's notification.
void Click(HWND window, int id);
void MenuCommand(HWND window, int id);
void Notify(HWND window, int id, WORD code);
// The control's check box or option button state.
bool IsChecked(HWND control);
// The rows of a combo box, UTF-8.
std::vector<std::string> ComboRows(HWND combo);
// The caption of a menu bar's entry and of its first item.
std::string MenuText(HMENU menu, int position);
// Each control of the window lies inside its client area and none over
// another (a frame holds what is drawn in it; a drop-down at its closed height).
void ExpectControlsFit(HWND window, const char* name);
// The window's place and size on the screen.
RECT Frame(HWND window);

class ProgramFixture {
public:
    // The current folder is a fresh temporary one for the fixture's life.
    ProgramFixture();
    ~ProgramFixture();

    test::TempFolder Folder{true};
    AppState State;
    RecordingSink Messages;
    simlink::testing::FakeIpc* Ipc = nullptr;
    std::function<void(simlink::testing::FakeIpc&)> PrepareIpc;
    bool ThrowOnIpc = false;
    bool EndCalled = false;
    std::unique_ptr<Program> Shell;

    std::string WriteDemoSettings();
    // The stand-in's aircraft flies its pattern around KSYR.
    void FlyStandInAroundKsyr();
    // From the splash's tick to a chooser whose scan has run.
    ChooserWindow& ChooserAfterScan();
    // GET AIRPORT on the item that starts with `ident`: the chart, null
    // when none opened; OpenChart throws then.
    ChartWindow* TryOpenChart(const std::string& ident);
    ChartWindow& OpenChart(const std::string& ident);
    // Chooses the list's row as the user does (the selection's notification).
    void ChooseRow(ChooserWindow& chooser, int row);
};

}  // namespace qmr::win32_desktop::testing
