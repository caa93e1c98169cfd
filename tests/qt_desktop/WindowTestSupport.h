// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window tests share: a Qt application on the offscreen platform,
// a message sink that records and answers every box at once, the demo world
// written as a simulator folder, and a program whose timers never fire on
// their own (the tests call the ticks).
#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeIpc.h"
#include "TempFolder.h"
#include "qt_desktop/MessageSink.h"
#include "qt_desktop/Program.h"
#include "session/AppState.h"

namespace qmr::qt_desktop::testing {

QApplication& TestApplication();

struct ShownMessage {
    std::string Title;
    MessageIcon Icon = MessageIcon::Information;
    std::string Text;
    bool operator==(const ShownMessage&) const = default;
};

class RecordingSink : public MessageSink {
public:
    void Show(QWidget*, const std::string& title, MessageIcon icon, const std::string& text) override {
        Shown.push_back({title, icon, text});
        if (OnShow) OnShow(Shown.back());
    }
    std::vector<ShownMessage> Shown;
    std::function<void(const ShownMessage&)> OnShow;
};

// The demo world's simulator folder, written under `root`; returns its path.
std::string WriteDemoSimulator(const std::filesystem::path& root);

// Deletes the windows the program closed (Qt deletes them at the next turn of the event loop).
void DeletePendingWindows();

class ProgramFixture {
public:
    // The current folder is a fresh temporary one for the fixture's life.
    ProgramFixture();
    ~ProgramFixture();

    test::TempFolder Folder{true};
    AppState State;
    RecordingSink Messages;
    // The simulator link of the last chart window opened.
    simlink::testing::FakeIpc* Ipc = nullptr;
    // Set before a chart opens: how the next fake link is made.
    std::function<void(simlink::testing::FakeIpc&)> PrepareIpc;
    bool ThrowOnIpc = false;
    bool EndCalled = false;
    std::unique_ptr<Program> Shell;

    // The demo simulator written and a settings file for it.
    std::string WriteDemoSettings();
    // The stand-in's aircraft flies its pattern around KSYR.
    void FlyStandInAroundKsyr();
    // From the splash's tick to a chooser whose scan has run.
    AirportChooserWindow& ChooserAfterScan();
    // The chooser's GET AIRPORT on the item that starts with `ident`.
    ChartWindow& OpenChart(const std::string& ident);
};

}  // namespace qmr::qt_desktop::testing
