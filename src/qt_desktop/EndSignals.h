// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM, SIGINT and SIGHUP ask the program to end the way its windows
// end it (the chart's link closed first) instead of ending it where it
// stands. The handler only writes a byte to a pipe; a notifier on the
// pipe's other end runs the end in the event loop, where nothing is half
// done. One at a time: a signal handler knows nothing but that pipe.
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace qmr::qt_desktop {

class EndSignals : public QObject {
public:
    explicit EndSignals(std::function<void()> end, QObject* parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // False when the pipe or a handler could not be set up, or another is
    // installed: the signals then end the program as the system does.
    bool Installed() const { return installed_; }

private:
    void Take();

    std::function<void()> end_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};

}  // namespace qmr::qt_desktop
