// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's display options and altimeter units, acting on the state at
// once; the chart shows them at its next redraw. Modeless, topmost, at the
// screen's top-left corner.
#include "chart/ChartStyle.h"
#include "win32_desktop/Window.h"

namespace qmr::win32_desktop {

class Program;

class OptionsWindow : public Window {
public:
    // Check1 .. Check6 are kCheckBase + 1 .. kCheckBase + 6.
    static constexpr int kCheckBase = 100;
    enum : int { kFrame1 = 110, kFrame2, kOption2, kOption1, kCommand1 };
    // The "Chart style" frame and its options, in the order shown.
    enum : int { kFrame3 = 120, kStyle1, kStyle2, kStyle3 };
    // The frame's option for a style.
    static int StyleOption(chart::ChartStyle style);

    explicit OptionsWindow(Program& program);
    // Each control from the state's options again (a chart's load resets them).
    void Reload();
    bool Checked(int id) const;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool ClosesOnEscape() const override { return true; }
    int DefaultButton() const override { return kCommand1; }

private:
    // The window's place kept for the next options window.
    void KeepPlace();
    Program& program_;
};

}  // namespace qmr::win32_desktop
