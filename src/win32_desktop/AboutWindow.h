// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's name and version, its makers and the libraries it is built
// with. Modeless, topmost, at the screen's top-left corner.
#include "win32_desktop/Window.h"

namespace qmr::win32_desktop {

class Program;

class AboutWindow : public Window {
public:
    enum : int { kLabel1 = 101, kLabel2, kLabel3, kLabel5, kFrame1, kLabel4, kText1, kCommand1 };

    explicit AboutWindow(Program& program);
    ~AboutWindow() override;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool ClosesOnEscape() const override { return true; }
    void ControlsPlaced() override;
    int DefaultButton() const override { return kCommand1; }

private:
    Program& program_;
    HFONT bigFont_ = nullptr;
};

}  // namespace qmr::win32_desktop
