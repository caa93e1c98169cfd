// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <chrono>
#include <cstdio>

#include "cli/Console.h"

namespace qmr::cli {

namespace {

using Clock = std::chrono::steady_clock;

// The console's control handler takes no context: the one event it sets.
// It is made once and lives as long as the process.
HANDLE StopEvent() {
    static const HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return stop;
}

// Runs on a thread of its own: the tick under way goes on, and the main
// thread sees the stop at its next wait.
BOOL WINAPI OnControl(DWORD) {
    SetEvent(StopEvent());
    return TRUE;
}

class SecondClock final : public TickClock {
public:
    SecondClock() { SetConsoleCtrlHandler(OnControl, TRUE); }
    ~SecondClock() override { SetConsoleCtrlHandler(OnControl, FALSE); }
    bool WaitForNextTick() override {
        next_ += std::chrono::seconds(1);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_ - Clock::now()).count();
        return WaitForSingleObject(StopEvent(), left > 0 ? DWORD(left) : 0) != WAIT_OBJECT_0;
    }
    bool StopRequested() override { return WaitForSingleObject(StopEvent(), 0) == WAIT_OBJECT_0; }

private:
    Clock::time_point next_ = Clock::now();
};

std::string Utf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string utf8(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

}  // namespace

// The bytes are written as they are, UTF-8 with "\n" line ends, like the
// Linux program's: a redirected output is the same file on both systems.
// The console shows them as UTF-8 through its output code page, whatever
// it was before; the old one is put back at the end.
ConsoleSetup::ConsoleSetup() {
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    oldOutputCodePage_ = GetConsoleOutputCP();  // 0 without a console
    if (oldOutputCodePage_ != 0 && oldOutputCodePage_ != CP_UTF8) SetConsoleOutputCP(CP_UTF8);
}

ConsoleSetup::~ConsoleSetup() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (oldOutputCodePage_ != 0 && oldOutputCodePage_ != CP_UTF8) SetConsoleOutputCP(oldOutputCodePage_);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return argc < 1 ? std::vector<std::string>() : std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return args;
}

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::unique_ptr<TickClock> MakeSecondClock() { return std::make_unique<SecondClock>(); }

}  // namespace qmr::cli
