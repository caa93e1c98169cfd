// SPDX-License-Identifier: GPL-3.0-or-later
// Typing into the real Win32 chooser (under Wine), letter by letter into a
// world-scale list:
//   wine chooser_typing_bench.exe [AIRPORTS] [ROUNDS] [PAUSE]   (200,000, 3 and 150 ms by default)
// Each key goes to the list's field as WM_CHAR, as the keyboard's would; it
// is timed until its handler returned (the letter can be drawn) and until
// the messages it left but the list's later filling were handled (the first
// rows of the matches in the list, dropped down and drawn). Between keys the
// program waits as a typist does (PAUSE ms), handling everything, and the
// longest single message then (a step of the list's filling) is reported:
// what a key typed at that moment could wait behind.
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "ChooserTyping.h"
#include "session/AppState.h"
#include "win32_desktop/ChooserWindow.h"
#include "win32_desktop/MessageSink.h"
#include "win32_desktop/Program.h"

namespace {

using Clock = std::chrono::steady_clock;

class NoMessages : public qmr::win32_desktop::MessageSink {
public:
    void Show(HWND, const std::string&, qmr::MessageIcon, const std::string&) override {}
};

// Handles the messages waiting, but for timers (the list's later filling);
// draws what is to be drawn.
void HandleWaiting(HWND list) {
    MSG msg;
    for (;;) {
        if (!PeekMessageW(&msg, nullptr, 0, WM_TIMER - 1, PM_REMOVE) &&
            !PeekMessageW(&msg, nullptr, WM_TIMER + 1, 0xFFFFFFFF, PM_REMOVE))
            break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (list) UpdateWindow(list);
}

// Handles everything for `ms`; the longest single message, in ms.
double Wait(int ms) {
    double longest = 0;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    MSG msg;
    while (Clock::now() < end) {
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            Sleep(1);
            continue;
        }
        const Clock::time_point start = Clock::now();
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        longest = std::max(longest, qmr::bench::Milliseconds(Clock::now() - start));
    }
    return longest;
}

}  // namespace

int main(int argc, char** argv) {
    const int airports = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const int pause = argc > 3 ? std::atoi(argv[3]) : 150;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    qmr::AppState state;
    NoMessages messages;
    qmr::win32_desktop::Program program(state, messages, [] { return std::unique_ptr<qmr::simlink::IpcSystem>(); });
    auto chooser = std::make_unique<qmr::win32_desktop::ChooserWindow>(program, 3600 * 1000);
    chooser->SetControlsEnabled(true);
    chooser->SetAirportList(qmr::bench::TypingWorldItems(airports));
    HWND combo = chooser->Control(qmr::win32_desktop::ChooserWindow::kCombo1);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo, &info);
    HWND field = info.hwndItem, list = info.hwndList;
    SetFocus(field);
    Wait(200);

    qmr::bench::TypingReport report;
    double longestStep = 0;
    const auto type = [&](char letter, int length) {
        const Clock::time_point start = Clock::now();
        SendMessageW(field, WM_CHAR, static_cast<WPARAM>(letter), 1);
        const Clock::time_point handled = Clock::now();
        HandleWaiting(list);
        const Clock::time_point settled = Clock::now();
        report.Add(length, qmr::bench::Milliseconds(handled - start), qmr::bench::Milliseconds(settled - start),
                   chooser->ShownItems().size());
        longestStep = std::max(longestStep, Wait(pause));
    };
    const auto clear = [&] {
        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        SendMessageW(field, EM_SETSEL, 0, -1);
        SendMessageW(field, WM_CHAR, VK_BACK, 1);
        Wait(pause);
    };
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& word : qmr::bench::TypedWords()) {
            clear();
            for (size_t i = 0; i < word.size(); ++i) type(word[i], static_cast<int>(i) + 1);
        }
        clear();
        type(qmr::bench::kAlmostEverything, 0);
    }
    report.Print("Win32", airports, rounds);
    std::printf("%-34s %14.1f\n", "longest step while waiting (ms)", longestStep);
    program.End();
    return 0;
}
