// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace qmr::qt_desktop {

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// What the handler may touch: the pipe's write end, and the actions it replaced.
volatile sig_atomic_t gWriteEnd = -1;
// Slot i holds the action that was in force for kEndingSignals[i], so the constructor and the
// destructor must walk both arrays in the same order.
struct sigaction gPrevious[std::size(kEndingSignals)];

void OnEndingSignal(int) {
    // write may change errno, and the interrupted code may be about to read its own value.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request to end.
    if (gWriteEnd >= 0 && write(gWriteEnd, &byte, 1) < 0) {
    }
    errno = saved;
}

}  // namespace

EndSignals::EndSignals(std::function<void()> end, QObject* parent) : QObject(parent), end_(std::move(end)) {
    // Non-blocking at both ends: the handler never waits on a full pipe, and the loop in Take
    // stops once the pipe is empty.
    if (gWriteEnd >= 0 || pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // Set before the handlers go in, so a signal arriving straight after sigaction already finds
    // the pipe.
    gWriteEnd = pipe_[1];
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &action, &gPrevious[i]);
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Take(); });
    installed_ = true;
}

EndSignals::~EndSignals() {
    if (installed_) {
        for (size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &gPrevious[i], nullptr);
        gWriteEnd = -1;
    }
    delete notifier_;
    for (int fd : pipe_)
        if (fd >= 0) close(fd);
}

void EndSignals::Take() {
    char bytes[64];
    // Emptying the pipe turns several waiting signals into one call of end_.
    while (read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    if (end_) end_();
}

}  // namespace qmr::qt_desktop
