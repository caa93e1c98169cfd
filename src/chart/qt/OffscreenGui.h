// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the chart's QPainter surface needs to draw text without a window:
// a Qt application on the offscreen platform.
#include <memory>

class QGuiApplication;

namespace qmr::chart {

// A Qt application on the offscreen platform for drawing text without a
// display; keeps an existing application if there is one.
class OffscreenGui {
public:
    OffscreenGui();
    ~OffscreenGui();
    OffscreenGui(const OffscreenGui&) = delete;
    OffscreenGui& operator=(const OffscreenGui&) = delete;

private:
    // Qt keeps references to these for the application's life.
    int argc_ = 1;
    char name_[4] = {'q', 'm', 'r', '\0'};
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace qmr::chart
