// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Airport information": the current airport's frequencies, runways and
// ground counts, as the session lays them out, in a two-column list beside
// the chart. The chart window owns it, so it closes with the chart; it is
// none of the program's windows and never ends the program.
#include <string>
#include <utility>
#include <vector>

#include "session/AirportInformation.h"
#include "win32_desktop/Window.h"

namespace qmr::win32_desktop {

class InformationWindow : public Window {
public:
    enum : int { kRows = 101, kClose };

    explicit InformationWindow(HWND chart);
    ~InformationWindow() override;

    // The list filled anew from the rows (Windows-1252 texts), the caption
    // naming the airport, the window shown and brought to the front.
    void Show(const std::string& ident1252, const std::vector<InformationRow>& rows);
    // The list's rows as shown, UTF-8: label and value.
    std::vector<std::pair<std::string, std::string>> ShownRows() const;
    // Whether a row is drawn in bold (the name line and the headings), and
    // whether it runs across both columns (the headings).
    bool Bold(int row) const;
    bool Spans(int row) const;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool ClosesOnEscape() const override { return true; }
    void ControlsPlaced() override;
    int DefaultButton() const override { return kClose; }

private:
    void Layout();
    LRESULT CustomDraw(NMLVCUSTOMDRAW& draw);

    std::vector<bool> bold_, spans_;
    HFONT boldFont_ = nullptr;
};

}  // namespace qmr::win32_desktop
