// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <ctime>

#include "cli/Console.h"

namespace qmr::cli {

namespace {

using Clock = std::chrono::steady_clock;

// SIGINT, SIGTERM and SIGHUP (its terminal gone) are blocked and taken here,
// between ticks.
class SecondClock final : public TickClock {
public:
    // The signals must be blocked before the first wait: a blocked signal stays pending until
    // sigtimedwait takes it, where its default action would end the process in the middle of a
    // tick.
    SecondClock() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGINT);
        sigaddset(&set_, SIGTERM);
        sigaddset(&set_, SIGHUP);
        sigprocmask(SIG_BLOCK, &set_, nullptr);
    }
    bool WaitForNextTick() override {
        // Counted from the last deadline, not from now, so slow ticks do not shift the beat: work
        // that ends 1.3 s after a tick finds the next one due at once, and the one after it 0.7 s
        // away.
        next_ += std::chrono::seconds(1);
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::nanoseconds>(next_ - Clock::now()).count();
            if (left <= 0) return !StopRequested();
            const timespec wait{time_t(left / 1000000000), long(left % 1000000000)};
            // A negative result is a timeout or an interrupted wait; the loop then measures the
            // time left again.
            if (sigtimedwait(&set_, nullptr, &wait) >= 0) return false;
        }
    }
    bool StopRequested() override {
        const timespec now{0, 0};
        return sigtimedwait(&set_, nullptr, &now) >= 0;
    }

private:
    sigset_t set_{};
    Clock::time_point next_ = Clock::now();
};

}  // namespace

// The streams are bytes already, and the texts UTF-8.
ConsoleSetup::ConsoleSetup() = default;
ConsoleSetup::~ConsoleSetup() = default;

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // With no program name, argv + 1 would lie past the end of the range.
    if (argc < 1) return {};
    return std::vector<std::string>(argv + 1, argv + argc);
}

bool StandardErrorIsTerminal() { return ::isatty(2) == 1; }

std::unique_ptr<TickClock> MakeSecondClock() { return std::make_unique<SecondClock>(); }

}  // namespace qmr::cli
